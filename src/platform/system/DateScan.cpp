// The date and time readers: lenient about blanks and missing parts, strict
// about everything else (the whole text must be read).
#include "platform/system/DateFormat.h"

namespace sys {

namespace {

enum class DateOrder { MDY, DMY, YMD };

// The first of d, m, y in the short date format decides.
DateOrder dateOrder(const QString& shortDateFormat)
{
    for (QChar c : shortDateFormat) {
        switch (c.toUpper().unicode()) {
        case 'E':
        case 'Y':
            return DateOrder::YMD;
        case 'M':
            return DateOrder::MDY;
        case 'D':
            return DateOrder::DMY;
        default:
            break;
        }
    }
    return DateOrder::MDY;
}

class Scanner {
public:
    Scanner(const QString& text, const FormatSettings& settings) : m_text(text), m_s(settings) {}

    bool atEnd() const { return m_pos >= m_text.size(); }

    void blanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char(' '))
            ++m_pos;
    }

    // Up to four significant digits (digits are taken while the value stays
    // below 1000), after blanks. digitCount tells how many were read.
    bool number(int& value, int& digitCount)
    {
        blanks();
        qsizetype i = m_pos;
        int n = 0;
        while (i < m_text.size() && m_text[i] >= QLatin1Char('0') && m_text[i] <= QLatin1Char('9') && n < 1000)
            n = n * 10 + (m_text[i++].unicode() - '0');
        if (i == m_pos)
            return false;
        digitCount = int(i - m_pos);
        m_pos = i;
        value = n;
        return true;
    }

    bool character(QChar c)
    {
        blanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool word(const QString& w)
    {
        blanks();
        if (w.isEmpty() || !QStringView(m_text).mid(m_pos).startsWith(w, Qt::CaseInsensitive))
            return false;
        m_pos += w.size();
        return true;
    }

    bool date(TDateTime& result);
    bool time(TDateTime& result);

private:
    int amPm()
    {
        if (word(m_s.timeAMString) || word(QStringLiteral("AM")))
            return 0;
        if (word(m_s.timePMString) || word(QStringLiteral("PM")))
            return 12;
        return -1;
    }

    const QString& m_text;
    const FormatSettings& m_s;
    qsizetype m_pos = 0;
};

// n1 sep n2 [sep n3] [sep]; two numbers are day and month (in the settings'
// order) of this year; a year of one or two digits goes into the century
// window around this year.
bool Scanner::date(TDateTime& result)
{
    const DateOrder order = dateOrder(m_s.shortDateFormat);
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    if (!(number(n1, l1) && character(m_s.dateSeparator) && number(n2, l2)))
        return false;
    int currentYear = 0, currentMonth = 0, currentDay = 0;
    decodeDate(today(), currentYear, currentMonth, currentDay);
    int y = currentYear, m = 0, d = 0;
    if (character(m_s.dateSeparator)) {
        if (!number(n3, l3))
            return false;
        int yearDigits = 0;
        switch (order) {
        case DateOrder::MDY:
            y = n3, yearDigits = l3, m = n1, d = n2;
            break;
        case DateOrder::DMY:
            y = n3, yearDigits = l3, m = n2, d = n1;
            break;
        case DateOrder::YMD:
            y = n1, yearDigits = l1, m = n2, d = n3;
            break;
        }
        if (yearDigits <= 2) {
            int centuryBase = currentYear - m_s.twoDigitYearCenturyWindow;
            y += centuryBase / 100 * 100;
            if (m_s.twoDigitYearCenturyWindow > 0 && y < centuryBase)
                y += 100;
        }
    } else if (order == DateOrder::DMY) {
        d = n1, m = n2;
    } else {
        m = n1, d = n2;
    }
    character(m_s.dateSeparator);
    blanks();
    return tryEncodeDate(y, m, d, result);
}

// [am/pm] hours [sep minutes [sep seconds [decimal ms]]] [am/pm]
bool Scanner::time(TDateTime& result)
{
    int baseHour = amPm();
    int hour = 0, minute = 0, second = 0, msec = 0, digits = 0;
    if (!number(hour, digits))
        return false;
    if (character(m_s.timeSeparator)) {
        if (!number(minute, digits))
            return false;
        if (character(m_s.timeSeparator)) {
            if (!number(second, digits))
                return false;
            if (character(m_s.decimalSeparator) && !number(msec, digits))
                return false;
        }
    }
    if (baseHour < 0)
        baseHour = amPm();
    if (baseHour >= 0) {
        if (hour == 0 || hour > 12)
            return false;
        hour = (hour == 12 ? 0 : hour) + baseHour;
    }
    blanks();
    return tryEncodeTime(hour, minute, second, msec, result);
}

}  // namespace

namespace {

// One reading of the whole text; the result is set only on success.
bool readWhole(const QString& text, TDateTime& result, const FormatSettings& settings,
               bool (Scanner::*read)(TDateTime&))
{
    Scanner scan(text, settings);
    TDateTime value = 0;
    if (!(scan.*read)(value) || !scan.atEnd())
        return false;
    result = value;
    return true;
}

}  // namespace

bool tryStrToDate(const QString& text, TDateTime& result, const FormatSettings& settings)
{
    return readWhole(text, result, settings, &Scanner::date);
}

bool tryStrToTime(const QString& text, TDateTime& result, const FormatSettings& settings)
{
    return readWhole(text, result, settings, &Scanner::time);
}

bool tryStrToDateTime(const QString& text, TDateTime& result, const FormatSettings& settings)
{
    Scanner scan(text, settings);
    TDateTime date = 0;
    TDateTime time = 0;
    if (scan.date(date) && (scan.atEnd() || (scan.time(time) && scan.atEnd()))) {
        result = date >= 0 ? date + time : date - time;
        return true;
    }
    return tryStrToTime(text, result, settings);
}

}  // namespace sys
