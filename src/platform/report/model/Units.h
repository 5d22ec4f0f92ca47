#pragma once
// Units of report files. Positions and sizes of objects are pixels at 96 per
// inch; paper sizes and margins are millimetres; font heights are negative
// pixels at 96 per inch (-13 is 10 pt). Conversions happen at the edges only.

#include <QRectF>
#include <algorithm>
#include <cmath>

namespace rpt::units {

inline constexpr double kPixelsPerInch = 96.0;
inline constexpr double kMmPerInch = 25.4;
inline constexpr double kPointsPerInch = 72.0;
inline constexpr double kPixelsPerMm = kPixelsPerInch / kMmPerInch;  // 3.7795...

inline constexpr double pxToMm(double px)
{
    return px / kPixelsPerMm;
}
inline constexpr double mmToPx(double mm)
{
    return mm * kPixelsPerMm;
}
inline constexpr double pxToPt(double px)
{
    return px * kPointsPerInch / kPixelsPerInch;
}
inline constexpr double ptToPx(double pt)
{
    return pt * kPixelsPerInch / kPointsPerInch;
}
inline constexpr double mmToPt(double mm)
{
    return mm * kPointsPerInch / kMmPerInch;
}

// Font.Height (negative pixels) to points and back, rounded as the old
// designer shows them (-13 -> 10 pt, -16 -> 12 pt).
inline double fontHeightToPoints(int height)
{
    return std::round(std::abs(height) * kPointsPerInch / kPixelsPerInch);
}
// Font heights beyond any paper (a broken file's -2147483648) are cut to
// this many pixels, so that sizes stay numbers every font engine takes.
inline constexpr double kMaxFontHeight = 10000;
inline int clampedFontHeight(double height)
{
    return std::isfinite(height) ? static_cast<int>(std::clamp(height, -kMaxFontHeight, kMaxFontHeight)) : -13;
}
inline int pointsToFontHeight(double points)
{
    return clampedFontHeight(-std::round(points * kPixelsPerInch / kPointsPerInch));
}

inline QRectF scaled(const QRectF& r, double factor)
{
    return {r.x() * factor, r.y() * factor, r.width() * factor, r.height() * factor};
}

}  // namespace rpt::units
