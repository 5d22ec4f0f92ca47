#pragma once
// The command line of formwerk-export:
//
//   formwerk-export [--flatten] [--data PATH] IN.fr3 OUT.fr3
//
// loads a layout (an inherited one with its parents), parses its
// expressions, and saves it to OUT (through a temporary file). --flatten
// writes an inherited layout as a complete report. --data (or --data=PATH)
// first opens a session (app/session/Session.h) on that data path, a
// Firebird database or an embedded one, with the account of the settings;
// its datasets are what a report run sees. A data path that cannot be
// connected gives one line "formwerk-export: <data path>: <reason>" and
// status 1. Warnings (text after the
// report, expressions that do not parse, unknown inherited objects) go to
// standard error as "formwerk-export: warning: ..." lines and do not fail the
// run. A layout that cannot be loaded or saved gives exactly one line
// "formwerk-export: <file>: line L, column C: <element>: <reason>" and status 1;
// wrong arguments status 2.

#include <QStringList>
#include <QTextStream>

namespace exportcmd {

enum ExitStatus { Ok = 0, Failed = 1, Usage = 2 };

int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

}  // namespace exportcmd
