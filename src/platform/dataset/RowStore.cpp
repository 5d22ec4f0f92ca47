/*
 * Owns the rows in a map by id and threads them on a linked list whose order numbers rise from
 * head to tail. Positions are answered by the filtered list if a filter is set, else by the sorted
 * tree if there is a key, else by the natural vector. A change goes into the linked list first,
 * because the tree breaks ties by the order number, then into the tree, the range and last the
 * filter, each built from the one before. Outside the natural view a pending row is in none of
 * these structures and is laid over the view at its own position.
 */
#include "platform/dataset/RowStore.h"

#include "platform/dataset/Values.h"

#include <algorithm>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <limits>

namespace ds {

namespace {

// Natural order numbers: the first row takes the middle of the range, rows
// at either end keep a gap of 2^32 from their neighbour, a row between two
// others takes the middle of their gap.
constexpr quint64 kMiddle = quint64(1) << 62;
constexpr quint64 kGap = quint64(1) << 32;

// Fields beyond the end of a row read as null. Probes rely on this, as their values reach only to
// the highest range field.
const QVariant& ValueOf(const StoredRow* row, int field)
{
    static const QVariant null;
    return field < row->values.size() ? row->values[field] : null;
}

// The order of the sorted view: the key's columns, then the natural order.
// A search probe carries values only in the range columns and sorts before
// (bound -1) or after (+1) every row whose range columns equal its own.
struct RowOrder {
    QVector<SortColumn> key;
    int rangeColumns = 0;

    bool operator()(const StoredRow* a, const StoredRow* b) const
    {
        for (int k = 0; k < key.size(); ++k) {
            // Behind the range columns a probe has no values to compare, so its bound decides.
            // With the key customer, date and one range column, the low probe for customer 7 sorts
            // before all dates of customer 7.
            if (k == rangeColumns && a->bound != b->bound)
                return a->bound < b->bound;
            const SortColumn& column = key[k];
            int order = CompareValues(ValueOf(a, column.field), ValueOf(b, column.field), column.caseInsensitive);
            if (order != 0)
                return column.descending ? order > 0 : order < 0;
        }
        // Reached by a probe when the key has no columns behind the range.
        if (a->bound != b->bound)
            return a->bound < b->bound;
        // Order numbers differ between rows, so the tree, which refuses equal elements, still
        // takes rows with equal keys. Descending columns do not reverse this step.
        return a->order < b->order;
    }
};

}  // namespace

// The sorted order: a red-black tree that knows the size of every subtree,
// so that a row's position and the row at a position take O(log n). The
// standard library's own extension has exactly this; neither Qt nor the
// standard containers do.
struct RowStore::Sorted {
    using Tree = __gnu_pbds::tree<StoredRow*, __gnu_pbds::null_type, RowOrder, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;

    explicit Sorted(RowOrder order) : tree(order), rangeColumns(order.rangeColumns), key(order.key) {}

    Tree tree;
    int rangeColumns;
    // The key the tree was built with, which SetView compares with the requested one.
    QVector<SortColumn> key;
    bool ranged = false;
    StoredRow low;  // probes of the range
    StoredRow high;
    Tree::iterator cached;  // the row at RowStore::m_cachedBase
};

// Constructor and destructor are defined here, where Sorted is complete, since deleting it through
// its owning pointer needs the full type.
RowStore::RowStore() = default;

RowStore::~RowStore() = default;

// ---- rows --------------------------------------------------------------------------

const StoredRow* RowStore::Find(Bookmark id) const
{
    return Mutable(id);
}

// Also serves to turn a const row from the view back into a writable one by its id; an unknown id
// gives nullptr.
StoredRow* RowStore::Mutable(Bookmark id) const
{
    auto it = m_rows.find(id);
    return it == m_rows.end() ? nullptr : it->second.get();
}

StoredRow* RowStore::NewRow(QVector<QVariant> values)
{
    auto row = std::make_unique<StoredRow>();
    // Ids only count up, even across Clear, so an old bookmark cannot match a newer row.
    row->id = m_nextId++;
    row->values = std::move(values);
    StoredRow* raw = row.get();
    m_rows.emplace(raw->id, std::move(row));
    return raw;
}

void RowStore::Clear()
{
    // The lists and the tree hold plain pointers, so they are emptied before m_rows destroys the
    // rows. The sort key and the range probes stay in force for rows added later.
    m_natural.clear();
    m_filtered.clear();
    if (m_sorted) {
        m_sorted->tree.clear();
        m_rangeFirst = m_rangeEnd = 0;
    }
    m_pending = nullptr;
    m_head = m_tail = nullptr;
    m_rows.clear();
    Changed();
}

// ---- natural order ---------------------------------------------------------------

void RowStore::Link(StoredRow* row, StoredRow* before)
{
    // A null before appends at the tail.
    row->next = before;
    row->prev = before ? before->prev : m_tail;
    (row->prev ? row->prev->next : m_head) = row;
    (before ? before->prev : m_tail) = row;
    // The row is linked by now, so FitOrder can read its neighbours and Renumber gives it a number
    // too.
    if (!FitOrder(row))
        Renumber();
}

void RowStore::Unlink(StoredRow* row)
{
    (row->prev ? row->prev->next : m_head) = row->next;
    (row->next ? row->next->prev : m_tail) = row->prev;
    row->prev = row->next = nullptr;
}

bool RowStore::FitOrder(StoredRow* row)
{
    const StoredRow* prev = row->prev;
    const StoredRow* next = row->next;
    if (!prev && !next) {
        row->order = kMiddle;
    } else if (!next) {
        // This test and the one for the front keep the unsigned number from wrapping around, which
        // would put the row at the wrong end.
        if (prev->order > std::numeric_limits<quint64>::max() - kGap)
            return false;
        row->order = prev->order + kGap;
    } else if (!prev) {
        if (next->order < kGap)
            return false;
        row->order = next->order - kGap;
    } else {
        // Each insert before the same row halves the gap: 2^32 lasts for 32 inserts, then the gap
        // is 1 and has no middle left.
        if (next->order - prev->order < 2)
            return false;
        row->order = prev->order + (next->order - prev->order) / 2;
    }
    return true;
}

// Spreads the numbers evenly again around the middle; the rows keep their
// order, so the sorted order stays valid.
void RowStore::Renumber()
{
    // m_rows already counts a row that is just being linked. Five rows run from two gaps below the
    // middle to two gaps above it.
    quint64 order = kMiddle - quint64(m_rows.size() / 2) * kGap;
    for (StoredRow* row = m_head; row; row = row->next, order += kGap)
        row->order = order;
}

// Includes a pending row, which in the natural view stands at its real place.
void RowStore::RebuildNatural()
{
    m_natural.clear();
    for (StoredRow* row = m_head; row; row = row->next)
        m_natural.push_back(row);
}

// ---- sorted order ------------------------------------------------------------------

void RowStore::BuildSorted(const QVector<SortColumn>& key, int rangeColumns)
{
    if (key.isEmpty()) {
        m_sorted.reset();
        for (auto& [id, row] : m_rows)
            row->sorted = false;
        return;
    }
    m_sorted = std::make_unique<Sorted>(RowOrder{key, rangeColumns});
    for (StoredRow* row = m_head; row; row = row->next) {
        // The flag may stem from the tree just replaced. A pending row keeps it false until it is
        // settled.
        row->sorted = false;
        if (row != m_pending)
            SortIn(row);
    }
}

void RowStore::SortIn(StoredRow* row)
{
    m_sorted->tree.insert(row);
    row->sorted = true;
}

// Must run before the row's values change: the tree finds the row by comparing its key and would
// miss it under a new one.
void RowStore::SortOut(StoredRow* row)
{
    if (!row->sorted)
        return;
    m_sorted->tree.erase(row);
    row->sorted = false;
}

void RowStore::FindRange()
{
    Sorted& sorted = *m_sorted;
    if (!sorted.ranged) {
        m_rangeFirst = 0;
        m_rangeEnd = int(sorted.tree.size());
    } else {
        // order_of_key counts the rows that sort before the probe. For customers 3, 7, 7, 9 and
        // the range 7 the low probe gives 1 and the high one 3, so the range is 1 up to but not
        // including 3. Without a match both are equal and the range is empty.
        m_rangeFirst = int(sorted.tree.order_of_key(&sorted.low));
        m_rangeEnd = int(sorted.tree.order_of_key(&sorted.high));
    }
    Changed();
}

// ---- filter --------------------------------------------------------------------------

void RowStore::Refilter()
{
    m_filtered.clear();
    Changed();
    // The candidates are collected before the first call of m_accept, so the test does not run in
    // the middle of a walk over the tree or the list.
    std::vector<StoredRow*> base;
    if (m_sorted) {
        auto it = m_sorted->tree.find_by_order(m_rangeFirst);
        for (int i = m_rangeFirst; i < m_rangeEnd; ++i, ++it)
            base.push_back(*it);
    } else {
        for (StoredRow* row = m_head; row; row = row->next)
            if (row != m_pending)
                base.push_back(row);
    }
    try {
        for (StoredRow* row : base)
            if (m_accept(*row))
                m_filtered.push_back(row);
    } catch (...) {
        // If the test throws, the view falls back to all candidates with matching positions, and
        // the caller gets the exception.
        m_filtered = std::move(base);
        for (size_t i = 0; i < m_filtered.size(); ++i)
            m_filtered[i]->listPosition = int(i);
        throw;
    }
    for (size_t i = 0; i < m_filtered.size(); ++i)
        m_filtered[i]->listPosition = int(i);
}

// ---- the view ------------------------------------------------------------------------

void RowStore::SetView(const QVector<SortColumn>& key, int rangeColumns, const QVariantList& range, Accept accept)
{
    // Has to be read before the key and the filter change below.
    const bool wasNatural = Natural();
    // With the same key and range columns the tree stays, and a new range costs only two searches.
    if (!m_sorted ? !key.isEmpty() : (m_sorted->key != key || m_sorted->rangeColumns != rangeColumns))
        BuildSorted(key, rangeColumns);
    if (m_sorted) {
        Sorted& sorted = *m_sorted;
        sorted.ranged = !range.isEmpty() && rangeColumns > 0;
        if (sorted.ranged) {
            for (StoredRow* probe : {&sorted.low, &sorted.high}) {
                probe->values.clear();
                for (int k = 0; k < rangeColumns && k < key.size(); ++k) {
                    // Probe values sit at their field index, as in a row. For a range on field 4
                    // with the value 7 the list grows to five entries and entry 4 becomes 7. Range
                    // columns without a value stay null.
                    if (probe->values.size() <= key[k].field)
                        probe->values.resize(key[k].field + 1);
                    probe->values[key[k].field] = range.value(k);
                }
            }
            sorted.low.bound = -1;
            sorted.high.bound = 1;
        }
        FindRange();
    }
    m_filtering = bool(accept);
    m_accept = std::move(accept);
    if (Natural()) {
        m_filtered.clear();
        if (!wasNatural)
            RebuildNatural();
    } else {
        m_natural.clear();
    }
    if (m_pending && !Natural())
        m_pendingPosition = std::clamp(m_pendingPosition, 0, BaseCount());
    Changed();
    if (m_filtering)
        Refilter();
}

int RowStore::BaseCount() const
{
    // The filter is asked first, here and in BaseAt, because m_filtered is already cut from the
    // range.
    if (m_filtering)
        return int(m_filtered.size());
    if (m_sorted)
        return m_rangeEnd - m_rangeFirst;
    return int(m_natural.size());
}

const StoredRow* RowStore::BaseAt(int position) const
{
    if (m_filtering)
        return m_filtered[size_t(position)];
    if (!m_sorted)
        return m_natural[size_t(position)];
    // Reading on from the row read last steps the tree; anything else searches it.
    Sorted::Tree::iterator& it = m_sorted->cached;
    if (m_cachedBase >= 0 && position == m_cachedBase + 1)
        ++it;
    else if (m_cachedBase >= 0 && position == m_cachedBase - 1)
        --it;
    else if (position != m_cachedBase)
        it = m_sorted->tree.find_by_order(m_rangeFirst + position);
    // Must change together with the iterator, as the next call steps from this pair.
    m_cachedBase = position;
    return *it;
}

const StoredRow* RowStore::At(int position) const
{
    // With the pending row at 2, position 2 is that row and position 3 is base row 2. PositionOf
    // does the reverse.
    if (Overlaid()) {
        if (position == m_pendingPosition)
            return m_pending;
        if (position > m_pendingPosition)
            --position;
    }
    return BaseAt(position);
}

int RowStore::BasePositionOf(const StoredRow* row) const
{
    if (m_filtering) {
        int position = row->listPosition;
        // Rows that the filter dropped keep an old listPosition, so it counts only if the list
        // really has the row there.
        return position >= 0 && size_t(position) < m_filtered.size() && m_filtered[size_t(position)] == row ? position
                                                                                                            : -1;
    }
    if (m_sorted) {
        if (!row->sorted)
            return -1;
        int rank = int(m_sorted->tree.order_of_key(Mutable(row->id)));
        return rank >= m_rangeFirst && rank < m_rangeEnd ? rank - m_rangeFirst : -1;
    }
    // Works because order numbers rise along m_natural.
    auto it = std::lower_bound(m_natural.begin(), m_natural.end(), row->order,
                               [](const StoredRow* a, quint64 order) { return a->order < order; });
    return it != m_natural.end() && *it == row ? int(it - m_natural.begin()) : -1;
}

int RowStore::PositionOf(const StoredRow* row) const
{
    if (!row)
        return -1;
    if (Overlaid() && row == m_pending)
        return m_pendingPosition;
    int position = BasePositionOf(row);
    if (position >= 0 && Overlaid() && position >= m_pendingPosition)
        ++position;
    return position;
}

// ---- changes ---------------------------------------------------------------------------

const StoredRow* RowStore::Insert(int position, QVector<QVariant> values)
{
    // A sorted or filtered view decides itself where a row appears, so the position is dropped and
    // the row goes to the natural end.
    if (!Natural())
        return Add(std::move(values));
    position = std::clamp(position, 0, int(m_natural.size()));
    StoredRow* row = NewRow(std::move(values));
    // m_natural is still unchanged here, so the entry at the position is the row that will follow
    // the new one.
    Link(row, position < int(m_natural.size()) ? m_natural[size_t(position)] : nullptr);
    m_natural.insert(m_natural.begin() + position, row);
    Changed();
    return row;
}

const StoredRow* RowStore::Add(QVector<QVariant> values)
{
    if (Natural())
        return Insert(int(m_natural.size()), std::move(values));
    StoredRow* row = NewRow(std::move(values));
    Link(row, nullptr);
    Show(row);
    return row;
}

const StoredRow* RowStore::BeginPending(int position, int fieldCount)
{
    if (Natural()) {
        m_pending = Mutable(Insert(position, QVector<QVariant>(fieldCount))->id);
        return m_pending;
    }
    position = std::clamp(position, 0, Count());
    // The row shown at the position becomes the natural successor; at the end of the view there is
    // none and the new row goes to the tail.
    StoredRow* before = position < Count() ? Mutable(At(position)->id) : nullptr;
    StoredRow* row = NewRow(QVector<QVariant>(fieldCount));
    Link(row, before);
    m_pending = row;
    m_pendingPosition = std::min(position, BaseCount());
    Changed();
    return row;
}

void RowStore::Settle(const StoredRow* settled, QVector<QVariant> values)
{
    StoredRow* row = Mutable(settled->id);
    // Taken out under the old values, before they are replaced.
    if (m_sorted)
        SortOut(row);
    row->values = std::move(values);
    // Cleared before Show, since Refilter leaves out the pending row.
    if (row == m_pending)
        m_pending = nullptr;
    Show(row);
}

void RowStore::Show(StoredRow* row)
{
    if (m_sorted) {
        SortIn(row);
        // Needed even if the row falls outside the range, because a row sorted in before it shifts
        // both ends.
        FindRange();
    }
    Changed();
    if (m_filtering)
        Refilter();
}

// The caller takes the row out of m_natural or m_filtered first. The map entry goes last because
// it owns the row, and the pointer is dead afterwards.
void RowStore::Forget(StoredRow* row)
{
    if (row == m_pending)
        m_pending = nullptr;
    if (m_sorted)
        SortOut(row);
    Unlink(row);
    m_rows.erase(row->id);
}

void RowStore::Remove(int position, int count)
{
    position = std::max(position, 0);
    // Cuts the count at the end of the view: with 10 rows, removing 5 from position 8 removes 2.
    count = std::min(count, Count() - position);
    if (count <= 0)
        return;
    if (Natural()) {
        std::vector<StoredRow*> rows(m_natural.begin() + position, m_natural.begin() + position + count);
        m_natural.erase(m_natural.begin() + position, m_natural.begin() + position + count);
        for (StoredRow* row : rows)
            Forget(row);
        Changed();
        return;
    }
    for (int i = 0; i < count; ++i) {
        // The same position each time, as the following row moves up into it.
        StoredRow* row = Mutable(At(position)->id);
        if (m_filtering && row != m_pending) {
            const size_t at = size_t(row->listPosition);
            m_filtered.erase(m_filtered.begin() + at);
            for (size_t j = at; j < m_filtered.size(); ++j)
                m_filtered[j]->listPosition = int(j);
        }
        Forget(row);
        // The next turn reads through the range, so its ends must be current again.
        if (m_sorted)
            FindRange();
        Changed();
    }
}

}  // namespace ds
