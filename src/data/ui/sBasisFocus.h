#pragma once
// The focus highlight of the environment (data/sBasis.h), for programs that
// show windows: the edit of class TsEdit that has the focus is painted in the
// colour named by "StdHighColor" (clLime) and gets its colour back when the
// focus leaves it, and every focus change asks the host for context help
// (TBasisDef::DoContextHelp). UI thread only.

// Makes BasisDef->ActiveControlChanged() do the highlight and runs it on
// every focus change of the application, also of one created later. Calling
// it again changes nothing.
void InstallFocusHighlight();
