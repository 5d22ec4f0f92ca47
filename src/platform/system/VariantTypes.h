#pragma once
// What kind of value a QVariant holds, in the classic runtime's terms: the
// integer, floating-point and string arguments of Format, and the "holds an
// integer" test of the message dialogs; and a date-typed value as TDateTime.

#include "platform/system/DateTime.h"

#include <QVariant>

namespace sys {

bool isIntegerVariant(const QVariant& value);  // every signed and unsigned integer type (no bool, no char)
bool isFloatVariant(const QVariant& value);    // double, float
bool isStringVariant(const QVariant& value);   // QString, QByteArray, QChar, char
bool isDateTimeVariant(const QVariant& value); // QDate, QTime, QDateTime

// A QDate, QTime (the fraction of a day only) or QDateTime as TDateTime;
// any other value goes through QVariant::toDateTime().
TDateTime dateTimeOfVariant(const QVariant& value);

}  // namespace sys
