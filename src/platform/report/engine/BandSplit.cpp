#include "platform/report/engine/BandSplit.h"

#include <algorithm>
#include <numeric>

namespace rpt::engine {

namespace {

// How far a part's bottom may lie past the cut (or an item's top before it)
// and still count as lying above it.
constexpr double kTolerance = 0.01;

}  // namespace

BandSplit::BandSplit(std::vector<DisplayItem> items, QString texts, double height)
    : m_items(std::move(items)), m_texts(std::move(texts)), m_remaining(height)
{
    m_order.resize(m_items.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    std::stable_sort(m_order.begin(), m_order.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return m_items[a].y < m_items[b].y; });
}

float BandSplit::relativeTop(std::uint32_t index) const
{
    return float(double(m_items[index].y) - m_base);
}

// Only lines that start above the room can cross a cut within it; taken
// from the bottom up, a line crossing the cut lowers it to its top, and the
// lines above are then checked against the lowered cut, so one pass finds
// the largest cut that no line crosses.
double BandSplit::cutAbove(double room) const
{
    std::vector<std::pair<float, float>> lines;  // top, height
    for (const Piece& piece : m_carried)
        if (piece.item.kind == ItemKind::Text && piece.item.y < room)
            lines.push_back({piece.item.y, piece.item.h});
    for (size_t i = m_next; i < m_order.size(); ++i) {
        const float top = relativeTop(m_order[i]);
        if (!(top < room))
            break;
        if (m_items[m_order[i]].kind == ItemKind::Text)
            lines.push_back({top, m_items[m_order[i]].h});
    }
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    double cut = room;
    for (const auto& [top, height] : lines)
        if (top < cut && top + height > cut)
            cut = top;
    return cut;
}

void BandSplit::take(double cut, BandOutput& part)
{
    std::vector<Piece> above;
    std::vector<Piece> below;
    const auto place = [&](Piece piece) {
        DisplayItem& item = piece.item;
        const double top = item.y;
        const double bottom = item.y + std::max<float>(item.h, 0);
        if (bottom <= cut + kTolerance) {
            above.push_back(piece);
        } else if (top >= cut - kTolerance || item.kind == ItemKind::Text) {
            item.y -= float(cut);
            below.push_back(piece);
        } else if (item.kind == ItemKind::Ellipse || item.kind == ItemKind::RoundRect ||
                   item.kind == ItemKind::Polygon) {
            above.push_back(piece);  // a figure cut in two would be two figures: the part it starts in draws it
        } else {
            // Rectangles and vertical lines are cut in two.
            Piece upper = piece;
            upper.item.h = float(cut - top);
            above.push_back(upper);
            item.h = float(bottom - cut);
            item.y = 0;
            below.push_back(piece);
        }
    };
    for (const Piece& piece : m_carried)
        place(piece);
    // Items of a larger top lie below the cut as a whole and wait where they are.
    for (; m_next < m_order.size(); ++m_next) {
        const std::uint32_t index = m_order[m_next];
        const float top = relativeTop(index);
        if (top > cut + kTolerance)
            break;
        DisplayItem item = m_items[index];
        item.y = top;
        place(Piece{item, index});
    }
    m_carried = std::move(below);
    m_base += cut;
    m_remaining -= cut;
    output(above, part);
}

void BandSplit::takeRest(BandOutput& part)
{
    std::vector<Piece> rest = std::move(m_carried);
    m_carried.clear();
    for (; m_next < m_order.size(); ++m_next) {
        const std::uint32_t index = m_order[m_next];
        DisplayItem item = m_items[index];
        item.y = relativeTop(index);
        rest.push_back(Piece{item, index});
    }
    m_remaining = 0;
    output(rest, part);
}

// In the band's painting order, each text copied from the band's pool.
void BandSplit::output(std::vector<Piece>& pieces, BandOutput& part) const
{
    part.clear();
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.index < b.index; });
    part.items.reserve(pieces.size());
    for (const Piece& piece : pieces) {
        if (piece.item.textLength > 0)
            part.addText(piece.item, QStringView(m_texts).mid(piece.item.textOffset, piece.item.textLength));
        else
            part.items.push_back(piece.item);
    }
}

}  // namespace rpt::engine
