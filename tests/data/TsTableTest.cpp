// TsTable against a real embedded Firebird database: statements, the
// primary order, conditions, record kinds, master and detail, field types,
// errors and the safety of values in statement texts.

#include "TableDb.h"

#include "data/sBasis.h"
#include "platform/dataset/DataSource.h"

#include <gtest/gtest.h>

using namespace ds;
using tabledb::TableDbTest;

namespace {

// Walks the table's own cursor and leaves it at the end. A test that needs a certain row
// afterwards has to position the table again. The order of the result is the reading order.
QList<int> Numbers(DataSet& table, const QString& field = QStringLiteral("NR"))
{
    QList<int> numbers;
    for (table.First(); !table.Eof(); table.Next())
        numbers << table.FieldByName(field).AsInteger();
    return numbers;
}

using TsTableStatements = TableDbTest;

TEST_F(TsTableStatements, BuildsTheStatementFromTableNameAndKeyFields)
{
    TsTable table;
    table.SetDatabase(connection.get());
    table.SetTablename("ARTIKEL");
    table.SetKeyFields("NR;POS");
    table.Open();
    EXPECT_EQ(table.BaseSQL(), "Select * from ARTIKEL order by NR,POS");
    // The rows are 1/1, 1/2 and 2/1 in NR/POS. Sorting by POS alone would give 1, 1, 2, so this
    // result shows that NR leads.
    EXPECT_EQ(Numbers(table, "POS"), QList<int>({1, 2, 1}));
    // Has to stop the test on failure, because the next line reads the second element.
    ASSERT_EQ(table.OrderFields().size(), 2);
    EXPECT_EQ(table.OrderFields()[1].name, "POS");
}

// Several columns are compared as one key: a row follows if its first column is greater, or if
// that one is equal and the next is greater. After "Huber", 4 come "Huber", 5 and each row with a
// greater name, but not "Huber", 3.
TEST_F(TsTableStatements, MakesThePagingConditionsWithTheirExactBlanks)
{
    TsTable table;
    table.SetDatabase(connection.get());
    table.SetTablename("KUNDEN");
    table.SetKeyFields("NAME;NR");
    table.Open();
    // NAME may hold NULL, which sorts first: reading backward takes its NULL rows last.
    EXPECT_EQ(table.ConditionText("NEXTRECORD"), "(NAME >  :P$O$NAME) or (NR >  :P$O$NR and NAME =  :P$O$NAME)");
    // A comparison with NULL is never true in SQL, so without the "is null" part reading backward
    // would stop before the NULL rows. Reading forward needs no such part, since those rows
    // already lie behind.
    EXPECT_EQ(table.ConditionText("PRIORRECORD"),
              "((NAME <  :P$O$NAME or NAME is null)) or (NR <  :P$O$NR and NAME =  :P$O$NAME)");
    // At or after a key of two columns: the first one compares strictly.
    EXPECT_EQ(table.ConditionText("LOCATERECORD"), "(NAME >  :L$O$NAME) or (NR >=  :L$O$NR and NAME =  :L$O$NAME)");
    // Opening prepares the text but leaves it off: the first reading starts at the beginning and
    // has no row to compare with.
    EXPECT_FALSE(table.ConditionOn("NEXTRECORD"));

    // Descending swaps the operator for that column alone: the next row has a smaller NAME or the
    // same NAME and a greater NR. The NULL rows now come last, so the "is null" part moves to
    // NEXTRECORD.
    table.BuildConditions("NAME DESC, NR");
    ASSERT_EQ(table.OrderFields().size(), 2);
    EXPECT_TRUE(table.OrderFields()[0].descending);
    EXPECT_FALSE(table.OrderFields()[1].descending);
    EXPECT_EQ(table.ConditionText("NEXTRECORD"),
              "((NAME <  :P$O$NAME or NAME is null)) or (NR >  :P$O$NR and NAME =  :P$O$NAME)");

    table.BuildConditions("NAME, UPPER(ORT)");  // not a field: no paging
    // One term that is no field drops the whole order, NAME included, because a part of the key
    // could not tell where the next rows begin.
    EXPECT_TRUE(table.OrderFields().isEmpty());
    EXPECT_TRUE(table.ConditionText("NEXTRECORD").isEmpty());
}

TEST_F(TsTableStatements, UniDirectionalMakesNoPagingConditions)
{
    TsTable table;
    table.SetDatabase(connection.get());
    table.SetTablename("KUNDEN");
    table.SetUniDirectional(true);
    table.Open();
    EXPECT_TRUE(table.OrderFields().isEmpty());
    EXPECT_TRUE(table.ConditionText("NEXTRECORD").isEmpty());
    // Without conditions the rows still arrive, since going forward just continues the statement
    // that was opened.
    EXPECT_EQ(Numbers(table), QList<int>({1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(TsTableStatements, FindsTheUniqueAscendingIndexWhoseNameSortsFirst)
{
    TsTable table;
    table.SetDatabase(connection.get());
    table.SetTablename("idxtest");
    table.Open();
    // Open fills in the key fields when none were given. The index is found although the name is
    // written in small letters, and the statement keeps the name as it was set.
    EXPECT_EQ(table.KeyFields(), "A;B");
    EXPECT_EQ(table.BaseSQL(), "Select * from idxtest order by A,B");

    TsTable descending;
    descending.SetDatabase(connection.get());
    descending.SetTablename("DESCONLY");
    descending.SetKeyFields("");
    descending.Open();
    // Where no suitable index is found, the key stays empty. Then there is no ORDER BY, no order
    // fields and no paging condition.
    EXPECT_EQ(descending.KeyFields(), "");
    EXPECT_EQ(descending.BaseSQL(), "Select * from DESCONLY");
    EXPECT_TRUE(descending.OrderFields().isEmpty());
    EXPECT_TRUE(descending.ConditionText("NEXTRECORD").isEmpty());
}

TEST_F(TsTableStatements, BuildsTheModificationStatements)
{
    TsTable table;
    table.SetDatabase(connection.get());
    table.SetSQL({"select NR, NAME, PREIS from ARTIKEL"});
    table.SetTablename("ARTIKEL");
    table.SetKeyFields("NR");
    table.Open();
    // In this order: the key test, insert, update and delete. The key test has a parameter name of
    // its own because NR also stands among the new values: setting NR to 9 in row 1 needs 9 in :NR
    // and 1 in :P$W$NR. POS is missing since the statement does not select it.
    EXPECT_EQ(table.ModifyStatements(),
              QStringList({"NR= :P$W$NR", "Insert into ARTIKEL(NR,NAME,PREIS) Values (:NR, :NAME, :PREIS)",
                           "Update ARTIKEL set NR = :NR,NAME = :NAME,PREIS = :PREIS where NR= :P$W$NR",
                           "Delete from ARTIKEL where NR= :P$W$NR"}));
}

TEST_F(TsTableStatements, ReportsMissingConnectionAndStatement)
{
    // The default connection is shared by the whole program, so it is kept here and put back at
    // the end.
    fb::Connection* before = BasisDef->DefaultDatabase;
    BasisDef->DefaultDatabase = nullptr;
    TsTable table;
    table.SetTablename("KUNDEN");
    try {
        table.Open();
        FAIL() << "opened without a connection";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Database nicht angeschlossen");
    }
    // A failed Open leaves the table closed.
    EXPECT_FALSE(table.Active());

    BasisDef->DefaultDatabase = connection.get();
    TsTable empty;  // takes the environment's connection
    try {
        empty.Open();
        FAIL() << "opened without a statement";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Kein SQL-Statement vorhanden");
    }
    EXPECT_EQ(empty.Database(), connection.get());
    BasisDef->DefaultDatabase = before;
}

TEST_F(TsTableStatements, KeepsPropertiesAndTheirDefaults)
{
    TsTable table;
    EXPECT_EQ(table.property("Version").toString(), "1.10");
    // Writing the version has no effect, as the next check shows.
    table.setProperty("Version", "2.0");
    EXPECT_EQ(table.property("Version").toString(), "1.10");
    EXPECT_EQ(table.property("Bufferchunks").toInt(), 20);
    EXPECT_EQ(table.property("FetchMaxRecords").toInt(), 20);
    EXPECT_TRUE(table.property("WriteOption").toBool());
    EXPECT_TRUE(table.property("Locking").toBool());
    EXPECT_FALSE(table.property("UniDirectional").toBool());
    EXPECT_EQ(table.openOption(), TsCustomTable::poFirst);
    EXPECT_TRUE(table.setProperty("Tablename", "KUNDEN"));
    EXPECT_EQ(table.Tablename(), "KUNDEN");

    // The lines of the list form one text. VON occurs twice, in different lines, but becomes one
    // parameter; the names come in the order of their first appearance.
    table.SetSQL({"select * from KUNDEN where NR > :VON and NR < :BIS", "and ORT = :VON"});
    EXPECT_EQ(table.Params().Names(), QStringList({"VON", "BIS"}));
}

TEST_F(TsTableStatements, ListsFieldNamesOfAClosedTableAndChecksKeyFields)
{
    TsTable table;
    table.SetDatabase(connection.get());
    table.SetTablename("ARTIKEL");
    QStringList names;
    table.GetFieldNames(names);
    EXPECT_EQ(names, QStringList({"NR", "POS", "NAME", "PREIS"}));
    // Reading the names must not leave the table open.
    EXPECT_FALSE(table.Active());
    EXPECT_TRUE(table.KeyFieldsExist("GIBTSNICHT"));  // closed: anything goes
    table.Open();
    EXPECT_TRUE(table.KeyFieldsExist("NR;NAME"));
    // One unknown name is enough to make the answer false.
    EXPECT_FALSE(table.KeyFieldsExist("NR;GIBTSNICHT"));
}

TEST_F(TsTableStatements, ExecSQLRunsTheTextOnceWithItsParams)
{
    TsTable command;
    command.SetDatabase(connection.get());
    command.SetSQL({"update ARTIKEL set NAME = :NAME where NR = :NR and POS = 2"});
    // The parameters exist as soon as the text is set, so they can be filled without opening
    // anything.
    command.Params().ParamByName("NAME").value = "Schraube M5";
    command.Params().ParamByName("NR").value = 1;
    command.ExecSQL();
    EXPECT_EQ(Scalar("select NAME from ARTIKEL where NR = 1 and POS = 2").toString(), "Schraube M5");
}

TEST_F(TsTableStatements, OpensOnTheLastRowOrHidesTheDbKey)
{
    TsTable table;
    table.SetDatabase(connection.get());
    table.SetSQL({"select RDB$DB_KEY as DB_KEY, NR, NAME from KUNDEN order by NR"});
    // Has to be set before Open, which reads it to choose the starting row.
    table.SetOpenOption(TsCustomTable::poLast);
    table.Open();
    EXPECT_EQ(table.FieldByName("NR").AsInteger(), 7);
    // Opening on the last row sets Eof at once, without a further Next. A loop that runs until Eof
    // would therefore do nothing here.
    EXPECT_TRUE(table.Eof());
    // The field is hidden, not left out: it can still be found by name.
    EXPECT_FALSE(table.FieldByName("DB_KEY").Visible());
}

// ---- conditions -------------------------------------------------------------------------

using TsTableConditions = TableDbTest;

TEST_F(TsTableConditions, RecordKindsNarrowTheRows)
{
    TsTable table;
    table.SetDatabase(connection.get());
    table.SetTablename("KUNDEN");
    // Adds the condition and its parameter in one go. The value "L" goes in as a parameter and
    // does not appear in the statement text.
    table.Satzarten().Add("SATZART", "L");
    table.Open();
    EXPECT_EQ(table.ConditionText("SATZARTEN"), "SATZART = :SATZART");
    EXPECT_EQ(Numbers(table), QList<int>({3, 6}));
    EXPECT_TRUE(table.ReadSQL().contains("(SATZART = :SATZART)"));
}

TEST_F(TsTableConditions, FilterAndMatchCodeSwitchOnAndOff)
{
    TsTable table;
    table.SetDatabase(connection.get());
    table.SetTablename("KUNDEN");
    table.SetFilterText("ORT = \"Lahr\"");  // set before opening: it stays
    table.Open();
    // The filter text alone narrows nothing until Filtered is switched on.
    EXPECT_EQ(Numbers(table), QList<int>({1, 2, 3, 4, 5, 6, 7}));
    table.SetFiltered(true);
    EXPECT_EQ(Numbers(table), QList<int>({1, 5, 6}));
    int refreshes = 0;
    table.AfterRefresh = [&refreshes](DataSet&) { ++refreshes; };
    table.SetFilterText("ORT = \"Lahr\"");
    EXPECT_EQ(refreshes, 0);  // the same text again reads nothing
    table.SetFiltered(false);
    EXPECT_EQ(Numbers(table).size(), 7);

    table.SetMatchcode("SUU_NAME;ORT", "Mei-Lan");
    // The value is split at "-" and its parts go to the fields in turn. The prefix of the first
    // field asks for "Starting with" in capitals, so "Mei" becomes "MEI"; ORT has no prefix and is
    // compared as it stands.
    EXPECT_EQ(table.ConditionText("MATCHCODE"), "(Upper (NAME) Starting with \"MEI\") and (ORT = \"Lan\")");
    EXPECT_EQ(Numbers(table), QList<int>({3, 4}));
    table.SetFiltered(true);  // both at once
    // The conditions are joined with "and": ORT cannot be both "Lahr" and "Lan", so no row is
    // left.
    EXPECT_TRUE(Numbers(table).isEmpty());
    table.SetFiltered(false);
    table.SetMatchcode("", "");
    EXPECT_EQ(Numbers(table).size(), 7);
}

TEST_F(TsTableConditions, NarrowsAStatementWhoseOwnConditionHasAnOr)
{
    TsTable table;
    table.SetDatabase(connection.get());
    table.SetSQL({"select * from KUNDEN where ORT = \"Lahr\" or ORT = \"Kehl\" order by NR"});
    table.Satzarten().Add("SATZART", "K");
    table.Open();
    // AND binds tighter than OR. If the statement's own condition were not put in brackets, the
    // record kind would apply to "Kehl" alone, and row 6, from Lahr but of kind "L", would come
    // through as well.
    EXPECT_EQ(Numbers(table), QList<int>({1, 2, 5}));
}

struct MatchcodeCase {
    const char* name;
    const char* fields;
    const char* value;
    const char* expected;
};

// Needs no database: the table has no connection, and just the text it builds is compared.
class BuildMatchcode : public ::testing::TestWithParam<MatchcodeCase> {};

TEST_P(BuildMatchcode, WritesTheTestOfEveryField)
{
    TsTable table;
    EXPECT_EQ(
        table.BuildMatchcode(GetParam().fields, GetParam().value, QLatin1Char('-'), QLatin1Char(';')).toStdString(),
        GetParam().expected);
}

// The less obvious rules: surplus parts are joined with "|" into the last field; "%" leads to
// "like" even where the prefix would ask for "Starting with"; text after "=" in the field list
// stands in for an empty part; alternatives get a bracket of their own, so that their "or" stays
// within the field. The names become test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildMatchcode,
    ::testing::Values(
        MatchcodeCase{"Example", "SUU_NAME;ORT", "Mei-Lan", "(Upper (NAME) Starting with \"MEI\") and (ORT = \"Lan\")"},
        MatchcodeCase{"MorePartsThanFields", "NAME", "A-B", "(NAME = \"A|B\")"},
        MatchcodeCase{"PercentMeansLike", "SXX_NAME", "%eier", "(NAME like \"%eier\")"},
        MatchcodeCase{"Alternatives", "NAME", "Meier;Huber", "((NAME = \"Meier\") or (NAME = \"Huber\"))"},
        MatchcodeCase{"ContainingKeepsCase", "CUU_NAME", "eie", "(NAME Containing \"eie\")"},
        MatchcodeCase{"LowerColumnLowersTheValue", "L_L_NAME", "MEI%", "(Lower (NAME) like \"mei%\")"},
        MatchcodeCase{"DefaultWhenThePartIsEmpty", "NAME;ORT=Lahr", "Meier", "(NAME = \"Meier\") and (ORT = \"Lahr\")"},
        MatchcodeCase{"EmptyPartAddsNothing", "NAME;ORT", "-Lahr", "(ORT = \"Lahr\")"},
        MatchcodeCase{"QuotesAreDoubled", "NAME", "O\"Neil", "(NAME = \"O\"\"Neil\")"},
        MatchcodeCase{"NoValueNoTest", "NAME", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TsTableConditions, ValuesWithQuotesAndSqlWordsSelectOnlyTheirLiteralMeaning)
{
    TsTable table;
    table.SetDatabase(connection.get());
    table.SetTablename("KUNDEN");
    table.Open();
    // Holds a quote, clause words and something that looks like a parameter. Row 6 is found only
    // if none of them is read as SQL.
    const QString odd = "O\"Neil order by where :X";
    table.SetMatchcode("NAME", odd);
    EXPECT_EQ(Numbers(table), QList<int>({6}));
    // If the quote were not doubled, this would end the string early and add a second condition
    // that is true for nearly every row.
    table.SetMatchcode("NAME", "x\" or NAME <> \"");
    EXPECT_TRUE(Numbers(table).isEmpty());
    // Clears the match code before the filter is tried. Both apply at once, and the old one would
    // leave the filter no rows.
    table.SetMatchcode("NAME", "");

    // A filter is SQL text, so the caller doubles the quotes; SetMatchcode takes a plain value and
    // doubles them itself.
    table.SetFilterText("NAME = \"O\"\"Neil order by where :X\"");
    table.SetFiltered(true);
    EXPECT_EQ(Numbers(table), QList<int>({6}));
    table.SetFilterText("NAME = \"x\"\" or NAME <> \"\"\"");
    EXPECT_TRUE(Numbers(table).isEmpty());

    // The catalogue query binds the name: a name full of SQL finds no index and does no harm.
    EXPECT_EQ(table.FindPrimaryIndex("KUNDEN\" or \"1\"=\"1"), QString());
}

TEST_F(TsTableConditions, RefusesTableAndKeyNamesThatAreNoNames)
{
    // A clause after the table name, a second entry that is more than a name, and a sort
    // direction. BuildConditions accepts "DESC", the key fields do not. The setters take all of
    // these; the error comes from Open.
    for (auto [tablename, keyFields] : QList<std::pair<QString, QString>>{
             {"KUNDEN where 1=1", ""}, {"KUNDEN", "NR; drop table KUNDEN"}, {"KUNDEN", "NR desc, NAME"}}) {
        TsTable table;
        table.SetDatabase(connection.get());
        table.SetTablename(tablename);
        table.SetKeyFields(keyFields);
        EXPECT_THROW(table.Open(), Error) << tablename.toStdString() << " / " << keyFields.toStdString();
    }
}

// ---- master and detail -----------------------------------------------------------------------

TEST_F(TsTableConditions, TheDetailReadsItsRowsAgainWhenTheMasterMoves)
{
    TsTable master;
    master.SetDatabase(connection.get());
    master.SetTablename("KUNDEN");
    master.Open();
    DataSource masterSource;
    masterSource.SetDataSet(&master);

    TsTable detail;
    detail.SetDatabase(connection.get());
    detail.SetTablename("BELEG");
    // The 0 is a placeholder that is overwritten with the master's NR when the detail opens, which
    // is why the first reading already gives the rows of customer 1.
    detail.Satzarten().Add("KUNDENNR", 0);
    detail.SetDetailfields("KUNDENNR");
    detail.SetMasterFields("NR");
    detail.SetMasterSource(&masterSource);
    detail.Open();
    EXPECT_EQ(Numbers(detail, "BELEGNR"), QList<int>({100, 101}));
    master.Next();
    // A move of the master puts the detail on its first row, although Numbers had left it at the
    // end.
    EXPECT_EQ(detail.RecNo(), 1);
    EXPECT_EQ(Numbers(detail, "BELEGNR"), QList<int>({102}));
    master.Next();
    EXPECT_TRUE(detail.IsEmpty());
    master.Close();  // a master going away changes nothing
    // The value of the third customer stays in the parameter after the master has closed.
    EXPECT_EQ(detail.Satzarten().ParamByName("KUNDENNR").value.toInt(), 3);
}

TEST_F(TsTableConditions, TheDetailFollowsEveryPairOfMasterAndDetailFields)
{
    MemTable master;
    master.FieldDefs().Add("A", FieldType::Integer);
    master.FieldDefs().Add("B", FieldType::Integer);
    master.Open();
    // The first two rows mirror each other. If the field pairs were mixed up, 1/2 would look for
    // 2/1 and the first two names would change places.
    for (const auto& [a, b] : QList<std::pair<int, int>>{{1, 2}, {2, 1}, {1, 1}}) {
        master.Append();
        master.FieldByName("A").SetValue(a);
        master.FieldByName("B").SetValue(b);
        master.Post();
    }
    // Appending leaves the master on its last row, and the loop below needs the first.
    master.First();
    DataSource masterSource;
    masterSource.SetDataSet(&master);

    TsTable detail;
    detail.SetDatabase(connection.get());
    detail.SetTablename("ARTIKEL");
    detail.Satzarten().Add("NR", 0);
    detail.Satzarten().Add("POS", 0);
    // The blank after the semicolon is allowed. Each detail field needs a record kind of the same
    // name, added above.
    detail.SetDetailfields("NR; POS");
    detail.SetMasterFields("A;B");
    detail.SetMasterSource(&masterSource);
    detail.Open();
    QStringList names;
    // Moves the master alone; each name read shows that the detail has followed by itself.
    for (; !master.Eof(); master.Next())
        names << detail.FieldByName("NAME").AsString();
    EXPECT_EQ(names, QStringList({"Mutter", "Nagel", "Schraube"}));
}

// ---- field types -------------------------------------------------------------------------------

struct TypeExpectation {
    const char* column;
    FieldType type;
    int size;
    int decimals;
};

TEST_F(TsTableStatements, GivesEveryColumnTypeItsField)
{
    TsTable table;
    table.SetDatabase(connection.get());
    table.SetTablename("TYPEN");
    table.Open();
    // The number of decimals decides the field type: numeric columns with one or two decimals
    // become BCD, the one with six becomes Float.
    const TypeExpectation expected[] = {
        {"C", FieldType::String, 5, 0},    {"V", FieldType::String, 10, 0}, {"S", FieldType::SmallInt, 0, 0},
        {"SN", FieldType::BCD, 0, 1},      {"I", FieldType::Integer, 0, 0}, {"N2", FieldType::BCD, 0, 2},
        {"N6", FieldType::Float, 0, 0},    {"D", FieldType::Float, 0, 0},   {"F", FieldType::Float, 0, 0},
        {"TS", FieldType::DateTime, 0, 0}, {"M", FieldType::Memo, 0, 0},    {"B", FieldType::Blob, 8, 0},
    };
    // Catches a column that got no field, or one too many, which the checks by name would not
    // show.
    ASSERT_EQ(table.FieldCount(), int(std::size(expected)));
    for (const TypeExpectation& e : expected) {
        const Field& field = table.FieldByName(e.column);
        EXPECT_EQ(field.DataType(), e.type) << e.column;
        EXPECT_EQ(field.Size(), e.size) << e.column;
        EXPECT_EQ(field.Decimals(), e.decimals) << e.column;
    }
    EXPECT_EQ(table.FieldByName("C").AsString(), "ab");  // fixed-length text without its blanks
    EXPECT_EQ(table.FieldByName("SN").AsFloat(), 12.5);
    EXPECT_EQ(table.FieldByName("N2").AsFloat(), 1234.56);
    // Date and time form one number, with the day before the point and the time as a fraction
    // after it: 0.5 is noon.
    EXPECT_EQ(table.FieldByName("TS").AsDateTime(), sys::encodeDate(2003, 5, 12) + 0.5);
    EXPECT_EQ(table.FieldByName("M").AsString(), "Zeile 1\r\nZeile 2");
    EXPECT_EQ(table.FieldByName("B").AsBytes(), QByteArray("\x01\x02\x03", 3));
}

TEST(TsTableDialect3, GivesTheDialect3TypesTheirFields)
{
    // Declared before the table, so that the connection is still there when the table is
    // destroyed.
    tabledb::Dialect3Db db;
    TsTable table;
    table.SetDatabase(db.connection.get());
    table.SetTablename("TYPEN3");
    table.Open();
    const TypeExpectation expected[] = {
        {"L", FieldType::LargeInt, 0, 0}, {"N18", FieldType::BCD, 0, 2}, {"N18X", FieldType::Float, 0, 0},
        {"TM", FieldType::Time, 0, 0},    {"DA", FieldType::Date, 0, 0},
    };
    ASSERT_EQ(table.FieldCount(), int(std::size(expected)));  // the Boolean column gets no field
    for (const TypeExpectation& e : expected) {
        EXPECT_EQ(table.FieldByName(e.column).DataType(), e.type) << e.column;
        EXPECT_EQ(table.FieldByName(e.column).Decimals(), e.decimals) << e.column;
    }
    // This is 2 to the power of 53 plus 1, which a double cannot hold. On a detour through
    // floating point it would come back as 9007199254740992.
    EXPECT_EQ(table.FieldByName("L").AsLargeInt(), 9007199254740993LL);
    // Three quarters of a day, 18:00, with no day part.
    EXPECT_EQ(table.FieldByName("TM").AsDateTime(), 0.75);
    EXPECT_EQ(table.FieldByName("DA").AsDateTime(), sys::encodeDate(2003, 5, 12));
}

}  // namespace
