#include "platform/report/engine/RichText.h"

#include "platform/report/Error.h"
#include "platform/report/engine/FontMap.h"
#include "platform/report/engine/RtfReader.h"
#include "platform/report/io/PropData.h"
#include "platform/report/model/Hex.h"
#include "platform/report/model/SpecialViews.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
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

// A device of 96 dots per inch that is never painted on: Qt lays the
// document out in the page's pixels on it.
class PagePixels : public QPaintDevice {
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
            return 96;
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

// Makes the text items of one laid-out block.
class BlockItems {
public:
    BlockItems(ResourceTable& resources, RichTextItems& out) : m_resources(resources), m_out(out) {}

    void add(const QTextBlock& block, const QTextLayout& layout)
    {
        std::vector<QTextFragment> fragments;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid())
                fragments.push_back(it.fragment());
        const QString text = block.text();
        const bool justified = block.blockFormat().alignment() & Qt::AlignJustify;
        const QPointF origin = layout.position();
        size_t next = 0;
        for (int i = 0; i < layout.lineCount(); ++i) {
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
                    addRun(text, from, to, spread, line, origin, fragments[f].charFormat());
            }
        }
    }

private:
    // Pieces of [from, to) that stand on their own: cut at tabs and line
    // breaks, and at blanks on a spread line.
    void addRun(const QString& text, int from, int to, bool spread, const QTextLine& line, QPointF origin,
                const QTextCharFormat& format)
    {
        int start = from;
        for (int at = from; at <= to; ++at) {
            const bool cut = at == to || text[at] == u'\t' || isLineBreak(text[at]) || (spread && text[at] == u' ');
            if (!cut)
                continue;
            if (at > start)
                addPiece(QStringView(text).mid(start, at - start), start, at, line, origin, format);
            start = at + 1;
        }
    }

    void addPiece(QStringView piece, int from, int to, const QTextLine& line, QPointF origin,
                  const QTextCharFormat& format)
    {
        if (piece.trimmed().isEmpty())
            return;
        DisplayItem item;
        item.kind = ItemKind::Text;
        item.font = font(format);
        item.pen = m_resources.pen(PenKey{format.foreground().color().rgba(), 1, Qt::SolidLine});
        const double left = line.cursorToX(from);
        item.x = float(origin.x() + left);
        item.y = float(origin.y() + line.y());
        item.w = float(line.cursorToX(to) - left);
        item.h = float(line.height());
        item.baseline = float(line.ascent());
        item.textOffset = std::uint32_t(m_out.texts.size());
        item.textLength = std::uint32_t(piece.size());
        m_out.texts.append(piece);
        m_out.items.push_back(item);
    }

    int font(const QTextCharFormat& format)
    {
        const QFont f = format.font();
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
};

}  // namespace

void RichTextCache::warn(const QString& text) const
{
    if (m_warn)
        m_warn(text);
}

const RichTextItems& RichTextCache::layout(const RichView& view, double width)
{
    Entry& entry = m_entries[&view];
    if (entry.stamp != view.changeStamp() || entry.width != width) {
        entry.stamp = view.changeStamp();
        entry.width = width;
        entry.items = RichTextItems();
        make(view, width, entry.items);
    }
    return entry.items;
}

void RichTextCache::make(const RichView& view, double width, RichTextItems& out)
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
    PagePixels device;
    QTextDocument document;
    document.documentLayout()->setPaintDevice(&device);
    const RtfReadResult read = readRtf(rtf, document, fontmap::familyFor, m_maxChars);
    if (read.truncated)
        warn(QStringLiteral("%1: a rich text longer than %2 characters is cut there").arg(view.name()).arg(m_maxChars));
    document.setTextWidth(std::max(1.0, width));
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    out.height = layout->documentSize().height();
    BlockItems items(m_resources, out);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (const QTextLayout* lines = block.layout())
            items.add(block, *lines);
}

}  // namespace rpt::engine
