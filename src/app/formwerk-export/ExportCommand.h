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

#include <QStringList>
#include <QTextStream>

namespace exportcmd {

enum ExitStatus { Ok = 0, Failed = 1, Usage = 2 };

int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

}  // namespace exportcmd
