/*
 * Pins down how field values become text and how typed text becomes numbers and dates. A table of
 * cases drives FormatValue with a format code, a value and a flag that separates display from
 * storage; the other tests feed text to LeadingInt, ParseNumber and ParseDate. Numbers are written
 * with a decimal comma and dates as day, month, year joined by points. ParseDate fills gaps from
 * the current date, so its cases run under a fixed clock.
 */
#include "data/sBasis.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>

namespace {

struct FormatCase {
    const char* name;
    const char* code;
    QVariant value;
    bool forDisplay;
    const char* expected;
};

// googletest finds this by argument-dependent lookup and then prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

const QDateTime kDateTime(QDate(2003, 12, 31), QTime(14, 5, 9));

class FormatValueCase : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatValueCase, Formats)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatValue(c.code, c.value, c.forDisplay).toStdString(), c.expected);
}

// A number after the letter sets width and decimals, or picks the layout for D codes: D7 gives
// "05.2003", while D9 has no layout and gives nothing. A number too wide loses its last digits, so
// 12345 under N4.0 becomes "1234". Zero is shown empty by N9.0 but stored as "0". Cutting text and
// applying an R pattern happen for display only. QDate(1899, 12, 30) is day zero of the TDateTime
// count, so it stands for no date.
INSTANTIATE_TEST_SUITE_P(
    ValueFormat, FormatValueCase,
    testing::Values(
        FormatCase{"zeroShownEmpty", "N9.0", 0, true, ""},
        FormatCase{"zeroShownAsZerosWithLeadingZeroArgument", "N09.0", 0, true, "000000000"},
        FormatCase{"zeroStoredAsZero", "N9.0", 0, false, "0"},
        FormatCase{"zeroStoredWithDecimals", "N12.2", 0, false, "0,00"},
        FormatCase{"lowerCaseLetterShowsZero", "n9.0", 0, true, "0"},
        FormatCase{"twoDecimalsGermanSeparator", "N12.2", 1234.5, true, "1234,50"},
        FormatCase{"numberFromGermanText", "N12.2", QString("1234,5"), true, "1234,50"},
        FormatCase{"cutToWidth", "N4.0", 12345, true, "1234"},
        FormatCase{"shortestFormPaddedWithZeros", "N05", 42, true, "00042"},
        FormatCase{"noWidthKeepsTheNumber", "N", 1234.5, true, "1234,5"},
        FormatCase{"decimalsRounded", "N9.1", 2.25, true, "2,3"},
        FormatCase{"textCut", "C5", QString("Abcdefg"), true, "Abcde"},
        FormatCase{"textWidthZero", "C0", QString("Abcdefg"), true, "Abcdefg"},
        FormatCase{"textNoWidth", "C", QString("Abcdefg"), true, "Abcdefg"},
        FormatCase{"textStoredUncut", "C5", QString("Abcdefg"), false, "Abcdefg"},
        FormatCase{"dateOfDateTime", "D10", kDateTime, true, "31.12.2003"},
        FormatCase{"dateTypedZeroIsEmpty", "D10", QDate(1899, 12, 30), true, ""},
        FormatCase{"textWithoutDateIsEmpty", "D10", QString("kein Datum"), true, ""},
        FormatCase{"dateFromText", "D10", QString("12.05.03"), true, "12.05.2003"},
        FormatCase{"monthAndYear", "D7", QDate(2003, 5, 12), true, "05.2003"},
        FormatCase{"unknownDateWidth", "D9", QDate(2003, 5, 12), true, ""},
        FormatCase{"yearOnly", "D4", QDate(2003, 5, 12), true, "2003"},
        FormatCase{"shortMonthYear", "D5", QDate(2003, 5, 12), true, "05.03"},
        FormatCase{"shortYear", "D8", QDate(2003, 5, 12), true, "12.05.03"},
        FormatCase{"dateAndMinutes", "D16", kDateTime, true, "31.12.2003 14:05"},
        FormatCase{"dateAndSeconds", "D19", kDateTime, true, "31.12.2003 14:05:09"},
        FormatCase{"dateStored", "D10", kDateTime, false, "31.12.2003"},
        FormatCase{"timeCodeUnchanged", "T8", QString("14:05"), true, "14:05"},
        FormatCase{"memoUnchanged", "M", QString("Text\nzwei"), true, "Text\nzwei"},
        FormatCase{"lowerCut", "L3", QString("ABCDEF"), true, "abc"},
        FormatCase{"lowerWhole", "L", QString("ABC"), true, "abc"},
        FormatCase{"upperCut", "U2", QString("abc"), true, "AB"},
        FormatCase{"patternShown", "R#,##0.00", 1234.5, true, "1.234,50"},
        FormatCase{"patternNotStored", "R#,##0.00", 1234.5, false, "1234,5"},
        FormatCase{"noCodeDouble", "", 1.5, true, "1,5"},
        FormatCase{"noCodeBool", "", true, true, "True"},
        FormatCase{"nullIsEmpty", "C10", QVariant(), true, ""},
        FormatCase{"listIsEmpty", "", QVariantList{1, 2}, true, ""},
        FormatCase{"timeOnlyValue", "", QTime(14, 5), true, "14:05:00"},
        FormatCase{"dateTimeValueShowsDateOnly", "", kDateTime, true, "31.12.2003"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueFormat, HugeWidthsStopAtTheLongestField)
{
    // A width of 999999999 must not build a string that long: padding ends at 32767 characters in
    // all, decimals included. Text is cut but not padded, so "abc" stays as it is.
    EXPECT_EQ(FormatValue("N0999999999.00", 5, true).size(), 32767);
    EXPECT_EQ(FormatValue("N0999999999.00", 0, true).size(), 32767);
    EXPECT_EQ(FormatValue("C999999999", QString("abc"), true), "abc");
}

TEST(ValueFormat, LeadingInt)
{
    // Leading spaces are skipped, a tab is not. Digits are taken until the next one would overflow
    // an int: for "2147483648" the value stays at 214748364, because adding the 8 would exceed
    // 2147483647. The smallest int is written as a subtraction because 2147483648 is no int
    // literal.
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"", 0},          {"9.0", 9},       {"12.2", 12},     {" .2", 0},        {"  -12abc", -12},
        {"+7", 7},        {"-", 0},         {"\t5", 0},       {"2147483647", 2147483647},
        {"2147483648", 214748364},          {"-2147483648", -2147483647 - 1}, {"99999999999999", 999999999},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeadingInt(c.text), c.expected) << c.text;
}

TEST(ValueFormat, ParseNumber)
{
    // Comma and point both serve as the decimal separator, and the first one found decides:
    // "1.234,5" is read as 1.234 and stops at the comma. An exponent without digits is ignored,
    // and one too large for a double gives 0.
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"", 0},       {"1,5", 1.5},     {"12abc", 12},  {"1.5", 1.5},  {"-,5", -0.5},  {"1.234,5", 1.234},
        {" 3e2x", 300}, {"2E", 2},        {"abc", 0},     {"1e999", 0},  {"1,5 ", 1.5},  {"  ", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ParseNumber(c.text), c.expected) << c.text;
}

class ParseDateTest : public testing::Test {
protected:
    // Blank months and years come from this date, hence June and 2024 in the expectations below.
    // The member lives as long as the fixture, so it covers the whole test body.
    sys::ScopedFixedNow clock{sys::encodeDate(2024, 6, 15) + sys::encodeTime(9, 30, 0, 0)};
};

TEST_F(ParseDateTest, Examples)
{
    using sys::encodeDate;
    using sys::encodeTime;
    // The result 0 means no date. Only February days are capped: 30.02.2004 becomes the 29th, but
    // 31.04.2001 is refused. 29.02.2100 passes the cap because 2100 divides by four, yet that day
    // does not exist, so it gives 0 too. Years up to 69 fall in this century, 70 in the last.
    struct Case {
        const char* name;
        const char* text;
        double expected;
    } cases[] = {
        {"twoDigitYear", "12.05.03", encodeDate(2003, 5, 12)},
        {"withTime", "12.05.2003 14:30", encodeDate(2003, 5, 12) + encodeTime(14, 30, 0, 0)},
        {"withSeconds", "31.12.2003 14:05:09", encodeDate(2003, 12, 31) + encodeTime(14, 5, 9, 0)},
        {"yearLeftBlankInMask", "12.05.    ", encodeDate(2024, 5, 12)},
        {"monthAndYearLeftBlank", "12.  .    ", encodeDate(2024, 6, 12)},
        {"februaryInLeapYear", "30.02.2004", encodeDate(2004, 2, 29)},
        {"sixtyNineIsThisCentury", "1.2.69", encodeDate(2069, 2, 1)},
        {"seventyIsLastCentury", "1.2.70", encodeDate(1970, 2, 1)},
        {"februaryCappedAt28", "31.02.2001", encodeDate(2001, 2, 28)},
        {"fourYearRuleMeets2100", "29.02.2100", 0},
        {"dayThirtyOneOfApril", "31.04.2001", 0},
        {"loneNumber", "15", 0},
        {"empty", "", 0},
        {"trailingPointClosesOnlyTwoSlots", "12.05.", 0},
        {"dayOutOfRange", "32.01.2000", 0},
        {"monthOutOfRange", "1.13.2000", 0},
        {"hourOutOfRange", "12.05.2003 25:00", 0},
        {"lettersInTokens", "1x.5y.2003z", encodeDate(2003, 5, 1)},
        {"colonBeforeYearStops", "12:05:2003", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ParseDate(c.text), c.expected) << c.name;
}

}  // namespace
