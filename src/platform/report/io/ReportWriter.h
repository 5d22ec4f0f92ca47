#pragma once
// Writes a report object tree as report-file XML (see XmlWriter.h for the
// layout). Every attribute is written as it stands: attributes read from a
// file keep their raw text and their order, values set since are written in
// the file's style (model/AttributeText.h), new attributes come last.
// Elements of unknown classes are written back as read.
//
// An inherited layout is written in its own form: the root and every object
// of the parent layout as "inherited" elements with only the attributes the
// layout sets or changed, objects of its own in full (Inheritance.h).
// With flatten, it is written as a complete report instead.

#include "platform/report/model/Report.h"

namespace rpt {

struct SaveOptions {
    bool flatten = false;  // write an inherited layout as a complete report
};

QByteArray writeReport(const Report& report, const SaveOptions& options = {});

}  // namespace rpt
