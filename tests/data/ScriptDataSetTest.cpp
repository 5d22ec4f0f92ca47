// Report scripts over datasets, through the interpreter's meta-object
// bridge: the same script steps through a memory table and through a
// TsTable over the test database, reads fields, sums a column and locates;
// a script edits a memory table through its field objects.

#include "TableDb.h"

#include "platform/dataset/MemTable.h"
#include "platform/script/Errors.h"
#include "platform/script/Interpreter.h"

#include <functional>
#include <gtest/gtest.h>

using namespace ds;
using tabledb::TableDbTest;

namespace {

// The variables are never set before they are added to, so the script relies on them starting as
// empty or zero. Field names are matched without regard to case, as 'preis' shows. Locate moves to
// the row with NR 2, the third one, and Prior steps back from there to "Mutter". Open must also be
// harmless on a table that is already open, as the memory table is.
const char* const kWalkScript = R"(
var
  Names, Located, Before: String;
  Count, Records, Position: Integer;
  Total: Double;
  StartedAtBof, Found, Closed: Boolean;
begin
  Table.Open;
  Table.First;
  StartedAtBof := Table.Bof;
  while not Table.Eof do
  begin
    Names := Names + Table.FieldByName('NAME').AsString + ';';
    Total := Total + Table.FieldByName('preis').AsFloat;
    Count := Count + 1;
    Table.Next;
  end;
  Records := Table.RecordCount;
  Found := Table.Locate('NR', 2);
  Located := Table.FieldByName('NAME').AsString;
  Position := Table.FieldByName('POS').AsInteger;
  Table.Prior;
  Before := Table.FieldByName('NAME').Value;
  Table.Close;
  Closed := not Table.Active;
end.
)";

// The rows of ARTIKEL in a memory table, open.
std::unique_ptr<DataSet> ArticleMemTable(fb::Connection&)
{
    // The columns are defined before Open, and rows can be added only once the table is open. Each
    // row goes through Append, field values and Post.
    auto table = std::make_unique<MemTable>();
    table->FieldDefs().Add("NR", FieldType::Integer);
    table->FieldDefs().Add("POS", FieldType::Integer);
    table->FieldDefs().Add("NAME", FieldType::String, 20);
    table->FieldDefs().Add("PREIS", FieldType::Float);
    table->Open();
    for (const QVariantList& row :
         {QVariantList{1, 1, "Schraube", 0.1}, QVariantList{1, 2, "Mutter", 0.05}, QVariantList{2, 1, "Nagel", 0.02}}) {
        table->Append();
        for (int i = 0; i < row.size(); ++i)
            table->Fields(i)->SetValue(row[i]);
        table->Post();
    }
    // After the loop the cursor stands on the last row added, so a reader has to call First before
    // walking the table.
    return table;
}

// ARTIKEL read by a TsTable, still closed.
std::unique_ptr<DataSet> ArticleTsTable(fb::Connection& connection)
{
    auto table = std::make_unique<TsTable>();
    table->SetDatabase(&connection);
    table->SetTablename("ARTIKEL");
    // The key names both columns because NR alone is not unique: the value 1 occurs with POS 1 and
    // POS 2.
    table->SetKeyFields("NR;POS");
    return table;
}

using ScriptOverDataSets = TableDbTest;

TEST_F(ScriptOverDataSets, StepsReadsSumsAndLocatesInEveryKindOfTable)
{
    const struct {
        const char* kind;
        // Both factories share one signature so that they fit into the same table of cases, which
        // is why the memory table's factory takes a connection it does not use.
        std::function<std::unique_ptr<DataSet>(fb::Connection&)> make;
    } cases[] = {{"memory table", ArticleMemTable}, {"TsTable", ArticleTsTable}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<DataSet> table = c.make(*connection);
        // The interpreter is given only a plain pointer to the table. Declared after it, the
        // interpreter is destroyed first and never holds a pointer to a deleted table.
        ps::Interpreter script;
        script.addObject("Table", table.get());
        script.compile(kWalkScript);
        script.run();
        auto variable = [&script](const char* name) { return script.variable(name); };
        EXPECT_TRUE(variable("StartedAtBof").toBool());
        EXPECT_EQ(variable("Names").toString(), "Schraube;Mutter;Nagel;");
        EXPECT_EQ(variable("Count").toInt(), 3);
        EXPECT_EQ(variable("Records").toInt(), 3);
        // The sum 0.1 + 0.05 + 0.02 is compared with a tolerance, since these fractions have no
        // exact binary form.
        EXPECT_NEAR(variable("Total").toDouble(), 0.17, 1e-9);
        EXPECT_TRUE(variable("Found").toBool());
        EXPECT_EQ(variable("Located").toString(), "Nagel");
        EXPECT_EQ(variable("Position").toInt(), 1);
        EXPECT_EQ(variable("Before").toString(), "Mutter");
        EXPECT_TRUE(variable("Closed").toBool());
        // Asks the dataset itself, so the Close in the script is shown to have reached the real
        // object and not just the script's view of it.
        EXPECT_FALSE(table->Active());
    }
}

TEST_F(ScriptOverDataSets, EditsThroughFieldObjectsAndMovesByRecordNumber)
{
    std::unique_ptr<DataSet> table = ArticleMemTable(*connection);
    ps::Interpreter script;
    script.addObject("Table", table.get());
    // Record numbers start at 1, so RecNo 2 is "Mutter". The field object kept in the variable
    // reads and writes the current record, which gives "Muttern". The appended row sets only NR
    // and NAME.
    script.compile(R"(
var Name: TObject;
begin
  Table.RecNo := 2;
  Name := Table.FieldByName('NAME');
  Table.Edit;
  Name.AsString := Name.AsString + 'n';
  Table.FieldByName('PREIS').AsFloat := 1.5;
  Table.Post;
  Table.Append;
  Table.FieldByName('NR').AsInteger := 3;
  Table.FieldByName('NAME').Value := 'Dübel';
  Table.Post;
end.
)");
    script.run();
    EXPECT_EQ(table->RecordCount(), 4);
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "Dübel");
    // The cursor is still on the appended row. Its price was never assigned and must be null, not
    // the 1.5 written to the row edited before.
    EXPECT_TRUE(table->FieldByName("PREIS").IsNull());
    table->SetRecNo(2);
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "Muttern");
    EXPECT_EQ(table->FieldByName("PREIS").AsFloat(), 1.5);

    // Errors of the dataset reach the script's caller with the statement's line.
    script.compile("begin\n  Table.FieldByName('NAME').AsString := 'x';\nend.");
    try {
        script.run();
        FAIL() << "no error";
    } catch (const ps::RuntimeError& e) {
        EXPECT_EQ(e.line(), 2);
        EXPECT_TRUE(e.text().contains("Bearbeitungs")) << e.text().toStdString();
    }
    script.compile("begin Table.FieldByName('GIBTSNICHT'); end.");
    // The unknown field name is noticed only when the statement runs; compiling the script raises
    // no error.
    EXPECT_THROW(script.run(), ps::RuntimeError);
}

}  // namespace
