#pragma once
// A read-only table over rows kept compactly (ColumnStore.h): for data that
// is read once and then only walked, such as the CSV tables handed to
// reports (CsvTable.h). A million rows of five columns take about as much
// memory as their CSV text, where a MemTable takes twenty times as much.
//
// The rows come from SetRows (while the table is closed); the field
// definitions are the table's FieldDefs, one per column of the store, of
// the store's types. Opening makes the fields; the current record's values
// are decoded from the store when first read after a move (once per row
// visited).
//
// Read-only: Edit, Insert, Append and Delete throw ds::Error as for any
// read-only dataset. Filters and indexes are not offered.
//
// Master and detail, as MemTable offers them: with a master data source and
// MasterFields set, the table shows the rows whose DetailFields (or, when
// empty, the fields of the same names) equal the master's MasterFields, in
// their natural order, and goes to the first one at every master move.
//
// Costs, for n rows and m rows shown:
//   Next, Prior, First, Last, MoveBy, RecNo, RecordCount      O(1) (MoveBy: per step)
//   reading the current record's fields after a move          O(fields) once
//   GetBookmark, GotoBookmark, BookmarkValid                  O(1)
//   the first master move after opening or new detail fields  O(n log n) (sorts an order)
//   a master move                                             O(log n)
//   Locate, Lookup                                            O(m) decoded key values
//   memory beyond the store: 8 bytes a row for a detail table (its order)
//
// UI thread only.

#include "platform/dataset/ColumnStore.h"
#include "platform/dataset/DataSet.h"

#include <memory>
#include <vector>

namespace ds {

class DataSource;

class ColumnTable : public DataSet {
    Q_OBJECT
public:
    explicit ColumnTable(QObject* parent = nullptr);
    ~ColumnTable() override;

    // Gives the table its rows; the table must be closed (ds::Error
    // otherwise). Opening checks that FieldDefs match the store's columns.
    void SetRows(std::shared_ptr<const ColumnStore> rows);
    const ColumnStore* Rows() const { return m_store.get(); }

    // ---- master and detail (see above)
    DataSource* MasterSource() const;
    void SetMasterSource(DataSource* source);
    QString MasterFields() const { return m_masterFields; }
    void SetMasterFields(const QString& fields);
    QString DetailFields() const { return m_detailFields; }
    void SetDetailFields(const QString& fields);

    // ---- DataSet
    int RecNo() const override;
    void SetRecNo(int recNo) override;
    int RecordCount() const override;
    bool BookmarkValid(Bookmark bookmark) const override;
    bool Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options) override;
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) override;
    int HeldRowCount() const override { return ShownCount(); }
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
    void InternalDelete() override;
    Bookmark InternalGetBookmark() const override;
    bool InternalGotoBookmark(Bookmark bookmark) override;
    bool GetCanModify() override { return false; }

private:
    class MasterLink;

    int ShownCount() const { return m_shownEnd - m_shownBegin; }
    // The store's row at a position of the view.
    int RowAt(int position) const;
    // The view's position of a store row; -1 when it is not shown.
    int PositionOf(int row) const;
    int FindRow(const QString& keyFields, const QVariant& keyValues, LocateOptions options) const;
    void ShowAll();
    // Narrows the view to the master's current key (all rows without a master).
    void ShowMasterRange();
    void SortOnDetailFields(const std::vector<int>& columns);
    void MasterLinkActiveChanged();
    void MasterLinkRecordChanged(Field* field);
    void MasterMoved();

    std::shared_ptr<const ColumnStore> m_store;
    // The view: positions m_shownBegin..m_shownEnd of m_order while
    // m_inOrder, else of the natural order.
    std::vector<quint32> m_order;
    std::vector<quint32> m_positionInOrder;  // the inverse of m_order
    std::vector<int> m_orderColumns;         // the columns m_order is sorted on
    bool m_inOrder = false;
    int m_shownBegin = 0;
    int m_shownEnd = 0;
    int m_cur = -1;  // position in the view

    mutable QVector<QVariant> m_values;  // the current record, decoded
    mutable int m_valuesRow = -1;        // its store row

    std::unique_ptr<MasterLink> m_masterLink;
    QString m_masterFields;
    QString m_detailFields;
};

}  // namespace ds
