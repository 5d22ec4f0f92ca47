// The lenient readers under German formats, today being 15.06.2024.

#include "platform/system/DateFormat.h"
#include "platform/system/DateTime.h"
#include "platform/system/FormatSettings.h"
#include "scriptfuncs/frxZAMFunction.h"

#include <gtest/gtest.h>

namespace {

// googletest builds a new fixture object for each test, so the settings and the clock below are
// set again before every test body and end with it.
class Readers : public ::testing::Test {
protected:
    // Supplies the day-month-year order and the point as date separator that the expected dates
    // rely on.
    sys::ScopedFormatSettings formats{sys::FormatSettings::german()};
    // Missing parts of a date are filled in from this day, so without a fixed clock cases such as
    // "15.3" would change their result with the calendar.
    sys::ScopedFixedNow now{sys::encodeDate(2024, 6, 15) + sys::encodeTime(10, 30, 0, 0)};
};

// Date-times as text for readable failures.
QString shown(TDateTime value)
{
    // The readers return 0 for unreadable text. Shown as a date, that value would look like a real
    // day, so it gets a text of its own.
    return value == 0 ? QStringLiteral("0") : sys::formatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss.zzz"), value);
}

TEST_F(Readers, TextToIntReadsTheLongestReadableBeginning)
{
    // A dollar sign, "x" or "0x" starts a hexadecimal number, also after a minus sign: "-$10" is
    // -16. Digits are taken as long as the value fits an int: of the eleven nines nine remain,
    // because ten nines would exceed 2147483647. The lowest int is written as -2147483647 - 1
    // since 2147483648 is no int literal.
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"12abc", 12},
        {"-7", -7},
        {" 42", 42},
        {"+5", 5},
        {"12 34", 12},
        {"$FF", 255},
        {"x1A", 26},
        {"0x10", 16},
        {"-$10", -16},
        {"-", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"99999999999", 999999999},
        {"9.0", 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToInt(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST_F(Readers, TextToFloatTakesACommaWhereTheReadingStops)
{
    // One comma can serve as the decimal sign, but only if no point came before it: "3,5" is 3.5,
    // while "1.234,56" stops at the comma and gives 1.234, not 1234.56. An exponent without digits
    // is dropped ("1e" is 1), and a value too large for a double gives 0.
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"", 0},        {"abc", 0},    {"3,5", 3.5}, {"-3,5", -3.5}, {"12.5 EUR", 12.5}, {"1.234,56", 1.234},
        {"2,5,6", 2.5}, {"1e3", 1000}, {" 7", 7},    {"5.", 5},      {".5", 0.5},        {"1e", 1},
        {"1e999", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TextToFloat(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST_F(Readers, DateOrderFollowsTheFirstLetter)
{
    // Only the first letter decides, in either case: "d" puts the day first, "y" and "e" the year.
    // The month comes first for "M" and also for an empty format.
    EXPECT_EQ(DateOrder(QStringLiteral("dd.mm.yyyy")), TDateOrder::doDMY);
    EXPECT_EQ(DateOrder(QStringLiteral("yyyy-mm-dd")), TDateOrder::doYMD);
    EXPECT_EQ(DateOrder(QStringLiteral("ee/mm/dd")), TDateOrder::doYMD);
    EXPECT_EQ(DateOrder(QStringLiteral("M/d/yy")), TDateOrder::doMDY);
    EXPECT_EQ(DateOrder(QStringLiteral("")), TDateOrder::doMDY);
}

TEST_F(Readers, TextToDateUnderGermanFormats)
{
    // Missing parts come from today: "3" is the third of June 2024. Nine numbers fill day, month,
    // year, hour, minute, second and millisecond in turn, and the last two are ignored. A wrong
    // time costs only the time ("1.1.2024 25:00" keeps its date), but an impossible day such as
    // 29.02.2023 makes the whole result 0. A year with four digits is taken literally, so "0024"
    // is the year 24.
    struct Case {
        const char* text;
        const char* expected;  // "0" for no date
    } cases[] = {
        {"31.12.2024", "31.12.2024 00:00:00.000"},
        {"2024.12.31", "31.12.2024 00:00:00.000"},
        {"31.12.24 14:30", "31.12.2024 14:30:00.000"},
        {"15.3", "15.03.2024 00:00:00.000"},
        {"3", "03.06.2024 00:00:00.000"},
        {"31.12", "31.12.2024 00:00:00.000"},
        {"5.3.24", "05.03.2024 00:00:00.000"},
        {"1.1.74", "01.01.1974 00:00:00.000"},
        {"1.1.73", "01.01.2073 00:00:00.000"},
        {"1.1.0024", "01.01.0024 00:00:00.000"},
        {"1.2.3.4.5.6.7.8.9", "01.02.2003 04:05:06.007"},
        {"1.1.2024 25:00", "01.01.2024 00:00:00.000"},
        {"29.02.2023", "0"},
        {"31.04.2024", "0"},
        {"1.13.2024", "0"},
        {"", "0"},
        {"   ", "0"},
        {"abc", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(TextToDate(QString::fromUtf8(c.text))), QString::fromUtf8(c.expected)) << c.text;
}

TEST_F(Readers, TwoDigitYearsFollowTodaysWindow)
{
    // The window starts 50 years before the current year and spans 100 years. In 2024 it runs from
    // 1974 to 2073, so "74" falls into the last century and "73" into this one; in 2050 it is
    // exactly 2000 to 2099.
    struct Case {
        int todayYear;
        const char* text;
        int year;
    } cases[] = {
        {2024, "1.1.74", 1974}, {2024, "1.1.73", 2073}, {2050, "1.1.00", 2000},
        {2050, "1.1.99", 2099}, {1990, "1.1.40", 1940}, {1990, "1.1.39", 2039},
    };
    for (const Case& c : cases) {
        // Overrides the fixture's clock for one turn of the loop only; the object must live until
        // TextToDate has been called.
        sys::ScopedFixedNow day(sys::encodeDate(c.todayYear, 3, 1));
        int y = 0, m = 0, d = 0;
        sys::decodeDate(TextToDate(QString::fromUtf8(c.text)), y, m, d);
        EXPECT_EQ(y, c.year) << c.text << " in " << c.todayYear;
    }
}

TEST_F(Readers, TextToDateUnderAmericanFormats)
{
    // A copy of the German settings in which only the date separator and the short date format
    // differ, so other settings cannot cause a different result.
    sys::FormatSettings us = sys::FormatSettings::german();
    us.dateSeparator = QLatin1Char('/');
    us.shortDateFormat = QStringLiteral("mm/dd/yyyy");
    sys::ScopedFormatSettings american(us);
    EXPECT_EQ(TextToDate(QStringLiteral("12/31/2024")), sys::encodeDate(2024, 12, 31));
    // A leading number of four digits is read as the year although the format puts the month
    // first.
    EXPECT_EQ(TextToDate(QStringLiteral("2024/12/31")), sys::encodeDate(2024, 12, 31));
    // A point in the text still means day before month.
    EXPECT_EQ(TextToDate(QStringLiteral("5.3.2024")), sys::encodeDate(2024, 3, 5));
}

// An hour of 0 is refused along with 24 and above, so "00:15" gives the same 0 as unreadable text.
// Callers cannot tell midnight from an error.
TEST_F(Readers, TextToTimeNeedsAnHourFromOneTo23)
{
    struct Case {
        const char* text;
        int h, m, s;  // h = -1: no time
    } cases[] = {
        {"14:30", 14, 30, 0}, {"9", 9, 0, 0},      {"7:5", 7, 5, 0}, {"23:59:59", 23, 59, 59}, {"00:15", -1, 0, 0},
        {"24:00", -1, 0, 0},  {"12:60", -1, 0, 0}, {"", -1, 0, 0},   {"ab", -1, 0, 0},
    };
    for (const Case& c : cases) {
        TDateTime t = TextToTime(QString::fromUtf8(c.text));
        if (c.h < 0) {
            EXPECT_EQ(t, 0) << c.text;
            continue;
        }
        // Compared as text down to the millisecond, so tiny differences between two floating-point
        // times do not count.
        EXPECT_EQ(shown(t), shown(sys::encodeTime(c.h, c.m, c.s, 0))) << c.text;
    }
}

TEST_F(Readers, ListItemSplitsAtCommasAndBlanks)
{
    // Blanks around a comma belong to that one separator, and a run of blanks separates only once:
    // item 2 of "a b  c" is "c". Two commas do enclose an empty item, so "b" in "a,,b" has index
    // 2. Quotes protect commas and blanks, and a doubled quote inside them stands for one. An
    // index past the end gives an empty text.
    struct Case {
        const char* text;
        int index;
        const char* expected;
    } cases[] = {
        {"10,EUR", 0, "10"},
        {"10,EUR", 1, "EUR"},
        {"a b  c", 2, "c"},
        {" \"x, y\" ,z", 0, "x, y"},
        {" \"x, y\" ,z", 1, "z"},
        {"\"a\"\"b\"", 0, "a\"b"},
        {"a,,b", 1, ""},
        {"a,,b", 2, "b"},
        {"a", 3, ""},
        {"a,", 1, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListItem(QString::fromUtf8(c.text), c.index), QString::fromUtf8(c.expected))
            << c.text << " [" << c.index << "]";
}

}  // namespace
