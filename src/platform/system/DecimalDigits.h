#pragma once
// Internal to the number formatting of this folder: a double as rounded
// decimal digits, the shape every writer of numbers starts from.

#include <QChar>
#include <QString>
#include <string>

namespace sys::detail {

// value = (negative ? -1 : 1) * 0.d1d2d3... * 10^exponent.
// digits holds no trailing zeros; an empty digits string means zero.
struct DecimalDigits {
    bool negative = false;
    bool nan = false;
    bool infinite = false;
    std::string digits;
    int exponent = 0;

    bool isZero() const { return digits.empty(); }
};

// Rounds half away from zero to at most `precision` significant digits and at
// most `decimals` digits after the decimal point (pass a large number for no
// limit). precision is clamped to 1..18.
DecimalDigits toDecimal(double value, int precision, int decimals);

// "1234567" with '.' gives "1.234.567".
QString groupThousands(const QString& integerDigits, QChar separator);

}  // namespace sys::detail
