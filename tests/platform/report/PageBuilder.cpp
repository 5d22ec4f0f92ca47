/*
 * Appends display items to a page for tests, with boxes given in page pixels. Each drawing helper
 * first gets its pen, brush, font or image index from the shared resource table, then has add()
 * store the item and sets the index on it. The page must therefore be painted with that same
 * table.
 */
#include "PageBuilder.h"

namespace reporttest {

rpt::DisplayItem& PageBuilder::add(rpt::ItemKind kind, QRectF box)
{
    rpt::DisplayItem item;
    item.kind = kind;
    item.x = float(box.x());
    item.y = float(box.y());
    item.w = float(box.width());
    item.h = float(box.height());
    m_page.items.push_back(item);
    // Refers to the stored item, not the local copy, so fields set through it reach the page.
    return m_page.items.back();
}

rpt::DisplayItem& PageBuilder::text(const QString& text, QRectF box, double pointSize)
{
    const int font = m_resources.font({QStringLiteral("Liberation Sans"), pointSize});
    const int pen = m_resources.pen({qRgb(0, 0, 0)});
    rpt::DisplayItem& item = add(rpt::ItemKind::Text, box);
    item.font = font;
    item.pen = pen;
    // Measured from the box's top: a height of 20 gives 16.
    item.baseline = float(box.height() * 0.8);
    m_page.setText(item, text);
    return item;
}

rpt::DisplayItem& PageBuilder::fill(QRectF box, QRgb color)
{
    const int brush = m_resources.brush(color);
    rpt::DisplayItem& item = add(rpt::ItemKind::Rect, box);
    item.brush = brush;
    return item;
}

rpt::DisplayItem& PageBuilder::frame(QRectF box, QRgb color, double width)
{
    const int pen = m_resources.pen({color, width});
    rpt::DisplayItem& item = add(rpt::ItemKind::Rect, box);
    item.pen = pen;
    return item;
}

rpt::DisplayItem& PageBuilder::line(QPointF from, QPointF to, QRgb color, double width)
{
    const int pen = m_resources.pen({color, width});
    // Width and height are to minus from, so (200, 50) to (300, 50) gives 100 and 0, and a line
    // running left or up gets negative ones.
    rpt::DisplayItem& item = add(rpt::ItemKind::Line, QRectF(from, to));
    item.pen = pen;
    return item;
}

rpt::DisplayItem& PageBuilder::image(QRectF box, const QImage& image)
{
    const int index = m_resources.image(image);
    rpt::DisplayItem& item = add(rpt::ItemKind::Image, box);
    item.image = index;
    return item;
}

rpt::DisplayItem& PageBuilder::link(QRectF box, const QString& url)
{
    rpt::DisplayItem& item = add(rpt::ItemKind::Link, box);
    m_page.setText(item, url);
    return item;
}

}  // namespace reporttest
