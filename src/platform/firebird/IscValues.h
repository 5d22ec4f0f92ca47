#pragma once
// Internal: conversions between the client library's date, time and
// timestamp values and TDateTime (days since 30.12.1899; before that date
// the integral part is the day and the absolute fraction the time).

#include "platform/system/DateTime.h"

#include <ibase.h>
#include <cmath>

namespace fb::detail {

// Day 0 of TDateTime (30.12.1899) as a Firebird day number (days since 17.11.1858).
inline constexpr int kFirebirdDayOfEpoch = 15018;
inline constexpr double kTicksPerDay = 864000000.0;  // units of 1/10000 s

inline TDateTime toDateTime(ISC_DATE date, ISC_TIME time)
{
    double day = static_cast<double>(date) - kFirebirdDayOfEpoch;
    double fraction = static_cast<double>(time) / kTicksPerDay;
    return day < 0 ? day - fraction : day + fraction;
}

inline TDateTime toDateTime(const ISC_TIMESTAMP& ts) { return toDateTime(ts.timestamp_date, ts.timestamp_time); }

inline ISC_TIMESTAMP toTimestamp(TDateTime value)
{
    double day = std::trunc(value);
    double ticks = std::round(std::fabs(value - day) * kTicksPerDay);
    ISC_TIMESTAMP ts;
    ts.timestamp_date = static_cast<ISC_DATE>(day) + kFirebirdDayOfEpoch;
    if (ticks >= kTicksPerDay) {
        // Rounded up to the next midnight: that is the following day.
        ticks -= kTicksPerDay;
        ts.timestamp_date += 1;
    }
    ts.timestamp_time = static_cast<ISC_TIME>(ticks);
    return ts;
}

}  // namespace fb::detail
