// The read-only table over a column store: walking, bookmarks, searching,
// master and detail, and refusing changes.

#include "platform/dataset/ColumnTable.h"
#include "TestTables.h"
#include "platform/dataset/CsvTable.h"
#include "platform/dataset/DataSource.h"

#include <gtest/gtest.h>

namespace {

using namespace ds;
using dstest::Numbers;

// Builds small column tables from CSV text and checks how they move, search, refuse changes and
// follow a master. Csv returns a table that is already open, so the tests can read it at once. In
// the master and detail tests a DataSource links two such tables, and moving the master or
// exchanging the source's table changes which detail rows are visible. Record numbers and
// bookmarks are then checked against those visible rows.
std::unique_ptr<ColumnTable> Csv(const QByteArray& text)
{
    auto table = std::make_unique<ColumnTable>();
    table->setObjectName("T");
    readCsvTable(*table, text);
    return table;
}

TEST(ColumnTable, WalksJumpsAndSearchesItsRows)
{
    // The empty ORT in row 3 is read as null, which the search for a null below depends on.
    auto table = Csv("NR:I,NAME,ORT\n1,Meier,Lahr\n2,Huber,Kehl\n3,Abele,\n4,meier,Lahr\n");
    EXPECT_EQ(Numbers(*table), QList<int>({1, 2, 3, 4}));
    EXPECT_EQ(table->RecordCount(), 4);
    table->Last();
    EXPECT_EQ(table->RecNo(), 4);
    EXPECT_EQ(table->MoveBy(-2), -2);
    EXPECT_EQ(table->FieldByName("NAME").AsString(), QStringLiteral("Huber"));
    const Bookmark huber = table->GetBookmark();
    table->SetRecNo(4);
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 4);
    table->GotoBookmark(huber);
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 2);
    EXPECT_TRUE(table->BookmarkValid(huber));
    EXPECT_FALSE(table->BookmarkValid(99));

    // The search finds row 1 although row 2 is current, so it does not start at the current
    // record.
    EXPECT_TRUE(table->Locate("NAME", "MEIER", LocateOption::CaseInsensitive));
    EXPECT_EQ(table->RecNo(), 1);
    // Without CaseInsensitive, Meier in row 1 no longer matches, which leaves row 4.
    EXPECT_TRUE(table->Locate("NAME;ORT", QVariantList{"meier", "Lahr"}, {}));
    EXPECT_EQ(table->RecNo(), 4);
    EXPECT_TRUE(table->Locate("ORT", QVariant(), {}));  // the null
    EXPECT_EQ(table->RecNo(), 3);
    EXPECT_TRUE(table->Locate("NR", "2", {}));  // converted to the field's type
    // A value that cannot be converted counts as not found instead of throwing, and the table
    // stays on row 2. An unknown field name does throw.
    EXPECT_FALSE(table->Locate("NR", "zwei", {}));
    EXPECT_EQ(table->RecNo(), 2);
    EXPECT_EQ(table->Lookup("NR", 3, "NAME"), QVariant(QStringLiteral("Abele")));
    EXPECT_EQ(table->Lookup("NR", 4, "NAME;ORT"), QVariant(QVariantList{"meier", "Lahr"}));
    EXPECT_THROW(table->Locate("GIBTSNICHT", 1, {}), Error);

    EXPECT_EQ(table->HeldRowCount(), 4);
    // Held rows and columns count from 0, unlike RecNo, so (2, 1) is the NAME of the third record.
    EXPECT_EQ(table->HeldValue(2, 1), QVariant(QStringLiteral("Abele")));
    EXPECT_FALSE(table->HeldValue(2, 2).isValid());
}

TEST(ColumnTable, RefusesChanges)
{
    auto table = Csv("NR:I\n1\n");
    EXPECT_THROW(table->Edit(), Error);
    EXPECT_THROW(table->Append(), Error);
    EXPECT_THROW(table->Delete(), Error);
    EXPECT_EQ(Numbers(*table), QList<int>({1}));
    EXPECT_EQ(table->State(), DataSetState::Browse);
    EXPECT_THROW(table->SetRows(nullptr), Error);  // only while closed
}

TEST(ColumnTable, TheDetailFollowsTheMasterRecordInItsNaturalOrder)
{
    auto master = Csv("NR:I,NAME\n2,Huber\n1,Meier\n3,Abele\n");
    auto detail = Csv("POS:I,KUNDE:I\n1,1\n2,2\n3,1\n4,2\n5,1\n6,\n");
    DataSource masterSource;
    masterSource.SetDataSet(master.get());
    detail->SetMasterSource(&masterSource);
    detail->SetDetailFields("KUNDE");
    detail->SetMasterFields("NR");
    EXPECT_EQ(Numbers(*detail, "POS"), QList<int>({2, 4}));
    master->Next();
    // RecNo counts only the rows shown for this master.
    EXPECT_EQ(detail->RecNo(), 1);
    EXPECT_EQ(detail->FieldByName("POS").AsInteger(), 1);
    EXPECT_EQ(Numbers(*detail, "POS"), QList<int>({1, 3, 5}));
    // Numbers has walked to the end, so the current row is the last one shown, POS 5.
    const Bookmark five = detail->GetBookmark();
    master->Next();
    EXPECT_TRUE(detail->IsEmpty());
    EXPECT_FALSE(detail->BookmarkValid(five));  // not shown for this master
    master->Prior();
    detail->GotoBookmark(five);
    // Back on master 1 the bookmark works again. POS 5 is the fifth row held but the third of the
    // visible rows 1, 3 and 5.
    EXPECT_EQ(detail->RecNo(), 3);

    // A master value of another type is converted to the detail field's.
    auto texts = Csv("NR\n1\n");
    masterSource.SetDataSet(texts.get());
    EXPECT_EQ(Numbers(*detail, "POS"), QList<int>({1, 3, 5}));

    masterSource.SetDataSet(nullptr);
    // Without a master all rows show, including POS 6, whose null KUNDE matched none of the
    // masters.
    EXPECT_EQ(Numbers(*detail, "POS"), QList<int>({1, 2, 3, 4, 5, 6}));
}

TEST(ColumnTable, MatchesMastersOnSeveralFieldsAndTexts)
{
    auto master = Csv("JAHR:I,NR\n2024,A\n2025,Ä\n");
    auto detail = Csv("J:I,N,POS:I\n2025,Ä,1\n2024,A,2\n2025,A,3\n2025,Ä,4\n");
    DataSource masterSource;
    masterSource.SetDataSet(master.get());
    detail->SetMasterSource(&masterSource);
    // The two lists pair up by position, J with JAHR and N with NR, and all pairs must match. POS
    // 3 shares only the year 2025 with the second master and stays hidden.
    detail->SetDetailFields("J;N");
    detail->SetMasterFields("JAHR;NR");
    EXPECT_EQ(Numbers(*detail, "POS"), QList<int>({2}));
    master->Next();
    EXPECT_EQ(Numbers(*detail, "POS"), QList<int>({1, 4}));
}

TEST(ColumnTableMasterDetail, ADetailCannotBeItsOwnMaster)
{
    auto table = Csv("NR:I\n1\n");
    DataSource source;
    // The source must already hold the table, since that is how SetMasterSource can notice the
    // circle.
    source.SetDataSet(table.get());
    EXPECT_THROW(table->SetMasterSource(&source), Error);
}

}  // namespace
