/*
 * Checks how date-times are written by pattern and how text is read back into them. The writing
 * tests compare one sample moment with the German output expected for each pattern. The reading
 * tests run in a fixture with a pinned clock, because a missing or two-digit year is completed
 * from the current date. The last test joins both directions.
 */
#include "platform/system/DateFormat.h"

#include <gtest/gtest.h>

using namespace sys;

namespace {

// Wednesday, 31.12.2003 14:05:09.007
TDateTime sample()
{
    // Days are the whole part and the time is a fraction of a day, so for a date after 1899 the
    // two can simply be added.
    return encodeDate(2003, 12, 31) + encodeTime(14, 5, 9, 7);
}

// Hour 14 shows the change to the twelve-hour clock, and 7 milliseconds show the padding of z
// against zzz. The case of the am/pm letters in the pattern carries over to the output. An empty
// pattern gives the same result as c.
TEST(DateFormat, PatternLetters)
{
    struct Case {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"dd.mm.yyyy hh:nn:ss", "31.12.2003 14:05:09"},
        {"d.m.yy", "31.12.03"},
        {"hh:mm", "14:05"},           // mm right after hh means minutes
        {"hh' Uhr 'mm", "14 Uhr 05"}, // quoted letters are no tokens
        {"dd/mm/yyyy", "31.12.2003"}, // "/" is the date separator
        {"ddd, dddd", "Mi, Mittwoch"},
        {"mmm mmmm", "Dez Dezember"},
        {"aaa aaaa", "Mi Mittwoch"},
        {"h:nn am/pm", "2:05 pm"},
        {"h:nn AM/PM", "2:05 PM"},
        {"hh a/p", "02 p"},
        {"h ampm", "2 PM"},
        {"h:nn", "14:05"},
        {"z|zzz", "7|007"},
        {"c", "31.12.2003 14:05:09"},
        {"", "31.12.2003 14:05:09"},
        {"ddddd", "31.12.2003"},
        {"dddddd", "31.12.2003 14:05:09"},
        {"t|tt", "14:05|14:05:09"},
        {"\"mm\" 'yy'", "mm yy"},
        {"x", "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatDateTime(c.pattern, sample()).toStdString(), c.expected) << c.pattern;
}

// A value without a time fraction is written as a date alone by c and dateTimeToStr, while the
// sample gets both parts. Half past midnight is hour 0, which the twelve-hour clock writes as 12.
TEST(DateFormat, ShortFormsAndMidnight)
{
    TDateTime march5 = encodeDate(2004, 3, 5);
    EXPECT_EQ(formatDateTime("d.m.yy", march5), "5.3.04");
    EXPECT_EQ(formatDateTime("yyyy", encodeDate(5, 1, 1)), "0005");
    EXPECT_EQ(formatDateTime("c", march5), "05.03.2004");
    EXPECT_EQ(dateTimeToStr(march5), "05.03.2004");
    EXPECT_EQ(dateTimeToStr(sample()), "31.12.2003 14:05:09");
    EXPECT_EQ(dateToStr(sample()), "31.12.2003");
    EXPECT_EQ(timeToStr(sample()), "14:05:09");
    EXPECT_EQ(formatDateTime("hh:nn am/pm", encodeTime(0, 30, 0, 0)), "12:30 am");
}

// The letters ddddd stand for the short date pattern, and c itself contains the short date, so the
// expansion would go round in circles without a stop. Only an end and some text are asked for, not
// a certain result.
TEST(DateFormat, SelfReferringSettingsPatternEnds)
{
    FormatSettings s;
    s.shortDateFormat = "c";
    EXPECT_FALSE(formatDateTime("ddddd", sample(), s).isEmpty());
}

// GoogleTest builds a new fixture for each test, so the clock is pinned before the test body and
// released after it.
class DateReaders : public testing::Test {
protected:
    ScopedFixedNow clock{encodeDate(2024, 6, 15) + encodeTime(10, 0, 0, 0)};
};

// Blanks around the text and around the separators are accepted, but other trailing characters are
// not. With the clock in 2024, 73 would mean 1973, which lies before the window, and so becomes
// 2073.
TEST_F(DateReaders, TryStrToDate)
{
    struct Case {
        const char* text;
        int year, month, day; // year 0: rejected
    } cases[] = {
        {"31.12.2003", 2003, 12, 31},
        {" 1.2.03 ", 2003, 2, 1}, // the window of 50 years around 2024 starts at 1974
        {"1.2.75", 1975, 2, 1},
        {"1.2.73", 2073, 2, 1},
        {"12.05", 2024, 5, 12}, // no year: this year
        {"12.05.", 0, 0, 0},    // a second separator wants a year
        {"12 . 05 . 2003", 2003, 5, 12},
        {"1.2.0003", 3, 2, 1}, // four digits stay as written
        {"31.04.2003", 0, 0, 0},
        {"12.05.2003x", 0, 0, 0},
        {"12/05/2003", 0, 0, 0},
        {"12345.1.2003", 0, 0, 0},
        {"12", 0, 0, 0},
        {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        // No accepted row yields -1, which would be 29.12.1899, so a value still at -1 proves that
        // a failed call wrote nothing.
        TDateTime value = -1;
        bool ok = tryStrToDate(c.text, value);
        EXPECT_EQ(ok, c.year != 0) << c.text;
        // A row that is accepted by mistake has already failed above and has no valid date to
        // compare with.
        if (ok && c.year != 0) {
            EXPECT_EQ(value, encodeDate(c.year, c.month, c.day)) << c.text;
        }
        if (!ok) {
            EXPECT_EQ(value, -1) << "result untouched on failure: " << c.text;
        }
    }
}

// The am/pm mark may stand before or after the time and limits the hour to the twelve-hour clock:
// 12:00 AM becomes hour 0, and 13:00 PM is rejected. The digits after the comma are milliseconds.
TEST_F(DateReaders, TryStrToTime)
{
    struct Case {
        const char* text;
        bool ok;
        int h, m, s, ms;
    } cases[] = {
        {"14:30", true, 14, 30, 0, 0},    {"14", true, 14, 0, 0, 0},       {"2:30 PM", true, 14, 30, 0, 0},
        {"pm 2:30", true, 14, 30, 0, 0},  {"12:00 AM", true, 0, 0, 0, 0},  {"14:30:15,250", true, 14, 30, 15, 250},
        {"25:00", false, 0, 0, 0, 0},     {"13:00 PM", false, 0, 0, 0, 0}, {"14:", false, 0, 0, 0, 0},
        {"14:30 Uhr", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TDateTime value = 0;
        EXPECT_EQ(tryStrToTime(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, encodeTime(c.h, c.m, c.s, c.ms)) << c.text;
        }
    }
}

TEST_F(DateReaders, TryStrToDateTime)
{
    TDateTime value = 0;
    ASSERT_TRUE(tryStrToDateTime("31.12.2003 14:05:00", value));
    EXPECT_DOUBLE_EQ(value, encodeDate(2003, 12, 31) + encodeTime(14, 5, 0, 0));
    ASSERT_TRUE(tryStrToDateTime("31.12.2003", value));
    EXPECT_DOUBLE_EQ(value, encodeDate(2003, 12, 31));
    ASSERT_TRUE(tryStrToDateTime("14:05", value)); // a time alone
    EXPECT_DOUBLE_EQ(value, encodeTime(14, 5, 0, 0));
    ASSERT_TRUE(tryStrToDateTime("12.05 8:00", value));
    // The year comes from the pinned clock, also when a time follows the short date.
    EXPECT_DOUBLE_EQ(value, encodeDate(2024, 5, 12) + encodeTime(8, 0, 0, 0));
    EXPECT_FALSE(tryStrToDateTime("31.12.2003 14:05 x", value));
    EXPECT_FALSE(tryStrToDateTime("31.12.2003 99:00:00", value));
    EXPECT_FALSE(tryStrToDateTime("Heute", value));

    // A date before 1899 keeps its time as a positive fraction.
    ASSERT_TRUE(tryStrToDateTime("01.01.1800 12:00", value));
    // Day numbers before the epoch are negative and the time counts away from zero, so noon is
    // subtracted. Adding 0.5 would give noon of 02.01.1800.
    EXPECT_DOUBLE_EQ(value, encodeDate(1800, 1, 1) - 0.5);
}

TEST_F(DateReaders, FormatAndReadBack)
{
    TDateTime value = 0;
    ASSERT_TRUE(tryStrToDateTime(dateTimeToStr(sample()), value));
    // The tolerance is ten milliseconds expressed in days, enough for the 7 that the sample loses.
    EXPECT_NEAR(value, sample(), 0.001 / 86400.0 * 10); // the milliseconds are not written
}

}  // namespace
