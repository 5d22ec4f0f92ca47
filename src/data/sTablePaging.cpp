// TsCustomTable: paging through the rows in key order. The memory table
// holds a window of about Bufferchunks rows; the cursor hooks read further
// rows from the open read statement or, after a change of direction or a
// jump, from a new statement narrowed by key comparison with the window's
// boundary rows.

#include "data/sBasis.h"
#include "data/sTable.h"
#include "data/sTableImpl.h"
#include "data/sTableSql.h"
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

bool TsCustomTable::FindBoundary(bool forward, int& position, int& skip) const
{
    const int n = RowCount();
    position = 0;
    skip = 0;
    if (n == 0)
        return false;
    if (n == 1)
        return true;
    const QVector<int> columns = OrderColumns();
    if (forward) {
        for (int r = n - 1; r >= 1; --r)
            if (RowsDiffer(columns, r, r - 1)) {
                position = r - 1;
                skip = n - r;
                return true;
            }
        return false;
    }
    for (int b = 1; b <= n - 1; ++b)
        if (RowsDiffer(columns, b, b - 1)) {
            position = b;
            skip = b;
            return true;
        }
    return false;
}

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
        for (int i = d; i >= lo; --i)
            if (m_uniDirectional || RowsDiffer(columns, i, i - 1)) {
                RemoveRows(0, i);
                DbBof = false;
                SetCur(Cur() - i);
                return;
            }
        return;
    }
    const int lo = limit + 1;
    const int hi = n > limit + 6 ? limit + 6 : n - 1;
    for (int i = lo; i <= hi; ++i)
        if (m_uniDirectional || RowsDiffer(columns, i, i - 1)) {
            RemoveRows(i, n - i);
            DbEof = false;
            return;
        }
}

// ---- reading ---------------------------------------------------------------------------------

bool TsCustomTable::Fetch(bool forward, bool reverse, bool useBoundary, int mode)
{
    EnsureConnection();
    CloseRead();
    SwitchCondition(QStringLiteral("LOCATERECORD"), false);
    SwitchCondition(QStringLiteral("NEXTRECORD"), false);
    SwitchCondition(QStringLiteral("PRIORRECORD"), false);
    SwitchCondition(QStringLiteral("FILTER"), Filtered());

    int position = 0;
    int skip = 0;
    if (mode == 1 || mode == 2) {
        SwitchCondition(QStringLiteral("LOCATERECORD"), true);
    } else if (useBoundary) {
        if (!FindBoundary(forward, position, skip))
            return false;
        SwitchCondition(QStringLiteral("NEXTRECORD"), forward);
        SwitchCondition(QStringLiteral("PRIORRECORD"), !forward);
    }
    try {
        PrepareRead(ReadStatementText(skip, reverse));
        SetReadParams(position);
        RunStatement(*ReadQuery);
        Direction = reverse ? 1 : 0;
        if (ReadQuery->fetch()) {
            if (mode == 2) {
                ClearRows();
                DbBof = DbEof = false;
            }
            AddFetchedRow(!reverse);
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
        if (!ReadQuery->fetch()) {
            DbEof = true;
            return false;
        }
        AddFetchedRow(true);
        TrimWindow(true);
        SetCur(Cur() + 1);
        return true;
    }
    if (!Fetch(true, false, true, 0)) {
        DbEof = true;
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
        if (!ReadQuery->fetch()) {
            DbBof = true;
            return false;
        }
        AddFetchedRow(false);
        TrimWindow(false);
        SetCur(0);
        return true;
    }
    if (Fetch(false, true, true, 0)) {
        SetCur(0);
        return true;
    }
    DbBof = true;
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
            if (!Fetch(false, false, false, 0))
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
            if (!Fetch(false, true, false, 0))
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
    // Read the window again from its first key on, in the normal order, and
    // step forward to where the cursor stood.
    const int keep = Cur();
    bool found = false;
    if (!m_orderFields.isEmpty() && RowCount() > 0) {
        QVariantList key;
        QStringList names;
        for (const OrderField& field : m_orderFields) {
            names << field.name;
            key << ValueAt(0, FieldDefs().IndexOf(field.name));
        }
        m_refreshFields = names.join(QLatin1Char(';'));
        m_refreshKey = key;
        const auto done = qScopeGuard([this] { m_refreshFields.clear(); });
        found = Fetch(false, false, false, 2);
    } else {
        ClearRows();
        DbBof = true;
        DbEof = false;
        found = Fetch(false, false, false, 0);
    }
    if (!found) {
        CursorToEnd();
        return;
    }
    SetCur(0);
    for (int i = 0; i < keep && CursorNext(); ++i) {
    }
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
    {
        ds::ControlsDisabled disabled(*this);
        ClearRows();
        SetCur(-1);
        m_orderFields.clear();
        LocateValues = keyValues;
        LocateFields = keyFields;
        LocateOptions = options;
        BuildConditions(keyFields);
        DbBof = DbEof = false;
        if (Fetch(false, false, true, 1))
            found = RowValues(0);
        else
            CursorToEnd();
    }
    bool exact = !found.isEmpty();
    for (int i = 0; exact && i < m_orderFields.size(); ++i) {
        const ds::Field& field = FieldByName(m_orderFields[i].name);
        try {
            exact = ds::SameValue(found.value(field.Index()), field.Convert(ArrayItem(keyValues, i)));
        } catch (const ds::Error&) {
            exact = false;
        }
    }
    RefreshView();
    DoAfterScroll();
    return exact;
}
