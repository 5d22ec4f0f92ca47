#pragma once
// Writes report XML the way the old designer lays it out: the declaration,
// then one element a line, indented by two blanks, attributes in the order
// given, their raw text as it stands; elements without content closed with
// "/>". An element holding text keeps its content on one line so that no
// blank is added to the text. Line ends follow the file (CR LF or LF).

#include "platform/report/model/Component.h"

#include <functional>

namespace rpt {

class XmlWriter {
public:
    using AttributeRefs = std::vector<std::pair<QByteArrayView, QByteArrayView>>;
    using ChildWriter = std::function<void(const Component&)>;

    explicit XmlWriter(const FileStyle& style) : m_newline(style.crlf ? "\r\n" : "\n") {}

    void declaration(const QByteArray& declaration);
    // <name attributes>children and extra nodes</name>; writeChild writes
    // each child (usually by calling element() again).
    void element(QByteArrayView name, const AttributeRefs& attributes, const QList<const Component*>& children,
                 const std::vector<ExtraNode>& extraNodes, const ChildWriter& writeChild);
    // A component as it stands, with all its children.
    void component(const Component& object);

    QByteArray take() { return std::move(m_out); }

private:
    void startTag(QByteArrayView name, const AttributeRefs& attributes);
    void extraNode(const ExtraNode& node);
    void lineStart();
    void lineEnd();

    QByteArray m_out;
    const char* m_newline;
    int m_depth = 0;
    int m_inline = 0;  // > 0 inside an element that holds text
};

// The attributes of an object as they stand.
XmlWriter::AttributeRefs attributeRefs(const Component& object);

}  // namespace rpt
