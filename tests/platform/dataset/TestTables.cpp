#include "TestTables.h"

namespace dstest {

std::unique_ptr<ds::MemTable> People(const QList<std::tuple<int, QString, QString>>& rows)
{
    auto table = std::make_unique<ds::MemTable>();
    table->setObjectName(QStringLiteral("TA_People"));
    table->FieldDefs().Add(QStringLiteral("NR"), ds::FieldType::Integer);
    table->FieldDefs().Add(QStringLiteral("NAME"), ds::FieldType::String, 20);
    table->FieldDefs().Add(QStringLiteral("ORT"), ds::FieldType::String, 20);
    table->Open();
    for (const auto& [nr, name, ort] : rows) {
        table->Append();
        table->FieldByName(QStringLiteral("NR")).SetValue(nr);
        table->FieldByName(QStringLiteral("NAME")).SetValue(name);
        table->FieldByName(QStringLiteral("ORT")).SetValue(ort);
        table->Post();
    }
    table->First();
    return table;
}

QList<int> Numbers(ds::DataSet& table, const QString& field)
{
    QList<int> numbers;
    for (table.First(); !table.Eof(); table.Next())
        numbers << table.FieldByName(field).AsInteger();
    return numbers;
}

// ---- WindowTable ----------------------------------------------------------------

WindowTable::WindowTable(int total, int window) : m_total(total), m_window(window)
{
    FieldDefs().Add(QStringLiteral("NR"), ds::FieldType::Integer);
}

int WindowTable::FirstHeld() const
{
    return RowCount() ? RowValues(0).at(0).toInt() : 0;
}

int WindowTable::LastHeld() const
{
    return RowCount() ? RowValues(RowCount() - 1).at(0).toInt() : 0;
}

bool WindowTable::HeldRowsAtStart() const
{
    return RowCount() == 0 || FirstHeld() == 1;
}

bool WindowTable::HeldRowsAtEnd() const
{
    return RowCount() == 0 || LastHeld() == m_total;
}

void WindowTable::CursorToStart()
{
    ClearRows();
    if (m_total > 0) {
        ++m_fetches;
        InsertRow(0, {1});
    }
    SetCur(-1);
}

void WindowTable::CursorToEnd()
{
    ClearRows();
    if (m_total > 0) {
        ++m_fetches;
        InsertRow(0, {m_total});
    }
    SetCur(RowCount());
}

bool WindowTable::CursorNext()
{
    if (Cur() < RowCount() - 1) {
        SetCur(Cur() + 1);
        return true;
    }
    if (RowCount() == 0 || LastHeld() >= m_total)
        return false;
    ++m_fetches;
    InsertRow(RowCount(), {LastHeld() + 1});
    int cur = RowCount() - 1;
    if (RowCount() > m_window) {
        RemoveRows(0, 1);
        --cur;
    }
    SetCur(cur);
    return true;
}

bool WindowTable::CursorPrior()
{
    if (Cur() > RowCount())
        SetCur(RowCount());
    if (Cur() > 0) {
        SetCur(Cur() - 1);
        return true;
    }
    if (RowCount() == 0 || FirstHeld() <= 1)
        return false;
    ++m_fetches;
    InsertRow(0, {FirstHeld() - 1});
    if (RowCount() > m_window)
        RemoveRows(RowCount() - 1, 1);
    SetCur(0);
    return true;
}

}  // namespace dstest
