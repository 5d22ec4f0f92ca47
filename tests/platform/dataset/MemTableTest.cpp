#include "TestTables.h"

#include <gtest/gtest.h>

using namespace ds;
using dstest::Numbers;
using dstest::People;

namespace {

std::unique_ptr<MemTable> FivePeople()
{
    return People({{1, "Meier", "Lahr"},
                   {2, "huber", "Kehl"},
                   {3, "Abele", "Lahr"},
                   {4, "Huber", "Achern"},
                   {5, "Meier", "Bühl"}});
}

TEST(MemTableSort, SortsAscendingAndDescendingKeepingEqualRowsInOrder)
{
    auto table = FivePeople();
    table->SortOn("NAME");
    EXPECT_EQ(Numbers(*table), QList<int>({3, 4, 1, 5, 2}));
    table->SortOn("NAME", MemTable::IndexOption::Descending);
    EXPECT_EQ(Numbers(*table), QList<int>({2, 1, 5, 4, 3}));
    table->SortOn("NAME", MemTable::IndexOption::CaseInsensitive);
    EXPECT_EQ(Numbers(*table), QList<int>({3, 2, 4, 1, 5}));
    table->SetIndexName("");
    EXPECT_EQ(Numbers(*table), QList<int>({1, 2, 3, 4, 5}));
}

TEST(MemTableSort, NamedIndexesWithSingleDescendingFields)
{
    auto table = FivePeople();
    table->AddIndex("ORT_NR", "ORT;NR", {}, "NR");
    table->AddIndex("BY_NR", "NR", MemTable::IndexOption::Descending);
    EXPECT_EQ(table->IndexNames(), QStringList({"BY_NR", "ORT_NR"}));
    table->SetIndexName("ORT_NR");
    EXPECT_EQ(Numbers(*table), QList<int>({4, 5, 2, 3, 1}));
    table->SetIndexName("BY_NR");
    EXPECT_EQ(Numbers(*table), QList<int>({5, 4, 3, 2, 1}));
    EXPECT_THROW(table->SetIndexName("NONE"), Error);
}

TEST(MemTableSort, TheCurrentRecordStaysCurrentAndPostedRowsFindTheirPlace)
{
    auto table = FivePeople();
    table->SetRecNo(3);  // Abele
    table->SortOn("NAME");
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 3);
    EXPECT_EQ(table->RecNo(), 1);

    table->Append();
    table->FieldByName("NR").SetValue(6);
    table->FieldByName("NAME").SetValue("Berger");
    table->Post();
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 6);
    EXPECT_EQ(table->RecNo(), 2);

    table->Edit();
    table->FieldByName("NAME").SetValue("Zander");
    table->Post();
    EXPECT_EQ(table->RecNo(), 5);  // "Zander" sorts before "huber"
    EXPECT_EQ(Numbers(*table), QList<int>({3, 4, 1, 5, 6, 2}));
}

// Each row inserted before the one inserted last, far more often than the
// natural order has room between two rows without being numbered anew.
TEST(MemTableSort, RowsInsertedAtOnePlaceKeepTheirNaturalOrderUnderAnIndex)
{
    auto table = People({{1, "Meier", "Lahr"}, {2, "Meier", "Kehl"}});
    table->SortOn("NAME");
    table->Last();
    QList<int> expected = {1};
    for (int nr = 100; nr < 200; ++nr) {
        table->Insert();
        table->FieldByName("NR").SetValue(nr);
        table->FieldByName("NAME").SetValue("Meier");
        table->Post();
        expected << nr;
    }
    std::reverse(expected.begin() + 1, expected.end());
    expected << 2;
    EXPECT_EQ(Numbers(*table), expected);
    table->SetIndexName("");
    EXPECT_EQ(Numbers(*table), expected);
}

TEST(MemTableFilter, TheSwitchShowsOnlyAcceptedRows)
{
    auto table = FivePeople();
    QString wanted = "Lahr";
    table->OnFilterRecord = [&wanted](DataSet& d, bool& accept) { accept = d.FieldByName("ORT").AsString() == wanted; };
    EXPECT_EQ(table->RecordCount(), 5);
    table->SetFiltered(true);
    EXPECT_EQ(Numbers(*table), QList<int>({1, 3}));
    wanted = "Kehl";
    table->Refilter();
    EXPECT_EQ(Numbers(*table), QList<int>({2}));
    table->SetFiltered(false);
    EXPECT_EQ(table->RecordCount(), 5);
}

TEST(MemTableSearch, LocateMovesAndLookupReads)
{
    auto table = FivePeople();
    struct Case {
        const char* fields;
        QVariant values;
        LocateOptions options;
        int found;  // NR of the record found, 0: none
    };
    const Case cases[] = {
        {"NAME", "Huber", {}, 4},
        {"NAME", "HUBER", LocateOption::CaseInsensitive, 2},
        {"NAME", "Hu", LocateOption::PartialKey, 4},
        {"NAME", "Hu", {}, 0},
        {"NAME;ORT", QVariantList{"Meier", "Bühl"}, {}, 5},
        {"NR", "3", {}, 3},
        {"NR", "drei", {}, 0},
        {"NR", "", {}, 0},
        {"NR;NAME", QVariantList{"x", "Huber"}, {}, 0},
        {"ORT", QVariant(), {}, 0},
    };
    for (const Case& c : cases) {
        table->First();
        bool found = table->Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.found != 0) << c.fields << " " << c.values.toString().toStdString();
        EXPECT_EQ(table->FieldByName("NR").AsInteger(), c.found ? c.found : 1);
    }
    table->First();
    EXPECT_EQ(table->Lookup("NR", 4, "NAME"), QVariant("Huber"));
    EXPECT_EQ(table->Lookup("NR", 5, "NAME;ORT"), QVariant(QVariantList{"Meier", "Bühl"}));
    EXPECT_FALSE(table->Lookup("NR", 9, "NAME").isValid());
    EXPECT_EQ(table->RecNo(), 1);
    EXPECT_THROW(table->Locate("GIBTSNICHT", 1, {}), Error);
}

TEST(MemTableMasterDetail, TheDetailFollowsTheMasterRecord)
{
    auto master = People({{1, "Meier", "Lahr"}, {2, "Huber", "Kehl"}, {3, "Abele", "Lahr"}});
    MemTable detail;
    detail.FieldDefs().Add("POS", FieldType::Integer);
    detail.FieldDefs().Add("KUNDE", FieldType::Integer);
    detail.Open();
    for (auto [pos, kunde] : QList<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 1}, {4, 2}, {5, 1}}) {
        detail.Append();
        detail.FieldByName("POS").SetValue(pos);
        detail.FieldByName("KUNDE").SetValue(kunde);
        detail.Post();
    }
    DataSource masterSource;
    masterSource.SetDataSet(master.get());
    detail.SetMasterSource(&masterSource);
    detail.SetDetailFields("KUNDE");
    detail.SetMasterFields("NR");
    EXPECT_EQ(Numbers(detail, "POS"), QList<int>({1, 3, 5}));
    master->Next();
    EXPECT_EQ(detail.RecNo(), 1);
    EXPECT_EQ(Numbers(detail, "POS"), QList<int>({2, 4}));
    master->Next();
    EXPECT_TRUE(detail.IsEmpty());

    // Inserting in the detail does not lose the row to the range before it is posted.
    master->First();
    detail.Append();
    detail.FieldByName("POS").SetValue(6);
    detail.FieldByName("KUNDE").SetValue(1);
    detail.Post();
    EXPECT_EQ(Numbers(detail, "POS"), QList<int>({1, 3, 5, 6}));

    master->Close();
    EXPECT_EQ(detail.RecordCount(), 6);
}

TEST(MemTableMasterDetail, ADetailCannotBeItsOwnMaster)
{
    MemTable table;
    DataSource source;
    source.SetDataSet(&table);
    EXPECT_THROW(table.SetMasterSource(&source), Error);
}

TEST(MemTable, EmptyTableRemovesEveryRowButStaysOpen)
{
    auto table = FivePeople();
    table->EmptyTable();
    EXPECT_TRUE(table->Active());
    EXPECT_TRUE(table->IsEmpty());
    EXPECT_EQ(table->RecordCount(), 0);
}

TEST(MemTableWindow, APagedSubclassShowsEveryRecordWhileHoldingOnlyItsWindow)
{
    dstest::WindowTable table(50, 5);
    table.Open();
    QList<int> forward, backward;
    int mostHeld = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        forward << table.FieldByName("NR").AsInteger();
        mostHeld = std::max(mostHeld, table.RecordCount());
    }
    for (table.Last(); !table.Bof(); table.Prior()) {
        backward.prepend(table.FieldByName("NR").AsInteger());
        mostHeld = std::max(mostHeld, table.RecordCount());
    }
    QList<int> all;
    for (int i = 1; i <= 50; ++i)
        all << i;
    EXPECT_EQ(forward, all);
    EXPECT_EQ(backward, all);
    EXPECT_EQ(mostHeld, 5);
}

}  // namespace
