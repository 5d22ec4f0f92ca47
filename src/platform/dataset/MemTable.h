#pragma once
// The memory table: a dataset whose records live in memory.
//
// Rows are kept in insertion order (the natural order; Insert puts a row
// before the current one). On top of it the table shows a view: in the order
// of the current index (AddIndex, SetIndexName, SortOn), narrowed by the
// filter switch (Filtered with OnFilterRecord) and by the master range
// (MasterSource, MasterFields, DetailFields). Positions, RecNo and
// RecordCount refer to the view.
//
// Master and detail: with a master data source and MasterFields set, every
// move of the master (and its opening) calls MasterChanged, its closing
// MasterDisabled. By default these narrow the view to the rows whose
// DetailFields (or, when empty, the fields of the same names) equal the
// master's MasterFields, and go to the first row. The rows are kept sorted
// on the detail fields (then on the index), so a master move finds its range
// by binary search.
//
// Costs, for n rows held and m rows shown (the filter test counted as one
// step; RowStore.h has the details). "Sorted" means an index or a master
// range in force.
//   Next, Prior, RecNo, RecordCount, the current      O(1); sorted O(1) amortised (the
//   row's field values                                 store steps on from the row read last)
//   First, Last, MoveBy, SetRecNo                      O(1); sorted O(log n)
//   GetBookmark                                        O(1)
//   GotoBookmark, BookmarkValid                        O(log n); filtered O(1)
//   a master move (the same fields as before)          O(log n); + O(m) when filtered
//   the first master move, SetIndexName, SortOn        O(n log n)
//   Append or Insert and Post, Delete                  sorted O(log n); unsorted O(1) at
//                                                      either end, O(n) in the middle;
//                                                      + O(m) when filtered
//   Edit and Post                                      O(1); sorted O(log n); + O(m) when filtered
//   Locate, Lookup, Refilter, SetFiltered              O(m)
//
// For subclasses that hold only part of their records (a window that they
// fill and cut as the cursor moves) the four cursor hooks, MasterChanged
// and MasterDisabled are virtual, and the protected row primitives below
// add and remove rows at view positions without touching the cursor. Those
// primitives are meant for tables without an index, filter or master range
// in force (then the view is the natural order).
//
// UI thread only.

#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowStore.h"

#include <QFlags>
#include <functional>
#include <map>
#include <memory>

namespace ds {

class DataSource;

class MemTable : public DataSet {
    Q_OBJECT
public:
    enum class IndexOption { Descending = 0x1, CaseInsensitive = 0x2 };
    Q_DECLARE_FLAGS(IndexOptions, IndexOption)

    explicit MemTable(QObject* parent = nullptr);
    ~MemTable() override;

    // Removes every row (the table stays open).
    void EmptyTable();
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // ---- indexes and sorting. Fields: names separated by ";" (or ","). An
    // index with Descending sorts all its fields descending; DescFields names
    // single descending fields. Rows with equal keys keep their natural order.
    void AddIndex(const QString& name, const QString& fields, IndexOptions options = {},
                  const QString& descFields = QString());
    void DeleteIndex(const QString& name);
    QStringList IndexNames() const;
    QString IndexName() const { return m_indexName; }
    // Makes the named index the order of the view; an empty name the natural order.
    void SetIndexName(const QString& name);
    // Sorts the view on the fields (a temporary index that stays in force until
    // another index is chosen).
    void SortOn(const QString& fields, IndexOptions options = {});

    // ---- master and detail
    DataSource* MasterSource() const;
    void SetMasterSource(DataSource* source);
    QString MasterFields() const { return m_masterFields; }
    void SetMasterFields(const QString& fields);
    QString DetailFields() const { return m_detailFields; }
    void SetDetailFields(const QString& fields);

    // ---- filter: while Filtered, rows for which this sets accept to false are
    // not shown. The dataset's fields read the inspected row meanwhile.
    std::function<void(DataSet&, bool& accept)> OnFilterRecord;
    void SetFiltered(bool filtered) override;
    // Re-applies the filter after OnFilterRecord changed its mind.
    void Refilter();

    // ---- DataSet
    int RecNo() const override;
    void SetRecNo(int recNo) override;
    int RecordCount() const override;
    bool BookmarkValid(Bookmark bookmark) const override;
    bool Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options) override;
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) override;
    int HeldRowCount() const override { return RowCount(); }
    int HeldCurrentRow() const override;
    QVariant HeldValue(int row, int fieldIndex) const override;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void CursorToStart() override;
    void CursorToEnd() override;
    bool CursorNext() override;
    bool CursorPrior() override;
    const QVector<QVariant>* CurrentValues() const override;
    void InternalInsert(bool append) override;
    void InternalPost() override;
    void InternalCancel() override;
    void InternalDelete() override;
    Bookmark InternalGetBookmark() const override;
    bool InternalGotoBookmark(Bookmark bookmark) override;
    bool GetCanModify() override { return !m_readOnly; }

    // Master notifications (see above). FiltersByMaster false keeps the master
    // range off altogether, for subclasses that narrow by the master themselves.
    virtual void MasterChanged();
    virtual void MasterDisabled();
    virtual bool FiltersByMaster() const { return true; }
    // The dataset behind MasterSource when it is open, else nullptr.
    DataSet* MasterDataSet() const;

    // ---- row primitives for windowed subclasses. They send the row
    // notifications but never move the cursor: Cur keeps its number.
    int Cur() const { return m_cur; }
    void SetCur(int cur) { m_cur = cur; }
    int RowCount() const { return m_rows.Count(); }
    const QVector<QVariant>& RowValues(int row) const { return m_rows.At(row)->values; }
    QVariant ValueAt(int row, int fieldIndex) const;
    // Adds a row at a view position (0 to RowCount()) and returns its position.
    int InsertRow(int position, QVector<QVariant> values);
    // Removes Count rows from First on.
    void RemoveRows(int first, int count);
    // Removes every row.
    void ClearRows();

private:
    struct Index {
        QVector<int> fields;
        QVector<bool> descending;
        bool caseInsensitive = false;
    };
    class MasterLink;

    const StoredRow* CurrentRow() const { return m_cur >= 0 && m_cur < RowCount() ? m_rows.At(m_cur) : nullptr; }
    // Hands the index, master range and filter in force to the row store.
    void ApplyView();
    // The same as a change of every row (a reset for the data links); keeps
    // the cursor on Keep when it stays visible.
    void RebuildView(const StoredRow* keep);
    // Runs Change between the reset notifications, which are sent however it ends.
    void ResetRows(const std::function<void()>& change);
    bool Accepts(const StoredRow& row);
    int FindRow(const QString& keyFields, const QVariant& keyValues, LocateOptions options) const;
    Index MakeIndex(const QString& fields, IndexOptions options, const QString& descFields) const;
    void UpdateMasterRange();
    void MasterLinkActiveChanged();
    void MasterLinkRecordChanged(Field* field);

    RowStore m_rows;
    int m_cur = -1;
    bool m_readOnly = false;

    struct IndexDef {
        QString fields;
        IndexOptions options;
        QString descFields;
    };
    std::map<QString, IndexDef> m_indexDefs;  // by upper-case name
    QString m_indexName;
    bool m_hasIndex = false;
    Index m_index;

    std::unique_ptr<MasterLink> m_masterLink;
    QString m_masterFields;
    QString m_detailFields;
    QStringList m_masterNames;  // the two lists split into names
    QStringList m_detailNames;
    bool m_rangeActive = false;
    QVector<int> m_rangeFields;
    QVariantList m_rangeValues;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MemTable::IndexOptions)

// Splits a list of names at ";" or "," and trims them; empty names are dropped.
QStringList SplitFieldNames(const QString& names);
// The values of a key as a list: a list stays, anything else is one value.
QVariantList KeyValueList(const QVariant& values);

}  // namespace ds
