#pragma once
// How far the objects of a band move down when objects above them stretch,
// as each object's ShiftMode says:
//
//   smDontShift       it stays where it was drawn;
//   smAlways          it moves by the largest (shift + growth) of the
//                     objects above it;
//   smWhenOverlapped  it moves only when an object above it now reaches into
//                     it, down to the lowest bottom (after stretching and
//                     shifting) of those objects.
//
// An object lies above another when it comes earlier in the order of the
// tops as drawn (equal tops in the band's order), overlaps it horizontally
// (touching edges do not count) and its bottom as drawn is at most half a
// pixel below the other's top. A shift is never negative: a memo that
// shrinks pulls nothing up.
//
// Cost: O(n) when no object grew and none shifts only when overlapped (the
// usual band: nothing moves); else O(n log² n) time and O(n log n) memory,
// about 20 bytes per object and level (n objects). UI thread only (no state).

#include "platform/report/model/Enums.h"

#include <QRectF>
#include <functional>
#include <vector>

namespace rpt::engine {

struct ShiftObject {
    QRectF design;      // as drawn, in the band (pixels)
    double grow = 0;    // height added by stretching (negative when it shrank)
    double height = 0;  // after stretching; the top is the one drawn
    ShiftMode mode = ShiftMode::smAlways;
};

// The distance each object moves down, in the order given. check is called
// every 1024 objects and may throw to stop the pass (a cancelled run).
std::vector<double> shiftsBelow(const std::vector<ShiftObject>& objects, const std::function<void()>& check = {});

}  // namespace rpt::engine
