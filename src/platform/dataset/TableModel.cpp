/*
 * Presents a dataset's held rows and visible fields to Qt views and turns view requests back into
 * cursor moves, edits and sorts on that dataset. Dataset events arrive through m_link and become
 * Qt's begin/end signals, while reads go the other way: a column gives a field name, the name
 * gives the field, and the field formats the value held for that row. m_rowCount is the count last
 * announced to views and may lag behind the dataset between a begin and its end, so it changes
 * only inside such a pair. Cell requests do not move the cursor, but editing, sorting and fetching
 * do.
 */
#include "platform/dataset/TableModel.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/MemTable.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ds {

namespace {

// A small filled triangle, pointing up for ascending and down for descending.
QIcon MarkerIcon(TableModel::SortMarker marker)
{
    // QPixmap needs a QGuiApplication, so under a plain QCoreApplication, or none, the header gets
    // a null icon instead.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QIcon();
    // Each direction is drawn on first use and then shared by every model in the process.
    static QIcon up, down;
    QIcon& icon = marker == TableModel::SortMarker::Ascending ? up : down;
    if (icon.isNull()) {
        QPixmap pixmap(12, 12);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        if (marker == TableModel::SortMarker::Ascending) {
            path.moveTo(6, 2);
            path.lineTo(11, 10);
            path.lineTo(1, 10);
        } else {
            path.moveTo(1, 2);
            path.lineTo(11, 2);
            path.lineTo(6, 10);
        }
        path.closeSubpath();
        painter.fillPath(path, QColor(64, 64, 64));
        icon = QIcon(pixmap);
    }
    return icon;
}

}  // namespace

// Link only stores the reference at this point; the model's other members are not built yet, so
// nothing may be called through it during construction.
TableModel::TableModel(QObject* parent) : QAbstractTableModel(parent), m_link(*this) {}

TableModel::~TableModel() = default;

void TableModel::SetDataSource(ds::DataSource* source)
{
    m_link.SetDataSource(source);
    ResetAll();
}

// Looks the field up by name on every call, so no Field pointer is kept across a close or layout
// change. A non-null result also means that the dataset exists and is active, which data, flags
// and setData rely on.
Field* TableModel::ColumnField(int column) const
{
    ds::DataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active() || column < 0 || column >= m_columns.size())
        return nullptr;
    return dataSet->FindField(m_columns[column]);
}

int TableModel::FieldColumn(const QString& fieldName) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TableModel::CurrentRow() const
{
    ds::DataSet* dataSet = DataSet();
    return dataSet && dataSet->Active() ? dataSet->HeldCurrentRow() : -1;
}

// ---- notifications ------------------------------------------------------------------

void TableModel::RebuildColumns()
{
    // Columns skip hidden fields, so a column number is not a field index: with A, hidden B and C,
    // column 1 is C. Changes the column count, so it has to run inside a model reset.
    m_columns.clear();
    ds::DataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
        return;
    for (int i = 0; i < dataSet->FieldCount(); ++i)
        if (dataSet->Fields(i)->Visible())
            m_columns << dataSet->Fields(i)->FieldName();
}

void TableModel::ResetAll()
{
    // RowsChanging may have begun the reset already; beginning it again would leave two begins for
    // one end.
    if (!m_resetPending)
        beginResetModel();
    m_resetPending = false;
    RebuildColumns();
    ds::DataSet* dataSet = DataSet();
    m_rowCount = dataSet && dataSet->Active() ? dataSet->HeldRowCount() : 0;
    endResetModel();
    // Has to follow endResetModel, because it emits header signals and the current row may have
    // moved with the new rows.
    Scrolled();
}

void TableModel::EndPendingReset()
{
    if (m_resetPending)
        ResetAll();
}

void TableModel::DataChangedAll()
{
    ds::DataSet* dataSet = DataSet();
    int held = dataSet && dataSet->Active() ? dataSet->HeldRowCount() : 0;
    // A count that differs from the announced one means that rows came or went without insert or
    // remove signals, and dataChanged cannot express that. With 10 announced and 12 held, the
    // model resets.
    if (m_resetPending || held != m_rowCount) {
        ResetAll();
        return;
    }
    if (m_rowCount > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rowCount - 1, m_columns.size() - 1));
    Scrolled();
}

void TableModel::Scrolled()
{
    int row = CurrentRow();
    if (row == m_lastCurrentRow)
        return;
    int previous = m_lastCurrentRow;
    // Stored before the signals go out, so a slot that leads back here with the row unchanged
    // returns at once.
    m_lastCurrentRow = row;
    // The previous row may lie beyond the end after rows were removed; the header signal is sent
    // only for rows that views know of.
    if (previous >= 0 && previous < m_rowCount)
        emit headerDataChanged(Qt::Vertical, previous, previous);
    if (row >= 0 && row < m_rowCount)
        emit headerDataChanged(Qt::Vertical, row, row);
    emit currentRowChanged(row);
}

void TableModel::CurrentRecordChanged()
{
    int row = CurrentRow();
    if (!m_resetPending && row >= 0 && row < m_rowCount && !m_columns.isEmpty())
        emit dataChanged(index(row, 0), index(row, m_columns.size() - 1));
}

void TableModel::RowsChanging(RowChange change, int first, int last)
{
    // A reset already begun covers every later change, so both begin and end notices are dropped
    // until ResetAll closes it.
    if (m_resetPending)
        return;
    ds::DataSet* dataSet = DataSet();
    if (dataSet && dataSet->ControlsDisabled()) {
        // The dataset reports once when its controls are enabled again; until
        // then the view must not look at the rows.
        beginResetModel();
        m_resetPending = true;
        return;
    }
    switch (change) {
    case RowChange::BeginInsert:
        beginInsertRows(QModelIndex(), first, last);
        break;
    case RowChange::EndInsert:
        // The count changes before endInsertRows because views ask for rowCount in response to it.
        // The bounds are inclusive: first 3 and last 5 add 3 rows.
        m_rowCount += last - first + 1;
        endInsertRows();
        break;
    case RowChange::BeginRemove:
        beginRemoveRows(QModelIndex(), first, last);
        break;
    case RowChange::EndRemove:
        m_rowCount -= last - first + 1;
        endRemoveRows();
        break;
    case RowChange::BeginReset:
        beginResetModel();
        break;
    case RowChange::EndReset:
        // A reset carries no usable row range, so the count is read afresh from the dataset; the
        // columns stay as they are.
        m_rowCount = dataSet && dataSet->Active() ? dataSet->HeldRowCount() : 0;
        endResetModel();
        break;
    }
}

// ---- markers and moving -------------------------------------------------------------

TableModel::SortMarker TableModel::Marker(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return SortMarker::None;
    // Keyed by upper-case field name rather than by column, so a marker stays with its field when
    // columns are rebuilt or shift.
    return m_markers.value(m_columns[column].toUpper(), SortMarker::None);
}

void TableModel::SetMarker(int column, SortMarker marker)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_markers[m_columns[column].toUpper()] = marker;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void TableModel::ToggleSort(int column)
{
    // No marker gives ascending, ascending gives descending, and descending gives ascending again.
    sort(column, Marker(column) == SortMarker::Ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TableModel::sort(int column, Qt::SortOrder order)
{
    auto* table = qobject_cast<MemTable*>(DataSet());
    Field* field = ColumnField(column);
    if (!table || !field)
        return;
    try {
        // Comes before SetMarker, so a sort that throws leaves the old marker in the header.
        table->SortOn(field->FieldName(),
                      order == Qt::DescendingOrder ? MemTable::IndexOption::Descending : MemTable::IndexOptions());
        SetMarker(column, order == Qt::DescendingOrder ? SortMarker::Descending : SortMarker::Ascending);
        table->First();
    } catch (const std::exception& error) {
        emit errorOccurred(QString::fromStdString(error.what()));
    }
}

void TableModel::MoveToRow(int row)
{
    ds::DataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active() || row < 0 || row >= dataSet->HeldRowCount())
        return;
    int current = dataSet->HeldCurrentRow();
    // MoveBy is relative and needs a current row to count from, so the cursor is first put on a
    // record. From row 4 to row 10 it moves by 6.
    if (current < 0) {
        dataSet->First();
        current = dataSet->HeldCurrentRow();
    }
    if (current >= 0 && row != current)
        dataSet->MoveBy(row - current);
}

bool TableModel::canFetchMore(const QModelIndex& parent) const
{
    // Refused while editing, since fetching moves the cursor off the record being edited. At least
    // one held row is needed because the fetch starts from the last one.
    ds::DataSet* dataSet = DataSet();
    return !parent.isValid() && dataSet && dataSet->Active() && !dataSet->IsEditing() && !dataSet->HeldRowsAtEnd() &&
           dataSet->HeldRowCount() > 0;
}

void TableModel::fetchMore(const QModelIndex& parent)
{
    // Views ask from inside their own layout work and model testers from
    // inside our reset signal; moving the dataset there would change rows
    // under them. The step runs once control is back in the event loop.
    if (m_fetchQueued || !canFetchMore(parent))
        return;
    // Views may ask many times before the event loop runs; the flag folds those requests into one
    // step.
    m_fetchQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the move, so a request raised by the rows that arrive can queue the
            // next step.
            m_fetchQueued = false;
            // Checked again because the dataset may have closed, begun an edit or reached its end
            // since the call was queued.
            if (!canFetchMore(QModelIndex()))
                return;
            try {
                // Next has to start from the last held record, so that the step goes past the held
                // rows and brings in more.
                MoveToRow(DataSet()->HeldRowCount() - 1);
                DataSet()->Next();
            } catch (const std::exception& error) {
                emit errorOccurred(QString::fromStdString(error.what()));
            }
        },
        Qt::QueuedConnection);
}

bool TableModel::CanFetchBefore() const
{
    ds::DataSet* dataSet = DataSet();
    return dataSet && dataSet->Active() && !dataSet->IsEditing() && !dataSet->HeldRowsAtStart() &&
           dataSet->HeldRowCount() > 0;
}

void TableModel::FetchBefore()
{
    // Unlike fetchMore, this moves the cursor at once, so callers must not use it from inside a
    // view's layout work or a model signal.
    if (!CanFetchBefore())
        return;
    try {
        MoveToRow(0);
        DataSet()->Prior();
    } catch (const std::exception& error) {
        emit errorOccurred(QString::fromStdString(error.what()));
    }
}

// ---- model --------------------------------------------------------------------------

int TableModel::rowCount(const QModelIndex& parent) const
{
    // Returns the announced count, not the dataset's, so that it agrees with the begin and end
    // signals views have received. A valid parent has no children, as this is a table.
    return parent.isValid() ? 0 : m_rowCount;
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    // A view asks every cell for many roles: those without an answer end
    // here, before the field is looked up by its name.
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::TextAlignmentRole:
    case FieldNameRole:
    case CurrentRowRole:
        break;
    default:
        return QVariant();
    }
    ds::DataSet* dataSet = DataSet();
    Field* field = ColumnField(index.column());
    // A non-null field guarantees the dataset, so its row count can be read here. The row is
    // checked against what is held now, which may be fewer than announced.
    if (!index.isValid() || !field || index.row() >= dataSet->HeldRowCount())
        return QVariant();
    // Reads the held row directly by field index, leaving the cursor where it is.
    QVariant value = dataSet->HeldValue(index.row(), field->Index());
    switch (role) {
    case Qt::DisplayRole:
        return field->ValueDisplayText(value);
    case Qt::EditRole:
        return field->ValueText(value);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::Alignment(field->AlignRight() ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
    case FieldNameRole:
        return field->FieldName();
    case CurrentRowRole:
        return index.row() == dataSet->HeldCurrentRow();
    default:
        return QVariant();
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return section == CurrentRow() ? QStringLiteral("\u25B6") : QString();
        return QVariant();
    }
    if (section < 0 || section >= m_columns.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        Field* field = ColumnField(section);
        // Falls back to the stored name when the field cannot be found, for example after the
        // dataset has closed but before the columns are rebuilt.
        return field ? field->DisplayLabel() : m_columns[section];
    }
    case Qt::DecorationRole: {
        SortMarker marker = Marker(section);
        return marker == SortMarker::None ? QVariant() : QVariant(MarkerIcon(marker));
    }
    case SortMarkerRole:
        return int(Marker(section));
    case FieldNameRole:
        return m_columns[section];
    default:
        return QVariant();
    }
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    Field* field = ColumnField(index.column());
    // DataSet() needs no null check here, because ColumnField has already returned null when there
    // is no active dataset.
    if (field && !field->ReadOnly() && !field->IsBlob() && DataSet()->CanModify())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Field* field = ColumnField(index.column());
    if (role != Qt::EditRole || !field || !index.isValid())
        return false;
    try {
        // Edit and the field setters work on the current record, so the cursor must reach the row
        // first. Nothing is posted here: the dataset is left with the change in its current
        // record.
        MoveToRow(index.row());
        DataSet()->Edit();
        // Text typed in an editor goes through the field's own string conversion; other types are
        // handed over as they are.
        if (value.typeId() == QMetaType::QString)
            field->SetAsString(value.toString());
        else
            field->SetValue(value);
        return true;
    } catch (const std::exception& error) {
        emit errorOccurred(QString::fromStdString(error.what()));
        return false;
    }
}

}  // namespace ds
