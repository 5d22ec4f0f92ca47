/*
 * Checks how a MemTable is written to a delimited text and filled from it again. The text starts
 * with a header row of name=code items, and the rows after it hold the values in the header's
 * order. An open table receives the values in its fields of the same name, while a closed one
 * first gets its structure from the header. The tests cover the exact bytes, the round trip,
 * incomplete or surplus items and the conversion to Windows-1252.
 */
#include "data/sTableText.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemTable.h"
#include "platform/system/DateTime.h"
#include "platform/system/FormatSettings.h"

#include <gtest/gtest.h>
#include <ostream>

// Stands in the global namespace, where QVariant lives, so that gtest finds it. Printing the type
// name tells apart values that differ in type but have the same text.
inline void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << (v.isValid() ? v.typeName() : "null") << '(' << v.toString().toStdString() << ')';
}

using namespace ds;

namespace {

// These two characters have the same numbers in Windows-1252, so they become the single bytes A6
// and FF in the byte form.
const QString A6 = QString(QChar(0xA6));
const QString FF = QString(QChar(0xFF)) + "\r\n";

// The item mark follows the last item too: {"a", "b"} gives a¦b¦ÿ and a line break.
QString Line(const QStringList& items)
{
    QString line;
    for (const QString& item : items)
        line += item + A6;
    return line + FF;
}

TEST(TableText, WritesTheExampleByteForByte)
{
    MemTable table;
    table.FieldDefs().Add("NAME", FieldType::String, 20);
    table.FieldDefs().Add("NR", FieldType::Integer);
    table.Open();
    table.Append();
    table.FieldByName("NAME").SetValue("Meier");
    table.FieldByName("NR").SetValue(12);
    table.Post();
    // The literal is split before "12" because a hex escape takes in all hex digits that follow,
    // so \xA612 would be read as one character. The string field of size 20 is written as C21, one
    // longer.
    EXPECT_EQ(TableTextToBytes(TableToText(table)), QByteArray("NAME=C21\xA6NR=I\xA6\xFF\r\nMeier\xA6"
                                                               "12\xA6\xFF\r\n"));
}

// One table with a field of every type the text form carries, and two that it leaves out.
void AllTypes(MemTable& table)
{
    table.FieldDefs().Add("T", FieldType::String, 10);
    table.FieldDefs().Add("S", FieldType::SmallInt);
    table.FieldDefs().Add("W", FieldType::Word);
    table.FieldDefs().Add("I", FieldType::Integer);
    table.FieldDefs().Add("B", FieldType::Boolean);
    table.FieldDefs().Add("F", FieldType::Float);
    table.FieldDefs().Add("C", FieldType::Currency);
    table.FieldDefs().Add("D", FieldType::Date);
    table.FieldDefs().Add("Z", FieldType::Time);
    table.FieldDefs().Add("DT", FieldType::DateTime);
    table.FieldDefs().Add("M", FieldType::Memo);
    // The two fields left out of the text come last, so indexes 0 to 10 are exactly the ones it
    // carries; the round trip test loops over those.
    table.FieldDefs().Add("L", FieldType::LargeInt);
    table.FieldDefs().Add("X", FieldType::Blob, 8);
}

TEST(TableText, RoundTripKeepsEveryRowAndValueOfTheListedTypes)
{
    // Lives to the end of the test, so the text is written and read under the same settings.
    sys::ScopedFormatSettings german(sys::FormatSettings::german());
    MemTable source;
    AllTypes(source);
    source.Open();
    const double day = sys::encodeDate(2003, 5, 12);
    // Each row has 13 values in the field order of AllTypes: one filled, one with zeros and empty
    // texts, one all null. The memo's own line break must not end its row.
    const QVariantList rows[] = {
        {"Müller ÄÖ", -3, 7, 123456, true, 1.5, 12.25, day, 0.75, day + 0.5, "Zeile 1\r\nZeile 2", qint64(1) << 40,
         QByteArray("xy")},
        {"", 0, 0, 0, false, -0.001, 0.0, QVariant(), QVariant(), QVariant(), "", QVariant(), QVariant()},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant(), QVariant()},
    };
    for (const QVariantList& row : rows) {
        source.Append();
        for (int i = 0; i < row.size(); ++i)
            source.Fields(i)->SetValue(row[i]);
        source.Post();
    }
    // Row 2 is neither the first nor the last, so the RecNo check below would notice a writer that
    // leaves the table at either end.
    source.First();
    source.Next();
    QString text = TableToText(source);
    EXPECT_EQ(source.RecNo(), 2);  // writing does not move the table
    EXPECT_TRUE(
        text.startsWith(Line({"T=C11", "S=S", "W=S", "I=I", "B=B", "F=F", "C=F", "D=D", "Z=D", "DT=D", "M=M"})));

    // Empty items read back as 0, false and the empty text; empty dates stay null.
    const QVariantList nullsReadBack = {"", 0, 0, 0, false, 0.0, 0.0, QVariant(), QVariant(), QVariant(), ""};
    MemTable same;
    AllTypes(same);
    same.Open();
    TextToTable(same, text, false);
    ASSERT_EQ(same.RecordCount(), 3);
    int r = 0;
    for (same.First(); !same.Eof(); same.Next(), ++r) {
        for (int i = 0; i < nullsReadBack.size(); ++i) {
            Field* field = same.Fields(i);
            // Convert brings the plain literals to the field's own type before the comparison. Row
            // 2, counted from 0, was all null and is compared with nullsReadBack instead.
            QVariant expected = field->Convert(r == 2 ? nullsReadBack[i] : rows[r][i]);
            EXPECT_EQ(field->Value(), expected) << "row " << r << " field " << field->FieldName().toStdString();
        }
        EXPECT_TRUE(same.FieldByName("L").IsNull());  // left out of the text
        EXPECT_TRUE(same.FieldByName("X").IsNull());
    }
}

// The length grows by one with each pass: 20 is written as C21 and read as 21, which is then
// written as C22. A Date comes back as DateTime because both share the code D.
TEST(TableText, AClosedTableTakesTheHeaderStructureWithTextsOneLonger)
{
    MemTable source;
    source.FieldDefs().Add("NAME", FieldType::String, 20);
    source.FieldDefs().Add("DATUM", FieldType::Date);
    source.Open();
    MemTable copy;
    TextToTable(copy, TableToText(source), false);
    ASSERT_TRUE(copy.Active());
    EXPECT_EQ(copy.FieldByName("NAME").Size(), 21);
    EXPECT_EQ(copy.FieldByName("DATUM").DataType(), FieldType::DateTime);
    MemTable again;
    TextToTable(again, TableToText(copy), false);
    EXPECT_EQ(again.FieldByName("NAME").Size(), 22);
}

// The Huber row has its item marks but no row end, so it is filled in and not posted; the caller's
// Post makes it the second record.
TEST(TableText, AnUnclosedLastRowStaysInInsertState)
{
    MemTable table;
    TextToTable(table, Line({"NAME=C21", "NR=I"}) + Line({"Meier", "12"}) + "Huber" + A6 + "13" + A6, false);
    EXPECT_EQ(table.State(), DataSetState::Insert);
    EXPECT_EQ(table.FieldByName("NAME").AsString(), "Huber");
    EXPECT_EQ(table.FieldByName("NR").AsInteger(), 13);
    table.Post();
    EXPECT_EQ(table.RecordCount(), 2);
}

TEST(TableText, SkipsUnknownFieldsAndExtraItemsAndReplacesTheRows)
{
    MemTable table;
    table.FieldDefs().Add("NR", FieldType::Integer);
    table.FieldDefs().Add("NAME", FieldType::String, 10);
    table.Open();
    table.Append();
    table.FieldByName("NR").SetValue(99);
    table.Post();
    // This filter refuses every record, so the count of 2 below also depends on the load switching
    // it off.
    table.OnFilterRecord = [](DataSet&, bool& accept) { accept = false; };
    table.SetFiltered(true);
    DataSource source;
    source.SetDataSet(&table);

    // The header order differs from the table's, so values must go by name. The lone row end adds
    // no record, and "zuviel" has no header item and is dropped. Abele's row stops before NR,
    // which therefore stays null, whereas an item that is present but empty reads back as 0.
    TextToTable(table,
                Line({"NAME=C21", "ORT=C21", "NR=I"}) + FF + Line({"Meier", "Lahr", "12", "zuviel"}) + Line({"Abele"}),
                true);
    EXPECT_FALSE(table.Filtered());
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(table.FieldByName("NAME").AsString(), "Meier");
    EXPECT_EQ(table.FieldByName("NR").AsInteger(), 12);
    EXPECT_EQ(table.FindField("ORT"), nullptr);
    EXPECT_NE(table.FieldDefs().Find("ORT"), nullptr);  // added for the next opening
    table.Next();
    EXPECT_EQ(table.FieldByName("NAME").AsString(), "Abele");
    EXPECT_TRUE(table.FieldByName("NR").IsNull());
    EXPECT_FALSE(table.ControlsDisabled());
}

TEST(TableText, HeaderCodesMakeTheirFieldTypes)
{
    MemTable table;
    // Twelve items give eight fields: an unknown code (H=X), a missing code, a missing name and
    // the second A are skipped. The length is taken as it stands, so C30 gives 30, and C without a
    // number gives 0.
    AddFieldDefs(table, {"A=C30", "B=S", "C=I", "D=F", "E=M", "F=B", "G=D", "H=X", "I", "=C5", "A=I", "J=C"});
    QStringList made;
    for (int i = 0; i < table.FieldDefs().Count(); ++i) {
        const FieldDef& def = table.FieldDefs().At(i);
        made << QStringLiteral("%1:%2:%3").arg(def.name, FieldTypeName(def.type)).arg(def.size);
    }
    EXPECT_EQ(made, QStringList({"A:String:30", "B:SmallInt:0", "C:Integer:0", "D:Float:0", "E:Memo:0", "F:Boolean:0",
                                 "G:DateTime:0", "J:String:0"}));
}

TEST(TableText, BytesConvertThroughWindows1252)
{
    QByteArray bytes("N\xE4he\xA6\xFF\r\n");
    QString text = TableTextFromBytes(bytes);
    EXPECT_EQ(text, QString::fromUtf8("Nähe¦ÿ\r\n"));
    EXPECT_EQ(TableTextToBytes(text), bytes);
}

}  // namespace
