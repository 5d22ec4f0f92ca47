/*
 * Converts between day-count doubles and calendar dates and clock times, and supplies the current
 * moment. Encoding checks the parts, then counts from epochDate(); decoding goes through toDate
 * and toTime, which must round to the millisecond in the same way for their results to fit
 * together. The clock depends on two file-wide variables that ScopedFixedNow sets and puts back,
 * without locking.
 */
#include "platform/system/DateTime.h"

#include <cmath>
#include <stdexcept>

namespace sys {

QDate epochDate() { return QDate(1899, 12, 30); }

bool isLeapYear(int year) { return QDate::isLeapYear(year); }

int daysInMonth(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

bool tryEncodeDate(int year, int month, int day, TDateTime& result)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return false;
    // 1 January 1900 gives 2. A refused date leaves result untouched.
    result = static_cast<double>(epochDate().daysTo(QDate(year, month, day)));
    return true;
}

TDateTime encodeDate(int year, int month, int day)
{
    TDateTime result = 0;
    if (!tryEncodeDate(year, month, day, result))
        throw std::invalid_argument("Invalid argument to date encode");
    return result;
}

bool tryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        return false;
    // 12:00 gives 43200000 / 86400000 = 0.5; 24:00 is refused above, so the fraction stays below
    // 1.
    result = ((hour * 3600000.0) + (minute * 60000.0) + (second * 1000.0) + msec) / kMsecsPerDay;
    return true;
}

TDateTime encodeTime(int hour, int minute, int second, int msec)
{
    TDateTime result = 0;
    if (!tryEncodeTime(hour, minute, second, msec, result))
        throw std::invalid_argument("Invalid argument to time encode");
    return result;
}

double datePart(TDateTime value) { return std::trunc(value); }

// -1.25 has day -1 and time 0.25, which is 29.12.1899 06:00.
double timePart(TDateTime value) { return std::fabs(value - std::trunc(value)); }

QDate toDate(TDateTime value)
{
    // Bounds the value before the cast to an integer, which is undefined for NaN and for doubles
    // out of range.
    if (!std::isfinite(value) || std::fabs(value) > 3e6)
        return {};
    qint64 days = static_cast<qint64>(datePart(value));
    // A time that rounds up to midnight belongs to the next day; the clock runs
    // forward on days before 1899 too, whose time is the absolute fraction.
    if (std::llround(timePart(value) * kMsecsPerDay) >= 86400000)
        days += 1;
    return epochDate().addDays(days);
}

QTime toTime(TDateTime value)
{
    if (!std::isfinite(value))
        return {};
    qint64 ms = std::llround(timePart(value) * kMsecsPerDay);
    // 1.999999999 rounds to 86400000 ms: the clock wraps to 00:00 here while toDate moves on to
    // day 2.
    if (ms >= 86400000)
        ms = 0;
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

QDateTime toDateTime(TDateTime value) { return QDateTime(toDate(value), toTime(value)); }

void decodeDate(TDateTime value, int& year, int& month, int& day)
{
    QDate d = toDate(value);
    year = d.year();
    month = d.month();
    day = d.day();
}

void decodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec)
{
    QTime t = toTime(value);
    hour = t.hour();
    minute = t.minute();
    second = t.second();
    msec = t.msec();
}

TDateTime fromDate(const QDate& date)
{
    return date.isValid() ? static_cast<double>(epochDate().daysTo(date)) : 0.0;
}

TDateTime fromTime(const QTime& time)
{
    return time.isValid() ? time.msecsSinceStartOfDay() / kMsecsPerDay : 0.0;
}

TDateTime fromDateTime(const QDateTime& dateTime)
{
    double days = fromDate(dateTime.date());
    double t = fromTime(dateTime.time());
    // Before day 0 the time is subtracted: day -1 at 06:00 is -1.25. Adding would give -0.75,
    // which reads as day 0 at 18:00.
    return days < 0 ? days - t : days + t;
}

namespace {
bool g_fixed = false;
TDateTime g_fixedNow = 0;
}  // namespace

TDateTime now() { return g_fixed ? g_fixedNow : fromDateTime(QDateTime::currentDateTime()); }
TDateTime today() { return datePart(now()); }
TDateTime timeOfDay() { return timePart(now()); }

// Saves an outer pin as well, so pins nest as long as they end in reverse order.
ScopedFixedNow::ScopedFixedNow(TDateTime fixedNow) : m_hadPrevious(g_fixed), m_previous(g_fixedNow)
{
    g_fixed = true;
    g_fixedNow = fixedNow;
}

ScopedFixedNow::~ScopedFixedNow()
{
    g_fixed = m_hadPrevious;
    g_fixedNow = m_previous;
}

// Qt counts Monday 1 to Sunday 7, so Sunday gives 7 % 7 + 1 = 1 and Saturday 6 + 1 = 7.
int dayOfWeek(TDateTime value) { return toDate(value).dayOfWeek() % 7 + 1; }

}  // namespace sys
