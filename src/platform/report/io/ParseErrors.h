#pragma once
// Turns a failed pugixml parse into an rpt::Error that names the line and
// column, the element being read there and, inside a start tag, the
// attribute. The names are found by looking back from the failing offset.

#include "platform/report/Error.h"
#include "platform/report/model/SourceDocument.h"

#include <pugixml.hpp>

namespace rpt {

Error parseError(const SourceDocument& source, const pugi::xml_parse_result& result);

// The name of the first element of the text, or empty.
QByteArray firstElementName(const QByteArray& bytes);
// Offset just past the closing tag "</name>" of the root element that ends
// last before limit; -1 when there is none.
qsizetype endOfRootElement(const QByteArray& bytes, const QByteArray& rootName, qsizetype limit);

}  // namespace rpt
