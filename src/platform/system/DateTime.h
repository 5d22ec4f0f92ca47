#pragma once
// Date-time values as the company database and the report files know them:
// a double counting days since 30.12.1899, the fraction being the time of day.
// 0 stands for "no date". Negative values (before 1899) keep the Delphi rule:
// the integral part is the day, the absolute fraction the time.

#include <QDate>
#include <QDateTime>
#include <QTime>

using TDateTime = double;

namespace sys {

inline constexpr qint64 kDateDelta = 693594;  // days from 01.01.0001 to 30.12.1899
inline constexpr double kMsecsPerDay = 86400000.0;

QDate epochDate();                          // 30.12.1899
TDateTime encodeDate(int year, int month, int day);   // throws std::invalid_argument on a bad date
bool tryEncodeDate(int year, int month, int day, TDateTime& result);
TDateTime encodeTime(int hour, int minute, int second, int msec);  // throws on out-of-range parts
bool tryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result);
void decodeDate(TDateTime value, int& year, int& month, int& day);
void decodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);

TDateTime fromDate(const QDate& date);
TDateTime fromTime(const QTime& time);      // fraction of a day
TDateTime fromDateTime(const QDateTime& dateTime);
QDate toDate(TDateTime value);
QTime toTime(TDateTime value);
QDateTime toDateTime(TDateTime value);

// The clock. Tests may pin it with ScopedFixedNow so that rules about "today"
// (open years, two-digit year windows) give repeatable results.
TDateTime now();
TDateTime today();
TDateTime timeOfDay();

class ScopedFixedNow {
public:
    explicit ScopedFixedNow(TDateTime fixedNow);
    ~ScopedFixedNow();
    ScopedFixedNow(const ScopedFixedNow&) = delete;
    ScopedFixedNow& operator=(const ScopedFixedNow&) = delete;

private:
    bool m_hadPrevious;
    TDateTime m_previous;
};

// The date part (whole days) and the time part (fraction) of a value.
double datePart(TDateTime value);
double timePart(TDateTime value);

int dayOfWeek(TDateTime value);             // 1 = Sunday ... 7 = Saturday
bool isLeapYear(int year);
int daysInMonth(int year, int month);

}  // namespace sys
