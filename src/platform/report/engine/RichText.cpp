#include "platform/report/engine/RichText.h"

#include "platform/report/Error.h"
#include "platform/report/engine/FontMap.h"
#include "platform/report/engine/RtfReader.h"
#include "platform/report/io/PropData.h"
#include "platform/report/model/Hex.h"
#include "platform/report/model/SpecialViews.h"

#include <QPaintDevice>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <climits>

namespace rpt::engine {

QByteArray richTextOf(const RichView& view)
{
    const QByteArray* raw = view.attributes().find("PropData");
    if (!raw || raw->isEmpty())
        return {};
    qsizetype bad = 0;
    const auto blob = hex::decode(*raw, &bad);
    if (!blob)
        throw Error(QStringLiteral("not hexadecimal at character %1").arg(bad + 1), view.errorPlace("PropData"));
    try {
        const propdata::Stream stream = propdata::decode(*blob);
        const propdata::Value* rich = stream.find("RichEdit");
        if (!rich)
            return {};
        return rich->type == propdata::ValueType::WString ? rich->wide.toUtf8() : rich->bytes;
    } catch (const propdata::PropDataError& e) {
        throw Error(e.message(), view.errorPlace("PropData"));
    }
}

namespace {

// Qt lays a document out with fonts of whole pixel sizes (10 points are
// 13 pixels on a device of 96 per inch, not 13 1/3), so lines would come out
// narrower than they are drawn. On a device of three times the page's
// resolution every size of half a point is a whole number of pixels (10
// points: 40); the layout is read back divided by three.
constexpr int kLayoutScale = 3;

// A device that is never painted on, of kLayoutScale times 96 dots per inch.
class LayoutDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96 * kLayoutScale;
        case PdmWidth:
        case PdmHeight:
            return 100000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 100000 * 254 / 960;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }
};

bool isLineBreak(QChar c)
{
    return c == QChar::LineSeparator || c == u'\n' || c == QChar::ParagraphSeparator;
}

// Lays the blocks of a document out one below the other, line by line, and
// makes the items of their lines. Lines are made here rather than by the
// document's own layout, so that laying out stops where the lines are no
// longer needed, and no position grows beyond what Qt's fixed-point
// coordinates hold (a paragraph of a million letters of 1,000 points each).
class DocumentItems {
public:
    // width, maxHeight in the document's pixels (kLayoutScale per page pixel).
    // Text without a font of its own takes base.
    DocumentItems(ResourceTable& resources, RichTextItems& out, const QFont& base, double width, double maxHeight)
        : m_resources(resources), m_out(out), m_base(base), m_width(width), m_maxHeight(maxHeight)
    {
    }

    double height() const { return m_y; }
    bool full() const { return m_y >= m_maxHeight; }

    void add(const QTextBlock& block)
    {
        const QTextBlockFormat format = block.blockFormat();
        const QString text = block.text();
        std::vector<QTextFragment> fragments;
        QList<QTextLayout::FormatRange> ranges;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            fragments.push_back(fragment);
            ranges.append({fragment.position() - block.position(), fragment.length(), fragment.charFormat()});
        }
        QTextLayout layout(text, block.charFormat().font().resolve(m_base), &m_device);
        layout.setFormats(ranges);
        QTextOption option(format.alignment());
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        layout.setTextOption(option);
        m_y += format.topMargin();
        std::vector<double> tops;
        layout.beginLayout();
        while (!full()) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            const double indent = format.leftMargin() + (tops.empty() ? format.textIndent() : 0);
            line.setLineWidth(std::max(1.0, m_width - indent - format.rightMargin()));
            line.setPosition(QPointF(indent, 0));
            tops.push_back(m_y);
            m_y += line.height();
        }
        layout.endLayout();
        m_y += format.bottomMargin();

        const bool justified = format.alignment() & Qt::AlignJustify;
        size_t next = 0;
        for (int i = 0; i < int(tops.size()); ++i) {
            const QTextLine line = layout.lineAt(i);
            const int lineStart = line.textStart();
            const int lineEnd = lineStart + line.textLength();
            // Qt spreads the words of every line of a justified paragraph but
            // its last and those ending in a line break.
            const bool spread = justified && i + 1 < layout.lineCount() &&
                                !(lineEnd > 0 && lineEnd <= text.size() && isLineBreak(text[lineEnd - 1]));
            while (next < fragments.size() &&
                   fragments[next].position() - block.position() + fragments[next].length() <= lineStart)
                ++next;
            for (size_t f = next; f < fragments.size(); ++f) {
                const int from = std::max(lineStart, fragments[f].position() - block.position());
                const int to = std::min(lineEnd, fragments[f].position() - block.position() + fragments[f].length());
                if (from >= lineEnd)
                    break;
                if (from < to)
                    addRun(text, from, to, spread, line, tops[size_t(i)], fragments[f].charFormat());
            }
        }
    }

private:
    // Pieces of [from, to) that stand on their own: cut at tabs and line
    // breaks, and at blanks on a spread line.
    void addRun(const QString& text, int from, int to, bool spread, const QTextLine& line, double top,
                const QTextCharFormat& format)
    {
        int start = from;
        for (int at = from; at <= to; ++at) {
            const bool cut = at == to || text[at] == u'\t' || isLineBreak(text[at]) || (spread && text[at] == u' ');
            if (!cut)
                continue;
            if (at > start)
                addPiece(QStringView(text).mid(start, at - start), start, at, line, top, format);
            start = at + 1;
        }
    }

    void addPiece(QStringView piece, int from, int to, const QTextLine& line, double top, const QTextCharFormat& format)
    {
        if (piece.trimmed().isEmpty())
            return;
        DisplayItem item;
        item.kind = ItemKind::Text;
        item.font = font(format);
        item.pen = m_resources.pen(PenKey{format.foreground().color().rgba(), 1, Qt::SolidLine});
        const double left = line.cursorToX(from);
        item.x = float(left / kLayoutScale);
        item.y = float(top / kLayoutScale);
        item.w = float((line.cursorToX(to) - left) / kLayoutScale);
        item.h = float(line.height() / kLayoutScale);
        item.baseline = float(line.ascent() / kLayoutScale);
        item.textOffset = std::uint32_t(m_out.texts.size());
        item.textLength = std::uint32_t(piece.size());
        m_out.texts.append(piece);
        m_out.items.push_back(item);
    }

    int font(const QTextCharFormat& format)
    {
        const QFont f = format.font().resolve(m_base);
        FontKey key;
        key.family = f.families().value(0, f.family());
        key.pointSize = f.pointSizeF() > 0 ? f.pointSizeF() : 12;
        key.bold = f.weight() >= QFont::DemiBold;
        key.italic = f.italic();
        key.underline = f.underline();
        key.strikeOut = f.strikeOut();
        return m_resources.font(key);
    }

    ResourceTable& m_resources;
    RichTextItems& m_out;
    const QFont m_base;
    LayoutDevice m_device;
    const double m_width;
    const double m_maxHeight;
    double m_y = 0;
};

}  // namespace

void RichTextCache::warn(const QString& text) const
{
    if (m_warn)
        m_warn(text);
}

const RichTextItems& RichTextCache::layout(const RichView& view, double width, double height)
{
    Entry& entry = m_entries[&view];
    if (entry.stamp != view.changeStamp() || entry.width != width || entry.height != height) {
        entry.stamp = view.changeStamp();
        entry.width = width;
        entry.height = height;
        entry.items = RichTextItems();
        make(view, width, height, entry.items);
    }
    return entry.items;
}

void RichTextCache::make(const RichView& view, double width, double height, RichTextItems& out)
{
    QByteArray rtf;
    try {
        rtf = richTextOf(view);
    } catch (const Error& e) {
        warn(QStringLiteral("%1; the rich text is left out").arg(e.text()));
        return;
    }
    if (rtf.isEmpty())
        return;
    QTextDocument document;
    const RtfReadResult read = readRtf(rtf, document, fontmap::familyFor, m_maxChars, kLayoutScale);
    if (read.truncated)
        warn(QStringLiteral("%1: a rich text longer than %2 characters is cut there").arg(view.name()).arg(m_maxChars));
    const bool whole = !(height < kMaxHeight);
    DocumentItems items(m_resources, out, document.defaultFont(), std::max(1.0, width) * kLayoutScale,
                        (whole ? kMaxHeight : std::max(0.0, height)) * kLayoutScale);
    for (QTextBlock block = document.begin(); block.isValid() && !items.full(); block = block.next())
        items.add(block);
    out.height = items.height() / kLayoutScale;
    if (whole && items.full())
        warn(QStringLiteral("%1: a rich text taller than %2 pixels is cut there").arg(view.name()).arg(kMaxHeight));
}

}  // namespace rpt::engine
