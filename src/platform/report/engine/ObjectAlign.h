#pragma once
// Objects aligned to their band (the objects' Align), placed once their
// sizes are known: after AutoWidth widened a memo and stretching made the
// band taller, so that an object beside a growing one moves or shrinks
// instead of being overprinted.
//
// Objects aligned left follow one another from the band's left edge, in the
// order of their places in the layout; those aligned right from its right
// edge; baBottom objects stack up from its bottom. An object of baWidth then
// takes the width left between the left and the right ones, baCenter is
// centred across the band, and baClient takes all the room the others leave.
// Sizes are kept but for baWidth (its width) and baClient (both).
//
// Cost: O(n log n) for n aligned objects.

#include "platform/report/model/Enums.h"

#include <QRectF>
#include <QSizeF>
#include <vector>

namespace rpt::engine {

struct AlignedObject {
    Align align = Align::baNone;
    QRectF* box = nullptr;  // in the band; moved and sized in place
};

void alignInBand(std::vector<AlignedObject>& objects, QSizeF band);

}  // namespace rpt::engine
