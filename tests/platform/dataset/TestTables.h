#pragma once
// Small fixtures for the dataset tests: a memory table of people, a table
// that holds only a window of a larger source (as a paged table does), and a
// data link that records what it is told.

#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemTable.h"

#include <QStringList>
#include <memory>
#include <ostream>

// Readable QString and QVariant output in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QVariant& value, std::ostream* os)
{
    *os << (value.isValid() ? value.typeName() : "null") << '(' << value.toString().toStdString() << ')';
}

namespace dstest {

// NR integer, NAME string(20), ORT string(20); rows appended in the given order.
std::unique_ptr<ds::MemTable> People(const QList<std::tuple<int, QString, QString>>& rows);

// The NR values of all rows in view order (moves the cursor).
QList<int> Numbers(ds::DataSet& table, const QString& field = QStringLiteral("NR"));

// A read-only table over the numbers 1..Total that holds at most Window rows:
// stepping past either end of the window reads the next number from the
// source and drops a row at the other end.
class WindowTable : public ds::MemTable {
public:
    WindowTable(int total, int window);
    int Total() const { return m_total; }
    int Fetches() const { return m_fetches; }
    bool HeldRowsAtStart() const override;
    bool HeldRowsAtEnd() const override;

protected:
    void CursorToStart() override;
    void CursorToEnd() override;
    bool CursorNext() override;
    bool CursorPrior() override;
    bool GetCanModify() override { return false; }

private:
    int FirstHeld() const;
    int LastHeld() const;
    int m_total;
    int m_window;
    int m_fetches = 0;
};

// Records every notification as a word: "active", "editing", "changed",
// "scrolled", "layout", "record:<field or *>", "update", "check", "rows:<kind>".
class RecordingLink : public ds::DataLink {
public:
    QStringList log;
    bool takeFocus = false;

protected:
    void ActiveChanged() override { log << QStringLiteral("active"); }
    void EditingChanged() override { log << QStringLiteral("editing"); }
    void DataSetChanged() override { log << QStringLiteral("changed"); }
    void DataSetScrolled(int distance) override { log << QStringLiteral("scrolled:%1").arg(distance); }
    void LayoutChanged() override { log << QStringLiteral("layout"); }
    void RecordChanged(ds::Field* field) override
    {
        log << QStringLiteral("record:%1").arg(field ? field->FieldName() : QStringLiteral("*"));
    }
    void UpdateData() override { log << QStringLiteral("update"); }
    void CheckBrowseMode() override { log << QStringLiteral("check"); }
    void FocusControl(ds::Field*& field) override
    {
        log << QStringLiteral("focus:%1").arg(field->FieldName());
        if (takeFocus)
            field = nullptr;
    }
};

}  // namespace dstest
