/*
 * Writes a report either in the short inherited form or as a full tree, with one XmlWriter
 * collecting the bytes for both.
 */
#include "platform/report/io/ReportWriter.h"

#include "platform/report/io/Inheritance.h"
#include "platform/report/io/XmlWriter.h"

namespace rpt {

QByteArray writeReport(const Report& report, const SaveOptions& options)
{
    XmlWriter writer(report.fileStyle());
    writer.declaration(report.declaration());
    // An inherited layout loaded without merging has no inheritance() and takes the full path
    // below, keeping its ParentReport attribute.
    if (report.isInherited() && report.inheritance() && !options.flatten) {
        writeInheritedReport(writer, report);
        return writer.take();
    }
    XmlWriter::AttributeRefs attributes = attributeRefs(report);
    if (report.inheritance()) {
        // A merged layout written in full is a report of its own.
        std::erase_if(attributes, [](const auto& a) { return a.first == "ParentReport"; });
    }
    QList<const Component*> children;
    for (Component* child : report.childComponents())
        children.push_back(child);
    // Uses element() for the root because component() would fetch the attributes again, including
    // a removed ParentReport.
    writer.element(report.elementName(), attributes, children, report.extraNodes(),
                   [&writer](const Component& child) { writer.component(child); });
    return writer.take();
}

}  // namespace rpt
