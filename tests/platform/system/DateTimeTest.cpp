/*
 * Checks the day-number form of dates: whole days counted from 30.12.1899, with the time as a
 * fraction. Conversions are tested in both directions against QDate and QDateTime, and also from
 * variants of several kinds. The last test replaces the clock for a limited scope.
 */
#include "platform/system/DateTime.h"
#include "platform/system/VariantTypes.h"

#include <gtest/gtest.h>

using namespace sys;

TEST(DateTime, DayNumbersMatchTheCompanyDatabaseEpoch)
{
    struct Case {
        int y, m, d;
        double days;
    } cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {2003, 12, 31, 37986}, {1899, 12, 29, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeDate(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        // Decoding starts from the expected number, not from the encoded result, so an error
        // shared by both directions cannot cancel itself out.
        decodeDate(c.days, y, m, d);
        EXPECT_EQ(QDate(y, m, d), QDate(c.y, c.m, c.d));
    }
}

TEST(DateTime, TimeFractionRoundTripsToTheMillisecond)
{
    TDateTime value = encodeDate(2003, 5, 12) + encodeTime(14, 30, 0, 0);
    QDateTime dt = toDateTime(value);
    EXPECT_EQ(dt, QDateTime(QDate(2003, 5, 12), QTime(14, 30)));
    EXPECT_DOUBLE_EQ(fromDateTime(dt), value);
    // 23:59:59.9996 rounds to the next day rather than to an invalid time.
    EXPECT_EQ(toDateTime(encodeDate(2003, 5, 12) + 0.999999999), QDateTime(QDate(2003, 5, 13), QTime(0, 0)));
    // Before 1899 the fraction is still the time of day: -1.9999999999 is 29.12.1899 at
    // 23:59:59.99999..., which rounds to midnight of the 30th.
    EXPECT_EQ(toDateTime(-1.9999999999), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

// The time is a share of 24 hours: 18:00 gives 0.75 and 6:00 gives 0.25. A bare time has day
// number 0, and ISO text is read like a date-time.
TEST(DateTime, DateVariantsOfEveryKindGiveTheirDayNumber)
{
    EXPECT_EQ(dateTimeOfVariant(QDate(2003, 12, 31)), 37986);
    EXPECT_DOUBLE_EQ(dateTimeOfVariant(QTime(18, 0)), 0.75);
    EXPECT_DOUBLE_EQ(dateTimeOfVariant(QDateTime(QDate(2003, 12, 31), QTime(6, 0))), 37986.25);
    EXPECT_DOUBLE_EQ(dateTimeOfVariant(QVariant(QStringLiteral("2003-12-31T12:00:00"))), 37986.5);
}

// 2001 is no leap year and 2004 is one. The try form reports failure by its result, whereas
// encodeTime throws for hour 24.
TEST(DateTime, RejectsImpossibleDates)
{
    TDateTime out = 0;
    EXPECT_FALSE(tryEncodeDate(2001, 4, 31, out));
    EXPECT_FALSE(tryEncodeDate(2001, 2, 29, out));
    EXPECT_TRUE(tryEncodeDate(2004, 2, 29, out));
    EXPECT_THROW(encodeTime(24, 0, 0, 0), std::invalid_argument);
}

TEST(DateTime, FixedClockPinsTodayAndRestores)
{
    TDateTime pinned = encodeDate(2026, 3, 4) + encodeTime(8, 0, 0, 0);
    {
        ScopedFixedNow fixed(pinned);
        EXPECT_EQ(today(), encodeDate(2026, 3, 4));
        // Wednesday as 4 means that the count starts with Sunday as 1.
        EXPECT_EQ(dayOfWeek(today()), 4);  // a Wednesday
    }
    // The inner scope has ended, so the destructor has given the real clock back.
    EXPECT_NE(now(), pinned);
}
