/*
 * Turns shapes and check box marks into display items appended to the caller's list; nothing is
 * painted here. Both entry points work out their geometry from the box and build each item through
 * boxItem, lines by way of appendLine. What only some kinds need travels in other fields of the
 * item: the corner radius in baseline, the polygon's outline in flags.
 */
#include "platform/report/engine/GraphicItems.h"

#include <algorithm>

namespace rpt::engine {

namespace {

DisplayItem boxItem(ItemKind kind, const QRectF& box, int pen, int brush)
{
    DisplayItem item;
    item.kind = kind;
    item.pen = pen;
    item.brush = brush;
    item.x = float(box.left());
    item.y = float(box.top());
    item.w = float(box.width());
    item.h = float(box.height());
    return item;
}

// The rectangle is not normalized, so its signs carry the line's direction: from (0, 10) to (20,
// 0) gives x 0, y 10, w 20, h -10. Normalizing it would turn a rising diagonal into a falling one.
// Without a pen nothing is appended, as a line has no inside to fill.
void appendLine(QPointF from, QPointF to, int pen, std::vector<DisplayItem>& out)
{
    if (pen < 0)
        return;
    out.push_back(boxItem(ItemKind::Line, QRectF(from, to), pen, -1));
}

}  // namespace

void appendShape(ShapeKind shape, int curve, const QRectF& box, int pen, int brush, std::vector<DisplayItem>& out)
{
    switch (shape) {
    case ShapeKind::skDiagonal1:
        appendLine(box.topLeft(), box.bottomRight(), pen, out);
        return;
    case ShapeKind::skDiagonal2:
        appendLine(box.bottomLeft(), box.topRight(), pen, out);
        return;
    case ShapeKind::skEllipse:
        out.push_back(boxItem(ItemKind::Ellipse, box, pen, brush));
        return;
    case ShapeKind::skRoundRectangle: {
        DisplayItem item = boxItem(ItemKind::RoundRect, box, pen, brush);
        const double shorter = std::max(0.0, std::min(box.width(), box.height()));
        // In a box of 40 by 20, curve 0 gives 20 / 4 = 5, curve 2 gives 8, and curve 3 gives 12,
        // which the next line cuts to 10.
        const double radius = curve > 0 ? 4.0 * curve : shorter / 4;
        item.baseline = float(std::min(radius, shorter / 2));
        out.push_back(item);
        return;
    }
    case ShapeKind::skTriangle:
    case ShapeKind::skDiamond: {
        DisplayItem item = boxItem(ItemKind::Polygon, box, pen, brush);
        item.flags = std::uint8_t(shape == ShapeKind::skTriangle ? PolygonShape::Triangle : PolygonShape::Diamond);
        out.push_back(item);
        return;
    }
    default:
        out.push_back(boxItem(ItemKind::Rect, box, pen, brush));
        return;
    }
}

void appendCheckMark(ViewStyle::Mark mark, const QRectF& box, int markPen, int thinPen, std::vector<DisplayItem>& out)
{
    // A box of 20 by 10 is inset by 2 on each side, leaving 16 by 6 for the mark. A negative side
    // counts as 0, so the inset never enlarges the box.
    const double inset = std::max(0.0, std::min(box.width(), box.height())) / 5;
    const QRectF in = box.adjusted(inset, inset, -inset, -inset);
    const QPointF c = box.center();
    switch (mark) {
    case ViewStyle::Mark::None:
        return;
    case ViewStyle::Mark::Cross:
        appendLine(in.topLeft(), in.bottomRight(), markPen, out);
        appendLine(in.bottomLeft(), in.topRight(), markPen, out);
        return;
    case ViewStyle::Mark::LineCross:
        appendLine(box.topLeft(), box.bottomRight(), thinPen, out);
        appendLine(box.bottomLeft(), box.topRight(), thinPen, out);
        return;
    case ViewStyle::Mark::Plus:
        appendLine(QPointF(c.x(), in.top()), QPointF(c.x(), in.bottom()), markPen, out);
        appendLine(QPointF(in.left(), c.y()), QPointF(in.right(), c.y()), markPen, out);
        return;
    case ViewStyle::Mark::Minus:
        appendLine(QPointF(in.left(), c.y()), QPointF(in.right(), c.y()), markPen, out);
        return;
    case ViewStyle::Mark::Check:
        // The tick is a polygon and does not pass through appendLine, so it needs its own test for
        // a missing pen.
        if (markPen >= 0) {
            DisplayItem tick = boxItem(ItemKind::Polygon, in, markPen, -1);
            tick.flags = std::uint8_t(PolygonShape::CheckMark);
            out.push_back(tick);
        }
        return;
    }
}

}  // namespace rpt::engine
