#pragma once
// The command line of formwerk-export (ExportArguments.h):
//
//   formwerk-export [--flatten] IN.fr3 OUT.fr3
//   formwerk-export REPORT.fr3 OUT.pdf [--data PATH] [--table NAME=FILE.csv]...
//                   [--var NAME=VALUE]... [--pages RANGE] [--timeout SECONDS]
//
// The first form loads a layout (an inherited one with its parents), parses
// its expressions, and saves it to OUT (through a temporary file); --flatten
// writes an inherited layout as a complete report. The second runs the report
// and writes its pages as PDF (PdfRun.h). Warnings go to standard error as
// "formwerk-export: warning: ..." lines and do not fail the run. A layout
// that cannot be loaded or saved gives exactly one line
// "formwerk-export: <file>: line L, column C: <element>: <reason>" and
// status 1; wrong arguments a line with the reason, the usage and status 2.
//
// --data PATH (or --data=PATH), in both forms, first opens a session on that
// data path (CompanyData.h); a path that cannot be connected gives one line
// "formwerk-export: <data path>: <reason>" and status 1.
//
// Before anything is read, OUT is checked (OutputCheck.h): an OUT that is
// the layout itself (or its database, or in the first form one of its
// parent layouts) under any name gives one line and status 1, and nothing is
// written. Every failure of either form, of whatever kind, ends with one
// line and status 1, never with an abort.

#include <QStringList>
#include <QTextStream>

namespace exportcmd {

enum ExitStatus { Ok = 0, Failed = 1, Usage = 2 };

int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

// One line "formwerk-export: <text>" on err, with the text's control
// characters and line breaks escaped (sys::printableText): what a layout or
// a script puts in a message cannot act on the terminal or add lines.
void writeLine(QTextStream& err, const QString& text);

// Inside a catch block: the one-line cause of the exception being handled,
// whatever its kind (rpt::Error's text, "out of memory", what(), or a line
// for an exception of no known kind).
QString currentFailure();

}  // namespace exportcmd
