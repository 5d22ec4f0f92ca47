#pragma once
// Inherited layouts: a layout whose root is <inherited ParentReport="...">
// builds on a parent layout. Its "inherited" elements name objects of the
// parent (by Name) and carry only the attributes that differ; its other
// elements are objects of its own, added under the object they stand in.
//
// Resolving loads the parent (relative to the layout's own folder; "\" is a
// folder separator too, and a name that differs only in case is found) and
// merges object by object; the result is one tree whose objects remember
// what came from the parent and what the layout's file set, so that saving
// writes the same overriding form again: the attributes the file set (in
// its order) and those changed since, and the objects the file named (in
// its order) plus those changed since.
//
// Errors (rpt::Error): a missing parent (naming it and where it was looked
// for), a parent that cannot be read, a chain of parents that returns to a
// layout already being loaded. An "inherited" element naming no object of
// the parent is kept as written, with a warning.

#include "platform/report/io/ReportReader.h"

namespace rpt {

class XmlWriter;

// The report was read from an inherited layout (root "inherited"); merges
// its parent into it.
void resolveInheritance(Report& report, const LoadOptions& options);

// The file that ParentReport names, seen from the layout at layoutFile; empty when none exists.
QString findParentFile(const QString& layoutFile, const QString& parentReport, QStringList* tried = nullptr);

void writeInheritedReport(XmlWriter& writer, const Report& report);

}  // namespace rpt
