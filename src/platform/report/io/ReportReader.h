#pragma once
// Reads the bytes of a report file into a report object (the ".fr3" XML).
//
// Lenient the way real files need it: text in UTF-8 or, where it is not
// valid UTF-8, in windows-1252; CR LF or LF; text after the closing root tag
// is ignored with a warning; elements of unknown classes become generic
// objects; numbers, booleans and the older memo-text forms are read by the
// typed accessors (model/AttributeText.h). Attributes, their order and raw
// text are kept exactly for writing back (ReportWriter.h).
//
// Errors: rpt::Error naming the file, line and column, the element and, where
// the text breaks inside one, the attribute: for text that is not XML, a cut
// file, a root element that is no report, nesting deeper than maxDepth, and
// (for inherited layouts) a parent that is missing or broken. Any input
// either loads or raises such an error. Cost: O(size) plus one object per
// element; attribute values are not copied.

#include "platform/report/model/Report.h"

namespace rpt {

class ClassRegistry;

struct LoadOptions {
    // Inherited layouts: load the parent and merge (else the layout is kept
    // as its own objects, "inherited" elements as generic ones).
    bool resolveInherited = true;
    int maxDepth = 200;                       // element nesting
    const ClassRegistry* registry = nullptr;  // nullptr: ClassRegistry::global()
};

// Clears report and reads bytes into it; fileName names the file in messages
// and is where the parent of an inherited layout is looked for.
void readReport(Report& report, const QByteArray& bytes, const QString& fileName, const LoadOptions& options = {});

}  // namespace rpt
