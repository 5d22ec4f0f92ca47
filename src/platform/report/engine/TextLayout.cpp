#include "platform/report/engine/TextLayout.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>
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

// Qt's line breaker looks for the end of the word at every line it makes,
// so a word of a million characters (a script's StringOfChar, data without
// blanks) takes time by the square of its length. Such a word is broken
// anywhere anyway (it is wider than any line); an invisible break
// opportunity every few hundred characters keeps the cost linear.
constexpr int kLongWord = 256;
constexpr QChar kZeroWidthSpace = QChar(0x200B);

QString withBreaksInLongWords(QStringView paragraph)
{
    QString result;
    int run = 0;
    for (qsizetype i = 0; i < paragraph.size(); ++i) {
        const QChar c = paragraph[i];
        run = c.isSpace() ? 0 : run + 1;
        if (run > kLongWord && !c.isLowSurrogate()) {
            if (result.isEmpty())
                result = paragraph.left(i).toString();
            result.append(kZeroWidthSpace);
            run = 1;
        }
        if (!result.isEmpty())
            result.append(c);
    }
    return result.isEmpty() ? paragraph.toString() : result;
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
    // Widths are kept in 1/64 px; AutoWidth asks for "no limit" (1e9) and
    // broken layouts for anything, so the key is clamped to what an int holds.
    const double keyWidth = std::isfinite(width) ? std::clamp(width * 64, 0.0, double(INT_MAX)) : double(INT_MAX);
    Key key{fontIndex, int(keyWidth), (wordWrap ? 1 : 0) | (wordBreak ? 2 : 0), text};
    auto it = m_layouts.constFind(key);
    if (it != m_layouts.constEnd())
        return it.value();
    if (m_layouts.size() >= kCacheLimit)
        m_layouts.clear();
    QString source = text;
    source.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    source.replace(u'\r', u'\n');
    LaidOutText out;
    out.text.reserve(source.size());
    const FontMetrics& metrics = font(fontIndex);
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = source.indexOf(u'\n', start);
        const QStringView paragraph = QStringView(source).mid(start, (end < 0 ? source.size() : end) - start);
        const int offset = int(out.text.size());
        // A one-line paragraph that fits needs no line breaking.
        const double natural = textWidth(fontIndex, paragraph.toString());
        if (!wordWrap || natural <= width) {
            out.text.append(paragraph);
            const int length = trimmedLength(out.text, offset, int(paragraph.size()));
            out.lines.push_back({offset, length, float(natural), true});
        } else {
            const QString broken = withBreaksInLongWords(paragraph);
            out.text.append(broken);
            breakParagraph(metrics, broken, offset, width / metrics.scale, wordWrap, wordBreak, out);
        }
        if (end < 0)
            break;
        out.text.append(u'\n');
        start = end + 1;
    }
    return m_layouts.insert(key, std::move(out)).value();
}

}  // namespace rpt::engine
