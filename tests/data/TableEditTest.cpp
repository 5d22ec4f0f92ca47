// Writing TsTable rows back to a real company database: the generated
// statements and what they change, only the changed columns, audit stamps,
// record kinds, the statement hook, rows without key columns and rows
// identified by their database key.

#include "CompanyDb.h"

#include "platform/firebird/Error.h"
#include "platform/system/DateTime.h"

#include <functional>

using namespace ds;

namespace {

// TDateTime values are in days here, so one second is 1/86400. It is the slack given to time
// stamps that are compared with readings of sys::now().
constexpr double kSecond = 1.0 / 86400.0;

// The key of every row, stepping through the table from its first row.
QList<int> Numbers(DataSet& table)
{
    // This moves the table's own cursor and does not put it back. Afterwards the table is at its
    // end, still on its last row, and tests below rely on that: an Edit straight after Numbers
    // changes the last row. Call First or Locate when another row is meant.
    QList<int> numbers;
    for (table.First(); !table.Eof(); table.Next())
        numbers << table.FieldByName("NR").AsInteger();
    return numbers;
}

// The rows of the fixture go straight into the database and are changed through a TsTable. Results
// are then read back with statements of their own, so a change that reached nothing but the
// table's memory shows up as a difference.
class TableEdit : public companydb::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base fixture has to run first, because the inserts below go through the Execute it
        // provides.
        CompanyDbTest::SetUp();
        for (const QVariantList& row : {QVariantList{1, "Schraube", 0.1}, QVariantList{2, "Mutter", 0.05}})
            Execute("insert into ARTIKEL (NR, NAME, PREIS) values (:P0, :P1, :P2)", row);
    }

    // The ARTIKEL table of three columns; every statement it writes lands in `written`.
    std::unique_ptr<TsTable> Artikel(bool onlyModified, const QString& select = "select NR, NAME, PREIS from ARTIKEL")
    {
        // The select, the table name and the option are set before Open, and callers get an open
        // table standing on a row. The select limits the generated statements to its own columns:
        // ARTIKEL also has a BILD column, which never appears in them.
        auto table = std::make_unique<TsTable>();
        table->SetDatabase(connection.get());
        table->SetSQL({select});
        table->SetTablename("ARTIKEL");
        table->SetOnlyModified(onlyModified);
        // The hook gets the statement by reference and sees it before it runs, so a test can
        // replace this recorder with one that changes the text. It captures the fixture, which
        // outlives the tables that the tests hold as locals.
        table->OnPostSql = [this](DataSet&, QString& sql) { written << sql; };
        table->Open();
        return table;
    }
    // Reads the stored name and not the table's copy. With the old number it also shows whether an
    // update hit the intended row or a neighbour.
    QString NameOf(int nr) { return Scalar("select NAME from ARTIKEL where NR = :P0", {nr}).toString(); }

    // Statements in the order the hook saw them. An entry is no proof of a write: with writing
    // switched off the hook is still called and adds an empty string.
    QStringList written;
};

// ModifyStatements gives four texts in a fixed order: [0] the condition that finds a row, [1]
// insert, [2] update, [3] delete. A parameter with the prefix P$W$ carries the value the row had
// before the edit, the plain name carries the new one, so a changed key can still be found.
TEST_F(TableEdit, WritesTheStatementsOfTheArtikelExample)
{
    auto table = Artikel(false);
    EXPECT_EQ(table->ModifyStatements(),
              QStringList({"NR= :P$W$NR", "Insert into ARTIKEL(NR,NAME,PREIS) Values (:NR, :NAME, :PREIS)",
                           "Update ARTIKEL set NR = :NR,NAME = :NAME,PREIS = :PREIS where NR= :P$W$NR",
                           "Delete from ARTIKEL where NR= :P$W$NR"}));

    table->Append();
    table->FieldByName("NR").SetValue(3);
    table->FieldByName("NAME").SetValue("Nagel");
    table->FieldByName("PREIS").SetValue(0.02);
    table->Post();
    // Without the only-modified option the prepared insert is used word for word, which is why the
    // text can be compared with the list itself.
    EXPECT_EQ(written.last(), table->ModifyStatements()[1]);
    EXPECT_EQ(NameOf(3), "Nagel");
    EXPECT_DOUBLE_EQ(Scalar("select PREIS from ARTIKEL where NR = 3").toDouble(), 0.02);

    // After the Post the table stands on the new row 3, so row 2 has to be looked up before it can
    // be edited.
    ASSERT_TRUE(table->Locate("NR", 2, {}));
    table->Edit();
    table->FieldByName("NAME").SetValue("Mutter M6");
    table->Post();
    // NAME alone was changed, yet the full update with its three columns is sent. The unchanged
    // row 1 checked below shows that the condition held the update to row 2.
    EXPECT_EQ(written.last(), table->ModifyStatements()[2]);
    EXPECT_EQ(NameOf(2), "Mutter M6");
    EXPECT_EQ(NameOf(1), "Schraube");

    // The Post left the table on row 2, so this deletes the row just renamed. Count looks at the
    // database and Numbers at the table's memory; both must have lost it.
    table->Delete();
    EXPECT_EQ(Count("select count(*) from ARTIKEL where NR = 2"), 0);
    EXPECT_EQ(Numbers(*table), QList<int>({1, 3}));
}

// With the only-modified option the statement is put together anew for each Post from the columns
// that were set. Such texts separate columns with a comma and a space, while the prepared ones use
// a bare comma, and the comparisons here are exact.
TEST_F(TableEdit, OnlyModifiedWritesTheChangedColumnsAndFindsTheRowByItsOldKey)
{
    auto table = Artikel(true);
    ASSERT_TRUE(table->Locate("NR", 2, {}));
    table->Edit();
    table->FieldByName("PREIS").SetValue(0.07);
    table->Post();
    EXPECT_EQ(written.last(), "Update ARTIKEL set PREIS = :PREIS where NR= :P$W$NR");
    EXPECT_DOUBLE_EQ(Scalar("select PREIS from ARTIKEL where NR = 2").toDouble(), 0.07);
    EXPECT_DOUBLE_EQ(Scalar("select PREIS from ARTIKEL where NR = 1").toDouble(), 0.1);

    // A new key: the row is found by the number it had.
    table->Edit();
    // The two parameters now differ: :NR is 20 and :P$W$NR is still 2, so the row stored as 2
    // becomes 20. Were the condition filled with the new number, it would look for a row 20 that
    // does not exist yet.
    table->FieldByName("NR").SetValue(20);
    table->Post();
    EXPECT_EQ(written.last(), "Update ARTIKEL set NR = :NR where NR= :P$W$NR");
    EXPECT_EQ(Count("select count(*) from ARTIKEL where NR = 2"), 0);
    EXPECT_EQ(NameOf(20), "Mutter");

    // Posted without a change: the full statement.
    table->Edit();
    // No column was set, so a list of changed columns would be empty and the update would have no
    // valid set part. The prepared statement steps in and writes the row back with the values it
    // has.
    table->Post();
    EXPECT_EQ(written.last(), table->ModifyStatements()[2]);
    EXPECT_EQ(NameOf(20), "Mutter");

    // An insert names the columns that were set and leaves the others to the database.
    table->Append();
    table->FieldByName("NR").SetValue(4);
    table->FieldByName("NAME").SetValue("Dübel");
    table->Post();
    EXPECT_EQ(written.last(), "Insert into ARTIKEL(NR, NAME) Values (:NR, :NAME)");
    EXPECT_EQ(NameOf(4), "Dübel");
    // PREIS was left out of the insert and stays null, which arrives as an invalid QVariant.
    // Scalar answers the same for a row that does not exist, so the name check just above is
    // needed to show that row 4 is there.
    EXPECT_FALSE(Scalar("select PREIS from ARTIKEL where NR = 4").isValid());
}

// Switching WriteOption off does not treat the operations alike: Edit is refused with an
// exception, while Append and Delete go on and change the rows in memory, leaving the database as
// it was.
TEST_F(TableEdit, WithoutWriteOptionChangesStayInMemoryAndEditingIsRefused)
{
    auto table = Artikel(true);
    table->SetWriteOption(false);
    try {
        table->Edit();
        FAIL() << "edit without WriteOption";
    } catch (const ds::Error& error) {
        EXPECT_EQ(error.message(), "Kein Ändern möglich");
    }
    // The refusal comes before the state changes, so no Cancel is needed and the Append below
    // starts from browsing.
    EXPECT_EQ(table->State(), DataSetState::Browse);

    table->Append();
    table->FieldByName("NR").SetValue(9);
    table->Post();
    // The hook runs even though there is nothing to send, and gets an empty text. The recorder
    // therefore has an entry; without that call, last() would be asked of an empty list.
    EXPECT_EQ(written.last(), "");
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 9);
    EXPECT_EQ(Count("select count(*) from ARTIKEL where NR = 9"), 0);

    ASSERT_TRUE(table->Locate("NR", 1, {}));
    table->Delete();
    // The deleted row has left the memory and the table has moved to another one, while row 1 is
    // still stored.
    EXPECT_NE(table->FieldByName("NR").AsInteger(), 1);
    EXPECT_EQ(Count("select count(*) from ARTIKEL where NR = 1"), 1);
}

// The operator's name comes from BasisDef and is not fixed when the table is opened: the second
// half changes BedName on the open table, and the next Post stamps the new name.
TEST_F(TableEdit, AuditColumnsAreStampedWhateverTheUserTyped)
{
    BasisDef->SetValue("BedName", "Hans Meier");
    TsTable table;
    table.SetDatabase(connection.get());
    table.SetTablename("KUNDEN");
    table.Open();
    table.Append();
    table.FieldByName("NR").SetValue(100);
    // These values are set in order to be overwritten. With them in place, a stamp that filled
    // nothing but empty columns would fail the test.
    table.FieldByName("AENDBED").SetValue("Fremd");
    table.FieldByName("AENDDATUM").SetValue(sys::encodeDate(2000, 1, 1));
    table.FieldByName("CREATEDATUM").SetValue(sys::encodeDate(2000, 1, 1));
    // The readings before and after the Post enclose the moment of the stamp. One second of slack
    // at both ends allows for a stored time that is coarser than the clock.
    const TDateTime before = sys::now();
    table.Post();
    const TDateTime after = sys::now();
    EXPECT_EQ(Scalar("select AENDBED from KUNDEN where NR = 100").toString(), "Hans Meier");
    EXPECT_EQ(Scalar("select CREATEBED from KUNDEN where NR = 100").toString(), "Hans Meier");
    const double created = Scalar("select CREATEDATUM from KUNDEN where NR = 100").toDouble();
    EXPECT_GE(created, before - kSecond);
    EXPECT_LE(created, after + kSecond);
    // An insert stamps creation and change with the same moment, so the two columns are compared
    // exactly and without slack.
    EXPECT_DOUBLE_EQ(Scalar("select AENDDATUM from KUNDEN where NR = 100").toDouble(), created);

    // An edit stamps the change only; the creation stays.
    BasisDef->SetValue("BedName", "Eva Huber");
    table.Edit();
    table.FieldByName("NAME").SetValue("Neu");
    table.FieldByName("AENDDATUM").SetValue(sys::encodeDate(2000, 1, 1));
    // The creation columns are ordinary columns during an edit: what the user typed is written, as
    // the check for Fremd below shows. The change columns are overwritten here just as they are on
    // an insert.
    table.FieldByName("CREATEBED").SetValue("Fremd");
    table.Post();
    EXPECT_EQ(Scalar("select AENDBED from KUNDEN where NR = 100").toString(), "Eva Huber");
    // Greater or equal, because both posts may fall on the same clock value. The typed date of the
    // year 2000 lies before the creation time, so it would still fail here.
    EXPECT_GE(Scalar("select AENDDATUM from KUNDEN where NR = 100").toDouble(), created);
    EXPECT_EQ(Scalar("select CREATEBED from KUNDEN where NR = 100").toString(), "Fremd");
    EXPECT_DOUBLE_EQ(Scalar("select CREATEDATUM from KUNDEN where NR = 100").toDouble(), created);
}

TEST_F(TableEdit, RecordKindsAreForcedIntoEveryWrittenRow)
{
    // In dialect 1 double quotes enclose text, so \"L\" is a string and not a column name. The row
    // of kind K is the counterpart that must be neither read nor changed.
    Execute("insert into KUNDEN (SATZART, NR, NAME) values (\"L\", 1, \"Lieferant\")");
    Execute("insert into KUNDEN (SATZART, NR, NAME) values (\"K\", 2, \"Kunde\")");
    TsTable table;
    table.SetDatabase(connection.get());
    table.SetTablename("KUNDEN");
    // The record kind does three things: it limits the rows that are read, it joins the condition
    // of the statements, and it sets its column in the rows that are written.
    table.Satzarten().Add("SATZART", "L");
    table.SetSQL({"select SATZART, NR, NAME from KUNDEN"});
    table.Open();
    // SATZART has no P$W$ prefix because its parameter is filled from the record kind and not from
    // the row. In the edit below the field holds K while the stored row is L; the row is found
    // only because the parameter is L.
    EXPECT_EQ(table.ModifyStatements()[0], "NR= :P$W$NR and SATZART= :SATZART");
    ASSERT_EQ(Numbers(table), QList<int>({1}));

    table.Edit();
    table.FieldByName("SATZART").SetValue("K");
    table.FieldByName("NAME").SetValue("Lieferant 2");
    table.Post();
    EXPECT_EQ(Scalar("select SATZART from KUNDEN where NR = 1").toString(), "L");
    EXPECT_EQ(Scalar("select NAME from KUNDEN where NR = 1").toString(), "Lieferant 2");

    // A new row gets its kind also when nobody set it (the column's own default is K).
    table.Append();
    table.FieldByName("NR").SetValue(3);
    table.Post();
    // The two inserts cover both ways to a wrong kind: row 3 leaves the column unset and row 4
    // sets K. Both must be stored as L, hence the count of 2.
    table.Append();
    table.FieldByName("NR").SetValue(4);
    table.FieldByName("SATZART").SetValue("K");
    table.Post();
    EXPECT_EQ(Count("select count(*) from KUNDEN where NR in (3, 4) and SATZART = \"L\""), 2);
    EXPECT_EQ(Scalar("select SATZART from KUNDEN where NR = 2").toString(), "K");
}

TEST_F(TableEdit, AnEmptiedStatementChangesTheMemoryOnly)
{
    auto table = Artikel(true);
    // This assignment takes the place of the recorder, so nothing is added to written in this
    // test. Clearing the text in the hook cancels the write, but not the Post: the row in memory
    // keeps the new name.
    table->OnPostSql = [](DataSet&, QString& sql) { sql.clear(); };
    table->Edit();
    table->FieldByName("NAME").SetValue("nur im Speicher");
    table->Post();
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "nur im Speicher");
    EXPECT_EQ(NameOf(1), "Schraube");
}

// Two kinds of failure are covered: the database refuses the statement, which gives fb::Error, or
// a parameter cannot be filled before it runs, which gives ds::Error. In both the table stays in
// the state it had, so the input can be corrected or cancelled.
TEST_F(TableEdit, AFailedWriteKeepsTheRowInItsStateAndWritesNothing)
{
    auto table = Artikel(true);
    table->Append();
    table->FieldByName("NR").SetValue(1);  // the unique index refuses it
    table->FieldByName("NAME").SetValue("Doppelt");
    EXPECT_THROW(table->Post(), fb::Error);
    EXPECT_EQ(table->State(), DataSetState::Insert);
    EXPECT_EQ(NameOf(1), "Schraube");

    // The row is still being inserted and keeps its other values, so a new number is enough and
    // the name Doppelt goes in with it.
    table->FieldByName("NR").SetValue(5);
    table->Post();
    EXPECT_EQ(NameOf(5), "Doppelt");
    // Three rows and not four: the refused attempt left no second row in memory. The call also
    // leaves the table on row 5, which is the row edited next.
    EXPECT_EQ(Numbers(*table), QList<int>({1, 2, 5}));

    // A parameter that is neither a record kind nor a field.
    table->OnPostSql = [](DataSet&, QString& sql) { sql = "Update ARTIKEL set NAME = :NAME where NR = :NUMMER"; };
    table->Edit();
    table->FieldByName("NAME").SetValue("Falsch");
    try {
        table->Post();
        FAIL() << "unknown parameter";
    } catch (const ds::Error& error) {
        // Just the start of the message with the parameter's name is compared, so text that
        // follows may change without breaking the test.
        EXPECT_TRUE(error.message().startsWith("SQL Param Zuweisung: NUMMER")) << error.message().toStdString();
    }
    EXPECT_EQ(table->State(), DataSetState::Edit);
    EXPECT_EQ(NameOf(5), "Doppelt");
}

// Without a table name the four statements are empty. Append and Delete are then refused while
// writing is on, but Edit is allowed and its change stays in memory.
TEST_F(TableEdit, RefusesInsertAndDeleteWithoutStatements)
{
    TsTable table;
    table.SetDatabase(connection.get());
    table.SetSQL({"select NR, NAME from ARTIKEL"});  // no table name: nothing to write to
    table.Open();
    EXPECT_TRUE(table.ModifyStatements().join("").isEmpty());
    // The unary plus turns the lambdas into plain function pointers. Without it the two would have
    // different types and the braced list would have no common element type to loop over.
    for (auto operation : {+[](TsTable& t) { t.Append(); }, +[](TsTable& t) { t.Delete(); }}) {
        try {
            operation(table);
            FAIL() << "refusal expected";
        } catch (const ds::Error& error) {
            // The loop does not know which operation it is running, so either of the two refusals
            // is accepted here.
            EXPECT_TRUE(error.message() == "Kein Einfügen möglich" || error.message() == "Kein Löschen möglich")
                << error.message().toStdString();
        }
        EXPECT_EQ(table.State(), DataSetState::Browse);
    }
    table.Edit();
    table.FieldByName("NAME").SetValue("nur hier");
    table.Post();
    EXPECT_EQ(Count("select count(*) from ARTIKEL where NAME = \"nur hier\""), 0);

    // With writing switched off the missing statements no longer matter: the same Append and
    // Delete that were refused above now work in memory. The database still holds the two rows of
    // the fixture.
    table.SetWriteOption(false);
    table.Append();
    table.FieldByName("NR").SetValue(3);
    table.Post();
    EXPECT_EQ(table.FieldByName("NR").AsInteger(), 3);
    table.Delete();
    EXPECT_EQ(Count("select count(*) from ARTIKEL"), 2);
}

// With no key columns the condition uses the old values of the columns and must match exactly one
// row. The row a/1 is there once and can be changed; b/2 is there twice, and an update would
// change both, so it is refused.
TEST_F(TableEdit, RowsWithoutKeyColumnsMustBeFoundOnceAndNewOnesMustBeNew)
{
    Execute("CREATE TABLE NOTIZ (TEXT VARCHAR(20), ZAHL INTEGER)");
    for (const QVariantList& row : {QVariantList{"a", 1}, QVariantList{"b", 2}, QVariantList{"b", 2}})
        Execute("insert into NOTIZ values (:P0, :P1)", row);
    TsTable table;
    table.SetDatabase(connection.get());
    table.SetTablename("NOTIZ");
    table.Open();
    EXPECT_EQ(table.ModifyStatements()[0], "TEXT= :P$W$TEXT and ZAHL= :P$W$ZAHL");

    ASSERT_TRUE(table.Locate("TEXT", "a", {}));
    table.Edit();
    table.FieldByName("ZAHL").SetValue(10);
    table.Post();
    // Count simply reads the first column as a number, so here it returns the value of ZAHL and
    // not a number of rows.
    EXPECT_EQ(Count("select ZAHL from NOTIZ where TEXT = \"a\""), 10);

    ASSERT_TRUE(table.Locate("TEXT", "b", {}));
    table.Edit();
    table.FieldByName("ZAHL").SetValue(20);
    try {
        table.Post();
        FAIL() << "a row that is there twice";
    } catch (const ds::Error& error) {
        EXPECT_EQ(error.message(), "Kein Ändern möglich");
    }
    // The refused Post leaves the table editing. Cancel drops the change before the Append below
    // begins.
    table.Cancel();
    EXPECT_EQ(Count("select count(*) from NOTIZ where ZAHL = 2"), 2);

    // The row a/1 became a/10 above, so these values repeat a stored row. Accepting them would
    // create a pair that could no longer be told apart by its values.
    table.Append();
    table.FieldByName("TEXT").SetValue("a");
    table.FieldByName("ZAHL").SetValue(10);
    try {
        table.Post();
        FAIL() << "a twin of an existing row";
    } catch (const ds::Error& error) {
        EXPECT_EQ(error.message(), "Kein Einfügen möglich");
    }
    // The insert is still open and ZAHL is still 10, so changing the text alone makes the row new.
    // The three rows from the start and this one give the 4 checked next.
    table.FieldByName("TEXT").SetValue("c");
    table.Post();
    EXPECT_EQ(Count("select count(*) from NOTIZ"), 4);
}

// When the select delivers RDB$DB_KEY under the name DB_KEY, the condition uses it alone. Key
// columns can then be changed freely, and the key itself is neither shown to the user nor listed
// among the columns to set.
TEST_F(TableEdit, RowsReadWithTheirDatabaseKeyAreWrittenByIt)
{
    auto table = Artikel(true, "select RDB$DB_KEY as DB_KEY, NR, NAME from ARTIKEL");
    EXPECT_EQ(table->ModifyStatements()[0], "RDB$DB_KEY = :DB_KEY");
    EXPECT_FALSE(table->FieldByName("DB_KEY").Visible());

    ASSERT_TRUE(table->Locate("NR", 2, {}));
    table->Edit();
    table->FieldByName("NR").SetValue(22);
    table->FieldByName("NAME").SetValue("Mutter M8");
    table->Post();
    EXPECT_EQ(written.last(), "Update ARTIKEL set NR = :NR, NAME = :NAME where RDB$DB_KEY = :DB_KEY");
    EXPECT_EQ(NameOf(22), "Mutter M8");
    EXPECT_EQ(NameOf(1), "Schraube");

    // A new row learns its key from the insert and can be changed and deleted at once.
    table->Append();
    table->FieldByName("NR").SetValue(7);
    table->FieldByName("NAME").SetValue("Neu");
    table->Post();
    // The field is filled without reading the table again. The Edit and Delete that follow depend
    // on it, since DB_KEY is their whole condition.
    EXPECT_FALSE(table->FieldByName("DB_KEY").AsString().isEmpty());
    table->Edit();
    table->FieldByName("NAME").SetValue("Neu 2");
    table->Post();
    EXPECT_EQ(NameOf(7), "Neu 2");
    table->Delete();
    EXPECT_EQ(Count("select count(*) from ARTIKEL where NR = 7"), 0);

    // A row that is gone meanwhile: nothing is reported as written.
    table->First();
    ASSERT_EQ(table->FieldByName("NR").AsInteger(), 1);
    // The row is deleted past the table, which still holds it in memory. A statement for it then
    // runs without a database error but touches no row, and that has to be reported as ds::Error
    // and not pass as a success.
    Execute("delete from ARTIKEL where NR = 1");
    table->Edit();
    table->FieldByName("NAME").SetValue("weg");
    EXPECT_THROW(table->Post(), ds::Error);
    table->Cancel();
    EXPECT_THROW(table->Delete(), ds::Error);
    // Of the rows 1, 22 and 7, the last was deleted through the table and the first past it, which
    // leaves 22.
    EXPECT_EQ(Count("select count(*) from ARTIKEL"), 1);
}

// Names reach statement text only as plain identifiers, checked when the
// statement is built: a key field or table name that would change what a
// statement does is refused with its message, also when it was changed
// after the table was opened, and nothing is written.
TEST_F(TableEdit, NamesThatAreNotPlainIdentifiersAreRefusedBeforeAnythingIsWritten)
{
    using Step = std::function<void(TsTable&)>;
    auto edit = [](TsTable& t) {
        t.Edit();
        t.FieldByName("NAME").SetValue("x");
    };
    auto post = [](TsTable& t) { t.Post(); };
    auto append = [](TsTable& t) {
        t.Append();
        t.FieldByName("NR").SetValue(9);
        t.FieldByName("NAME").SetValue("x");
    };
    // Placed after Update, this name would give a complete statement setting NAME in all rows,
    // with the real set part and condition cut off as a comment. It starts with a valid table
    // name, so looking at the beginning alone would not be enough.
    auto badTable = [](TsTable& t) { t.SetTablename("ARTIKEL set NAME = 'x' --"); };
    // A case is a sequence of optional steps around one change. The place of the renaming matters:
    // before the change it is met by an ordinary edit, between change and write it tests that the
    // name is checked when the statement is built and not just when the edit starts.
    struct Case {
        const char* what;
        const char* keyFields;  // before opening
        Step before;            // after opening, before the change is made
        Step change;
        Step after;  // between the change and the write
        Step write;
        // An empty text stands for tableRefused, the message that the cases with a renamed table
        // share.
        const char* message;
    };
    const QString tableRefused = "Ungültiger Tabellenname: ARTIKEL set NAME = 'x' --";
    const Case cases[] = {
        {"key fields, delete",
         "1=1 --",
         {},
         {},
         {},
         [](TsTable& t) { t.Delete(); },
         "Ungültiges Schlüsselfeld: 1=1 --"},
        {"key fields, update", "1=1 --", {}, edit, {}, post, "Ungültiges Schlüsselfeld: 1=1 --"},
        {"table renamed, then edited", "NR", badTable, edit, {}, post, ""},
        {"table renamed while editing", "NR", {}, edit, badTable, post, ""},
        {"table renamed while inserting", "NR", {}, append, badTable, post, ""},
        {"table renamed, then deleted", "NR", badTable, {}, {}, [](TsTable& t) { t.Delete(); }, ""},
        {"table renamed, lookup", "NR", badTable, {}, {}, [](TsTable& t) { t.Lookup("NR", 2, "NAME"); }, ""},
        {"lookup key field",
         "NR",
         {},
         {},
         {},
         [](TsTable& t) { t.Lookup("NR = 1 or NR", 2, "psfindkey"); },
         "Ungültiges Schlüsselfeld: NR = 1 or NR"},
        {"lookup result field",
         "NR",
         {},
         {},
         {},
         [](TsTable& t) { t.Lookup("NR", 2, "NAME from ARTIKEL --"); },
         "Ungültiger Spaltenname: NAME from ARTIKEL --"},
        {"default field",
         "NR",
         {},
         {},
         [](TsTable& t) { t.SetDefaultfields({"NAME)Values(1);--=x"}); },
         [](TsTable& t) {
             // DrawNumber takes the number by reference and can write to it, so it needs a
             // variable.
             QString number = "5";
             t.DrawNumber("NR", number);
         },
         "Ungültiger Spaltenname: NAME)Values(1);--"},
        {"match-code field",
         "NR",
         {},
         {},
         {},
         [](TsTable& t) { t.SetMatchcode("NAME) or (NR > 0", "Mutter"); },
         "Ungültiges Matchcode-Feld: NAME) or (NR > 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table for each case, because the steps leave a changed name, default fields or an
        // open edit behind.
        auto table = std::make_unique<TsTable>();
        table->SetDatabase(connection.get());
        table->SetSQL({"select NR, NAME from ARTIKEL order by NR"});
        table->SetTablename("ARTIKEL");
        table->SetKeyFields(c.keyFields);
        // With messages off DrawNumber goes ahead without putting a question, so the case reaches
        // the point where the field name is checked.
        table->SetShowMessages(false);
        table->Open();
        QString message;
        try {
            // Steps that a case leaves empty are skipped. The first one that throws ends the
            // sequence, so the message may come from the change as well as from the write; where
            // it comes from is not tested.
            for (const Step& step : {c.before, c.change, c.after, c.write})
                if (step)
                    step(*table);
        } catch (const ds::Error& error) {
            message = QString::fromUtf8(error.what());
        }
        EXPECT_EQ(message.toStdString(), (c.message[0] ? QString(c.message) : tableRefused).toStdString());
        if (table->State() != ds::DataSetState::Browse)
            table->Cancel();
        // The two counts belong together: the first would show an added or deleted row, the second
        // an overwritten name.
        EXPECT_EQ(Count("select count(*) from ARTIKEL"), 2);
        EXPECT_EQ(Count("select count(*) from ARTIKEL where NAME in (\"Schraube\", \"Mutter\")"), 2);
    }
}

}  // namespace
