#pragma once
// A report file parsed by pugixml: the bytes as read and the document built
// over a copy of them. The parse keeps attribute values raw (no escapes
// resolved, no whitespace or line ends changed), so objects can hold views
// of them and write them back byte for byte.

#include "platform/report/model/SourceDocument.h"

#include <pugixml.hpp>

namespace rpt {

class XmlSource : public SourceDocument {
public:
    using SourceDocument::SourceDocument;
    pugi::xml_document document;
};

// pugixml's flags for report files: CDATA, comments and processing
// instructions kept; escapes, attribute whitespace and line ends untouched.
inline constexpr unsigned int kReportParseFlags = pugi::parse_cdata | pugi::parse_comments | pugi::parse_pi;

// A view of text inside the parsed document (valid while it lives).
inline QByteArray viewOf(const char* text)
{
    return QByteArray::fromRawData(text, qsizetype(std::char_traits<char>::length(text)));
}

}  // namespace rpt
