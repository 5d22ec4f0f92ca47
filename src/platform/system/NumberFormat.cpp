/*
 * Turns doubles into decimal text and reads floating-point and integer text back, with separators
 * and currency layout taken from FormatSettings. The writers first call toDecimal, which does the
 * rounding and yields a sign, a digit string and a decimal exponent; the layout helpers then place
 * those digits as plain or scientific text. The value is 0.DIGITS times ten to the exponent, so
 * 1234.5 is "12345" with exponent 4. NaN and infinity leave through specialText before a helper
 * touches the digits. The readers stand apart from this path and report failure through ok,
 * returning zero.
 */
#include "platform/system/NumberFormat.h"

#include "platform/system/DecimalDigits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace sys {

namespace detail {

// Both limits apply and the one that leaves fewer digits wins: 1234.56 with precision 18 and one
// decimal keeps min(18, 4 + 1) = 5 digits and becomes "12346" with exponent 4. A zero comes back
// with no digits at all.
DecimalDigits toDecimal(double value, int precision, int decimals)
{
    DecimalDigits d;
    if (std::isnan(value)) {
        d.nan = true;
        return d;
    }
    d.negative = std::signbit(value);
    if (std::isinf(value)) {
        d.infinite = true;
        return d;
    }
    // At most 18 of the 31 digits printed below are kept, so the first dropped digit, all[keep],
    // exists.
    precision = std::clamp(precision, 1, 18);
    // signbit is also set for minus zero, hence the explicit reset.
    if (value == 0) {
        d.negative = false;
        return d;
    }
    // 31 significant digits lie far below a double's resolution, so rounding
    // them once more at the wanted place is exact: ties (0.125, 2.5) are only
    // ties when the binary value really is one.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.30e", std::fabs(value));
    std::string all;
    const char* p = buffer;
    // Taking digits only skips the decimal point, whichever character the C locale uses for it.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            all += *p;
    // printf puts one digit before the point and this form puts none, hence the added one: 999.5
    // prints as 9.995e+02 and gets exponent 3.
    int exponent = std::atoi(p + 1) + 1;

    long long keep = std::min<long long>(precision, static_cast<long long>(exponent) + decimals);
    // A negative count means that the first digit lies beyond the rounding place: 0.04 without
    // decimals has exponent -1 and is zero whatever its digits are.
    if (keep < 0) {
        d.negative = false;
        return d;
    }
    // With keep at 0 the leading digit decides alone: 0.5 without decimals becomes "1" with
    // exponent 1, while 0.4 leaves no digits.
    bool roundUp = all[static_cast<size_t>(keep)] >= '5';
    all.resize(static_cast<size_t>(keep));
    if (roundUp) {
        int i = static_cast<int>(all.size()) - 1;
        // The carry runs left through the nines: 1.996 with two decimals keeps "199", which turns
        // into "200" and is stripped to "2" below.
        while (i >= 0 && all[static_cast<size_t>(i)] == '9')
            all[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
            ++all[static_cast<size_t>(i)];
        } else {
            // Every kept digit was a 9 (or none was kept): 999.5 becomes 1000.
            all = "1";
            ++exponent;
        }
    }
    // General form relies on this to write the shortest text; the fixed and exponent layouts add
    // the zeros they need again.
    while (!all.empty() && all.back() == '0')
        all.pop_back();
    // Reached by values such as -0.4 without decimals, which would otherwise be written as "-0".
    if (all.empty())
        d.negative = false;
    d.digits = all;
    d.exponent = exponent;
    return d;
}

// A separator follows each digit that has a non-zero multiple of three digits to its right:
// "1234567" is split after 1 and after 4. The input must be bare digits, since a minus sign would
// be counted as one.
QString groupThousands(const QString& integerDigits, QChar separator)
{
    QString result;
    const qsizetype n = integerDigits.size();
    for (qsizetype i = 0; i < n; ++i) {
        result += integerDigits[i];
        qsizetype right = n - i - 1;
        if (right > 0 && right % 3 == 0)
            result += separator;
    }
    return result;
}

}  // namespace detail

using detail::DecimalDigits;
using detail::toDecimal;

namespace {

// For values already found to be NaN or infinite; a finite one would come out as "INF".
QString specialText(const DecimalDigits& d)
{
    if (d.nan)
        return QStringLiteral("NAN");
    return d.negative ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Exponent 3 gives "+003" with three digits and alwaysSign, and "3" with neither. A negative
// exponent shows its sign in both cases.
QString exponentText(int exponent, int minDigits, bool alwaysSign)
{
    QString text = QString::number(std::abs(exponent));
    if (text.size() < minDigits)
        text.prepend(QString(minDigits - text.size(), QLatin1Char('0')));
    if (exponent < 0)
        return QLatin1Char('-') + text;
    return alwaysSign ? QLatin1Char('+') + text : text;
}

QString digitsText(const std::string& digits)
{
    return QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
}

// Mantissa d.ddd followed by the exponent; the digits are padded with zeros
// to `width` when width > 0.
QString scientific(const DecimalDigits& d, int width, int expDigits, bool alwaysSign, QChar decimal)
{
    // Zero has no digits of its own, so one is supplied for digits[0] below.
    std::string digits = d.isZero() ? std::string("0") : d.digits;
    if (width > 0 && static_cast<int>(digits.size()) < width)
        digits.append(static_cast<size_t>(width) - digits.size(), '0');
    QString text = QString(QLatin1Char(digits[0]));
    if (digits.size() > 1)
        text += decimal + digitsText(digits.substr(1));
    // One digit moves in front of the point, so the stored exponent drops by one: 1500 is held as
    // "15" with exponent 4 and written "1,5E3" in general form.
    int exponent = d.isZero() ? 0 : d.exponent - 1;
    text += QLatin1Char('E') + exponentText(exponent, expDigits, alwaysSign);
    return d.negative ? QLatin1Char('-') + text : text;
}

// Integer digits and exactly `decimals` fraction digits of a rounded value.
void fixedParts(const DecimalDigits& d, int decimals, QString& integerPart, QString& fraction)
{
    std::string intDigits;
    std::string fracDigits;
    if (!d.isZero()) {
        // The exponent is the position of the point: "12345" with 4 splits into "1234" and "5",
        // and "12" with 4 is filled up to "1200". At zero or below it counts leading fraction
        // zeros, so "5" with -1 gives the fraction "05".
        if (d.exponent > 0) {
            intDigits = d.digits.substr(0, std::min<size_t>(d.digits.size(), static_cast<size_t>(d.exponent)));
            intDigits.append(static_cast<size_t>(d.exponent) - intDigits.size(), '0');
            if (d.digits.size() > static_cast<size_t>(d.exponent))
                fracDigits = d.digits.substr(static_cast<size_t>(d.exponent));
        } else {
            fracDigits = std::string(static_cast<size_t>(-d.exponent), '0') + d.digits;
        }
    }
    if (intDigits.empty())
        intDigits = "0";
    // Callers have rounded to this many decimals or pass the exact fraction length, so the resize
    // adds zeros and drops no digit.
    fracDigits.resize(static_cast<size_t>(std::max(decimals, 0)), '0');
    integerPart = digitsText(intDigits);
    fraction = digitsText(fracDigits);
}

QString general(double value, int precision, int expDigits, const FormatSettings& settings)
{
    // 9999 decimals are more than the smallest double needs, which leaves precision as the only
    // limit.
    DecimalDigits d = toDecimal(value, precision, 9999);
    if (d.nan || d.infinite)
        return specialText(d);
    if (d.isZero())
        return QStringLiteral("0");
    // toDecimal clamps its own copy; the comparison below needs the same value.
    precision = std::clamp(precision, 1, 18);
    // With precision 15, 123456789012345 has exponent 15 and stays plain, while 1E15 has 16 and
    // goes scientific. At the low end 0.0001 has -3 and stays plain, and 0.00001 becomes "1E-5".
    if (d.exponent > precision || d.exponent < -3)
        return scientific(d, 0, expDigits, false, settings.decimalSeparator);
    QString integerPart;
    QString fraction;
    fixedParts(d, std::max(0, static_cast<int>(d.digits.size()) - d.exponent), integerPart, fraction);
    QString text = fraction.isEmpty() ? integerPart : integerPart + settings.decimalSeparator + fraction;
    return d.negative ? QLatin1Char('-') + text : text;
}

// number is the magnitude without a sign; the sign is placed here, because its position depends on
// the format.
QString currency(const QString& number, bool negative, const FormatSettings& s)
{
    const QString& c = s.currencyString;
    if (!negative) {
        switch (s.currencyFormat) {
        case 0:
            return c + number;
        case 1:
            return number + c;
        case 2:
            return c + QLatin1Char(' ') + number;
        default:
            return number + QLatin1Char(' ') + c;
        }
    }
    // "$" stands for the currency string, "1" for the number, and other characters are copied.
    // Format 8 writes minus, number, blank, currency.
    static const char* const patterns[] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
                                           "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
    QString result;
    for (const char* p = patterns[std::clamp(s.negCurrFormat, 0, 15)]; *p; ++p) {
        if (*p == '$')
            result += c;
        else if (*p == '1')
            result += number;
        else
            result += QLatin1Char(*p);
    }
    return result;
}

}  // namespace

QString floatToStr(double value, const FormatSettings& settings)
{
    return general(value, 15, 0, settings);
}

QString floatToStrF(double value, FloatFormat format, int precision, int digits, const FormatSettings& settings)
{
    precision = std::clamp(precision, 1, 18);
    if (format == FloatFormat::General)
        return general(value, precision, std::clamp(digits, 0, 4), settings);
    if (format == FloatFormat::Exponent) {
        DecimalDigits d = toDecimal(value, precision, 9999);
        if (d.nan || d.infinite)
            return specialText(d);
        return scientific(d, precision, std::clamp(digits, 0, 4), true, settings.decimalSeparator);
    }
    digits = std::clamp(digits, 0, 18);
    // Currency ignores the caller's precision and rounds with 18 significant digits.
    DecimalDigits d = toDecimal(value, format == FloatFormat::Currency ? 18 : precision, digits);
    if (d.nan || d.infinite)
        return specialText(d);
    // The test sees the rounded exponent: 999.5 with precision 3 has become 1000, four integer
    // digits, and is written "1E3".
    if (format != FloatFormat::Currency && d.exponent > precision)
        return general(value, precision, 0, settings);
    QString integerPart;
    QString fraction;
    fixedParts(d, digits, integerPart, fraction);
    if (format != FloatFormat::Fixed)
        integerPart = detail::groupThousands(integerPart, settings.thousandSeparator);
    QString number = fraction.isEmpty() ? integerPart : integerPart + settings.decimalSeparator + fraction;
    if (format == FloatFormat::Currency)
        return currency(number, d.negative, settings);
    return d.negative ? QLatin1Char('-') + number : number;
}

// Unlike floatToStrF this has no fallback to general form: integer digits past the 18th are
// written as zeros.
QString floatToStrFixed(double value, int decimals, const FormatSettings& settings)
{
    decimals = std::clamp(decimals, 0, 18);
    DecimalDigits d = toDecimal(value, 18, decimals);
    if (d.nan || d.infinite)
        return specialText(d);
    QString integerPart;
    QString fraction;
    fixedParts(d, decimals, integerPart, fraction);
    QString number = fraction.isEmpty() ? integerPart : integerPart + settings.decimalSeparator + fraction;
    return d.negative ? QLatin1Char('-') + number : number;
}

namespace {

// Strips U+0020 only; a tab stays and makes the readers refuse the text.
QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

// Accepts hexadecimal digits whatever the base; strToInt refuses those that do not fit its base.
int digitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

}  // namespace

double strToFloat(const QString& text, bool* ok, const FormatSettings& settings)
{
    // sign? digits* (separator digits*)? ([eE] sign? digits+)? with at least one mantissa digit
    const QString t = trimBlanks(text);
    std::string ascii;
    qsizetype i = 0;
    // Copies a run of digits to ascii, moves pos past it and returns its length, so that the
    // caller can insist on at least one.
    auto digitsAt = [&](qsizetype& pos) {
        qsizetype start = pos;
        while (pos < t.size() && t[pos] >= QLatin1Char('0') && t[pos] <= QLatin1Char('9'))
            ascii += static_cast<char>(t[pos++].unicode());
        return pos - start;
    };
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ascii += static_cast<char>(t[i++].unicode());
    qsizetype mantissa = digitsAt(i);
    if (i < t.size() && t[i] == settings.decimalSeparator) {
        ascii += '.';
        ++i;
        mantissa += digitsAt(i);
    }
    // Digits on both sides of the separator count together: ",5" and "5," pass, a lone separator
    // does not.
    bool valid = mantissa > 0;
    if (valid && i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ascii += 'e';
        ++i;
        if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ascii += static_cast<char>(t[i++].unicode());
        valid = digitsAt(i) > 0;
    }
    // Anything left over is an error, so a thousand separator as in "1.234,5" is refused.
    valid = valid && i == t.size();
    double value = valid ? std::strtod(ascii.c_str(), nullptr) : 0.0;
    // "1E400" is well formed but overflows to infinity, which counts as a failure.
    if (valid && std::isinf(value))
        valid = false;
    if (ok)
        *ok = valid;
    return valid ? value : 0.0;
}

qint64 strToInt(const QString& text, bool* ok)
{
    const QString t = trimBlanks(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        negative = t[i++] == QLatin1Char('-');
    int base = 10;
    if (i < t.size() && t[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    }
    // Taken after the sign and "$", so that "-$" or an empty text fails for lack of digits.
    const qsizetype first = i;
    // Accumulated as a negative number so that the lowest qint64 fits.
    qint64 value = 0;
    bool valid = true;
    for (; i < t.size() && valid; ++i) {
        int digit = digitValue(t[i].unicode());
        if (digit < 0 || digit >= base) {
            valid = false;
            break;
        }
        // Tests before multiplying, since signed overflow is undefined. With base 10 and value
        // -922337203685477580, digit 8 just reaches the minimum and digit 9 is refused.
        if (value < (std::numeric_limits<qint64>::min() + digit) / base)
            valid = false;
        else
            value = value * base - digit;
    }
    valid = valid && i > first && i == t.size();
    if (valid && !negative) {
        // The minimum has no positive counterpart: 9223372036854775808 fails without a minus sign
        // and passes with one.
        if (value == std::numeric_limits<qint64>::min())
            valid = false;
        else
            value = -value;
    }
    if (ok)
        *ok = valid;
    return valid ? value : 0;
}

}  // namespace sys
