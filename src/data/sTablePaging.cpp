// TsCustomTable: paging through the rows in key order. The memory table
// holds a window of about Bufferchunks rows; the cursor hooks read further
// rows from the open read statement or, after a change of direction or a
// jump, from a new statement narrowed by key comparison with the window's
// edge rows.
//
// Rows that share their whole order key form a key group. The window knows
// whether its first row starts its group and whether its last row ends its
// group. A read after the window starts after the last key when the last
// group ends in the window; else it starts at that key and passes over the
// rows of the group the window holds, told apart by their identity (the key
// columns, or all values). The server orders the rows of a group as it
// likes, and differently for different statements, so they are never
// counted off: groups of any size are read whole, also groups larger than
// the window. NULL order values are compared in their place (see
// sTableKeyCondition.h).

#include "data/sBasis.h"
#include "data/sTable.h"
#include "data/sTableImpl.h"
#include "data/sTableKeyCondition.h"
#include "data/sTableNames.h"
#include "platform/dataset/Values.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QScopeGuard>

// ---- window rows ------------------------------------------------------------------------

QVector<int> TsCustomTable::OrderColumns() const
{
    QVector<int> columns;
    columns.reserve(m_orderFields.size());
    for (const OrderField& field : m_orderFields)
        columns << FieldDefs().IndexOf(field.name);
    return columns;
}

bool TsCustomTable::RowsDiffer(const QVector<int>& columns, int a, int b) const
{
    for (int index : columns)
        if (!ds::SameValue(ValueAt(a, index), ValueAt(b, index)))
            return true;
    return false;
}

QVariantList TsCustomTable::OrderKey(int position) const
{
    QVariantList key;
    for (int index : OrderColumns())
        key << (index >= 0 ? ValueAt(position, index) : QVariant());
    return key;
}

TsCustomTable::Row TsCustomTable::Identity(int position) const
{
    Row identity;
    identity.reserve(m_identityColumns.size());
    for (int index : m_identityColumns)
        identity << ValueAt(position, index);
    return identity;
}

QVector<TsCustomTable::Row> TsCustomTable::Identities(int from, int to) const
{
    QVector<Row> rows;
    for (int i = from; i <= to; ++i)
        rows << Identity(i);
    return rows;
}

namespace {

bool SameValues(const QVector<QVariant>& a, const QVector<QVariant>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!ds::SameValue(a[i], b[i]))
            return false;
    return true;
}

}  // namespace

void TsCustomTable::TrimWindow(bool atEnd)
{
    if (!((m_bufferchunks >= 0 && !m_orderFields.isEmpty()) || m_uniDirectional))
        return;
    m_bufferchunks = std::max(m_bufferchunks, 2 * BufferCount());
    const int n = RowCount();
    const int limit = m_bufferchunks;
    if (n <= limit)
        return;
    const QVector<int> columns = OrderColumns();
    if (atEnd) {
        const int d = n - limit;
        const int lo = std::max(d - 5, 1);
        for (int i = d; i >= lo; --i) {
            const bool keyChange = RowsDiffer(columns, i, i - 1);
            if (m_uniDirectional || keyChange) {
                RemoveRows(0, i);
                DbBof = false;
                m_headWhole = keyChange;
                SetCur(Cur() - i);
                return;
            }
        }
        return;
    }
    const int lo = limit + 1;
    const int hi = n > limit + 6 ? limit + 6 : n - 1;
    for (int i = lo; i <= hi; ++i) {
        const bool keyChange = RowsDiffer(columns, i, i - 1);
        if (m_uniDirectional || keyChange) {
            RemoveRows(i, n - i);
            DbEof = false;
            m_tailWhole = keyChange;
            return;
        }
    }
}

// ---- reading ---------------------------------------------------------------------------------

bool TsCustomTable::Fetch(const ReadRequest& request)
{
    EnsureConnection();
    CloseRead();
    SwitchCondition(QStringLiteral("LOCATERECORD"), false);
    SwitchCondition(QStringLiteral("NEXTRECORD"), false);
    SwitchCondition(QStringLiteral("PRIORRECORD"), false);
    SwitchCondition(QStringLiteral("FILTER"), Filtered());

    m_boundKey = request.key;
    m_boundPrefix.clear();
    if (request.start != ReadStart::First) {
        // The comparison is made for this key: a NULL in it is compared
        // with "is null" rather than bound.
        const QList<tsql::KeyColumn> keys = m_keyColumns->mid(0, request.key.size());
        QList<bool> nulls;
        for (const QVariant& value : request.key)
            nulls << (!value.isValid() || value.isNull());
        m_boundPrefix = request.locate ? QStringLiteral("L$O$") : QStringLiteral("P$O$");
        const tsql::KeyBound bound =
            request.start == ReadStart::After ? tsql::KeyBound::After : tsql::KeyBound::AtOrAfter;
        const QString name = request.locate                          ? QStringLiteral("LOCATERECORD")
                             : request.start == ReadStart::AtOrAfter ? QStringLiteral("LOCATERECORD")
                             : request.reverse                       ? QStringLiteral("PRIORRECORD")
                                                                     : QStringLiteral("NEXTRECORD");
        const QString condition = tsql::KeyCondition(keys, nulls, request.reverse, bound, m_boundPrefix);
        SetCondition(name, condition, !condition.isEmpty());
    }
    m_passOver = request.passOver;
    try {
        PrepareRead(ReadStatementText(request.reverse));
        SetReadParams();
        RunStatement(*ReadQuery);
        Direction = request.reverse ? 1 : 0;
        if (ReadNextRow()) {
            if (request.replace) {
                ClearRows();
                DbBof = DbEof = false;
            }
            // The first row of a read that passes over nothing starts its
            // group in the reading direction.
            const bool whole = RowCount() == 0 && request.passOver.isEmpty();
            if (request.reverse) {
                m_headWhole = false;
                if (RowCount() == 0)
                    m_tailWhole = whole;
            } else {
                m_tailWhole = false;
                if (RowCount() == 0)
                    m_headWhole = whole;
            }
            AddFetchedRow(!request.reverse);
            return true;
        }
    } catch (...) {
        Direction = -1;
        try {
            CloseRead();
        } catch (...) {
        }
        throw;
    }
    CloseRead();
    return false;
}

bool TsCustomTable::ReadNextRow()
{
    while (ReadQuery->fetch()) {
        m_fetched = QueryRow();
        if (m_passOver.isEmpty())
            return true;
        // The rows of the bound key's group come first; a row of another
        // key ends the passing over.
        bool inGroup = true;
        const QVector<int> columns = OrderColumns();
        for (int i = 0; inGroup && i < columns.size() && i < m_boundKey.size(); ++i)
            inGroup = columns[i] >= 0 && ds::SameValue(m_fetched.value(columns[i]), m_boundKey[i]);
        if (!inGroup) {
            m_passOver.clear();
            return true;
        }
        Row identity;
        for (int index : m_identityColumns)
            identity << m_fetched.value(index);
        const auto held = std::find_if(m_passOver.begin(), m_passOver.end(),
                                       [&identity](const Row& row) { return SameValues(row, identity); });
        if (held == m_passOver.end())
            return true;
        m_passOver.erase(held);
    }
    m_fetched.clear();
    return false;
}

bool TsCustomTable::FetchAfterWindow()
{
    const int n = RowCount();
    if (n == 0 || m_orderFields.isEmpty())
        return false;
    ReadRequest request;
    request.key = OrderKey(n - 1);
    request.start = ReadStart::After;
    if (!m_tailWhole && !m_uniqueOrder) {
        // The last group may go on: read from its key on and pass over the
        // rows of it the window holds.
        const QVector<int> columns = OrderColumns();
        int first = n - 1;
        while (first > 0 && !RowsDiffer(columns, first, first - 1))
            --first;
        if (first > 0 || m_headWhole) {
            request.start = ReadStart::AtOrAfter;
            request.passOver = Identities(first, n - 1);
        }
    }
    return Fetch(request);
}

bool TsCustomTable::FetchBeforeWindow()
{
    const int n = RowCount();
    if (n == 0 || m_orderFields.isEmpty())
        return false;
    ReadRequest request;
    request.reverse = true;
    request.key = OrderKey(0);
    request.start = ReadStart::After;
    if (!m_headWhole && !m_uniqueOrder) {
        const QVector<int> columns = OrderColumns();
        int end = 1;
        while (end < n && !RowsDiffer(columns, end, end - 1))
            ++end;
        if (end < n || m_tailWhole) {
            request.start = ReadStart::AtOrAfter;
            request.passOver = Identities(0, end - 1);
        }
    }
    return Fetch(request);
}

// ---- cursor hooks ------------------------------------------------------------------------------

bool TsCustomTable::CursorNext()
{
    if (!m_sqlMode)
        return ds::MemTable::CursorNext();
    if (!Opened)
        return false;
    const int n = RowCount();
    if (Cur() < n - 1) {
        SetCur(Cur() + 1);
        return true;
    }
    if (DbEof)
        return false;
    SetCur(n - 1);
    if (Direction == 0 && ReadQuery->isOpen()) {
        if (!ReadNextRow()) {
            DbEof = true;
            m_tailWhole = true;
            return false;
        }
        AddFetchedRow(true);
        m_tailWhole = false;
        TrimWindow(true);
        SetCur(Cur() + 1);
        return true;
    }
    if (!FetchAfterWindow()) {
        DbEof = true;
        m_tailWhole = true;
        return false;
    }
    SetCur(Cur() + 1);
    return true;
}

bool TsCustomTable::CursorPrior()
{
    if (!m_sqlMode)
        return ds::MemTable::CursorPrior();
    if (!Opened)
        return false;
    if (Cur() > RowCount())
        SetCur(RowCount());
    if (Cur() > 0) {
        SetCur(Cur() - 1);
        return true;
    }
    if (DbBof || m_uniDirectional)
        return false;
    if (Direction == 1 && ReadQuery->isOpen()) {
        if (!ReadNextRow()) {
            DbBof = true;
            m_headWhole = true;
            return false;
        }
        AddFetchedRow(false);
        m_headWhole = false;
        TrimWindow(false);
        SetCur(0);
        return true;
    }
    if (FetchBeforeWindow()) {
        SetCur(0);
        return true;
    }
    DbBof = true;
    m_headWhole = true;
    return false;
}

void TsCustomTable::CursorToStart()
{
    if (m_sqlMode && Opened && !InInternalOp) {
        ds::ControlsDisabled disabled(*this);
        if (m_bufferchunks > 0 || RowCount() == 0) {
            ClearRows();
            DbBof = true;
            DbEof = false;
            if (!Fetch(ReadRequest{}))
                DbEof = true;
        }
    }
    ds::MemTable::CursorToStart();
}

void TsCustomTable::CursorToEnd()
{
    if (m_sqlMode && Opened && !InInternalOp) {
        ds::ControlsDisabled disabled(*this);
        if (m_orderFields.isEmpty() || m_uniDirectional) {
            WaitCursor wait;
            if (!DbEof)
                while (CursorNext()) {
                }
            DbEof = DbBof = true;
        } else if (!DbEof) {
            ClearRows();
            DbEof = true;
            DbBof = false;
            ReadRequest request;
            request.reverse = true;
            if (!Fetch(request))
                DbBof = true;
        }
    }
    ds::MemTable::CursorToEnd();
}

// ---- refresh and locate -------------------------------------------------------------------------

void TsCustomTable::InternalRefresh()
{
    if (InRefresh || !m_sqlMode || !Opened) {
        ds::MemTable::InternalRefresh();
        return;
    }
    ds::ControlsDisabled disabled(*this);
    if (DbEof && Eof()) {
        CursorToEnd();
        return;
    }
    if (DbBof && Bof()) {
        CursorToStart();
        return;
    }
    const int n = RowCount();
    if (m_orderFields.isEmpty() || n == 0) {
        // Without an order the window is the whole result: read it again
        // and step to the same place.
        const int keep = Cur();
        ClearRows();
        DbBof = true;
        DbEof = false;
        if (!Fetch(ReadRequest{})) {
            CursorToEnd();
            return;
        }
        SetCur(0);
        for (int i = 0; i < keep && CursorNext(); ++i) {
        }
        return;
    }
    RefreshAround(std::clamp(Cur(), 0, n - 1));
}

void TsCustomTable::RefreshAround(int current)
{
    // The current row's group is read anew, whole, from the end of it the
    // window knows, and the cursor goes to the row with the current row's
    // identity. A row not found again (deleted, or without a key changed
    // meanwhile) gives way to the row at its place in the group, counted
    // from that end; past the group's end that is the row after the group.
    const int n = RowCount();
    const QVector<int> columns = OrderColumns();
    int first = current;
    while (first > 0 && !RowsDiffer(columns, first, first - 1))
        --first;
    int last = current;
    while (last < n - 1 && !RowsDiffer(columns, last, last + 1))
        ++last;
    const bool fromStart = m_uniqueOrder || first > 0 || m_headWhole || !(last < n - 1 || m_tailWhole);
    const Row identity = Identity(current);

    ReadRequest request;
    request.key = OrderKey(current);
    request.start = ReadStart::AtOrAfter;
    request.replace = true;
    request.reverse = !fromStart;
    if (!Fetch(request)) {
        if (request.reverse) {
            request.reverse = false;
            request.start = ReadStart::After;
            if (Fetch(request)) {
                SetCur(0);
                return;
            }
        }
        CursorToEnd();
        return;
    }
    SetCur(0);
    auto inGroup = [this, &columns, &request](int position) {
        for (int i = 0; i < columns.size(); ++i)
            if (!ds::SameValue(ValueAt(position, columns[i]), request.key.value(i)))
                return false;
        return true;
    };
    // Read the whole group: the reading stops on the first row after it.
    bool more = inGroup(0);
    while (more && (fromStart ? CursorNext() : CursorPrior()))
        more = inGroup(Cur());
    int start = 0, end = RowCount() - 1;
    while (start <= end && !inGroup(start))
        ++start;
    while (end >= start && !inGroup(end))
        --end;
    if (start > end) {
        // The whole group is gone: the row after it.
        SetCur(std::min(start, RowCount() - 1));
        if (!fromStart && !inGroup(Cur()) && !CursorNext())
            SetCur(RowCount() - 1);
    } else {
        int target = -1;
        for (int i = start; i <= end && target < 0; ++i)
            if (SameValues(Identity(i), identity))
                target = i;
        if (target < 0)
            target = fromStart ? std::min(start + (current - first), end + 1) : std::max(end - (last - current), start);
        SetCur(std::clamp(target, 0, RowCount() - 1));
    }
    // The rows before the current one come back, so the view keeps its place.
    int back = 0;
    while (back < current - Cur() && CursorPrior())
        ++back;
    for (int i = 0; i < back; ++i)
        CursorNext();
}

bool TsCustomTable::Locate(const QString& keyFields, const QVariant& keyValues, ds::LocateOptions options)
{
    if (!m_sqlMode)
        return ds::MemTable::Locate(keyFields, keyValues, options);
    if (!Active()) {
        OpenLocateFields = keyFields;
        OpenLocateValues = keyValues;
        LocateOptions = options;
        m_openOption = poLocate;
        Open();
        return false;
    }
    if (!KeyFieldsExist(keyFields)) {
        First();
        return false;
    }
    CheckBrowseMode();
    DoBeforeScroll();
    QVector<QVariant> found;
    QVariantList wanted;
    {
        ds::ControlsDisabled disabled(*this);
        ClearRows();
        SetCur(-1);
        // The located columns become the order; a column the order had
        // keeps its direction.
        QStringList order;
        for (const QString& name : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            bool descending = false;
            for (const OrderField& field : m_orderFields)
                if (field.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                    descending = field.descending;
            order << name.trimmed() + (descending ? QStringLiteral(" DESC") : QString());
        }
        m_orderFields.clear();
        LocateValues = keyValues;
        LocateFields = keyFields;
        LocateOptions = options;
        BuildConditions(order.join(QLatin1Char(';')));
        DbBof = DbEof = false;
        for (int i = 0; i < m_orderFields.size(); ++i) {
            // A NULL among the values is located as NULL, not as an empty text.
            const QVariantList list = keyValues.toList();
            const QVariant value = keyValues.typeId() == QMetaType::QVariantList ? list.value(i)
                                   : i == 0                                      ? keyValues
                                                                                 : QVariant();
            try {
                wanted << FieldByName(m_orderFields[i].name).Convert(value);
            } catch (const ds::Error&) {
                wanted << value;
            }
        }
        ReadRequest request;
        request.key = wanted;
        request.start = ReadStart::AtOrAfter;
        request.locate = true;
        if (!m_orderFields.isEmpty() && Fetch(request))
            found = RowValues(0);
        else
            CursorToEnd();
    }
    bool exact = !found.isEmpty();
    for (int i = 0; exact && i < m_orderFields.size(); ++i)
        exact = ds::SameValue(found.value(FieldByName(m_orderFields[i].name).Index()), wanted.value(i));
    RefreshView();
    DoAfterScroll();
    return exact;
}
