#pragma once
// A printed band cut into parts that each fit the room left on a page (or
// column), top to bottom: a cut lies above every line of text that would
// cross it, rectangles and vertical lines crossing it are cut in two, other
// figures (ellipses, polygons) stay whole in the part they start in, and
// what lies below moves up to the top of the next part. Each part holds
// only its own items, in the band's painting order, and only their text.
//
//   BandSplit split(std::move(output.items), output.texts, output.height);
//   double cut = split.cutAbove(room);   // the height of the next part
//   split.take(cut, part);               // part: items above the cut
//   split.takeRest(part);                // the last part
//
// Positions are relative to the band's top and, after a cut, to the top of
// the next part. Cost: O(n log n) over a band's n items in all, plus per
// part the pieces carried over its cut (an item crossing several cuts gives
// one piece a part) and the lines between the cut and the room, looked at
// again for the next part. UI thread only.

#include "platform/report/engine/BandRender.h"

namespace rpt::engine {

class BandSplit {
public:
    // texts is the pool the text items point into.
    BandSplit(std::vector<DisplayItem> items, QString texts, double height);

    // Height not yet taken.
    double remaining() const { return m_remaining; }
    // No item is left (the rest of the height is empty).
    bool done() const { return m_carried.empty() && m_next == m_order.size(); }

    // The largest cut at most room high that crosses no line of text (a
    // line touching it from above or below does not cross it); 0 or little
    // more when the first line does not fit.
    double cutAbove(double room) const;
    // The items above cut into part (cleared first); the rest moves up by cut.
    void take(double cut, BandOutput& part);
    // Every item left into part (cleared first).
    void takeRest(BandOutput& part);

private:
    struct Piece {
        DisplayItem item;         // y relative to the current part's top
        std::uint32_t index = 0;  // in the band's painting order
    };

    float relativeTop(std::uint32_t index) const;
    void output(std::vector<Piece>& pieces, BandOutput& part) const;

    std::vector<DisplayItem> m_items;
    QString m_texts;
    std::vector<std::uint32_t> m_order;  // the items by their top, then painting order
    size_t m_next = 0;                   // the first item of m_order not yet taken
    std::vector<Piece> m_carried;        // taken pieces that lie below a cut
    double m_base = 0;                   // the band's y of the current part's top
    double m_remaining = 0;
};

}  // namespace rpt::engine
