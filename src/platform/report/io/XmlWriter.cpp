/*
 * Builds the XML in one byte buffer that take() hands over. component() and element() call each
 * other through the ChildWriter to walk the tree, while m_depth and m_inline carry the indentation
 * and the no-line-breaks state across the levels.
 */
#include "platform/report/io/XmlWriter.h"

namespace rpt {

namespace {

bool holdsText(const std::vector<ExtraNode>& nodes)
{
    for (const ExtraNode& node : nodes)
        if (node.kind == ExtraNode::Kind::Text || node.kind == ExtraNode::Kind::CData)
            return true;
    return false;
}

}  // namespace

// The pairs are views into the object's attributes, so the object must stay alive and unchanged
// while they are used.
XmlWriter::AttributeRefs attributeRefs(const Component& object)
{
    XmlWriter::AttributeRefs refs;
    refs.reserve(size_t(object.attributes().size()));
    for (const Attribute& a : object.attributes())
        refs.emplace_back(a.name, a.raw);
    return refs;
}

void XmlWriter::declaration(const QByteArray& declaration)
{
    m_out += declaration.isEmpty() ? QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") : declaration;
    m_out += m_newline;
}

void XmlWriter::lineStart()
{
    if (m_inline == 0)
        m_out.append(QByteArray(2 * m_depth, ' '));
}

void XmlWriter::lineEnd()
{
    if (m_inline == 0)
        m_out += m_newline;
}

void XmlWriter::startTag(QByteArrayView name, const AttributeRefs& attributes)
{
    lineStart();
    m_out += '<';
    m_out += name;
    for (const auto& [attrName, raw] : attributes) {
        // Raw text read between single quotes may hold a double quote.
        const char quote = raw.contains('"') ? '\'' : '"';
        m_out += ' ';
        m_out += attrName;
        m_out += '=';
        m_out += quote;
        m_out += raw;
        m_out += quote;
    }
}

void XmlWriter::extraNode(const ExtraNode& node)
{
    switch (node.kind) {
    case ExtraNode::Kind::Text:
        m_out += node.raw;
        return;
    case ExtraNode::Kind::CData:
        m_out += "<![CDATA[" + node.raw + "]]>";
        return;
    case ExtraNode::Kind::Comment:
        lineStart();
        m_out += "<!--" + node.raw + "-->";
        lineEnd();
        return;
    case ExtraNode::Kind::ProcessingInstruction:
        lineStart();
        m_out += "<?" + node.raw + "?>";
        lineEnd();
        return;
    }
}

void XmlWriter::element(QByteArrayView name, const AttributeRefs& attributes, const QList<const Component*>& children,
                        const std::vector<ExtraNode>& extraNodes, const ChildWriter& writeChild)
{
    startTag(name, attributes);
    if (children.isEmpty() && extraNodes.empty()) {
        m_out += "/>";
        lineEnd();
        return;
    }
    m_out += '>';
    const bool inlineContent = holdsText(extraNodes);
    // A counter, not a flag: when an inner element with text ends, the outer one must still stay
    // on its line. It is raised before lineEnd() so that no line break slips in ahead of the text.
    if (inlineContent)
        ++m_inline;
    lineEnd();
    ++m_depth;
    size_t nextExtra = 0;
    // Runs one step past the last child to place trailing nodes. With two children and extras at
    // positions 0 and 2, the order is extra, child, child, extra. Extras must be sorted by
    // position; one beyond the last child is still written at the end.
    for (qsizetype i = 0; i <= children.size(); ++i) {
        while (nextExtra < extraNodes.size() && (extraNodes[nextExtra].position <= i || i == children.size()))
            extraNode(extraNodes[nextExtra++]);
        if (i < children.size())
            writeChild(*children[i]);
    }
    --m_depth;
    lineStart();
    m_out += "</";
    m_out += name;
    m_out += '>';
    // Lowered after the end tag's lineStart() but before lineEnd(), so the break after the tag
    // depends on the enclosing element alone.
    if (inlineContent)
        --m_inline;
    lineEnd();
}

void XmlWriter::component(const Component& object)
{
    QList<const Component*> children;
    for (Component* child : object.childComponents())
        children.push_back(child);
    element(object.elementName(), attributeRefs(object), children, object.extraNodes(),
            [this](const Component& child) { component(child); });
}

}  // namespace rpt
