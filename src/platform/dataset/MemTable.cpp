/*
 * Holds a dataset's records in memory and shows them through a view formed by an index, a filter
 * and a range taken from a master record. Cursor positions count within that view: -1 lies before
 * the first row and RowCount() after the last. Inserting, removing and reordering rows is enclosed
 * by begin and end events, and where rows may change places the cursor is found again from its row
 * before the end event is sent. Index, filter and master changes meet in RebuildView, which
 * applies the current settings through ApplyView. The master link feeds in by recomputing the
 * range first.
 */
#include "platform/dataset/MemTable.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/KeySearch.h"
#include "platform/dataset/Values.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>

namespace ds {

namespace {
// SortOn stores its order under this name, so a new sort replaces the previous one; IndexNames
// leaves it out.
const QString kSortIndex = QStringLiteral("__SORT__");
}  // namespace

// Empty parts are dropped, so "A; B,,C;" gives A, B and C.
QStringList SplitFieldNames(const QString& names)
{
    QStringList result;
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    for (QString name : names.split(separators)) {
        name = name.trimmed();
        if (!name.isEmpty())
            result << name;
    }
    return result;
}

QVariantList KeyValueList(const QVariant& values)
{
    if (values.typeId() == QMetaType::QVariantList)
        return values.toList();
    if (values.typeId() == QMetaType::QStringList) {
        QVariantList list;
        for (const QString& value : values.toStringList())
            list << value;
        return list;
    }
    // Any other value becomes a list of one, an invalid variant included, so a null is searched
    // for as one wanted null.
    return QVariantList{values};
}

// Follows the master dataset for the memory table.
class MemTable::MasterLink : public DataLink {
public:
    explicit MasterLink(MemTable& table) : m_table(table) {}

protected:
    void ActiveChanged() override { m_table.MasterLinkActiveChanged(); }
    void RecordChanged(Field* field) override { m_table.MasterLinkRecordChanged(field); }
    void CheckBrowseMode() override
    {
        // The master can send this while the detail table is closed, when there is no edit to
        // settle.
        if (m_table.Active())
            m_table.CheckBrowseMode();
    }

private:
    MemTable& m_table;
};

MemTable::MemTable(QObject* parent) : DataSet(parent), m_masterLink(std::make_unique<MasterLink>(*this)) {}

MemTable::~MemTable() = default;

// ---- storage --------------------------------------------------------------------

QVariant MemTable::ValueAt(int row, int fieldIndex) const
{
    if (row < 0 || row >= RowCount())
        return QVariant();
    const QVector<QVariant>& values = m_rows.At(row)->values;
    return fieldIndex >= 0 && fieldIndex < values.size() ? values[fieldIndex] : QVariant();
}

int MemTable::InsertRow(int position, QVector<QVariant> values)
{
    // Short rows are filled with nulls and surplus values dropped, so that each row has one value
    // per field.
    values.resize(FieldCount());
    if (!m_rows.Natural()) {
        // An index, filter or range decides where (and whether) the row shows.
        const StoredRow* current = CurrentRow();
        const StoredRow* row = nullptr;
        ResetRows([&] {
            // The cursor is remembered by its row because the new row may shift positions. This
            // guard ends inside the callback, so m_cur is right before ResetRows sends its end
            // event, even if Add throws.
            const auto keep = qScopeGuard([&] { m_cur = m_rows.PositionOf(current); });
            row = m_rows.Add(std::move(values));
        });
        // The position is negative when the filter or range keeps the new row out of the view.
        return m_rows.PositionOf(row);
    }
    position = std::clamp(position, 0, RowCount());
    RowsEvent(RowChange::BeginInsert, position, position);
    m_rows.Insert(position, std::move(values));
    RowsEvent(RowChange::EndInsert, position, position);
    return position;
}

void MemTable::RemoveRows(int first, int count)
{
    first = std::max(first, 0);
    // The count is cut to the rows that exist: with 5 rows, first 3 and count 10, it becomes 2 and
    // rows 3 and 4 go.
    count = std::min(count, RowCount() - first);
    if (count <= 0)
        return;
    RowsEvent(RowChange::BeginRemove, first, first + count - 1);
    m_rows.Remove(first, count);
    RowsEvent(RowChange::EndRemove, first, first + count - 1);
}

void MemTable::ClearRows()
{
    ResetRows([this] { m_rows.Clear(); });
}

void MemTable::EmptyTable()
{
    CheckActive();
    // The open edit is dropped first, since its row is about to be cleared.
    if (IsEditing())
        Cancel();
    ClearRows();
    m_cur = -1;
    Resync();
}

// ---- view -------------------------------------------------------------------------

bool MemTable::Accepts(const StoredRow& row)
{
    if (!OnFilterRecord)
        return true;
    // A handler that does not touch the flag keeps the row.
    bool accept = true;
    // The handler reads its values through the dataset's fields, so the row under test takes the
    // place of the current record meanwhile. The guard undoes this even when the handler throws;
    // otherwise later reads would still go to this row.
    SetInspectedRecord(&row.values);
    const auto done = qScopeGuard([this] { SetInspectedRecord(nullptr); });
    OnFilterRecord(*this, accept);
    return accept;
}

void MemTable::ApplyView()
{
    QVector<SortColumn> key;
    int rangeColumns = 0;
    QVariantList range;
    if (m_rangeActive) {
        for (int field : m_rangeFields)
            key << SortColumn{field, false, false};
        // This must be counted before the index columns are appended. With the range on field 2
        // and the index on field 0, the key is (2, 0) with 1 range column: rows of one master
        // value lie together and are ordered by the index among themselves.
        rangeColumns = int(key.size());
        range = m_rangeValues;
    }
    if (m_hasIndex)
        for (int k = 0; k < m_index.fields.size(); ++k)
            key << SortColumn{m_index.fields[k], m_index.descending[k], m_index.caseInsensitive};
    RowStore::Accept accept;
    if (Filtered() && OnFilterRecord)
        accept = [this](const StoredRow& row) { return Accepts(row); };
    m_rows.SetView(key, rangeColumns, range, std::move(accept));
}

void MemTable::ResetRows(const std::function<void()>& change)
{
    RowsEvent(RowChange::BeginReset, 0, 0);
    // The end event is sent even when the change throws, so listeners are not left in the middle
    // of a reset.
    const auto done = qScopeGuard([this] { RowsEvent(RowChange::EndReset, 0, 0); });
    change();
}

// Keeps the cursor on the given row if the new view still shows it. This relies on stored rows
// keeping their address while the view is rebuilt. Callers that pass nullptr move to the first row
// afterwards.
void MemTable::RebuildView(const StoredRow* keep)
{
    ResetRows([&] {
        const auto place = qScopeGuard([&] { m_cur = m_rows.PositionOf(keep); });
        ApplyView();
    });
}

MemTable::Index MemTable::MakeIndex(const QString& fields, IndexOptions options, const QString& descFields) const
{
    Index index;
    QStringList descending = SplitFieldNames(descFields);
    for (const QString& name : SplitFieldNames(fields)) {
        index.fields << FieldByName(name).Index();
        // The Descending option turns all columns around; otherwise only those named in
        // descFields: "A;B" with "B" sorts A upwards and B downwards.
        index.descending << (options.testFlag(IndexOption::Descending) ||
                             descending.contains(name, Qt::CaseInsensitive));
    }
    index.caseInsensitive = options.testFlag(IndexOption::CaseInsensitive);
    return index;
}

void MemTable::AddIndex(const QString& name, const QString& fields, IndexOptions options, const QString& descFields)
{
    m_indexDefs[name.toUpper()] = IndexDef{fields, options, descFields};
    // Redefining the index in use applies the new definition at once.
    if (Active() && m_indexName.compare(name, Qt::CaseInsensitive) == 0)
        SetIndexName(m_indexName);
}

void MemTable::DeleteIndex(const QString& name)
{
    // The index is put out of use before its definition goes, because InternalOpen looks up the
    // name in use and would throw if it were missing.
    if (m_indexName.compare(name, Qt::CaseInsensitive) == 0)
        SetIndexName(QString());
    m_indexDefs.erase(name.toUpper());
}

QStringList MemTable::IndexNames() const
{
    QStringList names;
    for (const auto& [name, def] : m_indexDefs)
        if (name != kSortIndex)
            names << name;
    return names;
}

void MemTable::SetIndexName(const QString& name)
{
    if (!name.isEmpty() && !m_indexDefs.count(name.toUpper()))
        throw Error(QStringLiteral("%1: Index '%2' nicht gefunden").arg(objectName(), name));
    // While the table is closed only the name is kept; InternalOpen resolves the fields later.
    if (!Active()) {
        m_indexName = name;
        return;
    }
    CheckBrowseMode();
    // The index is built in a local first, so an unknown field name throws while the present index
    // is still in force.
    Index index;
    if (!name.isEmpty()) {
        const IndexDef& def = m_indexDefs.at(name.toUpper());
        index = MakeIndex(def.fields, def.options, def.descFields);
    }
    m_indexName = name;
    m_index = index;
    m_hasIndex = !name.isEmpty();
    RebuildView(CurrentRow());
    Resync();
}

void MemTable::SortOn(const QString& fields, IndexOptions options)
{
    m_indexDefs[kSortIndex] = IndexDef{fields, options, QString()};
    SetIndexName(kSortIndex);
}

void MemTable::SetFiltered(bool filtered)
{
    if (filtered == Filtered())
        return;
    if (Active())
        CheckBrowseMode();
    DataSet::SetFiltered(filtered);
    if (Active()) {
        RebuildView(nullptr);
        First();
    }
}

// For use when the conditions inside the filter handler have changed: the rows are tested again,
// and the cursor stays on its row if that still passes.
void MemTable::Refilter()
{
    if (!Active() || !Filtered())
        return;
    CheckBrowseMode();
    RebuildView(CurrentRow());
    Resync();
}

// ---- opening, cursor and editing ------------------------------------------------

void MemTable::InternalOpen()
{
    m_rows.Clear();
    m_cur = -1;
    m_hasIndex = false;
    if (!m_indexName.isEmpty()) {
        const IndexDef& def = m_indexDefs.at(m_indexName.toUpper());
        m_index = MakeIndex(def.fields, def.options, def.descFields);
        m_hasIndex = true;
    }
    m_rangeActive = false;
    // The range has to be worked out before ApplyView, which reads it to form the key.
    if (FiltersByMaster())
        UpdateMasterRange();
    ApplyView();
}

void MemTable::InternalClose()
{
    m_rows.Clear();
    m_cur = -1;
    m_hasIndex = false;
    m_rangeActive = false;
    // Drops the sort key and the filter callback along with the rows. The index name is kept, so
    // the next opening uses that index again.
    m_rows.SetView({}, 0, {}, {});
}

void MemTable::CursorToStart()
{
    m_cur = -1;
}

void MemTable::CursorToEnd()
{
    m_cur = RowCount();
}

bool MemTable::CursorNext()
{
    if (m_cur < RowCount() - 1) {
        ++m_cur;
        return true;
    }
    return false;
}

bool MemTable::CursorPrior()
{
    int n = RowCount();
    // Rows may have gone since the cursor was set: with 3 rows left and m_cur at 7, it is brought
    // to 3, and the step back lands on 2, the last row.
    if (m_cur > n)
        m_cur = n;
    if (m_cur > 0) {
        --m_cur;
        return true;
    }
    return false;
}

const QVector<QVariant>* MemTable::CurrentValues() const
{
    const StoredRow* row = CurrentRow();
    return row ? &row->values : nullptr;
}

void MemTable::InternalInsert(bool append)
{
    int n = RowCount();
    // Without a current row, m_cur is -1 and the clamp inserts at 0.
    int position = append ? n : std::clamp(m_cur, 0, n);
    RowsEvent(RowChange::BeginInsert, position, position);
    // The pending row takes its place in the view right away, so it can be displayed while being
    // filled in; FindRow passes over it.
    m_rows.BeginPending(position, FieldCount());
    RowsEvent(RowChange::EndInsert, position, position);
    m_cur = position;
}

void MemTable::InternalPost()
{
    const StoredRow* row = State() == DataSetState::Insert ? m_rows.Pending() : CurrentRow();
    if (!row)
        throw Error(QStringLiteral("%1: Datensatz nicht gefunden").arg(objectName()));
    // In natural order the row keeps its place, so no reset is needed. Otherwise the new values
    // may move it, and the cursor follows it by its pointer.
    if (m_rows.Natural()) {
        m_rows.Settle(row, EditBuffer());
        return;
    }
    // The row moves to the place its values give it (or out of the view).
    ResetRows([&] {
        const auto place = qScopeGuard([&] { m_cur = m_rows.PositionOf(row); });
        m_rows.Settle(row, EditBuffer());
    });
}

void MemTable::InternalCancel()
{
    // Without a pending row there is nothing to remove: changes to an existing row sit in the edit
    // buffer and have not reached the store.
    int position = m_rows.PositionOf(m_rows.Pending());
    if (position < 0)
        return;
    RowsEvent(RowChange::BeginRemove, position, position);
    m_rows.Remove(position);
    RowsEvent(RowChange::EndRemove, position, position);
    // The cursor now stands on the row that followed the discarded one, or after the end if there
    // was none.
    m_cur = position;
}

void MemTable::InternalDelete()
{
    if (!CurrentValues())
        return;
    // m_cur is left alone, so the next row moves up under the cursor; after deleting the last row
    // it equals RowCount().
    int position = m_cur;
    RowsEvent(RowChange::BeginRemove, position, position);
    m_rows.Remove(position);
    RowsEvent(RowChange::EndRemove, position, position);
}

Bookmark MemTable::InternalGetBookmark() const
{
    const StoredRow* row = CurrentRow();
    return row ? row->id : 0;
}

bool MemTable::InternalGotoBookmark(Bookmark bookmark)
{
    // A row that exists but is hidden by the filter or range has no position, so the jump fails
    // and the cursor stays put.
    int position = m_rows.PositionOf(m_rows.Find(bookmark));
    if (position < 0)
        return false;
    m_cur = position;
    return true;
}

bool MemTable::BookmarkValid(Bookmark bookmark) const
{
    return bookmark != 0 && Active() && m_rows.PositionOf(m_rows.Find(bookmark)) >= 0;
}

int MemTable::RecNo() const
{
    return CurrentValues() ? m_cur + 1 : 0;
}

void MemTable::SetRecNo(int recNo)
{
    CheckActive();
    CheckBrowseMode();
    // Numbers outside 1 to RowCount() are ignored without an error, and the current number causes
    // no scroll events.
    if (recNo < 1 || recNo > RowCount() || recNo == m_cur + 1)
        return;
    DoBeforeScroll();
    m_cur = recNo - 1;
    Resync();
    DoAfterScroll();
}

int MemTable::RecordCount() const
{
    return Active() ? RowCount() : 0;
}

int MemTable::HeldCurrentRow() const
{
    return CurrentValues() ? m_cur : -1;
}

QVariant MemTable::HeldValue(int row, int fieldIndex) const
{
    // The row being edited is read from the edit buffer, so a display shows the entries before
    // they are posted.
    if (row == m_cur && IsEditing())
        return fieldIndex >= 0 && fieldIndex < EditBuffer().size() ? EditBuffer()[fieldIndex] : QVariant();
    return ValueAt(row, fieldIndex);
}

// ---- searching --------------------------------------------------------------------

int MemTable::FindRow(const QString& keyFields, const QVariant& keyValues, LocateOptions options) const
{
    const KeySearch search(*this, keyFields, keyValues, options);
    if (!search.Possible())
        return -1;
    // Searches in view order, so the first match depends on the index in use, and rows hidden by a
    // filter or range are not found.
    for (int i = 0, n = RowCount(); i < n; ++i)
        if (const StoredRow* row = m_rows.At(i);
            row != m_rows.Pending() && search.Matches([row](int field) { return row->values.value(field); }))
            return i;
    return -1;
}

bool MemTable::Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options)
{
    CheckActive();
    CheckBrowseMode();
    int position = FindRow(keyFields, keyValues, options);
    // A miss leaves the cursor in place and sends no scroll events.
    if (position < 0)
        return false;
    DoBeforeScroll();
    m_cur = position;
    Resync();
    DoAfterScroll();
    return true;
}

QVariant MemTable::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields)
{
    CheckActive();
    // Reads the found row directly without moving the cursor or ending an edit. The empty options
    // make text comparison exact and case-sensitive.
    int position = FindRow(keyFields, keyValues, {});
    if (position < 0)
        return QVariant();
    QStringList names = SplitFieldNames(resultFields);
    QVariantList result;
    for (const QString& name : names)
        result << m_rows.At(position)->values.value(FieldByName(name).Index());
    // One result field gives its plain value, several give a list in the order named.
    if (result.size() == 1)
        return result.first();
    return result;
}

// ---- master and detail ------------------------------------------------------------

DataSource* MemTable::MasterSource() const
{
    return m_masterLink->DataSource();
}

void MemTable::SetMasterSource(DataSource* source)
{
    if (source && source->DataSet() == this)
        throw Error(QStringLiteral("%1: Zirkuläre Datenverknüpfungen sind nicht erlaubt").arg(objectName()));
    m_masterLink->SetDataSource(source);
}

void MemTable::SetMasterFields(const QString& fields)
{
    if (m_masterFields == fields)
        return;
    m_masterFields = fields;
    m_masterNames = SplitFieldNames(fields);
    MasterLinkActiveChanged();
}

void MemTable::SetDetailFields(const QString& fields)
{
    if (m_detailFields == fields)
        return;
    m_detailFields = fields;
    m_detailNames = SplitFieldNames(fields);
    MasterLinkActiveChanged();
}

DataSet* MemTable::MasterDataSet() const
{
    return m_masterLink->Active() ? m_masterLink->DataSet() : nullptr;
}

void MemTable::MasterLinkActiveChanged()
{
    if (!Active())
        return;
    // With no active master or no master fields, the range is lifted and the detail shows its rows
    // without it.
    if (m_masterLink->Active() && !m_masterFields.isEmpty())
        MasterChanged();
    else
        MasterDisabled();
}

void MemTable::MasterLinkRecordChanged(Field* field)
{
    if (!Active() || !m_masterLink->Active() || m_masterFields.isEmpty())
        return;
    // A null field stands for no particular field and always goes on. A named one matters only if
    // it is a master field, so edits to other master columns do not rebuild the detail.
    if (field && !m_masterNames.contains(field->FieldName(), Qt::CaseInsensitive))
        return;
    MasterChanged();
}

void MemTable::UpdateMasterRange()
{
    m_rangeActive = false;
    m_rangeFields.clear();
    m_rangeValues.clear();
    DataSet* master = MasterDataSet();
    if (!master || m_masterFields.isEmpty())
        return;
    const QStringList& masterNames = m_masterNames;
    // Without detail fields, the master names serve for both sides.
    const QStringList& detailNames = m_detailFields.isEmpty() ? m_masterNames : m_detailNames;
    // Names are paired by position and surplus ones ignored: "A;B" against "X" pairs A with X
    // only.
    for (int i = 0; i < masterNames.size() && i < detailNames.size(); ++i) {
        Field* masterField = master->FindField(masterNames[i]);
        Field* detailField = FindField(detailNames[i]);
        if (!masterField || !detailField)
            continue;
        m_rangeFields << detailField->Index();
        // The master's value is brought to the detail column's type, so that the range compares
        // like with like; a null stays null.
        m_rangeValues << detailField->Convert(masterField->Value());
    }
    m_rangeActive = !m_rangeFields.isEmpty();
}

void MemTable::MasterChanged()
{
    if (!FiltersByMaster() || !Active())
        return;
    // The edit must be settled first, because rebuilding the view can move or hide the row it
    // belongs to.
    CheckBrowseMode();
    UpdateMasterRange();
    RebuildView(nullptr);
    First();
}

void MemTable::MasterDisabled()
{
    if (!FiltersByMaster() || !Active())
        return;
    CheckBrowseMode();
    m_rangeActive = false;
    RebuildView(nullptr);
    First();
}

}  // namespace ds
