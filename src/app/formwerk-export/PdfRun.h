#pragma once
// formwerk-export REPORT.fr3 OUT.pdf: runs a report unattended and writes
// its pages as PDF.
//
// Loads the layout, offers the --table CSV tables and the --data company
// database, sets the --var variables, prepares the pages (dialog pages are
// not shown) and writes the --pages chosen to OUT through the atomic file
// writer, so OUT is either complete or as it was. Progress goes to standard
// error when it is a terminal (ProgressLine.h); warnings of the run as
// "formwerk-export: warning: ..." lines.
//
// Status: 0 written; 1 with one line "formwerk-export: <cause>" for a missing
// or broken layout, a table that cannot be read, a script error (object or
// event, line, column), a page range beyond the report, an OUT that is one
// of the files the run reads (the layout, a table, the database), an output
// that cannot be written ("<OUT>: cannot write the file: No space left on
// device"), and any other failure, whatever its kind (ExportCommand.h); 124
// after --timeout, 128 + signal after SIGTERM or SIGINT, each with one line
// "formwerk-export: stopped ..." (RunStop.h).

#include "ExportArguments.h"

#include <QTextStream>

namespace exportcmd {

int runReportToPdf(const ExportArguments& arguments, QTextStream& err);

}  // namespace exportcmd
