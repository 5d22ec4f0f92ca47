#pragma once
// The memory table: a dataset whose records live in memory.
//
// Rows are kept in insertion order (the natural order). On top of it the
// table shows a view: in the order of the current index (AddIndex,
// SetIndexName, SortOn), narrowed by the filter switch (Filtered with
// OnFilterRecord) and by the master range (MasterSource, MasterFields,
// DetailFields). Positions, RecNo and RecordCount refer to the view.
//
// Master and detail: with a master data source and MasterFields set, every
// move of the master (and its opening) calls MasterChanged, its closing
// MasterDisabled. By default these narrow the view to the rows whose
// DetailFields (or, when empty, the fields of the same names) equal the
// master's MasterFields, and go to the first row.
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

#include <QFlags>
#include <deque>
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
    int RowCount() const { return m_identity ? int(m_rows.size()) : int(m_view.size()); }
    const QVector<QVariant>& RowValues(int row) const { return RowAt(row)->values; }
    QVariant ValueAt(int row, int fieldIndex) const;
    // Adds a row at a view position (0 to RowCount()) and returns its position.
    int InsertRow(int position, QVector<QVariant> values);
    // Removes Count rows from First on.
    void RemoveRows(int first, int count);
    // Removes every row.
    void ClearRows();

private:
    struct Row {
        Bookmark id = 0;
        QVector<QVariant> values;
    };
    struct Index {
        QVector<int> fields;
        QVector<bool> descending;
        bool caseInsensitive = false;
    };
    class MasterLink;

    Row* RowAt(int position) const { return m_identity ? m_rows[size_t(position)].get() : m_view[size_t(position)]; }
    std::unique_ptr<Row> NewRow(QVector<QVariant> values);
    void EraseRow(int position);
    int NaturalPosition(const Row* row) const;
    int ViewPosition(const Row* row) const;
    // Rebuilds the view from the natural order; keeps the cursor on Keep when
    // it stays visible.
    void RebuildView(const Row* keep);
    bool Accepts(const Row& row);
    // Values are the wanted values as given, converted the same values in
    // their fields' types (see FindRow).
    bool RowMatches(const Row& row, const QVector<Field*>& fields, const QVariantList& values,
                    const QVariantList& converted, LocateOptions options) const;
    int FindRow(const QString& keyFields, const QVariant& keyValues, LocateOptions options) const;
    Index MakeIndex(const QString& fields, IndexOptions options, const QString& descFields) const;
    void UpdateMasterRange();
    void MasterLinkActiveChanged();
    void MasterLinkRecordChanged(Field* field);

    std::deque<std::unique_ptr<Row>> m_rows;
    std::vector<Row*> m_view;
    bool m_identity = true;
    int m_cur = -1;
    Row* m_insertRow = nullptr;
    Bookmark m_nextId = 1;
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
