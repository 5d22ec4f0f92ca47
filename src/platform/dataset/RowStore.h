#pragma once
// The rows of a memory table and the order it shows them in (its view).
//
// Every row has a bookmark (its number for as long as the store holds it)
// and a place in the natural order: the order rows were added in, unless a
// row was inserted before another. On top of the natural order the store
// shows a view:
//   natural   every row in the natural order;
//   sorted    every row sorted on a key of columns (equal keys in natural
//             order), of which the first RangeColumns may be narrowed to one
//             set of values (a master range: the view is then the rows of
//             that range, found by two binary searches);
//   filtered  the rows of the natural or sorted view that a test accepts.
// A pending row (one being inserted) shows at the place it was begun at,
// whatever its values, until it is settled into its place or removed.
//
// Costs, for n rows held, m rows in the sorted view's range (or all), the
// filter test counted as one step:
//   Find (bookmark)                          O(1)
//   Count                                    O(1)
//   At                                       natural O(1); sorted O(log n), O(1) for the
//                                            position next to the one read last; filtered O(1)
//   PositionOf                               natural O(log n); sorted O(log n); filtered O(1)
//   SetView, the same key again              O(log n) (a new range), + O(m) when filtered
//   SetView, another key                     O(n log n)
//   Insert (natural view), at either end     O(1)
//   Insert (natural view), in the middle     O(n) (the positions after it move)
//   Add, BeginPending, Remove                sorted O(log n); natural O(1) at the ends, O(n)
//                                            in the middle; + O(m) when filtered
//   Settle                                   natural O(1); sorted O(log n); + O(m) when filtered
// Placing a row between two others takes O(1) in the natural order itself;
// after about 30 rows inserted at one place the order is renumbered, O(n).
//
// Rows change their values only through Settle. Not thread-safe.

#include "platform/dataset/Types.h"

#include <QVariant>
#include <QVector>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ds {

struct StoredRow {
    Bookmark id = 0;
    QVector<QVariant> values;

    // Kept by the store.
    quint64 order = 0;  // place in the natural order: rows compare by it
    StoredRow* prev = nullptr;
    StoredRow* next = nullptr;
    int listPosition = -1;  // place in the filtered view while it is the view
    bool sorted = false;    // held by the sorted order
    qint8 bound = 0;        // search probes only: -1 before, +1 after every row of their range
};

// One column of a sort key.
struct SortColumn {
    int field = 0;
    bool descending = false;
    bool caseInsensitive = false;
    bool operator==(const SortColumn&) const = default;
};

class RowStore {
public:
    using Accept = std::function<bool(const StoredRow&)>;

    RowStore();
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // ---- every row held, shown or not
    int Size() const { return int(m_rows.size()); }
    const StoredRow* Find(Bookmark id) const;
    // Removes every row; the view keeps its key, range and filter.
    void Clear();

    // ---- the view
    bool Natural() const { return !m_sorted && !m_filtering; }
    int Count() const { return BaseCount() + (Overlaid() ? 1 : 0); }
    const StoredRow* At(int position) const;
    // The row's position in the view; -1 when it is not shown.
    int PositionOf(const StoredRow* row) const;
    // Chooses the view: sorted on Key (empty: the natural order), its first
    // RangeColumns columns narrowed to Range when that is not empty, and
    // filtered by Accept when it is set. Accept is called again by every
    // later change while it is in force. An exception from it leaves the
    // view unfiltered and passes on.
    void SetView(const QVector<SortColumn>& key, int rangeColumns, const QVariantList& range, Accept accept);

    // ---- changes
    // A new row at a position of the natural view (other views: as Add).
    const StoredRow* Insert(int position, QVector<QVariant> values);
    // A new row at the end of the natural order; it shows where the view puts it.
    const StoredRow* Add(QVector<QVariant> values);
    // A new row without values, shown at Position until it is settled; in the
    // natural order before the row shown there (at the end when none is).
    const StoredRow* BeginPending(int position, int fieldCount);
    const StoredRow* Pending() const { return m_pending; }
    // Gives a row its values and its place in the view; ends a pending row.
    void Settle(const StoredRow* row, QVector<QVariant> values);
    // Removes Count rows from Position on.
    void Remove(int position, int count = 1);

private:
    struct Sorted;

    bool Overlaid() const { return m_pending && !Natural(); }
    int BaseCount() const;
    const StoredRow* BaseAt(int position) const;
    StoredRow* Mutable(Bookmark id) const;
    int BasePositionOf(const StoredRow* row) const;
    StoredRow* NewRow(QVector<QVariant> values);
    void Link(StoredRow* row, StoredRow* before);
    void Unlink(StoredRow* row);
    bool FitOrder(StoredRow* row);
    void Renumber();
    // Puts a row that has its values into the sorted order and the filter.
    void Show(StoredRow* row);
    void Forget(StoredRow* row);
    void BuildSorted(const QVector<SortColumn>& key, int rangeColumns);
    void SortIn(StoredRow* row);
    void SortOut(StoredRow* row);
    void FindRange();
    void Refilter();
    void RebuildNatural();
    void Changed() { m_cachedBase = -1; }

    std::unordered_map<Bookmark, std::unique_ptr<StoredRow>> m_rows;
    Bookmark m_nextId = 1;
    StoredRow* m_head = nullptr;
    StoredRow* m_tail = nullptr;
    std::deque<StoredRow*> m_natural;  // the natural order by position, while it is the view

    std::unique_ptr<Sorted> m_sorted;
    int m_rangeFirst = 0;  // the range within the sorted order
    int m_rangeEnd = 0;

    bool m_filtering = false;
    Accept m_accept;
    std::vector<StoredRow*> m_filtered;

    StoredRow* m_pending = nullptr;
    int m_pendingPosition = 0;

    mutable int m_cachedBase = -1;  // the sorted position read last (see At)
};

}  // namespace ds
