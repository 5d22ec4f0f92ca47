#include "platform/report/pages/PagePainter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QUrl>
#include <algorithm>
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
        case ItemKind::Ellipse:
        case ItemKind::RoundRect:
        case ItemKind::Polygon:
            drawShape(painter, item);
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
    if (clip)
        painter.save();
    // Clipped along the line only: across it, accents and descenders may
    // reach beyond the line's box.
    const QRectF shown(item.clipFrom, -item.h, item.clipTo - item.clipFrom, 3 * item.h);
    const QPointF origin = m_toDevice.map(QPointF(item.x, item.y));
    if (item.rotation == 0) {
        if (clip)
            painter.setClipRect(m_toDevice.mapRect(shown.translated(item.x, item.y)), Qt::IntersectClip);
        painter.drawText(QPointF(origin.x(), origin.y() + item.baseline * m_scale), text);
    } else {
        // A turned line turns about the top left corner of its box.
        painter.translate(origin);
        painter.rotate(-item.rotation);
        if (clip)
            painter.setClipRect(QTransform::fromScale(m_scale, m_scale).mapRect(shown), Qt::IntersectClip);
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
    if (item.brush >= 0) {
        const BrushKey& brush = m_resources.brushAt(item.brush);
        if (brush.gradient == Gradient::None) {
            painter.fillRect(rect, QColor::fromRgba(brush.color));
        } else {
            QPainterPath area;
            area.addRect(rect);
            fill(painter, area, rect, item.brush);
        }
    }
    if (item.pen >= 0) {
        usePen(painter, item.pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
    }
}

namespace {

QPolygonF polygonOf(PolygonShape shape, const QRectF& r)
{
    const QPointF top(r.center().x(), r.top());
    const QPointF bottom(r.center().x(), r.bottom());
    const QPointF left(r.left(), r.center().y());
    const QPointF right(r.right(), r.center().y());
    switch (shape) {
    case PolygonShape::Triangle:
        return QPolygonF({top, r.bottomRight(), r.bottomLeft()});
    case PolygonShape::Diamond:
        return QPolygonF({top, right, bottom, left});
    case PolygonShape::CheckMark:
        return QPolygonF({left, QPointF(r.left() + r.width() * 0.4, r.bottom()), r.topRight()});
    }
    return {};
}

QGradientStops stops(QRgb from, QRgb to, bool mirrored)
{
    if (mirrored)
        return {{0.0, QColor::fromRgba(from)}, {0.5, QColor::fromRgba(to)}, {1.0, QColor::fromRgba(from)}};
    return {{0.0, QColor::fromRgba(from)}, {1.0, QColor::fromRgba(to)}};
}

// The brush of a gradient other than Rectangle over box.
QBrush gradientBrush(const BrushKey& key, const QRectF& box)
{
    switch (key.gradient) {
    case Gradient::Elliptic: {
        // A circle of radius 1 about the origin, stretched onto the box.
        QRadialGradient radial(QPointF(0, 0), 1);
        radial.setStops(stops(key.endColor, key.color, false));
        QBrush brush(radial);
        brush.setTransform(QTransform::fromTranslate(box.center().x(), box.center().y())
                               .scale(std::max(box.width(), 1e-3) / 2, std::max(box.height(), 1e-3) / 2));
        return brush;
    }
    case Gradient::Vertical:
    case Gradient::VerticalCenter: {
        QLinearGradient linear(box.topLeft(), box.bottomLeft());
        linear.setStops(stops(key.color, key.endColor, key.gradient == Gradient::VerticalCenter));
        return QBrush(linear);
    }
    default: {
        QLinearGradient linear(box.topLeft(), box.topRight());
        linear.setStops(stops(key.color, key.endColor, key.gradient == Gradient::HorizontalCenter));
        return QBrush(linear);
    }
    }
}

}  // namespace

void PagePainter::fill(QPainter& painter, const QPainterPath& area, const QRectF& box, int brushIndex)
{
    const BrushKey& key = m_resources.brushAt(brushIndex);
    if (key.gradient == Gradient::None) {
        painter.fillPath(area, QColor::fromRgba(key.color));
        return;
    }
    if (key.gradient != Gradient::Rectangle) {
        painter.fillPath(area, gradientBrush(key, box));
        return;
    }
    // Along rectangles: four triangles from the sides to the centre, each
    // shaded from its side inwards, within the area.
    painter.save();
    painter.setClipPath(area, Qt::IntersectClip);
    const QPointF c = box.center();
    const struct {
        QPointF a, b, from;
    } sides[] = {{box.topLeft(), box.topRight(), QPointF(c.x(), box.top())},
                 {box.topRight(), box.bottomRight(), QPointF(box.right(), c.y())},
                 {box.bottomRight(), box.bottomLeft(), QPointF(c.x(), box.bottom())},
                 {box.bottomLeft(), box.topLeft(), QPointF(box.left(), c.y())}};
    painter.setPen(Qt::NoPen);
    for (const auto& side : sides) {
        QLinearGradient linear(side.from, c);
        linear.setStops(stops(key.color, key.endColor, false));
        painter.setBrush(linear);
        painter.drawPolygon(QPolygonF({side.a, side.b, c}));
    }
    painter.restore();
    m_painterFont = m_painterPen = kNone;
}

void PagePainter::drawShape(QPainter& painter, const DisplayItem& item)
{
    const QRectF rect = deviceRect(item);
    QPainterPath outline;
    switch (item.kind) {
    case ItemKind::Ellipse:
        outline.addEllipse(rect);
        break;
    case ItemKind::RoundRect: {
        const double radius = std::clamp<double>(item.baseline, 0, std::min(item.w, item.h) / 2) * m_scale;
        outline.addRoundedRect(rect, radius, radius);
        break;
    }
    default:
        outline.addPolygon(polygonOf(PolygonShape(item.flags), rect));
        break;
    }
    // A tick is an open line.
    const bool closed = !(item.kind == ItemKind::Polygon && PolygonShape(item.flags) == PolygonShape::CheckMark);
    if (closed)
        outline.closeSubpath();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (item.brush >= 0 && closed)
        fill(painter, outline, rect, item.brush);
    if (item.pen >= 0) {
        if (item.kind == ItemKind::Polygon) {
            // Mitred, the sharp corners of a triangle or a tick would
            // reach far beyond the box.
            QPen rounded = pen(item.pen);
            rounded.setJoinStyle(Qt::RoundJoin);
            rounded.setCapStyle(Qt::RoundCap);
            painter.setPen(rounded);
            m_painterPen = kNone;
        } else {
            usePen(painter, item.pen);
        }
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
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
