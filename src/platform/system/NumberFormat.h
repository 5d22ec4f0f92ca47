#pragma once
// Numbers as text, the way the classic runtime writes and reads them, under
// the process's FormatSettings (decimal and thousand separators).

#include "platform/system/FormatSettings.h"

#include <QString>

namespace sys {

// Shortest general form with up to 15 significant digits ("1,5", "1234",
// "1E20", "1,5E-7"), decimal separator from the settings.
QString floatToStr(double value, const FormatSettings& settings = formatSettings());

// Pattern formatting: "0" digit, "#" optional digit, "." decimal point, ","
// thousand separators, "E+"/"E-" exponent, quoted literals, ";" sections for
// positive;negative;zero. "#,##0.00" writes 1234.5 as "1.234,50".
QString formatFloat(const QString& pattern, double value, const FormatSettings& settings = formatSettings());

// Fixed decimals: "%.*f" with the settings' decimal separator, no thousands.
QString floatToStrFixed(double value, int decimals, const FormatSettings& settings = formatSettings());

// Strict readers: the whole text (surrounding blanks allowed) must be a number.
// The decimal separator of the settings is accepted; ok tells success.
double strToFloat(const QString& text, bool* ok, const FormatSettings& settings = formatSettings());
qint64 strToInt(const QString& text, bool* ok);  // decimal, or hexadecimal with a leading "$"

}  // namespace sys
