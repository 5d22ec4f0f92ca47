#pragma once
// Numbers as text, the way the classic runtime writes and reads them, under
// the process's FormatSettings (decimal and thousand separators).
//
// Rounding is half away from zero on the exact decimal value of the double
// (2.5 gives "3", 0.125 with two decimals "0,13"). NaN and infinities are
// written "NAN", "INF" and "-INF". A result that rounds to zero carries no
// minus sign. Nothing here throws.

#include "platform/system/FormatSettings.h"

#include <QString>

namespace sys {

// Shortest general form with up to 15 significant digits ("1,5", "1234",
// "1E20", "1,5E-7"), decimal separator from the settings.
QString floatToStr(double value, const FormatSettings& settings = formatSettings());

// Pattern formatting: "0" digit, "#" optional digit, "." decimal point, ","
// thousand separators, "E+"/"E-" exponent, quoted literals, ";" sections for
// positive;negative;zero. "#,##0.00" writes 1234.5 as "1.234,50".
// An empty pattern gives floatToStr; a value with more than 18 integer digits
// under a pattern without exponent is written in general form as well. A
// section without any digit placeholder writes its literals only.
QString formatFloat(const QString& pattern, double value, const FormatSettings& settings = formatSettings());

// Fixed decimals: "%.*f" with the settings' decimal separator, no thousands.
QString floatToStrFixed(double value, int decimals, const FormatSettings& settings = formatSettings());

// The classic FloatToStrF. precision: significant digits (1..18);
// digits: General/Exponent the minimum exponent digits (0..4), Fixed/Number/
// Currency the decimals (0..18). Exponent always shows the exponent sign
// ("1,50000000000000E+003"); Fixed and Number fall back to General when the
// value has more integer digits than precision; Number groups thousands;
// Currency uses the settings' currency string and sign placement.
enum class FloatFormat { General, Exponent, Fixed, Number, Currency };
QString floatToStrF(double value, FloatFormat format, int precision, int digits,
                    const FormatSettings& settings = formatSettings());

// Strict readers: the whole text (surrounding blanks allowed) must be a number.
// The decimal separator of the settings is accepted; ok tells success.
double strToFloat(const QString& text, bool* ok, const FormatSettings& settings = formatSettings());
qint64 strToInt(const QString& text, bool* ok); // decimal, or hexadecimal with a leading "$"

}  // namespace sys
