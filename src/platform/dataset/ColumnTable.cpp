/*
 * Presents an immutable ColumnStore as a dataset with a cursor, optionally narrowed to the rows
 * matching a master record. Everything goes through a view, the range m_shownBegin to m_shownEnd,
 * which counts either store rows directly or entries of a sorted permutation. The cursor, record
 * numbers and searches work in view positions, while bookmarks and the decoded record are tied to
 * store rows; RowAt and PositionOf translate between the two. Master events arrive through
 * MasterLink, which makes the table recompute the range and return to its first row.
 */
#include "platform/dataset/ColumnTable.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/KeySearch.h"
#include "platform/dataset/MemTable.h"

#include <QScopeGuard>
#include <algorithm>
#include <climits>
#include <numeric>

namespace ds {

// Follows the master dataset for the table.
class ColumnTable::MasterLink : public DataLink {
public:
    // Keeps a plain reference: the table owns the link, so the link does not outlive it.
    explicit MasterLink(ColumnTable& table) : m_table(table) {}

protected:
    void ActiveChanged() override { m_table.MasterLinkActiveChanged(); }
    void RecordChanged(Field* field) override { m_table.MasterLinkRecordChanged(field); }

private:
    ColumnTable& m_table;
};

ColumnTable::ColumnTable(QObject* parent) : DataSet(parent), m_masterLink(std::make_unique<MasterLink>(*this)) {}

// Defined here because destroying the unique_ptr needs the complete MasterLink, which the header
// only declares.
ColumnTable::~ColumnTable() = default;

void ColumnTable::SetRows(std::shared_ptr<const ColumnStore> rows)
{
    CheckInactive();
    m_store = std::move(rows);
    // The order holds row numbers of the previous store. If it stayed, SortOnDetailFields could
    // take it as already sorted for the new rows.
    m_order.clear();
    m_positionInOrder.clear();
    m_orderColumns.clear();
    m_inOrder = false;
}

// ---- the view -----------------------------------------------------------------------

int ColumnTable::RowAt(int position) const
{
    // With m_order {1, 2, 0} and m_shownBegin 1, position 0 is store row 2 in sorted order, but
    // store row 1 in natural order.
    const int at = m_shownBegin + position;
    return m_inOrder ? int(m_order[size_t(at)]) : at;
}

int ColumnTable::PositionOf(int row) const
{
    if (!m_store || row < 0 || row >= m_store->RowCount())
        return -1;
    // The inverse permutation makes this a single lookup instead of a search through m_order.
    const int at = m_inOrder ? int(m_positionInOrder[size_t(row)]) : row;
    return at >= m_shownBegin && at < m_shownEnd ? at - m_shownBegin : -1;
}

void ColumnTable::ShowAll()
{
    // The sorted order itself is kept, so a later return to the same detail fields needs no new
    // sort.
    m_inOrder = false;
    m_shownBegin = 0;
    m_shownEnd = m_store ? m_store->RowCount() : 0;
}

void ColumnTable::SortOnDetailFields(const std::vector<int>& columns)
{
    // This makes repeated master moves cheap: the sort depends on the detail columns alone, not on
    // the master's values.
    if (columns == m_orderColumns && !m_order.empty())
        return;
    const int rows = m_store->RowCount();
    m_order.resize(size_t(rows));
    std::iota(m_order.begin(), m_order.end(), 0u);
    // Stable: rows of one key keep their natural order.
    std::stable_sort(m_order.begin(), m_order.end(), [&](quint32 a, quint32 b) {
        for (int column : columns)
            if (const int order = m_store->CompareRows(int(a), int(b), column); order != 0)
                return order < 0;
        return false;
    });
    m_positionInOrder.resize(size_t(rows));
    // For example, m_order {1, 2, 0} gives m_positionInOrder {2, 0, 1}: store row 0 stands at
    // place 2.
    for (int i = 0; i < rows; ++i)
        m_positionInOrder[m_order[size_t(i)]] = quint32(i);
    m_orderColumns = columns;
}

void ColumnTable::ShowMasterRange()
{
    DataSet* master = m_masterLink->Active() ? m_masterLink->DataSet() : nullptr;
    const QStringList masterNames = SplitFieldNames(m_masterFields);
    const QStringList detailNames = m_detailFields.isEmpty() ? masterNames : SplitFieldNames(m_detailFields);
    std::vector<int> columns;
    std::vector<ColumnStore::Key> keys;
    // Names are paired by position and surplus names on either side are ignored. Without an active
    // master the loop does not run, and columns stays empty.
    for (qsizetype i = 0; master && i < masterNames.size() && i < detailNames.size(); ++i) {
        Field* masterField = master->FindField(masterNames[i]);
        Field* detailField = FindField(detailNames[i]);
        // A pair with an unknown field is left out, so the remaining pairs alone decide which rows
        // show.
        if (!masterField || !detailField)
            continue;
        columns.push_back(detailField->Index());
        // The master's value is converted to the detail field's type first, because MakeKey
        // expects a value of the column's own type.
        keys.push_back(m_store->MakeKey(detailField->Index(), detailField->Convert(masterField->Value())));
    }
    if (columns.empty()) {
        ShowAll();
        return;
    }
    SortOnDetailFields(columns);
    // Compares columns in the same sequence as the sort did; the binary searches below rely on
    // that.
    auto compare = [&](quint32 row) {
        for (size_t k = 0; k < columns.size(); ++k)
            if (const int order = m_store->CompareKey(int(row), columns[k], keys[k]); order != 0)
                return order;
        return 0;
    };
    // For sorted keys 1, 2, 2, 5 and master key 2, begin is place 1 and end is place 3, so two
    // rows show. Key 3 puts both at place 3, which is an empty view.
    const auto begin =
        std::partition_point(m_order.begin(), m_order.end(), [&](quint32 row) { return compare(row) < 0; });
    const auto end = std::partition_point(begin, m_order.end(), [&](quint32 row) { return compare(row) == 0; });
    m_inOrder = true;
    m_shownBegin = int(begin - m_order.begin());
    m_shownEnd = int(end - m_order.begin());
}

// ---- opening and the cursor ----------------------------------------------------------

void ColumnTable::InternalOpen()
{
    if (!m_store)
        throw Error(QStringLiteral("%1: die Tabelle hat keine Zeilen").arg(objectName()));
    // Field indexes are used directly as store columns when values are read, so count and types
    // must agree one by one.
    bool fits = FieldDefs().Count() == m_store->ColumnCount();
    for (int i = 0; fits && i < FieldDefs().Count(); ++i)
        fits = FieldDefs().At(i).type == m_store->Type(i);
    if (!fits)
        throw Error(QStringLiteral("%1: die Felder passen nicht zu den Spalten der Zeilen").arg(objectName()));
    m_cur = -1;
    // Forgets the decoded record, since the store may have been replaced while the table was
    // closed and the same row number would then mean other data.
    m_valuesRow = -1;
    ShowMasterRange();
}

void ColumnTable::InternalClose()
{
    m_cur = -1;
    m_valuesRow = -1;
    m_values.clear();
    // An empty range makes HeldValue return before it touches the store. m_order survives, so
    // reopening with the same rows and detail fields can reuse it.
    m_shownBegin = m_shownEnd = 0;
    m_inOrder = false;
}

void ColumnTable::CursorToStart()
{
    m_cur = -1;
}

void ColumnTable::CursorToEnd()
{
    // One past the last row, so that the next CursorPrior lands on the last one.
    m_cur = ShownCount();
}

bool ColumnTable::CursorNext()
{
    // At the last row the cursor stays there. In an empty view -1 >= -1 holds, so this also
    // returns false.
    if (m_cur >= ShownCount() - 1)
        return false;
    ++m_cur;
    return true;
}

bool ColumnTable::CursorPrior()
{
    m_cur = std::min(m_cur, ShownCount());
    if (m_cur <= 0)
        return false;
    --m_cur;
    return true;
}

const QVector<QVariant>* ColumnTable::CurrentValues() const
{
    if (m_cur < 0 || m_cur >= ShownCount())
        return nullptr;
    const int row = RowAt(m_cur);
    // The cache is keyed by store row, not position, so it stays right when the view changes
    // around the same row. The returned pointer refers to this one buffer, which is overwritten
    // when another row is read.
    if (row != m_valuesRow) {
        const int columns = m_store->ColumnCount();
        m_values.resize(columns);
        for (int c = 0; c < columns; ++c)
            m_values[c] = m_store->Value(row, c);
        m_valuesRow = row;
    }
    return &m_values;
}

void ColumnTable::InternalInsert(bool)
{
    throw Error(QStringLiteral("%1: Schreibgeschützte Datenmenge kann nicht geändert werden").arg(objectName()));
}

void ColumnTable::InternalPost()
{
    // Post and delete go through InternalInsert to raise the same read-only error.
    InternalInsert(false);
}

void ColumnTable::InternalDelete()
{
    InternalInsert(false);
}

// Bookmarks are store rows counted from 1: they stay while the table holds its rows.
Bookmark ColumnTable::InternalGetBookmark() const
{
    // 0 means no current row; no store row yields it, since row 0 becomes 1.
    return m_cur >= 0 && m_cur < ShownCount() ? Bookmark(RowAt(m_cur)) + 1 : 0;
}

bool ColumnTable::InternalGotoBookmark(Bookmark bookmark)
{
    // The upper bound is tested before the cast to int. A row outside the current master range
    // gives -1, and the cursor then stays where it was.
    const int position = bookmark > 0 && bookmark <= Bookmark(INT_MAX) ? PositionOf(int(bookmark - 1)) : -1;
    if (position < 0)
        return false;
    m_cur = position;
    return true;
}

bool ColumnTable::BookmarkValid(Bookmark bookmark) const
{
    return Active() && bookmark > 0 && bookmark <= Bookmark(INT_MAX) && PositionOf(int(bookmark - 1)) >= 0;
}

int ColumnTable::RecNo() const
{
    return m_cur >= 0 && m_cur < ShownCount() ? m_cur + 1 : 0;
}

void ColumnTable::SetRecNo(int recNo)
{
    CheckActive();
    // An out-of-range number or the current record's own is ignored without any scroll events.
    if (recNo < 1 || recNo > ShownCount() || recNo == m_cur + 1)
        return;
    DoBeforeScroll();
    m_cur = recNo - 1;
    Resync();
    DoAfterScroll();
}

int ColumnTable::RecordCount() const
{
    return Active() ? ShownCount() : 0;
}

int ColumnTable::HeldCurrentRow() const
{
    // Turns the 1-based number into a 0-based row, and RecNo's 0 for no record into -1.
    return RecNo() - 1;
}

QVariant ColumnTable::HeldValue(int row, int fieldIndex) const
{
    if (row < 0 || row >= ShownCount() || fieldIndex < 0 || fieldIndex >= m_store->ColumnCount())
        return QVariant();
    return m_store->Value(RowAt(row), fieldIndex);
}

// ---- searching --------------------------------------------------------------------------

int ColumnTable::FindRow(const QString& keyFields, const QVariant& keyValues, LocateOptions options) const
{
    // Scans the shown rows from the first and returns a view position, so rows hidden by the
    // master are not found. The cursor is not moved.
    const KeySearch search(*this, keyFields, keyValues, options);
    for (int position = 0; search.Possible() && position < ShownCount(); ++position) {
        const int row = RowAt(position);
        if (search.Matches([&](int field) { return m_store->Value(row, field); }))
            return position;
    }
    return -1;
}

bool ColumnTable::Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options)
{
    CheckActive();
    const int position = FindRow(keyFields, keyValues, options);
    // A failed search returns before the scroll events, leaving the record as it was.
    if (position < 0)
        return false;
    DoBeforeScroll();
    m_cur = position;
    Resync();
    DoAfterScroll();
    return true;
}

QVariant ColumnTable::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields)
{
    CheckActive();
    const int position = FindRow(keyFields, keyValues, {});
    if (position < 0)
        return QVariant();
    QVariantList result;
    for (const QString& name : SplitFieldNames(resultFields))
        result << m_store->Value(RowAt(position), FieldByName(name).Index());
    // One result field gives its plain value, several give a list in the order named. The cursor
    // stays put.
    return result.size() == 1 ? result.first() : QVariant(result);
}

// ---- master and detail ------------------------------------------------------------------

DataSource* ColumnTable::MasterSource() const
{
    return m_masterLink->DataSource();
}

void ColumnTable::SetMasterSource(DataSource* source)
{
    if (source && source->DataSet() == this)
        throw Error(QStringLiteral("%1: Zirkuläre Datenverknüpfungen sind nicht erlaubt").arg(objectName()));
    m_masterLink->SetDataSource(source);
}

void ColumnTable::SetMasterFields(const QString& fields)
{
    if (m_masterFields == fields)
        return;
    m_masterFields = fields;
    // Reuses the link's handler: an open table narrows its view anew, a closed one does so when it
    // opens.
    MasterLinkActiveChanged();
}

void ColumnTable::SetDetailFields(const QString& fields)
{
    if (m_detailFields == fields)
        return;
    m_detailFields = fields;
    MasterLinkActiveChanged();
}

void ColumnTable::MasterLinkActiveChanged()
{
    if (Active())
        MasterMoved();
}

void ColumnTable::MasterLinkRecordChanged(Field* field)
{
    if (!Active() || !m_masterLink->Active() || m_masterFields.isEmpty())
        return;
    // A change to a master field outside the key cannot alter the range, so it is ignored. A null
    // field passes this test and always refreshes.
    if (field && !SplitFieldNames(m_masterFields).contains(field->FieldName(), Qt::CaseInsensitive))
        return;
    MasterMoved();
}

// The shown rows change as a whole: the data links hear a reset, and the
// table stands on the first row.
void ColumnTable::MasterMoved()
{
    RowsEvent(RowChange::BeginReset, 0, 0);
    {
        // The guard sends EndReset even if ShowMasterRange throws, so BeginReset is not left
        // unpaired. Its block closes before First, which therefore moves after the reset has
        // ended.
        const auto done = qScopeGuard([this] { RowsEvent(RowChange::EndReset, 0, 0); });
        ShowMasterRange();
        // The old position counted within the old range and means nothing in the new one.
        m_cur = -1;
    }
    First();
}

}  // namespace ds
