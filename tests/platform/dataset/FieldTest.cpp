/*
 * Writes values into fields of a memory table and checks the typed value stored, the text shown
 * and the input refused. The conversion test takes its cases from a list: each builds a table with
 * one field, writes the input in insert state, posts, and compares value, type and text. Texts are
 * read and shown under process-wide format settings, so tests that depend on them set German
 * formats first. The remaining tests cover write protection, display formats and what a field
 * takes from its definition.
 */
#include "platform/dataset/MemTable.h"
#include "platform/system/DateTime.h"
#include "platform/system/FormatSettings.h"

#include <gtest/gtest.h>

using namespace ds;

namespace {

// The variants carry a type as well as a value, so an expected 42 asks for an int and 1.5 for a
// double.
struct ConversionCase {
    const char* name;
    FieldType type;
    int size;
    int decimals;
    QVariant input;     // given to SetValue (a QString goes through SetAsString)
    QVariant expected;  // stored value; invalid: null
    QString text;       // AsString afterwards
};

// GoogleTest finds this by name when it prints a parameter; the case name is easier to read than
// the bytes of the struct.
void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.name;
}

class FieldConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(FieldConversion, StoresTheTypedValueAndShowsItUnderTheProcessFormats)
{
    // Has to come before the write, because parsing "1,5" needs the decimal comma as much as
    // showing it does.
    sys::ScopedFormatSettings german(sys::FormatSettings::german());
    const ConversionCase& c = GetParam();
    MemTable table;
    table.FieldDefs().Add("F", c.type, c.size, c.decimals);
    table.Open();
    table.Append();
    // The reference is used again after Post, which keeps the field object.
    Field& field = table.FieldByName("F");
    if (c.input.typeId() == QMetaType::QString)
        field.SetAsString(c.input.toString());
    else
        field.SetValue(c.input);
    table.Post();
    EXPECT_EQ(field.IsNull(), !c.expected.isValid());
    if (c.expected.isValid()) {
        // Types are compared separately because QVariant may convert numbers when comparing, so an
        // int 3 would equal a double 3.0.
        EXPECT_EQ(field.Value().typeId(), c.expected.typeId());
        EXPECT_EQ(field.Value(), c.expected);
    }
    EXPECT_EQ(field.AsString(), c.text);
}

// The whole part counts days and the fraction is the time of day: adding 0.5 gives 12:00:00,
// adding 0.25 gives 06:00:00.
const double kDate = 37753;  // 12.05.2003

// Some inputs sit on an edge. An empty text stays a text in a string field but makes an integer
// null. 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through one would
// change the last digit. 1.005001 lies just above the half, so rounding to 1.01 does not depend on
// binary inaccuracy. The byte arrays give their length because a plain literal would end at the
// zero byte.
INSTANTIATE_TEST_SUITE_P(
    Types, FieldConversion,
    ::testing::Values(
        ConversionCase{"TextKeepsCharacters", FieldType::String, 10, 0, QString("Müller"), QString("Müller"), "Müller"},
        ConversionCase{"TextIsCutAtItsSize", FieldType::String, 5, 0, QString("Meierhofer"), QString("Meier"), "Meier"},
        ConversionCase{"EmptyTextStaysAnEmptyText", FieldType::String, 5, 0, QString(""), QString(""), ""},
        ConversionCase{"MemoKeepsLineBreaks", FieldType::Memo, 0, 0, QString("a\r\nb"), QString("a\r\nb"), "a\r\nb"},
        ConversionCase{"IntegerFromText", FieldType::Integer, 0, 0, QString(" 42 "), 42, "42"},
        ConversionCase{"IntegerFromDoubleRounds", FieldType::Integer, 0, 0, 2.6, 3, "3"},
        ConversionCase{"EmptyTextClearsAnInteger", FieldType::Integer, 0, 0, QString(""), QVariant(), ""},
        ConversionCase{"SmallInt", FieldType::SmallInt, 0, 0, QString("-7"), -7, "-7"},
        ConversionCase{"LargeIntKeepsAllDigits", FieldType::LargeInt, 0, 0, QString("9007199254740993"),
                       qint64(9007199254740993LL), "9007199254740993"},
        ConversionCase{"FloatWithDecimalComma", FieldType::Float, 0, 0, QString("1,5"), 1.5, "1,5"},
        ConversionCase{"CurrencyFromNumber", FieldType::Currency, 0, 0, 12.25, 12.25, "12,25"},
        ConversionCase{"BcdRoundsToItsDecimals", FieldType::BCD, 0, 2, 1.005001, 1.01, "1,01"},
        ConversionCase{"BooleanFromOne", FieldType::Boolean, 0, 0, QString("1"), true, "True"},
        ConversionCase{"BooleanFromNein", FieldType::Boolean, 0, 0, QString("nein"), false, "False"},
        ConversionCase{"DateFromText", FieldType::Date, 0, 0, QString("12.05.2003"), kDate, "12.05.2003"},
        ConversionCase{"DateDropsTheTime", FieldType::Date, 0, 0, kDate + 0.5, kDate, "12.05.2003"},
        ConversionCase{"DateFromQDate", FieldType::Date, 0, 0, QDate(2003, 5, 12), kDate, "12.05.2003"},
        ConversionCase{"DateTimeShowsTheTime", FieldType::DateTime, 0, 0, kDate + 0.5, kDate + 0.5,
                       "12.05.2003 12:00:00"},
        ConversionCase{"DateTimeAtMidnightShowsNoTime", FieldType::DateTime, 0, 0, kDate, kDate, "12.05.2003"},
        ConversionCase{"TimeKeepsOnlyTheTime", FieldType::Time, 0, 0, kDate + 0.25, 0.25, "06:00:00"},
        ConversionCase{"BlobKeepsBytes", FieldType::Blob, 8, 0, QByteArray("\x00\x01", 2), QByteArray("\x00\x01", 2),
                       QString::fromLatin1("\x00\x01", 2)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Field, RejectsValuesThatDoNotFitItsType)
{
    MemTable table;
    table.FieldDefs().Add("I", FieldType::Integer);
    table.FieldDefs().Add("F", FieldType::Float);
    table.FieldDefs().Add("D", FieldType::Date);
    table.FieldDefs().Add("B", FieldType::Boolean);
    table.Open();
    table.Append();
    EXPECT_THROW(table.FieldByName("I").SetAsString("12a"), Error);
    EXPECT_THROW(table.FieldByName("F").SetAsString("x"), Error);
    EXPECT_THROW(table.FieldByName("D").SetAsString("32.13.2003"), Error);
    EXPECT_THROW(table.FieldByName("B").SetAsString("vielleicht"), Error);
    // A refused text must throw before the record is touched, so four failed writes leave it
    // unmodified.
    EXPECT_FALSE(table.Modified());
}

TEST(Field, WritesOnlyInEditOrInsertStateAndNeverWhenReadOnly)
{
    MemTable table;
    table.FieldDefs().Add("NR", FieldType::Integer);
    table.Open();
    EXPECT_THROW(table.FieldByName("NR").SetValue(1), Error);
    table.Append();
    // The field's own flag wins over the table's state: even in insert state the write throws.
    table.FieldByName("NR").SetReadOnly(true);
    EXPECT_THROW(table.FieldByName("NR").SetValue(1), Error);
}

TEST(Field, DisplayFormatShapesTheDisplayTextOnly)
{
    sys::ScopedFormatSettings german(sys::FormatSettings::german());
    MemTable table;
    table.FieldDefs().Add("P", FieldType::Float);
    table.Open();
    table.Append();
    Field& price = table.FieldByName("P");
    price.SetValue(1234.5);
    // In the pattern the comma groups thousands and the dot marks decimals, whatever the settings.
    // German formats then show 1234.5 as "1.234,50", while Text stays "1234,5" without grouping.
    price.SetDisplayFormat("#,##0.00");
    EXPECT_EQ(price.DisplayText(), "1.234,50");
    EXPECT_EQ(price.Text(), "1234,5");
    EXPECT_TRUE(price.AlignRight());
}

TEST(Field, NumbersAndSizesFollowTheDefinitions)
{
    MemTable table;
    table.FieldDefs().Add("NAME", FieldType::String, 20);
    table.FieldDefs().Add("NR", FieldType::Integer);
    table.Open();
    // Field numbers start at 1 in the order of the definitions, and the lookup ignores case.
    EXPECT_EQ(table.FieldByName("name").FieldNo(), 1);
    EXPECT_EQ(table.FieldByName("NR").FieldNo(), 2);
    // One more than the defined 20 characters.
    EXPECT_EQ(table.FieldByName("NAME").DataSize(), 21);
    // Two ways to look up a field: FindField answers null for an unknown name, FieldByName throws.
    EXPECT_EQ(table.FindField("missing"), nullptr);
    EXPECT_THROW(table.FieldByName("missing"), Error);
    table.Close();
    // Closing drops the fields but keeps the definitions, so the names can still be listed.
    EXPECT_EQ(table.FieldCount(), 0);
    QStringList names;
    table.GetFieldNames(names);
    EXPECT_EQ(names, QStringList({"NAME", "NR"}));
}

}  // namespace
