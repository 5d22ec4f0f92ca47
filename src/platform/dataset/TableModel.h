#pragma once
// A QAbstractTableModel over the dataset behind a data source, so that a
// QTableView shows any dataset: one row per record the dataset holds in
// memory (all of a memory table, the current window of a paged table), one
// column per visible field, with the field's display text, its value for
// editing, right alignment for numbers and the current record marked.
//
// A paged dataset grows the model at its end through fetchMore (Qt's
// incremental loading; the step runs from the event loop) and at its start
// through FetchBefore; both move the dataset's cursor, as scrolling a data
// grid does.
//
// Sort markers: every column carries a marker (none, ascending, descending)
// shown as an arrow in the header (Qt::DecorationRole) and readable through
// SortMarkerRole; the markers change only when set, so several columns may
// carry one. sort() sorts a memory table on the column's field and sets the
// markers; ToggleSort applies the usual title-click rule.
//
// UI thread only.

#include "platform/dataset/DataSource.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QVector>

namespace ds {

class DataSet;
class Field;

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class SortMarker { None, Ascending, Descending };
    enum Role { SortMarkerRole = Qt::UserRole + 1, FieldNameRole, CurrentRowRole };

    explicit TableModel(QObject* parent = nullptr);
    ~TableModel() override;

    ds::DataSource* DataSource() const { return m_link.DataSource(); }
    void SetDataSource(ds::DataSource* source);
    ds::DataSet* DataSet() const { return m_link.DataSet(); }
    // The field shown in a column, nullptr when there is none.
    Field* ColumnField(int column) const;
    int FieldColumn(const QString& fieldName) const;
    // Rows the view shows at once; the dataset may size its memory by it.
    void SetVisibleRows(int rows) { m_link.SetBufferCount(rows); }
    // The dataset's current record as a model row (-1: none).
    int CurrentRow() const;

    SortMarker Marker(int column) const;
    void SetMarker(int column, SortMarker marker);
    // Title-click rule: a column showing the ascending marker is sorted
    // descending, any other ascending; its marker follows, the others stay;
    // then the dataset goes to its first record.
    void ToggleSort(int column);

    // Moves the dataset to the given row of the model.
    void MoveToRow(int row);
    // Grows a paged dataset by the records before the first held one.
    bool CanFetchBefore() const;
    void FetchBefore();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // The dataset's current record moved to another row (-1: none).
    void currentRowChanged(int row);
    // An operation started from the view (editing, fetching, sorting) failed.
    void errorOccurred(const QString& message);

private:
    class Link : public DataLink {
    public:
        explicit Link(TableModel& model) : m_model(model) {}

    protected:
        void ActiveChanged() override { m_model.ResetAll(); }
        void LayoutChanged() override { m_model.ResetAll(); }
        void DataSetChanged() override { m_model.DataChangedAll(); }
        void DataSetScrolled(int) override { m_model.Scrolled(); }
        void RecordChanged(Field* field) override { m_model.CurrentRecordChanged(); }
        void EditingChanged() override { m_model.CurrentRecordChanged(); }
        void RowsChanging(RowChange change, int first, int last) override { m_model.RowsChanging(change, first, last); }

    private:
        TableModel& m_model;
    };

    void ResetAll();
    void DataChangedAll();
    void Scrolled();
    void CurrentRecordChanged();
    void RowsChanging(RowChange change, int first, int last);
    void RebuildColumns();
    void EndPendingReset();

    Link m_link;
    QVector<QString> m_columns;            // field names of the visible fields, in order
    QHash<QString, SortMarker> m_markers;  // by upper-case field name
    int m_rowCount = 0;
    int m_lastCurrentRow = -1;
    bool m_resetPending = false;
    bool m_fetchQueued = false;
};

}  // namespace ds
