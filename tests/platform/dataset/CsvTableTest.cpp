// Tables read from CSV text: types, quoting, nulls, separators, and errors
// that name the line and the field.

#include "platform/dataset/CsvTable.h"
#include "platform/dataset/ColumnTable.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Types.h"
#include "platform/system/DateTime.h"

#include <gtest/gtest.h>

namespace {

// Every row as its fields' texts joined by "|", nulls as "<null>".
std::vector<std::string> rows(ds::ColumnTable& table)
{
    std::vector<std::string> result;
    for (table.First(); !table.Eof(); table.Next()) {
        QStringList values;
        for (int i = 0; i < table.FieldCount(); ++i)
            values << (table.Fields(i)->IsNull() ? QStringLiteral("<null>") : table.Fields(i)->Value().toString());
        result.push_back(values.join(u'|').toStdString());
    }
    return result;
}

TEST(CsvTable, ReadsTypedFieldsQuotesAndNulls)
{
    ds::ColumnTable table;
    ds::readCsvTable(table, "\xEF\xBB\xBFNr:I,Name,Preis:F,Aktiv:B,Datum:D\r\n"
                            "1,\"Meier, Hans\",12.5,true,2024-03-01\r\n"
                            "2,\"Zeile 1\nZeile \"\"2\"\"\",-3e2,0,2024-03-01 14:30\r\n"
                            "3,,,,\r\n"
                            "4,\"\"\r\n");
    ASSERT_EQ(table.FieldCount(), 5);
    EXPECT_EQ(table.Fields(0)->DataType(), ds::FieldType::LargeInt);
    EXPECT_EQ(table.Fields(1)->DataType(), ds::FieldType::String);
    EXPECT_EQ(table.Fields(2)->DataType(), ds::FieldType::Float);
    EXPECT_EQ(table.Fields(3)->DataType(), ds::FieldType::Boolean);
    EXPECT_EQ(table.Fields(4)->DataType(), ds::FieldType::DateTime);
    const double march1 = sys::encodeDate(2024, 3, 1);
    const std::vector<std::string> expected = {QStringLiteral("1|Meier, Hans|12.5|true|%1").arg(march1).toStdString(),
                                               QStringLiteral("2|Zeile 1\nZeile \"2\"|-300|false|%1")
                                                   .arg(QVariant(march1 + 14.5 / 24).toString())
                                                   .toStdString(),
                                               "3|<null>|<null>|<null>|<null>", "4||<null>|<null>|<null>"};
    EXPECT_EQ(rows(table), expected);
}

TEST(CsvTable, TakesTheSeparatorOfTheHeader)
{
    for (const char* text : {"A;B\n1;x,y\n", "A\tB\n1\tx,y\n"}) {
        ds::ColumnTable table;
        ds::readCsvTable(table, text);
        EXPECT_EQ(rows(table), std::vector<std::string>{"1|x,y"}) << text;
    }
}

// Nothing is lost: a text longer than 255 characters stays whole, and a file
// a Windows program wrote in windows-1252 keeps its umlauts.
TEST(CsvTable, KeepsLongTextsAndWindowsUmlauts)
{
    ds::ColumnTable table;
    const QByteArray longText(4000, 'x');
    ds::readCsvTable(table, "Nr:I,Text\n1," + longText + "\n2,kurz\n");
    EXPECT_EQ(rows(table), (std::vector<std::string>{"1|" + longText.toStdString(), "2|kurz"}));

    ds::readCsvTable(table, "Name;Ort\nM\xFCller;K\xF6ln \x80\n");  // windows-1252 bytes
    EXPECT_EQ(rows(table), std::vector<std::string>{"Müller|Köln €"});
}

TEST(CsvTable, NamesTheLineAndFieldOfBadInput)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"Nr:I\n1\nzwei\n", "Zeile 3, Feld Nr: 'zwei' passt nicht zum Typ LargeInt"},
        {"Datum:D\n01.03.2024\n", "Zeile 2, Feld Datum: '01.03.2024' passt nicht zum Typ DateTime"},
        {"A,B\n1,2,3\n", "Zeile 2: 3 Werte, aber 2 Felder"},
        {"A\n\"offen\nweiter\n", "Zeile 2: ein Anführungszeichen wird nicht geschlossen"},
        {"A:X\n", "Zeile 1: 'A:X' ist kein Feld (Name oder Name:Typ mit C, I, F, D, B, M)"},
        {"Preis:F\nnan\n", "Zeile 2, Feld Preis: 'nan' passt nicht zum Typ Float"},
        {"Preis:F\n-inf\n", "Zeile 2, Feld Preis: '-inf' passt nicht zum Typ Float"},
        {"Name,Nr:I,name\n", "Zeile 1: das Feld name steht zweimal im Kopf"},
    };
    for (const auto& c : cases) {
        ds::ColumnTable table;
        try {
            ds::readCsvTable(table, c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ds::Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.text;
        }
    }
}

// Line ends: CR LF counts as LF also inside quotes, a CR of its own is
// kept, an empty line in the middle is a row of nulls, one line end at the
// very end makes no row (two make one of nulls); text after a closing
// quote belongs to the item.
TEST(CsvTable, ReadsLineEndsAndQuotesAsRfc4180Says)
{
    ds::ColumnTable table;
    ds::readCsvTable(table, "A,B\r\n\"x\r\ny\",a\rb\r\n\r\n\"q\"r,\"\"\"\"\r\n");
    EXPECT_EQ(rows(table), (std::vector<std::string>{"x\ny|a\rb", "<null>|<null>", "qr|\""}));
    ds::readCsvTable(table, "A\n1\n\n\n");
    EXPECT_EQ(rows(table), (std::vector<std::string>{"1", "<null>"}));
    ds::readCsvTable(table, "A;B\n");
    EXPECT_EQ(table.FieldCount(), 2);
    EXPECT_TRUE(table.IsEmpty());
}

// Numbers, dates and Booleans in their usual forms are read straight from
// the bytes; whatever is read must be what the text gives through QString.
TEST(CsvTable, ReadsValuesAsQStringDoes)
{
    const char* numbers[] = {"12.5", "-3e2", "0.1",   "1e-300", " 7 ", "+5", "1.7976931348623157e308",
                             "5.",   ".5",   "00012", "-0",     "2E+3"};
    QByteArray text = "I:I,F:F\n";
    for (const char* number : numbers)
        text += QByteArray(number).contains('.') || QByteArray(number).contains('e') || QByteArray(number).contains('E')
                    ? QByteArray(",") + number + "\n"
                    : QByteArray(number) + "," + number + "\n";
    ds::ColumnTable table;
    ds::readCsvTable(table, text);
    table.First();
    for (const char* number : numbers) {
        const QString written = QString::fromLatin1(number).trimmed();
        bool ok = false;
        if (!table.Fields(0)->IsNull()) {
            EXPECT_EQ(table.Fields(0)->Value(), QVariant(written.toLongLong(&ok))) << number;
            EXPECT_TRUE(ok) << number;
        }
        EXPECT_EQ(table.Fields(1)->AsFloat(), written.toDouble(&ok)) << number;
        EXPECT_TRUE(ok) << number;
        table.Next();
    }

    ds::readCsvTable(table, "D:D,B:B\n 2024-02-29 ,TRUE\n2024-12-31 23:59:59,False\n1900-01-01 00:01, 0\n");
    table.First();
    EXPECT_EQ(table.Fields(0)->AsFloat(), sys::encodeDate(2024, 2, 29));
    EXPECT_TRUE(table.Fields(1)->AsBoolean());
    table.Next();
    EXPECT_DOUBLE_EQ(table.Fields(0)->AsFloat(), sys::encodeDate(2024, 12, 31) + (86399.0 / 86400));
    EXPECT_FALSE(table.Fields(1)->AsBoolean());
    table.Next();
    EXPECT_DOUBLE_EQ(table.Fields(0)->AsFloat(), sys::encodeDate(1900, 1, 1) + 1.0 / 1440);
}

// A text field is as long as its longest value in characters: an emoji is
// two UTF-16 units, an umlaut of a windows-1252 file one.
TEST(CsvTable, SizesTextFieldsByCharacters)
{
    ds::ColumnTable table;
    QByteArray emoji;
    for (int i = 0; i < 200; ++i)
        emoji += "\xF0\x9F\x98\x80";
    ds::readCsvTable(table, "T,M:M\n" + emoji + ",x\n");
    EXPECT_EQ(table.Fields(0)->Size(), 400);
    EXPECT_EQ(table.Fields(0)->AsString().size(), 400);
    EXPECT_EQ(table.Fields(1)->Size(), 0);
    ds::readCsvTable(table, "T\n" + QByteArray(300, '\xE4') + "\n");
    EXPECT_EQ(table.Fields(0)->Size(), 300);
    EXPECT_EQ(table.Fields(0)->AsString(), QString(300, QChar(0xE4)));
}

// A broken line is named before a wrong header, a wrong header before a
// wrong value; the table keeps what it had.
TEST(CsvTable, NamesTheWorstFaultFirstAndKeepsTheTable)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"A:I\nx\n1,2\n", "Zeile 3: 2 Werte, aber 1 Felder"},
        {"A:X\n1\n\"offen\n", "Zeile 3: ein Anführungszeichen wird nicht geschlossen"},
        {"A:I,B:X\nx,1\n", "Zeile 1: 'B:X' ist kein Feld (Name oder Name:Typ mit C, I, F, D, B, M)"},
        {"A:I,B:F\n1,2\n3,y\nz,4\n", "Zeile 3, Feld B: 'y' passt nicht zum Typ Float"},
        {"", "Zeile 1: '' ist kein Feld (Name oder Name:Typ mit C, I, F, D, B, M)"},
    };
    ds::ColumnTable table;
    ds::readCsvTable(table, "Alt:I\n7\n");
    for (const auto& c : cases) {
        try {
            ds::readCsvTable(table, c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ds::Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.text;
        }
        EXPECT_EQ(rows(table), std::vector<std::string>{"7"}) << c.text;
        EXPECT_EQ(table.Fields(0)->FieldName(), QStringLiteral("Alt"));
    }
}

}  // namespace
