/*
 * Parses two XML texts with pugixml and walks both trees side by side, depth first in document
 * order, adding a line with the node's path for each mismatch it meets. differences starts the
 * walk at the two root elements and returns the lines; firstDifference takes the first of them.
 */
#include "XmlCompare.h"

#include <QStringList>
#include <pugixml.hpp>

namespace reporttest {

namespace {

// Without parse_escapes entities stay as written, so a quote given as a number and one given by
// name differ; without parse_ws_pcdata pugixml drops text that is white space alone, such as
// indentation.
constexpr unsigned kFlags = pugi::parse_cdata | pugi::parse_comments | pugi::parse_pi;

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

void compareNodes(const pugi::xml_node& a, const pugi::xml_node& b, const QString& path, QStringList& out)
{
    if (a.type() != b.type() || QByteArray(a.name()) != QByteArray(b.name())) {
        out << QStringLiteral("%1: <%2> != <%3>").arg(path, q(a.name()), q(b.name()));
        return;
    }
    if (QByteArray(a.value()) != QByteArray(b.value()))
        out << QStringLiteral("%1: text \"%2\" != \"%3\"").arg(path, q(a.value()), q(b.value()));
    pugi::xml_attribute x = a.first_attribute(), y = b.first_attribute();
    for (; x || y; x = x.next_attribute(), y = y.next_attribute()) {
        if (!x || !y || QByteArray(x.name()) != QByteArray(y.name())) {
            out << QStringLiteral("%1: attribute %2 != %3")
                       .arg(path, x ? q(x.name()) : "(none)", y ? q(y.name()) : "(none)");
            // A missing attribute puts all later ones out of step, so the node is left here with
            // one line, its children uncompared; a differing value lets the walk go on.
            return;
        }
        if (QByteArray(x.value()) != QByteArray(y.value()))
            out << QStringLiteral("%1: attribute %2: \"%3\" != \"%4\"")
                       .arg(path, q(x.name()), q(x.value()).left(80), q(y.value()).left(80));
    }
    pugi::xml_node c = a.first_child(), d = b.first_child();
    // i counts siblings of all names from 1, so [2] is the second child, not the second of that
    // name.
    for (int i = 1; c || d; c = c.next_sibling(), d = d.next_sibling(), ++i) {
        QString childPath = QStringLiteral("%1/%2[%3]").arg(path, q(c ? c.name() : d.name())).arg(i);
        if (!c || !d) {
            out << QStringLiteral("%1: only in %2")
                       .arg(childPath, c ? QStringLiteral("expected") : QStringLiteral("actual"));
            return;
        }
        compareNodes(c, d, childPath, out);
    }
}

}  // namespace

QStringList differences(const QByteArray& expected, const QByteArray& actual)
{
    pugi::xml_document a, b;
    if (!a.load_buffer(expected.constData(), size_t(expected.size()), kFlags, pugi::encoding_utf8))
        return {QStringLiteral("expected text is not XML")};
    if (!b.load_buffer(actual.constData(), size_t(actual.size()), kFlags, pugi::encoding_utf8))
        return {QStringLiteral("actual text is not XML")};
    QStringList out;
    compareNodes(a.document_element(), b.document_element(), QString(), out);
    return out;
}

QString firstDifference(const QByteArray& expected, const QByteArray& actual)
{
    QStringList all = differences(expected, actual);
    return all.isEmpty() ? QString() : all.first();
}

}  // namespace reporttest
