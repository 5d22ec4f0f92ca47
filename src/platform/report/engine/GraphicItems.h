#pragma once
// The display items of views that draw figures: shapes and the marks of
// check boxes, made from their box alone (positions in pixels, as the box).
// Frames and fills of the views' boxes are made by the band (BandRender).

#include "platform/report/engine/ViewStyle.h"

#include <QRectF>
#include <vector>

namespace rpt::engine {

// A shape in box, its outline drawn with pen and its inside filled with
// brush (either may be -1). Rounded rectangles round their corners by
// 4 pixels for each unit of curve, a quarter of the shorter side when curve
// is 0, and never more than half the shorter side. Diagonals are lines.
void appendShape(ShapeKind shape, int curve, const QRectF& box, int pen, int brush, std::vector<DisplayItem>& out);

// A check box's mark in box: lines, or a tick, inset by a fifth of the
// shorter side; the line cross runs from corner to corner with thinPen.
void appendCheckMark(ViewStyle::Mark mark, const QRectF& box, int markPen, int thinPen, std::vector<DisplayItem>& out);

}  // namespace rpt::engine
