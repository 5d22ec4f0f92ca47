#include "platform/report/pages/PagePainter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QUrl>
#include <cmath>

namespace rpt {

namespace {

bool sameScale(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max(std::abs(a), std::abs(b));
}

}  // namespace

PagePainter::PagePainter(const ResourceTable& resources) : m_resources(resources) {}

QTransform PagePainter::pageTransform(const QPaintDevice& device)
{
    return QTransform::fromScale(device.logicalDpiX() / 96.0, device.logicalDpiY() / 96.0);
}

QFont PagePainter::makeFont(const FontKey& key, double scale, double dpi)
{
    QFont font(key.family);
    // A point is 96/72 page pixels; the device shows a page pixel as scale
    // device pixels and a point as dpi/72 device pixels.
    font.setPointSizeF(key.pointSize * scale * 96.0 / dpi);
    font.setBold(key.bold);
    font.setItalic(key.italic);
    font.setUnderline(key.underline);
    font.setStrikeOut(key.strikeOut);
    return font;
}

void PagePainter::prepareFor(double scale, double dpi)
{
    if (!sameScale(scale, m_scale) || !sameScale(dpi, m_dpi)) {
        m_scale = scale;
        m_dpi = dpi;
        m_fonts.clear();
        m_pens.clear();
    }
    // The report may have interned more since the last page.
    m_fonts.resize(size_t(m_resources.fontCount()));
    m_pens.resize(size_t(m_resources.penCount()));
    m_painterFont = kNone;
    m_painterPen = kNone;
}

const QFont& PagePainter::font(int index)
{
    std::optional<QFont>& font = m_fonts[size_t(index)];
    if (!font)
        font = makeFont(m_resources.fontAt(index), m_scale, m_dpi);
    return *font;
}

const QPen& PagePainter::pen(int index)
{
    std::optional<QPen>& pen = m_pens[size_t(index)];
    if (!pen) {
        const PenKey& key = m_resources.penAt(index);
        // Width 0 is the finest line the device can draw; a width beyond any
        // paper (a broken layout's 1e30) is drawn as wide as the limit, as
        // devices such as the PDF writer cannot write such numbers.
        const double width = std::isfinite(key.width) && key.width > 0 ? std::min<double>(key.width, kFarPx) : 0;
        pen = QPen(QColor::fromRgba(key.color), width * m_scale, key.style, Qt::SquareCap, Qt::MiterJoin);
    }
    return *pen;
}

// Items of a broken layout may lie or reach millions of pixels away (Left
// 1e30): they cannot show on any paper, and devices such as the PDF writer
// cannot write such coordinates, so they are left out.
bool PagePainter::withinReach(const DisplayItem& item)
{
    for (const float v : {item.x, item.y, item.w, item.h})
        if (!std::isfinite(v) || std::abs(v) > kFarPx)
            return false;
    return true;
}

QRectF PagePainter::deviceRect(const DisplayItem& item) const
{
    return m_toDevice.mapRect(QRectF(item.x, item.y, item.w, item.h));
}

void PagePainter::paint(QPainter& painter, const PreparedPage& page)
{
    m_toDevice = painter.worldTransform();
    Q_ASSERT(m_toDevice.type() <= QTransform::TxScale);
    prepareFor(m_toDevice.m22(), painter.device()->logicalDpiY());
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Pictures in reports are mostly logos, signatures and codes: a PDF
    // keeps them without the artefacts of JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    for (const DisplayItem& item : page.items) {
        if (!withinReach(item))
            continue;
        switch (item.kind) {
        case ItemKind::Text:
            drawText(painter, page, item);
            break;
        case ItemKind::Line:
            drawLine(painter, item);
            break;
        case ItemKind::Rect:
            drawRect(painter, item);
            break;
        case ItemKind::Image:
            drawImage(painter, item);
            break;
        case ItemKind::Link:
            drawLink(painter, page, item);
            break;
        }
    }
    painter.restore();
}

void PagePainter::drawText(QPainter& painter, const PreparedPage& page, const DisplayItem& item)
{
    const QStringView view = page.text(item);
    if (view.isEmpty() || item.font < 0)
        return;
    const QString text = QString::fromRawData(view.data(), view.size());
    const qsizetype gaps = (item.flags & tfJustify) && item.w > 0 ? view.count(u' ') : 0;
    if (gaps > 0) {
        QFont spread = font(item.font);
        const double natural = QFontMetricsF(spread, painter.device()).horizontalAdvance(text);
        spread.setWordSpacing((item.w * m_scale - natural) / double(gaps));
        painter.setFont(spread);
        m_painterFont = kNone;
    } else if (m_painterFont != item.font) {
        painter.setFont(font(item.font));
        m_painterFont = item.font;
    }
    const QRgb color = item.pen >= 0 ? m_resources.penAt(item.pen).color : qRgb(0, 0, 0);
    const qint64 penTag = kTextColor | color;
    if (m_painterPen != penTag) {
        painter.setPen(QColor::fromRgba(color));
        m_painterPen = penTag;
    }
    if (item.flags & tfRightToLeft)
        painter.setLayoutDirection(Qt::RightToLeft);
    const bool clip = item.flags & tfClip;
    if (clip) {
        painter.save();
        painter.setClipRect(deviceRect(item), Qt::IntersectClip);
    }
    const QPointF origin = m_toDevice.map(QPointF(item.x, item.y));
    if (item.rotation == 0) {
        painter.drawText(QPointF(origin.x(), origin.y() + item.baseline * m_scale), text);
    } else {
        // A turned line turns about the top left corner of its box.
        painter.translate(origin);
        painter.rotate(-item.rotation);
        painter.drawText(QPointF(0, item.baseline * m_scale), text);
        painter.resetTransform();
    }
    if (clip) {
        painter.restore();
        m_painterFont = m_painterPen = kNone;
    }
    if (item.flags & tfRightToLeft)
        painter.setLayoutDirection(Qt::LeftToRight);
}

void PagePainter::usePen(QPainter& painter, int index)
{
    if (m_painterPen != index) {
        painter.setPen(pen(index));
        m_painterPen = index;
    }
}

void PagePainter::drawLine(QPainter& painter, const DisplayItem& item)
{
    if (item.pen < 0)
        return;
    usePen(painter, item.pen);
    painter.drawLine(m_toDevice.map(QPointF(item.x, item.y)),
                     m_toDevice.map(QPointF(item.x + item.w, item.y + item.h)));
}

void PagePainter::drawRect(QPainter& painter, const DisplayItem& item)
{
    const QRectF rect = deviceRect(item);
    if (item.brush >= 0)
        painter.fillRect(rect, QColor::fromRgba(m_resources.brushAt(item.brush)));
    if (item.pen >= 0) {
        usePen(painter, item.pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
    }
}

void PagePainter::drawImage(QPainter& painter, const DisplayItem& item)
{
    if (item.image < 0)
        return;
    // A copy that shares the pixels: the table may let the image leave
    // memory again once it is drawn.
    const QImage image = m_resources.imageAt(item.image);
    painter.drawImage(deviceRect(item), image, QRectF(image.rect()));
}

void PagePainter::drawLink(QPainter& painter, const PreparedPage& page, const DisplayItem& item)
{
    if (!m_linkPainter)
        return;
    const QUrl url(page.text(item).toString());
    if (url.isValid())
        m_linkPainter(painter, deviceRect(item), url);
}

}  // namespace rpt
