#pragma once
// Date-time values as text with the classic pattern letters, under the
// process's FormatSettings.
//
// Pattern letters (case-insensitive): d dd ddd dddd ddddd (short date)
// dddddd (long date), m mm mmm mmmm (month; minutes right after h/hh),
// yy yyyy, h hh, n nn, s ss, z zzz, t (short time), tt (long time),
// am/pm a/p ampm, c (short date + long time, time omitted when 0),
// "/" date separator, ":" time separator, '...' and "..." literals.

#include "platform/system/DateTime.h"
#include "platform/system/FormatSettings.h"

#include <QString>

namespace sys {

QString formatDateTime(const QString& pattern, TDateTime value, const FormatSettings& settings = formatSettings());

QString dateToStr(TDateTime value, const FormatSettings& settings = formatSettings());      // short date
QString timeToStr(TDateTime value, const FormatSettings& settings = formatSettings());      // long time
// Short date, a blank and the long time; the time is left out when it is 00:00:00.
QString dateTimeToStr(TDateTime value, const FormatSettings& settings = formatSettings());

// Readers in the order of the short date format (day.month.year here): the
// date separator of the settings separates the parts; a two-digit year is
// placed by the settings' century window; a missing year is this year.
// Times: hours, minutes, optional seconds and milliseconds, optional AM/PM.
bool tryStrToDate(const QString& text, TDateTime& result, const FormatSettings& settings = formatSettings());
bool tryStrToTime(const QString& text, TDateTime& result, const FormatSettings& settings = formatSettings());
// A date, optionally followed by blanks and a time.
bool tryStrToDateTime(const QString& text, TDateTime& result, const FormatSettings& settings = formatSettings());

}  // namespace sys
