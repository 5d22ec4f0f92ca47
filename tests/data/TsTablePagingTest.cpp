// Paging of TsTable against a real embedded Firebird database: the window,
// key groups across window cuts, reverse reading, UniDirectional, the
// window size settings, Locate by database search and descending orders.

#include "TableDb.h"

#include "data/sBasis.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/TableModel.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace ds;

namespace {

// One database per program run with the paging tables:
//   PAGE1000  NR 1..1000 (unique), NAME "N0001".."N1000"
//   DUPS      ID 1..60; NAME "M" for ID 21..30 (ten rows), else "A01".."A20" and
//             "Z31".."Z60"; ORT "X" for even and "Y" for odd IDs
class Paging : public tabledb::TableDbTest {
protected:
    // Hides the static set-up of the base class, and GoogleTest calls only the most derived one,
    // so the base version has to be called by name.
    static void SetUpTestSuite()
    {
        TableDbTest::SetUpTestSuite();
        auto c = s_db->connect();
        tabledb::Execute(*c, "CREATE TABLE PAGE1000 (NR INTEGER NOT NULL, NAME VARCHAR(10))");
        // A table opened by name alone takes its order from this index. DUPS has none, so the
        // tests open it with a statement that carries its own ORDER BY.
        tabledb::Execute(*c, "CREATE UNIQUE ASC INDEX PAGE1000_NR ON PAGE1000 (NR)");
        // Padding to four digits makes NAME sort like NR. Unpadded, "N1000" would come before
        // "N2", and the Locate tests that expect "N0701" after "N0700" would fail.
        tabledb::Execute(*c, "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1000) DO BEGIN "
                             "INSERT INTO PAGE1000 VALUES (:I, \"N\" || LPAD(:I, 4, \"0\")); I = I + 1; END END");
        tabledb::Execute(*c, "CREATE TABLE DUPS (ID INTEGER NOT NULL, NAME VARCHAR(10), ORT VARCHAR(10))");
        // By NAME the ten "M" rows stand at places 21 to 30 ascending and 31 to 40 descending. ORT
        // splits them into five "X" and five "Y", so even two order columns leave ties.
        tabledb::Execute(*c, "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 60) DO BEGIN "
                             "INSERT INTO DUPS VALUES (:I, IIF(:I BETWEEN 21 AND 30, \"M\", "
                             "IIF(:I < 21, \"A\", \"Z\") || LPAD(:I, 2, \"0\")), "
                             "IIF(MOD(:I, 2) = 0, \"X\", \"Y\")); I = I + 1; END END");
    }

    // Text starting with "select" becomes the statement, anything else the table name. The table
    // comes back closed, so a test can still set UniDirectional, attach a grid or call Locate
    // before it opens.
    std::unique_ptr<TsTable> Table(const QString& sqlOrTable, int bufferchunks = 20)
    {
        auto table = std::make_unique<TsTable>();
        table->SetDatabase(connection.get());
        if (sqlOrTable.startsWith("select", Qt::CaseInsensitive))
            table->SetSQL({sqlOrTable});
        else
            table->SetTablename(sqlOrTable);
        table->SetBufferchunks(bufferchunks);
        return table;
    }

    // Both ends are included. Comparing with this list checks the order as well as missing and
    // repeated rows.
    static QList<int> Range(int from, int to)
    {
        QList<int> numbers;
        for (int i = from; i <= to; ++i)
            numbers << i;
        return numbers;
    }
};

TEST_F(Paging, StepsThroughAThousandRowsBothWaysHoldingOnlyTheWindow)
{
    auto table = Table("PAGE1000");
    table->Open();
    QList<int> forward, backward;
    // Sampled on every row in both loops, so a window that grew for a while and shrank again would
    // still show in the maximum.
    int mostHeld = 0;
    for (table->First(); !table->Eof(); table->Next()) {
        forward << table->FieldByName("NR").AsInteger();
        mostHeld = std::max(mostHeld, table->RecordCount());
    }
    for (table->Last(); !table->Bof(); table->Prior()) {
        backward.prepend(table->FieldByName("NR").AsInteger());
        mostHeld = std::max(mostHeld, table->RecordCount());
    }
    EXPECT_EQ(forward, Range(1, 1000));
    EXPECT_EQ(backward, Range(1, 1000));
    // With a window of 20 this allows 22 rows held at once, out of 1000.
    EXPECT_LE(mostHeld, table->Bufferchunks() + 2);
    EXPECT_EQ(table->Bufferchunks(), 20);
}

// Steps from one end Steps rows into the table, then back to that end, and
// returns the rows seen on the way back (they need reading by key comparison
// across the window's cuts).
QList<int> OutAndBack(TsTable& table, bool fromStart, int steps)
{
    fromStart ? table.First() : table.Last();
    for (int i = 0; i < steps; ++i)
        fromStart ? table.Next() : table.Prior();
    QList<int> seen;
    // The row is noted before the step and the end tested after it, so Steps steps give Steps + 1
    // rows. This relies on Bof and Eof turning true when a step past the end is tried, not on
    // arrival at the end row; otherwise that row would be lost.
    for (;;) {
        seen << table.FieldByName("ID").AsInteger();
        if (fromStart)
            table.Prior();
        else
            table.Next();
        if (fromStart ? table.Bof() : table.Eof())
            return seen;
    }
}

// Rows with equal names have no fixed order among themselves, so the tests compare sorted IDs.
// Unlike a set, a sorted list keeps duplicates, and a row read twice is noticed.
QList<int> Sorted(QList<int> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

TEST_F(Paging, KeyGroupsAcrossTheCutYieldEachRowOnce)
{
    struct Case {
        const char* sql;
        int bufferchunks;
    };
    const Case cases[] = {
        {"select * from DUPS order by NAME", 20},  // ten equal names span a cut
        {"select * from DUPS order by NAME", 12},
        {"select * from DUPS order by NAME, ORT", 8},  // a second order column: pairs of five
        {"select * from DUPS order by NAME desc, ORT", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sql) + " / " + std::to_string(c.bufferchunks));
        auto table = Table(c.sql, c.bufferchunks);
        table->Open();
        QList<int> forward;
        for (table->First(); !table->Eof(); table->Next())
            forward << table->FieldByName("ID").AsInteger();
        // Stops here on failure, because the comparisons below take this list as their reference.
        ASSERT_EQ(Sorted(forward), Range(1, 60));

        QList<int> back = OutAndBack(*table, true, 45);
        // 45 steps from the first row reach place 46, which is list positions 0 to 45. In
        // ascending and descending order alike that place lies outside the "M" group, so the set
        // of rows is fixed even where the order of ties is not.
        EXPECT_EQ(Sorted(back), Sorted(forward.mid(0, 46)));
        QList<int> forth = OutAndBack(*table, false, 45);
        // 45 steps back from place 60 reach place 15, list position 14. It too lies outside the
        // "M" group in both directions.
        EXPECT_EQ(Sorted(forth), Sorted(forward.mid(14)));
    }
}

TEST_F(Paging, LastReadsInReverseAndStepsBackFromThere)
{
    auto table = Table("PAGE1000");
    table->Open();
    table->Last();
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 1000);
    EXPECT_TRUE(table->ReadSQL().contains("order by NR desc"));
    // Last holds just the end row; the rows before it are read as Prior asks for them.
    EXPECT_EQ(table->RecordCount(), 1);
    QString statement = table->ReadSQL();
    // Thirty steps are more than the window of 20, so rows must be dropped on the way while the
    // same statement goes on delivering.
    for (int i = 0; i < 30; ++i)
        table->Prior();
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 970);
    EXPECT_EQ(table->ReadSQL(), statement);  // the reverse statement kept reading
    EXPECT_LE(table->RecordCount(), 22);

    table->Last();
    table->Next();  // at the end: no database call, the end is reported
    EXPECT_TRUE(table->Eof());
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 1000);
}

TEST_F(Paging, AStepForwardAfterGoingBackReadsByKeyComparison)
{
    auto table = Table("PAGE1000", 10);
    table->Open();
    table->MoveBy(50);  // rows 1..51, the window holds the last ten
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 51);
    table->MoveBy(-20);  // leaves the window at its start: a backward read
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 31);
    // The comparison is strict, so the row whose NR is bound does not come a second time. The two
    // blanks after the operator belong to the text.
    EXPECT_TRUE(table->ReadSQL().contains("NR <  :P$O$NR"));
    table->MoveBy(25);  // leaves the window at its end: a forward read
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 56);
    EXPECT_TRUE(table->ReadSQL().contains("NR >  :P$O$NR"));
}

TEST_F(Paging, UniDirectionalReadsForwardOnly)
{
    auto table = Table("PAGE1000", 10);
    table->SetUniDirectional(true);
    table->Open();
    table->MoveBy(30);
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 31);
    EXPECT_LE(table->RecordCount(), 11);
    // RecNo counts from 1 within the rows held, so RecNo - 1 rows lie before the cursor. MoveBy
    // returns the signed number of rows it really moved: at RecNo 10, asking for -20 gives -9.
    const int held = table->RecNo();
    EXPECT_EQ(table->MoveBy(-20), -(held - 1));  // back to the window's start, no further
    EXPECT_TRUE(table->Bof());
    table->Last();
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 1000);
    // Last got to row 1000 by reading on forward; a descending statement would show "desc" here.
    EXPECT_FALSE(table->ReadSQL().contains("desc"));
}

TEST_F(Paging, BufferchunksBelowZeroNeverCutsAndZeroGrowsToTheVisibleRows)
{
    auto unlimited = Table("PAGE1000", -1);
    unlimited->Open();
    unlimited->MoveBy(99);
    EXPECT_EQ(unlimited->RecordCount(), 100);
    QString statement = unlimited->ReadSQL();
    unlimited->First();  // within the rows held: no new reading
    EXPECT_EQ(unlimited->FieldByName("NR").AsInteger(), 1);
    EXPECT_EQ(unlimited->RecordCount(), 100);
    EXPECT_EQ(unlimited->ReadSQL(), statement);

    auto zero = Table("PAGE1000", 0);
    // The table is declared before the source and the grid, so it is destroyed after them and
    // neither outlives the data set it refers to.
    DataSource source;
    source.SetDataSet(zero.get());
    TableModel grid;
    grid.SetDataSource(&source);
    grid.SetVisibleRows(7);
    zero->Open();
    zero->MoveBy(40);
    // Twice the seven visible rows. The limit below is again the window plus two, 16.
    EXPECT_EQ(zero->Bufferchunks(), 14);
    EXPECT_LE(zero->RecordCount(), 16);
    EXPECT_EQ(zero->FieldByName("NR").AsInteger(), 41);
}

TEST_F(Paging, LocateSearchesTheDatabase)
{
    auto table = Table("PAGE1000");
    table->Open();
    EXPECT_TRUE(table->Locate("NR", 500, {}));
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 500);
    EXPECT_TRUE(table->ReadSQL().contains("NR >=  :L$O$NR"));
    // The statement began at NR 500, so 499 is not among its rows and has to be fetched by a
    // backward read.
    table->Prior();
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 499);

    EXPECT_TRUE(table->Locate("NAME", "N0700", {}));  // the located column becomes the order
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 700);
    table->Next();
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "N0701");

    // "N0700x" sorts after "N0700" and before "N0701".
    EXPECT_FALSE(table->Locate("NAME", "N0700x", {}));  // between two keys: the next greater one
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "N0701");

    EXPECT_FALSE(table->Locate("NAME", "Z", {}));  // beyond the last key: the last row
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 1000);

    table->Next();
    EXPECT_FALSE(table->Locate("GIBTSNICHT", 1, {}));  // not a field: the first row
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 1);
}

TEST_F(Paging, LocateOnAClosedTableOpensThere)
{
    auto table = Table("PAGE1000");
    // The result is false although the cursor ends on 777, so on a closed table it does not mean
    // that the row is missing.
    EXPECT_FALSE(table->Locate("NR", 777, {}));
    EXPECT_TRUE(table->Active());
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 777);
    EXPECT_EQ(table->openOption(), TsCustomTable::poLocate);
}

TEST_F(Paging, ADescendingOrderColumnReadsDescendingAndLastAscending)
{
    auto table = Table("select * from PAGE1000 order by NR desc");
    table->Open();
    EXPECT_TRUE(table->ReadSQL().contains("order by NR desc"));
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 1000);
    table->MoveBy(25);
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 975);
    table->Last();
    EXPECT_TRUE(table->ReadSQL().contains("order by NR"));
    // The check above would also pass for "order by NR desc"; only both together prove the
    // ascending statement.
    EXPECT_FALSE(table->ReadSQL().contains("desc"));
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 1);
    table->Prior();
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 2);
}

TEST_F(Paging, RefreshReadsTheWindowAgainAndStaysOnTheRow)
{
    auto table = Table("PAGE1000", 10);
    table->Open();
    table->MoveBy(44);
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 45);
    tabledb::Execute(*connection, "update PAGE1000 set NAME = \"neu\" where NR = 45");
    table->Refresh();
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 45);
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "neu");
    table->Next();
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 46);
    // The other tests share this table, so the old name has to be put back.
    tabledb::Execute(*connection, "update PAGE1000 set NAME = \"N0045\" where NR = 45");
}

TEST_F(Paging, AGridShowsThePagedTableWithoutLoadingItWhole)
{
    auto table = Table("PAGE1000", 10);
    DataSource source;
    source.SetDataSet(table.get());
    TableModel grid;
    // Attached before the data source, so that it also watches the model being filled. In Fatal
    // mode an inconsistent model ends the program.
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.SetDataSource(&source);
    table->Open();
    // The table has far more rows than 100 rounds fetch, so the counter ends the loop. Starting
    // from row 1, each round brings one more row, which makes 101 the last one shown.
    for (int i = 0; i < 100 && grid.canFetchMore(QModelIndex()); ++i) {
        grid.fetchMore(QModelIndex());
        QCoreApplication::processEvents();
    }
    EXPECT_LE(grid.rowCount(), 12);
    EXPECT_EQ(grid.data(grid.index(grid.rowCount() - 1, 0)).toString(), "101");
    grid.FetchBefore();
    EXPECT_LE(grid.rowCount(), 12);
    // After FetchBefore the table's cursor stands on the row that the grid shows first.
    EXPECT_EQ(grid.data(grid.index(0, 0)).toString(), table->FieldByName("NR").AsString());
}

}  // namespace
