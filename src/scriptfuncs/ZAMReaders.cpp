// The lenient readers: TextToInt, TextToFloat, TextToDate, TextToTime,
// DateOrder and ListItem. None of them throws.

#include "platform/system/DateFormat.h"
#include "platform/system/FormatSettings.h"
#include "scriptfuncs/frxZAMFunction.h"

#include <QLocale>
#include <cmath>

namespace {

// ASCII digits alone, because callers subtract '0'; QChar::isDigit would also accept the digits of
// other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int hexValue(QChar c)
{
    if (isDigit(c))
        return c.unicode() - '0';
    // -1 for a character that is no hex digit, which ends the loop in TextToInt.
    char16_t l = c.toLower().unicode();
    return l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
}

// Reading a decimal number with a point: the length of the readable
// beginning, and whether the whole text is readable.
qsizetype floatPrefix(const QString& s, bool& whole)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s.at(i) == QLatin1Char(' '))
        ++i;
    if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        ++i;
    // Counts the digits on both sides of the point together, so "5." and ".5" are numbers and a
    // lone "." is not.
    qsizetype digits = 0;
    while (i < n && isDigit(s.at(i)))
        ++i, ++digits;
    if (i < n && s.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(s.at(i)))
            ++i, ++digits;
    }
    // Length 0 makes readFloat return 0, and lets TextToFloat try a comma at the very start: ",5"
    // becomes 0.5.
    if (digits == 0) {
        whole = false;
        return 0;
    }
    qsizetype end = i;
    // An exponent belongs to the number when at least one digit follows it; "2e" and "2e+"
    // therefore end after the 2.
    if (i < n && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-')))
            ++j;
        if (j < n && isDigit(s.at(j))) {
            while (j < n && isDigit(s.at(j)))
                ++j;
            end = j;
        }
    }
    whole = end == n;
    return end;
}

double readFloat(const QString& s, qsizetype length)
{
    QString t = s.left(length).trimmed();
    qsizetype dot = t.indexOf(QLatin1Char('.'));
    if (dot >= 0 && (dot + 1 == t.size() || !isDigit(t.at(dot + 1))))
        t.insert(dot + 1, QLatin1Char('0'));  // "5." and "5.e3"
    // The two insertions give the point a digit on both sides: "5." becomes "5.0" and "-.5"
    // becomes "-0.5".
    if (t.startsWith(QLatin1Char('.')) || t.startsWith(QLatin1String("-.")) || t.startsWith(QLatin1String("+.")))
        t.insert(t.indexOf(QLatin1Char('.')), QLatin1Char('0'));
    bool ok = false;
    // The C locale keeps the reading independent of the user's settings. An overflow such as 1e999
    // gives 0, not infinity.
    double v = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

int yearInWindow(int value, int currentYear)
{
    // The window covers 100 years and starts 50 years back. For 2024 it starts in 1974 with
    // century 1900: 80 gives 1980, while 30 gives 1930, which lies before the start and moves to
    // 2030.
    const int start = currentYear - 50;
    int year = start - ((start % 100) + 100) % 100 + value;
    if (year < start)
        year += 100;
    return year;
}

}  // namespace

int TextToInt(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    // The index moves past the sign inside the comparison, whichever sign it is.
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        negative = text.at(i++) == QLatin1Char('-');
    bool hex = false;
    // After the sign, $1F, x1F and 0x1F all start a hex number and give 31.
    if (i < n && (text.at(i) == QLatin1Char('$') || text.at(i).toLower() == QLatin1Char('x'))) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text.at(i) == QLatin1Char('0') && text.at(i + 1).toLower() == QLatin1Char('x')) {
        hex = true;
        i += 2;
    }
    // The reading stops at the first character that is no digit or would
    // leave the 32-bit range; what was read before counts.
    qint64 value = 0;
    for (; i < n; ++i) {
        int d = hex ? hexValue(text.at(i)) : (isDigit(text.at(i)) ? text.at(i).unicode() - '0' : -1);
        if (d < 0)
            break;
        // 64 bits hold the next step before it is checked. 2147483648 loses its last digit and
        // reads as 214748364, whereas with a minus sign all ten digits count.
        qint64 next = value * (hex ? 16 : 10) + d;
        if (hex ? next > 0xFFFFFFFFLL : next > (negative ? 2147483648LL : 2147483647LL))
            break;
        value = next;
    }
    // Hex digits give a bit pattern, so $FFFFFFFF is -1.
    if (hex)
        value = static_cast<qint32>(static_cast<quint32>(value));
    return static_cast<int>(negative ? -value : value);
}

double TextToFloat(const QString& text)
{
    if (text.isEmpty())
        return 0.0;
    bool whole = false;
    // The text is first read with a point; a comma is tried if it is the very character that
    // stopped the reading. "12,5 EUR" stops at 2, becomes "12.5 EUR" and gives 12.5. Trailing text
    // is ignored.
    qsizetype length = floatPrefix(text, whole);
    if (whole)
        return readFloat(text, length);
    QString t = text;
    if (length < t.size() && t.at(length) == QLatin1Char(',')) {
        t[length] = QLatin1Char('.');
        length = floatPrefix(t, whole);
    }
    return readFloat(t, length);
}

TDateOrder DateOrder(const QString& dateFormat)
{
    // The first day, month or year letter decides: dd.mm.yyyy gives day-month-year. A format
    // without such a letter counts as month-day-year.
    for (QChar c : dateFormat) {
        switch (c.toUpper().unicode()) {
        case 'D':
            return TDateOrder::doDMY;
        case 'Y':
        case 'E':
            return TDateOrder::doYMD;
        case 'M':
            return TDateOrder::doMDY;
        default:
            break;
        }
    }
    return TDateOrder::doMDY;
}

TDateTime TextToDate(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0;
    const sys::FormatSettings& fs = sys::formatSettings();
    TDateOrder order = DateOrder(fs.shortDateFormat);
    // Four digits of 1000 or more before the separator are a year, whatever order the settings
    // have. The size test must come first, since at(4) needs a fifth character.
    if (text.size() > 4 && text.at(4) == fs.dateSeparator && TextToInt(text.left(4)) >= 1000)
        order = TDateOrder::doYMD;
    else if (fs.dateSeparator == QLatin1Char('.') || text.contains(QLatin1Char('.')))
        order = TDateOrder::doDMY;

    // Three date groups in written order, then hours, minutes, seconds and milliseconds.
    QString groups[7];
    int g = 0;
    for (qsizetype i = 0; i < text.size() && g < 7; ++i) {
        QChar c = text.at(i);
        if (isDigit(c))
            groups[g] += c;
        // "5.3.2024 14:30" gives 5, 3, 2024, 14 and 30: the blank ends the third group and so
        // parts date from time. Characters that are neither digits nor separators are skipped.
        if (c == QLatin1Char('.') || c == fs.dateSeparator || c == fs.timeSeparator || i + 1 == text.size() ||
            (c == QLatin1Char(' ') && g == 2))
            ++g;
    }
    int first = 0, second = 1, third = 2;  // day, month, year as groups
    if (order == TDateOrder::doMDY)
        first = 1, second = 0;
    else if (order == TDateOrder::doYMD)
        first = 2, third = 0;
    const QString& dayGroup = groups[first];
    const QString& monthGroup = groups[second];
    const QString& yearGroup = groups[third];
    if (dayGroup.isEmpty() && monthGroup.isEmpty() && yearGroup.isEmpty())
        return 0;

    int year = 0, month = 0, day = 0;
    // Missing groups are taken from today, so "15." is the 15th of the current month.
    sys::decodeDate(sys::today(), year, month, day);
    const int currentYear = year;
    if (!dayGroup.isEmpty())
        day = TextToInt(dayGroup);
    if (!monthGroup.isEmpty())
        month = TextToInt(monthGroup);
    if (!yearGroup.isEmpty()) {
        year = TextToInt(yearGroup);
        // The number of characters decides, not the value: "24" goes through the window, "0024"
        // stays the year 24.
        if (yearGroup.size() <= 2)
            year = yearInWindow(year, currentYear);
    }
    TDateTime date = 0;
    // An impossible date such as 31.2. gives 0 like an empty text.
    if (!sys::tryEncodeDate(year, month, day, date))
        return 0;
    TDateTime time = 0;
    // Empty groups read as 0, so a date without a time stays whole; a time that cannot be encoded
    // is left out. Before day 0 the fraction counts away from zero: day -2 at six o'clock is
    // -2.25.
    if (sys::tryEncodeTime(TextToInt(groups[3]), TextToInt(groups[4]), TextToInt(groups[5]), TextToInt(groups[6]),
                           time))
        date = date < 0 ? date - time : date + time;
    return date;
}

TDateTime TextToTime(const QString& text)
{
    QString t = text;
    if (t.size() < 3 && !t.contains(QLatin1Char(':')))
        t += QLatin1Char(':');
    int fields[4] = {0, 0, 0, 0};
    int field = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < t.size() && field <= 3; ++i) {
        QChar c = t.at(i);
        if (c == QLatin1Char(':') || i + 1 == t.size()) {
            // mid() runs to the end of the text, but TextToInt stops at the next colon, so
            // "14:30:15" gives 14, 30 and 15.
            fields[field++] = TextToInt(t.mid(start));
            if (c == QLatin1Char(':'))
                start = i + 1;
        } else if (c == QLatin1Char(' ')) {
            ++field;
        }
    }
    const int hours = fields[0], minutes = fields[1], seconds = fields[2];
    // Hours run from 1 to 23 here. Other hours give 0, the same value as an unreadable text.
    if (hours < 1 || hours > 23 || minutes >= 60 || seconds >= 60)
        return 0;
    // Written as a date-time on 30.12.1899 and read back strictly, so the
    // result is what the locale's reader makes of it.
    const sys::FormatSettings& fs = sys::formatSettings();
    // The precision fills with zeros: 7 with count 2 becomes "07".
    auto digits = [](int value, int count) { return QString::asprintf("%.*d", count, value); };
    const QString composed = digits(30, 2) + fs.dateSeparator + digits(12, 2) + fs.dateSeparator + digits(1899, 4) +
                             QLatin1Char(' ') + digits(hours, 2) + fs.timeSeparator + digits(minutes, 2) +
                             fs.timeSeparator + digits(seconds, 2);
    TDateTime result = 0;
    return sys::tryStrToDateTime(composed, result) ? result : 0;
}

QString ListItem(const QString& text, int index)
{
    // Items are numbered from 0 and end at a comma or a blank, so "a b,c" has three. An index
    // beyond the last item gives an empty text.
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    auto blank = [](QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; };
    while (p < end && blank(*p))
        ++p;
    int count = 0;
    while (p < end) {
        QString item;
        if (*p == QLatin1Char('"')) {
            ++p;
            // Blanks and commas inside quotes belong to the item, and a doubled quote stands for
            // one. Without a closing quote the item runs to the end of the text.
            while (p < end) {
                if (*p == QLatin1Char('"')) {
                    if (p + 1 < end && p[1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += *p++;
            }
        } else {
            const QChar* from = p;
            while (p < end && p->unicode() > 32 && *p != QLatin1Char(','))
                ++p;
            item = QString(from, p - from);
        }
        // Empty items count too: in "a,,b" index 1 is empty and index 2 is b.
        if (count++ == index)
            return item;
        while (p < end && blank(*p))
            ++p;
        if (p < end && *p == QLatin1Char(',')) {
            if (p + 1 == end)  // a comma at the end stands before an empty item
                return QString();
            do
                ++p;
            while (p < end && blank(*p));
        }
    }
    return QString();
}
