// Memory tables read from CSV text: types, quoting, nulls, separators, and
// errors that name the line and the field.

#include "platform/dataset/CsvTable.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/dataset/Types.h"
#include "platform/system/DateTime.h"

#include <gtest/gtest.h>

namespace {

// Every row as its fields' texts joined by "|", nulls as "<null>".
std::vector<std::string> rows(ds::MemTable& table)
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
    ds::MemTable table;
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
        ds::MemTable table;
        ds::readCsvTable(table, text);
        EXPECT_EQ(rows(table), std::vector<std::string>{"1|x,y"}) << text;
    }
}

// Nothing is lost: a text longer than 255 characters stays whole, and a file
// a Windows program wrote in windows-1252 keeps its umlauts.
TEST(CsvTable, KeepsLongTextsAndWindowsUmlauts)
{
    ds::MemTable table;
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
        ds::MemTable table;
        try {
            ds::readCsvTable(table, c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ds::Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.text;
        }
    }
}

}  // namespace
