/*
 * Resolves the view properties that can be stored in more than one way: the background colour, the
 * memo's text and its highlights. Each lookup goes by which attribute is present, in a fixed
 * order, so an attribute that holds its default still wins over later candidates. Reading and
 * writing a memo's text share one lookup, which keeps the text in a single place.
 */
#include "platform/report/model/Views.h"

#include <QStringEncoder>

namespace rpt {

namespace {

// In order of preference: when a memo has several of these, the first one is both read and
// written.
const char* const kTextAttributes[] = {"Text", "Memo.UTF8W", "Memo.UTF8", "Memo.Text"};

// Memo.UTF8 holds UTF-8 bytes. Files that were converted to UTF-8 as a whole
// carry them encoded a second time: every byte became a character. Such text
// is undone when its characters, written back as single bytes, are UTF-8.
QString undoDoubleEncoding(const QString& text)
{
    bool beyondAscii = false;
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            beyondAscii = true;
    }
    if (!beyondAscii)
        return text;
    // An é stored as the bytes C3 A9 arrives as the two characters Ã and ©. Encoding them gives C3
    // A9 again, which is valid UTF-8 and decodes to é. A genuine lone é encodes to E9, which is
    // not valid UTF-8, so that text is returned as it came.
    QStringEncoder cp1252("windows-1252");
    QByteArray bytes = cp1252.encode(text);
    if (cp1252.hasError() || !attrtext::isValidUtf8(bytes))
        return text;
    QString decoded = QString::fromUtf8(bytes);
    return decoded.size() < text.size() ? decoded : text;
}

HighlightSpec highlightOf(const Component& source, const QByteArray& prefix, const Component& memo)
{
    auto key = [&](const char* part) { return prefix + part; };
    HighlightSpec h;
    h.condition = source.attrText(key("Condition"));
    h.applyFont = source.attrBool(key("ApplyFont"), true);
    h.applyFill = source.attrBool(key("ApplyFill"), true);
    h.applyFrame = source.attrBool(key("ApplyFrame"), false);
    h.visible = source.attrBool(key("Visible"), true);
    h.font = memo.effectiveFont("Font.");
    FontSpec own = source.effectiveFont(key("Font."));
    // Parts the highlight does not set stay those of the memo.
    if (source.hasAttribute(key("Font.Name")))
        h.font.name = own.name;
    if (source.hasAttribute(key("Font.Height")))
        h.font.height = own.height;
    if (source.hasAttribute(key("Font.Color")))
        h.font.color = own.color;
    if (source.hasAttribute(key("Font.Style")))
        h.font.style = own.style;
    h.fillColor = source.attrColor(key("Fill.BackColor"), source.attrColor(key("Color"), Color(Color::clNone)));
    h.frame = source.frameAt(key("Frame."));
    return h;
}

}  // namespace

Color View::fillColor() const
{
    // The view's own attributes come before its style's, so a Color on the view wins even over a
    // Fill.BackColor in the style.
    for (const Component* source : {static_cast<const Component*>(this), styleItem()}) {
        if (!source)
            continue;
        if (source->hasAttribute("Fill.BackColor"))
            return source->attrColor("Fill.BackColor", Color(Color::clNone));
        if (source->hasAttribute("Color"))
            return source->attrColor("Color", Color(Color::clNone));
    }
    return Color(Color::clNone);
}

QByteArray MemoView::textAttribute() const
{
    for (const char* name : kTextAttributes)
        if (hasAttribute(name))
            return name;
    return QByteArrayLiteral("Text");
}

QString MemoView::text() const
{
    QByteArray name = textAttribute();
    QString text = attrText(name);
    return name == "Memo.UTF8" ? undoDoubleEncoding(text) : text;
}

void MemoView::setText(const QString& text)
{
    // Leaving an unchanged text alone keeps the attribute as it was read, a twice encoded
    // Memo.UTF8 included.
    if (this->text() == text)
        return;
    setAttrText(textAttribute(), text);
}

std::vector<HighlightSpec> MemoView::highlights() const
{
    std::vector<HighlightSpec> result;
    if (hasAttribute("Highlight.Condition"))
        result.push_back(highlightOf(*this, "Highlight.", *this));
    // The lambda receives itself as self because it cannot name itself to recurse. It descends
    // into Highlights elements only, so a TfrxHighlight inside another kind of child is not
    // collected.
    const auto collect = [&](const Component& parent, auto& self) -> void {
        for (Component* child : parent.childComponents()) {
            if (child->elementName() == "TfrxHighlight")
                result.push_back(highlightOf(*child, QByteArray(), *this));
            else if (child->elementName() == "Highlights")
                self(*child, self);
        }
    };
    collect(*this, collect);
    return result;
}

std::pair<QString, QString> MemoView::expressionBrackets() const
{
    QString delimiters = expressionDelimiters();
    qsizetype comma = delimiters.indexOf(u',');
    // Both sides of the first comma must be non-empty: "<%,%>" gives "<%" and "%>", while "[" or
    // ",]" falls back to square brackets.
    if (comma <= 0 || comma == delimiters.size() - 1)
        return {QStringLiteral("["), QStringLiteral("]")};
    return {delimiters.left(comma), delimiters.mid(comma + 1)};
}

}  // namespace rpt
