#include "platform/report/engine/TextLayout.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <memory>

namespace rpt::engine {

const FontMetrics& TextLayout::font(int fontIndex)
{
    if (fontIndex >= int(m_fonts.size()))
        m_fonts.resize(size_t(fontIndex) + 1);
    std::unique_ptr<FontMetrics>& slot = m_fonts[size_t(fontIndex)];
    if (!slot) {
        const FontKey& key = m_resources.fontAt(fontIndex);
        slot = std::make_unique<FontMetrics>();
        QFont& f = slot->font;
        f.setFamily(key.family);
        // The point size counts at 72 per inch of a 96-per-inch page, so one
        // pixel of the layout is 0.75 points.
        f.setPixelSize(qMax(1, qRound(key.pointSize * 4.0 / 3.0)));
        f.setBold(key.bold);
        f.setItalic(key.italic);
        f.setUnderline(key.underline);
        f.setStrikeOut(key.strikeOut);
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setKerning(true);
        QFontMetricsF metrics(f);
        // Pixel sizes are whole numbers; a fractional size scales the metrics.
        const double scale = key.pointSize * 4.0 / 3.0 / f.pixelSize();
        slot->scale = scale;
        slot->ascent = metrics.ascent() * scale;
        slot->descent = metrics.descent() * scale;
        slot->height = slot->ascent + slot->descent;
    }
    return *slot;
}

double TextLayout::textWidth(int fontIndex, const QString& text)
{
    const QPair<int, QString> key{fontIndex, text};
    auto it = m_widths.constFind(key);
    if (it != m_widths.constEnd())
        return it.value();
    if (m_widths.size() >= kCacheLimit)
        m_widths.clear();
    const FontMetrics& metrics = font(fontIndex);
    const double w = QFontMetricsF(metrics.font).horizontalAdvance(text) * metrics.scale;
    m_widths.insert(key, w);
    return w;
}

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Width of a line without its trailing blanks.
int trimmedLength(QStringView text, int start, int length)
{
    while (length > 0 && isBlank(text[start + length - 1]))
        --length;
    return length;
}

}  // namespace

void TextLayout::breakParagraph(const FontMetrics& metrics, QStringView paragraph, int offset, double width, bool wrap,
                                bool wordBreak, LaidOutText& out)
{
    const QString text = paragraph.toString();
    QTextLayout layout(text, metrics.font);
    QTextOption option;
    option.setWrapMode(!wrap ? QTextOption::NoWrap
                             : (wordBreak ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere));
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(wrap ? qMax(1.0, width) : 1e9);
        const int start = line.textStart();
        const int length = trimmedLength(text, start, line.textLength());
        out.lines.push_back({offset + start, length, float(line.naturalTextWidth() * metrics.scale), false});
    }
    layout.endLayout();
    if (out.lines.empty() || out.lines.back().start < offset)
        out.lines.push_back({offset, 0, 0, true});
    out.lines.back().paragraphEnd = true;
}

const LaidOutText& TextLayout::layout(int fontIndex, const QString& text, double width, bool wordWrap, bool wordBreak)
{
    Key key{fontIndex, int(width * 64), (wordWrap ? 1 : 0) | (wordBreak ? 2 : 0), text};
    auto it = m_layouts.constFind(key);
    if (it != m_layouts.constEnd())
        return it.value();
    if (m_layouts.size() >= kCacheLimit)
        m_layouts.clear();
    LaidOutText out;
    out.text = text;
    out.text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.text.replace(u'\r', u'\n');
    const FontMetrics& metrics = font(fontIndex);
    int start = 0;
    for (;;) {
        int end = int(out.text.indexOf(u'\n', start));
        const QStringView paragraph = QStringView(out.text).mid(start, (end < 0 ? out.text.size() : end) - start);
        // A one-line paragraph that fits needs no line breaking.
        const double natural = textWidth(fontIndex, paragraph.toString());
        if (!wordWrap || natural <= width) {
            const int length = trimmedLength(out.text, start, int(paragraph.size()));
            out.lines.push_back({start, length, float(natural), true});
        } else {
            breakParagraph(metrics, paragraph, start, width / metrics.scale, wordWrap, wordBreak, out);
        }
        if (end < 0)
            break;
        start = end + 1;
    }
    return m_layouts.insert(key, std::move(out)).value();
}

}  // namespace rpt::engine
