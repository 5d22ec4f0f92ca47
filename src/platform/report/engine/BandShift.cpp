#include "platform/report/engine/BandShift.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <queue>

namespace rpt::engine {

namespace {

constexpr size_t kCheckEvery = 1024;
// Up to this many objects comparing every pair is cheaper than building the index.
constexpr size_t kPairwiseUpTo = 64;

// What an object above hands on to the objects below it: its shift plus its
// growth (for smAlways), and its bottom after stretching and shifting (for
// smWhenOverlapped).
struct Reach {
    double always = -std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();

    void raise(const Reach& other)
    {
        always = std::max(always, other.always);
        bottom = std::max(bottom, other.bottom);
    }
};

Reach reachOf(const ShiftObject& object, double shift)
{
    return {shift + object.grow, object.design.top() + shift + object.height};
}

bool overlapHorizontally(const QRectF& above, const QRectF& below)
{
    return !(above.right() <= below.left() || above.left() >= below.right());
}

// An object lies above this one only when its bottom as drawn is no lower than this.
double aboveLimit(const ShiftObject& object)
{
    return object.design.top() + 0.5;
}

double shiftFrom(const ShiftObject& object, const Reach& above)
{
    const double wanted = object.mode == ShiftMode::smAlways ? above.always : above.bottom - object.design.top();
    return std::max(0.0, wanted);
}

// The largest reach of the objects added so far whose horizontal interval
// overlaps a given one: left < right' and right > left' is a two-sided
// dominance query, answered by a Fenwick tree over the ranks of the left
// edges whose every node keeps the right edges of its objects in order,
// with a Fenwick tree of maxima over them. Written here because neither Qt
// nor the standard library offers a range-maximum structure; it is exact for
// any edges (zero and negative widths included), as it compares the edges
// themselves. O(n log n) to build, O(log² n) per add and query.
class AboveIndex {
public:
    explicit AboveIndex(const std::vector<ShiftObject>& objects)
    {
        const size_t n = objects.size();
        std::vector<double> lefts(n), rights(n);
        for (size_t i = 0; i < n; ++i) {
            lefts[i] = objects[i].design.left();
            rights[i] = objects[i].design.right();
        }
        m_lefts = distinctSorted(lefts);
        m_rights = distinctSorted(rights);
        m_leftRank.resize(n);
        m_rightRank.resize(n);
        for (size_t i = 0; i < n; ++i) {
            m_leftRank[i] = rankOf(m_lefts, lefts[i]);
            m_rightRank[i] = rankOf(m_rights, rights[i]);
        }
        buildNodes();
    }

    void add(size_t object, const Reach& reach)
    {
        const std::uint32_t rightRank = m_rightRank[object];
        for (size_t node = m_leftRank[object] + 1; node <= m_lefts.size(); node += node & (~node + 1)) {
            const std::uint32_t begin = m_start[node], size = m_start[node + 1] - begin;
            const auto ranks = m_entryRank.begin() + begin;
            const auto at = std::uint32_t(std::lower_bound(ranks, ranks + size, rightRank) - ranks);
            for (std::uint32_t i = size - at; i <= size; i += i & (~i + 1))
                m_max[begin + i - 1].raise(reach);
        }
    }

    // Of the objects added whose left edge lies left of right and whose right edge lies right of left.
    Reach overlapping(double left, double right) const
    {
        Reach result;
        const auto leftCount = size_t(std::lower_bound(m_lefts.begin(), m_lefts.end(), right) - m_lefts.begin());
        const auto firstRight =
            std::uint32_t(std::upper_bound(m_rights.begin(), m_rights.end(), left) - m_rights.begin());
        for (size_t node = leftCount; node > 0; node -= node & (~node + 1)) {
            const std::uint32_t begin = m_start[node], size = m_start[node + 1] - begin;
            const auto ranks = m_entryRank.begin() + begin;
            const auto at = std::uint32_t(std::lower_bound(ranks, ranks + size, firstRight) - ranks);
            for (std::uint32_t i = size - at; i > 0; i -= i & (~i + 1))
                result.raise(m_max[begin + i - 1]);
        }
        return result;
    }

private:
    static std::vector<double> distinctSorted(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        return values;
    }

    static std::uint32_t rankOf(const std::vector<double>& sorted, double value)
    {
        return std::uint32_t(std::lower_bound(sorted.begin(), sorted.end(), value) - sorted.begin());
    }

    // Node k of the outer tree holds the objects whose left rank r has
    // k - lowbit(k) <= r < k; its entries are their right ranks in ascending
    // order (filled in the order of the right ranks, so no node is sorted).
    void buildNodes()
    {
        const size_t nodes = m_lefts.size();
        std::vector<std::uint32_t> count(nodes + 2, 0);
        for (std::uint32_t rank : m_leftRank)
            for (size_t node = rank + 1; node <= nodes; node += node & (~node + 1))
                ++count[node + 1];
        m_start.assign(nodes + 2, 0);
        for (size_t node = 1; node <= nodes + 1; ++node)
            m_start[node] = m_start[node - 1] + count[node];
        std::vector<std::uint32_t> byRight(m_rightRank.size());
        std::iota(byRight.begin(), byRight.end(), 0);
        std::stable_sort(byRight.begin(), byRight.end(),
                         [this](std::uint32_t a, std::uint32_t b) { return m_rightRank[a] < m_rightRank[b]; });
        std::vector<std::uint32_t> fill(m_start.begin(), m_start.end());
        m_entryRank.resize(m_start[nodes + 1]);
        for (std::uint32_t object : byRight)
            for (size_t node = m_leftRank[object] + 1; node <= nodes; node += node & (~node + 1))
                m_entryRank[fill[node]++] = m_rightRank[object];
        m_max.assign(m_entryRank.size(), Reach());
    }

    std::vector<double> m_lefts, m_rights;               // distinct edges, ascending
    std::vector<std::uint32_t> m_leftRank, m_rightRank;  // of each object
    std::vector<std::uint32_t> m_start;                  // node k's entries: [m_start[k], m_start[k + 1])
    std::vector<std::uint32_t> m_entryRank;              // right ranks, ascending within a node
    std::vector<Reach> m_max;                            // per node a Fenwick tree over its entries, last first
};

void checkEvery(size_t i, const std::function<void()>& check)
{
    if (check && i % kCheckEvery == kCheckEvery - 1)
        check();
}

// Every pair, for bands of few objects.
void shiftPairwise(const std::vector<ShiftObject>& objects, const std::vector<std::uint32_t>& byTop,
                   std::vector<double>& shift)
{
    for (size_t i = 0; i < byTop.size(); ++i) {
        const ShiftObject& object = objects[byTop[i]];
        if (object.mode == ShiftMode::smDontShift)
            continue;
        Reach above;
        for (size_t j = 0; j < i; ++j) {
            const ShiftObject& other = objects[byTop[j]];
            if (overlapHorizontally(other.design, object.design) && !(other.design.bottom() > aboveLimit(object)))
                above.raise(reachOf(other, shift[byTop[j]]));
        }
        shift[byTop[i]] = shiftFrom(object, above);
    }
}

// A sweep down the tops: an object joins the index once it is done and the
// tops reached pass its bottom (less half a pixel); the tops only grow, so
// it stays in.
void shiftSweeping(const std::vector<ShiftObject>& objects, const std::vector<std::uint32_t>& byTop,
                   std::vector<double>& shift, const std::function<void()>& check)
{
    AboveIndex index(objects);
    using Waiting = std::pair<double, std::uint32_t>;  // bottom as drawn, object
    std::priority_queue<Waiting, std::vector<Waiting>, std::greater<>> waiting;
    for (size_t i = 0; i < byTop.size(); ++i) {
        checkEvery(i, check);
        const std::uint32_t current = byTop[i];
        const ShiftObject& object = objects[current];
        const double limit = aboveLimit(object);
        while (!waiting.empty() && !(waiting.top().first > limit)) {
            const std::uint32_t other = waiting.top().second;
            waiting.pop();
            index.add(other, reachOf(objects[other], shift[other]));
        }
        if (object.mode != ShiftMode::smDontShift)
            shift[current] = shiftFrom(object, index.overlapping(object.design.left(), object.design.right()));
        waiting.push({object.design.bottom(), current});
    }
}

}  // namespace

std::vector<double> shiftsBelow(const std::vector<ShiftObject>& objects, const std::function<void()>& check)
{
    std::vector<double> shift(objects.size(), 0.0);
    // Nothing grew: smAlways gives nothing, and smDontShift never moves; an
    // object shifting only when overlapped may still meet one drawn reaching
    // up to half a pixel into it.
    const bool moves = std::any_of(objects.begin(), objects.end(), [](const ShiftObject& o) {
        return o.grow > 0 || (o.mode != ShiftMode::smAlways && o.mode != ShiftMode::smDontShift);
    });
    if (!moves)
        return shift;
    std::vector<std::uint32_t> byTop(objects.size());
    std::iota(byTop.begin(), byTop.end(), 0);
    std::stable_sort(byTop.begin(), byTop.end(), [&objects](std::uint32_t a, std::uint32_t b) {
        return objects[a].design.top() < objects[b].design.top();
    });
    if (objects.size() <= kPairwiseUpTo)
        shiftPairwise(objects, byTop, shift);
    else
        shiftSweeping(objects, byTop, shift, check);
    return shift;
}

}  // namespace rpt::engine
