#pragma once
// Loading and saving report files: the entry points the workbench, the
// command-line program and the tests use.
//
//   rpt::Report report;
//   if (!rpt::loadReportFile(report, path, {}, false)) ...  // the file did not exist
//   report.reportPages().first()->...;
//   rpt::saveReportFile(report, path);
//
// Loading clears the report first, reads the file (ReportReader.h) and, for
// an inherited layout, merges its parent (Inheritance.h). Errors are
// rpt::Error with the file, line, column, element and attribute.
// Saving writes through a temporary file and a rename (sys::writeFileAtomically).

#include "platform/report/io/ReportReader.h"
#include "platform/report/io/ReportWriter.h"

namespace rpt {

// Returns whether the file existed. A missing file raises rpt::Error unless
// raiseOnMissing is false; then the report is left empty and false returned.
bool loadReportFile(Report& report, const QString& path, const LoadOptions& options = {}, bool raiseOnMissing = true);

// Saves to path and makes it the report's file name.
void saveReportFile(Report& report, const QString& path, const SaveOptions& options = {});

}  // namespace rpt
