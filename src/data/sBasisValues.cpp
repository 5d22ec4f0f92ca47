// The value formatter and the three lenient readers. None of them raises:
// unreadable input gives an empty text, the number 0 or the date 0.
#include "data/sBasis.h"

#include "platform/system/DateFormat.h"
#include "platform/system/NumberFormat.h"
#include "platform/system/VariantTypes.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Where a real number in the classic reader's syntax ends, reading from the
// start: blanks, sign, digits with one ".", an exponent with digits. ascii
// receives what was read, as the C library reads it.
qsizetype scanReal(QStringView text, std::string& ascii)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ascii += char(text[i++].unicode());
    int digits = 0;
    while (i < n && isDigit(text[i])) {
        ascii += char(text[i++].unicode());
        ++digits;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ascii += '.';
        ++i;
        while (i < n && isDigit(text[i])) {
            ascii += char(text[i++].unicode());
            ++digits;
        }
    }
    if (digits == 0) {
        ascii.clear();  // the reading stopped here: "-,5" stops at the ","
        return i;
    }
    if (i + 1 < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))
            exponent += char(text[j++].unicode());
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                exponent += char(text[j++].unicode());
            ascii += exponent;
            i = j;
        }
    }
    return i;
}

// The number at the start of text; 0 when there is none or it is out of range.
double realPrefix(QStringView text, qsizetype* stop = nullptr)
{
    std::string ascii;
    qsizetype end = scanReal(text, ascii);
    if (stop)
        *stop = end;
    if (ascii.empty())
        return 0;
    double value = std::strtod(ascii.c_str(), nullptr);
    return std::isfinite(value) ? value : 0;
}

// The value as text before the code is applied.
QString valueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (sys::isDateTimeVariant(value)) {
        TDateTime d = sys::dateTimeOfVariant(value);
        if (sys::datePart(d) != 0 || d == 0)
            return sys::formatDateTime(QStringLiteral("DD/MM/YYYY"), d);
        return sys::timeToStr(d);
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return sys::floatToStr(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QObjectStar:
    case QMetaType::VoidStar:
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QStringList:
        return QString();
    default:
        return value.toString();
    }
}

QString datePatternFor(int width)
{
    switch (width) {
    case 4:
        return QStringLiteral("YYYY");
    case 5:
        return QStringLiteral("MM/YY");
    case 7:
        return QStringLiteral("MM/YYYY");
    case 8:
        return QStringLiteral("DD/MM/YY");
    case 10:
        return QStringLiteral("DD/MM/YYYY");
    case 16:
        return QStringLiteral("DD/MM/YYYY HH:MM");
    case 19:
        return QStringLiteral("DD/MM/YYYY HH:MM:SS");
    default:
        return QString();
    }
}

QString formatDate(const QVariant& value, const QString& text, int width)
{
    TDateTime date = sys::isDateTimeVariant(value) ? sys::dateTimeOfVariant(value) : 0;
    if (date == 0)
        date = ParseDate(text);
    QString pattern = datePatternFor(width);
    if (date == 0 || pattern.isEmpty())
        return QString();
    return sys::formatDateTime(pattern, date);
}

// No field is wider than the longest text column; zero padding stops there
// rather than filling memory for a code like "N0999999999".
constexpr int kMaxFieldWidth = 32767;

// N/n: decimals from the two characters after the first "."; zero padding
// when the argument starts with "0"; cut to the width.
QString formatNumber(QChar letter, const QString& argument, int width, const QString& text, bool forDisplay)
{
    width = std::min(width, kMaxFieldWidth);
    double x = ParseNumber(text);
    if (x == 0 && letter == QLatin1Char('N')) {
        if (!forDisplay)
            return QStringLiteral("0");
        return argument.startsWith(QLatin1Char('0')) ? QString(std::max(width, 0), QLatin1Char('0')) : QString();
    }
    qsizetype point = argument.indexOf(QLatin1Char('.'));
    QString result;
    if (point < 0) {
        result = sys::floatToStr(x);
    } else {
        int decimals = std::clamp(LeadingInt(argument.mid(point + 1, 2)), 0, 18);
        sys::FormatSettings pointSettings = sys::formatSettings();
        pointSettings.decimalSeparator = QLatin1Char('.');
        result = sys::floatToStrFixed(x, decimals, pointSettings).trimmed();
        result.replace(QLatin1Char('.'), sys::formatSettings().decimalSeparator);
    }
    // A code without a width ("N", "N.2") keeps the whole number.
    if (width < 1)
        return result;
    if (result.size() < width) {
        if (argument.startsWith(QLatin1Char('0')))
            result.prepend(QString(width - result.size(), QLatin1Char('0')));
    } else {
        result.truncate(width);
    }
    return result;
}

}  // namespace

QString FormatValue(const QString& code, const QVariant& value, bool forDisplay)
{
    QString text;
    try {
        text = valueText(value);
    } catch (...) {
        text.clear();
    }
    if (code.isEmpty())
        return text;
    const QString c = forDisplay ? code : code.toLower();
    const QChar letter = c[0];
    const QString argument = c.mid(1);
    const int width = LeadingInt(argument);
    switch (letter.unicode()) {
    case 'C':
        return width < 1 ? text : text.left(width);
    case 'D':
    case 'd':
        return formatDate(value, text, width);
    case 'L':
    case 'l':
        return width >= 1 ? text.left(width).toLower() : text.toLower();
    case 'U':
    case 'u':
        return width >= 1 ? text.left(width).toUpper() : text.toUpper();
    case 'N':
    case 'n':
        return formatNumber(letter, argument, width, text, forDisplay);
    case 'R':
        return forDisplay ? sys::formatFloat(argument, ParseNumber(text)) : text;
    default:
        return text;
    }
}

// Blanks, a sign and digits, as far as they go and the value fits an int.
int LeadingInt(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    // Accumulated negatively so that the lowest int fits; a digit that would
    // overflow stops the reading like any other character.
    const qint64 limit = negative ? qint64(std::numeric_limits<int>::min()) : -qint64(std::numeric_limits<int>::max());
    qint64 value = 0;
    while (i < n && isDigit(text[i])) {
        qint64 next = value * 10 - (text[i].unicode() - '0');
        if (next < limit)
            break;
        value = next;
        ++i;
    }
    return int(negative ? value : -value);
}

double ParseNumber(const QString& text)
{
    if (text.isEmpty())
        return 0;
    qsizetype stop = 0;
    double value = realPrefix(text, &stop);
    if (stop >= text.size())
        return value;
    if (text[stop] == sys::formatSettings().decimalSeparator) {
        QString pointed = text;
        pointed[stop] = QLatin1Char('.');
        value = realPrefix(pointed, &stop);
    }
    return value;
}

// Day, month, year and optional hours, minutes and seconds, written in that
// order. Each separator closes a slot whose value is the leading integer of
// the text from the slot's start; "." closes date slots, ":" time slots, a
// blank the month or the year (an empty month or year, as in a half-typed
// mask "12.  .    ", counts as open: this month, this year).
double ParseDate(const QString& text)
{
    int part[7] = {0, 0, 0, 0, 0, 0, 0};
    int q = 0;        // slot due
    qsizetype r = 0;  // start of the slot's token
    bool yearOpen = false;
    int thisYear = 0, thisMonth = 0, thisDay = 0;
    sys::decodeDate(sys::today(), thisYear, thisMonth, thisDay);

    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n && q < 7; ++i) {
        const QChar c = text[i];
        if (i == n - 1) {
            part[q++] = LeadingInt(text.mid(r));
        } else if (c == QLatin1Char('.') || c == QLatin1Char(':')) {
            if (c == QLatin1Char('.') ? q >= 2 : q <= 2)
                break;
            part[q++] = LeadingInt(text.mid(r));
            r = i + 1;
        } else if (c == QLatin1Char(' ') && (q == 1 || q == 2)) {
            if (r == i) {
                if (q == 1)
                    part[1] = thisMonth;
                yearOpen = true;
            } else {
                part[q] = LeadingInt(text.mid(r));
            }
            ++q;
            r = i + 1;
        }
    }
    int day = part[0], month = part[1], year = part[2];
    if (q < 3 || day < 1 || day > 31 || month < 1 || month > 12)
        return 0;
    if (year < 70)
        year = yearOpen ? thisYear : 2000 + year;
    else if (year < 100)
        year += 1900;
    // The old four-year rule: a day past the 28th of February becomes the 29th
    // in years divisible by 4 and the 28th otherwise.
    if (month == 2 && day > 28)
        day = year % 4 == 0 ? 29 : 28;
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.02d.%.02d.%.04d %.02d:%.02d:%.02d", day, month, year, part[3], part[4],
                  part[5]);
    // Read back under the program's own day.month.year settings, whatever
    // separators the process uses otherwise.
    sys::FormatSettings settings = sys::formatSettings();
    settings.dateSeparator = QLatin1Char('.');
    settings.timeSeparator = QLatin1Char(':');
    settings.shortDateFormat = QStringLiteral("dd.mm.yyyy");
    TDateTime result = 0;
    return sys::tryStrToDateTime(QString::fromLatin1(buffer), result, settings) ? result : 0;
}
