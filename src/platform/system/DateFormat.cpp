// Date-time values as text and back, with the classic pattern letters.
#include "platform/system/DateFormat.h"

namespace sys {

namespace {

bool isQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

// Pads with zeros on the left and never cuts: 7 with 2 digits gives "07", 123 with 2 digits stays
// "123".
QString number(int value, int digits)
{
    return QString::number(value).rightJustified(digits, QLatin1Char('0'));
}

// Months and weekdays count from 1, the lists from 0; a list that is too short yields an empty
// text instead of an access out of range.
QString nameAt(const QStringList& names, int oneBased)
{
    return oneBased >= 1 && oneBased <= names.size() ? names[oneBased - 1] : QString();
}

// Splits the value into its parts once, then walks a pattern and appends to m_out token by token.
// Patterns named inside a pattern go through append again: they share m_out, but each walk has a
// Pass of its own.
class DateWriter {
public:
    DateWriter(TDateTime value, const FormatSettings& settings) : m_value(value), m_s(settings)
    {
        decodeDate(value, m_year, m_month, m_day);
        decodeTime(value, m_hour, m_minute, m_second, m_msec);
    }

    // Patterns nest (ddddd, c, t name other patterns) at most two levels
    // deep, so a settings pattern that names itself cannot loop.
    void append(const QString& format)
    {
        // The caller's pattern runs at level 1 and one it names at level 2; a letter in there that
        // names a third writes nothing.
        if (m_level >= 2)
            return;
        ++m_level;
        Pass pass{format};
        while (pass.pos < format.size())
            token(pass);
        --m_level;
    }

    QString result() const { return m_out; }

private:
    // State of one walk over one pattern. A nested pattern starts afresh, so an hour letter or
    // am/pm marker outside it has no effect on its m or h.
    struct Pass {
        const QString& format;
        qsizetype pos = 0;
        QChar lastToken = QLatin1Char(' ');
        bool use12Hour = false;
    };

    // Repeats of the same character (case-sensitive, as in "dd" but not "dD").
    static int count(Pass& p, QChar starter)
    {
        int n = 1;
        while (p.pos < p.format.size() && p.format[p.pos] == starter) {
            ++p.pos;
            ++n;
        }
        return n;
    }

    static bool startsWith(const Pass& p, qsizetype at, const char* word)
    {
        return QStringView(p.format).mid(at).startsWith(QLatin1String(word), Qt::CaseInsensitive);
    }

    void token(Pass& p)
    {
        const QChar starter = p.format[p.pos++];
        QChar token = starter.toUpper();
        if (starter.unicode() < 128 && starter.isLetter()) {
            // An m whose previous pattern letter was an hour means minutes. Only ASCII letters
            // outside quotes update lastToken, so separators and literals in between don't matter:
            // in "hh:mm:ss mm" the first mm is minutes, the second, after s, the month.
            if (token == QLatin1Char('M') && p.lastToken == QLatin1Char('H'))
                token = QLatin1Char('N');
            p.lastToken = token;
        } else {
            // Undoes the upper-casing, since a non-ASCII letter can map onto a pattern letter:
            // U+017F (long s) would become S.
            token = starter;
        }
        switch (token.unicode()) {
        case 'Y':
            // 2005 gives "05" for y or yy and "2005" from three letters on.
            m_out += count(p, starter) <= 2 ? number(m_year % 100, 2) : number(m_year, 4);
            break;
        case 'M':
            month(count(p, starter));
            break;
        case 'D':
            day(count(p, starter));
            break;
        case 'H':
            hour(p, count(p, starter));
            break;
        case 'N':
            // Further letters are consumed but add no zeros: nnn writes the same as nn.
            m_out += number(m_minute, std::min(count(p, starter), 2));
            break;
        case 'S':
            m_out += number(m_second, std::min(count(p, starter), 2));
            break;
        case 'Z':
            m_out += number(m_msec, std::min(count(p, starter), 3));
            break;
        case 'T':
            append(count(p, starter) == 1 ? m_s.shortTimeFormat : m_s.longTimeFormat);
            break;
        case 'A':
            ampm(p, starter);
            break;
        case 'C':
            count(p, starter);
            append(m_s.shortDateFormat);
            // Milliseconds don't count here: 00:00:00.500 is written as the date alone.
            if (m_hour != 0 || m_minute != 0 || m_second != 0) {
                m_out += QLatin1Char(' ');
                append(m_s.longTimeFormat);
            }
            break;
        case '/':
            if (!m_s.dateSeparator.isNull())
                m_out += m_s.dateSeparator;
            break;
        case ':':
            if (!m_s.timeSeparator.isNull())
                m_out += m_s.timeSeparator;
            break;
        case '\'':
        case '"': {
            // Only the same quote character closes the literal, so the other kind can stand inside
            // it; without a closing one the rest of the pattern is literal.
            qsizetype close = p.format.indexOf(starter, p.pos);
            qsizetype end = close < 0 ? p.format.size() : close;
            m_out += QStringView(p.format).mid(p.pos, end - p.pos);
            p.pos = close < 0 ? end : end + 1;
            break;
        }
        default:
            m_out += starter;
        }
    }

    void month(int n)
    {
        if (n <= 2)
            m_out += number(m_month, n);
        else
            m_out += nameAt(n == 3 ? m_s.shortMonthNames : m_s.longMonthNames, m_month);
    }

    void day(int n)
    {
        switch (n) {
        case 1:
        case 2:
            m_out += number(m_day, n);
            break;
        case 3:
            m_out += nameAt(m_s.shortDayNames, dayOfWeek(m_value));
            break;
        case 4:
            m_out += nameAt(m_s.longDayNames, dayOfWeek(m_value));
            break;
        case 5:
            append(m_s.shortDateFormat);
            break;
        default:
            append(m_s.longDateFormat);
        }
    }

    // The hour counts on a 12-hour clock when an am/pm marker follows before
    // the next hour letter; the look-ahead ends at the first unquoted "a".
    void hour(Pass& p, int n)
    {
        bool quoted = false;
        for (qsizetype i = p.pos; i < p.format.size(); ++i) {
            QChar c = p.format[i];
            if (isQuote(c)) {
                quoted = !quoted;
            } else if (!quoted && (c == QLatin1Char('a') || c == QLatin1Char('A'))) {
                // A weekday name (aaa) also ends the search, but leaves the 24-hour clock.
                if (startsWith(p, i, "am/pm") || startsWith(p, i, "a/p") || startsWith(p, i, "ampm"))
                    p.use12Hour = true;
                break;
            } else if (c == QLatin1Char('h') || c == QLatin1Char('H')) {
                break;
            }
        }
        int h = m_hour;
        // 0 becomes 12 and 13 becomes 1, while 12 stays: midnight and noon both show 12, told
        // apart by the marker.
        if (p.use12Hour)
            h = h == 0 ? 12 : h > 12 ? h - 12 : h;
        m_out += number(h, std::min(n, 2));
    }

    void ampm(Pass& p, QChar starter)
    {
        // token() has already moved past the "a"; markers are matched from that letter on, and pos
        // is then set behind the whole marker.
        const qsizetype at = p.pos - 1;
        const bool pm = m_hour >= 12;
        if (startsWith(p, at, "am/pm")) {
            m_out += p.format.mid(pm ? at + 3 : at, 2); // written as the pattern writes it
            p.pos = at + 5;
            p.use12Hour = true;
        } else if (startsWith(p, at, "a/p")) {
            m_out += p.format.mid(pm ? at + 2 : at, 1);
            p.pos = at + 3;
            p.use12Hour = true;
        } else if (startsWith(p, at, "ampm")) {
            m_out += pm ? m_s.timePMString : m_s.timeAMString;
            p.pos = at + 4;
            p.use12Hour = true;
        } else if (startsWith(p, at, "aaaa")) {
            // Tested before aaa, which would match the first three letters and leave one "a" over.
            m_out += nameAt(m_s.longDayNames, dayOfWeek(m_value));
            p.pos = at + 4;
        } else if (startsWith(p, at, "aaa")) {
            m_out += nameAt(m_s.shortDayNames, dayOfWeek(m_value));
            p.pos = at + 3;
        } else {
            m_out += starter;
        }
    }

    TDateTime m_value;
    // Held by reference, so the settings must outlive the writer.
    const FormatSettings& m_s;
    QString m_out;
    int m_level = 0;
    int m_year = 0, m_month = 0, m_day = 0;
    int m_hour = 0, m_minute = 0, m_second = 0, m_msec = 0;
};

}  // namespace

QString formatDateTime(const QString& pattern, TDateTime value, const FormatSettings& settings)
{
    DateWriter writer(value, settings);
    writer.append(pattern.isEmpty() ? QStringLiteral("c") : pattern);
    return writer.result();
}

QString dateToStr(TDateTime value, const FormatSettings& settings)
{
    return formatDateTime(settings.shortDateFormat, value, settings);
}

QString timeToStr(TDateTime value, const FormatSettings& settings)
{
    return formatDateTime(settings.longTimeFormat, value, settings);
}

// The "c" takes up the first nesting level, so letters such as t or ddddd inside the two settings
// patterns write nothing here, while dateToStr and timeToStr still expand them once.
QString dateTimeToStr(TDateTime value, const FormatSettings& settings)
{
    return formatDateTime(QStringLiteral("c"), value, settings);
}

}  // namespace sys
