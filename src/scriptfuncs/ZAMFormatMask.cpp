// FormatMask: a code letter, a length and options applied to a text.

#include "platform/system/DateFormat.h"
#include "platform/system/FormatSettings.h"
#include "platform/system/NumberFormat.h"
#include "scriptfuncs/frxZAMFunction.h"

#include <cmath>

// Indexed by the digit's value. Entry 0 also serves as the fallback of digitWord and
// singleDigitWord.
const QString DigitWords[10] = {
    QStringLiteral("NULL"), QStringLiteral("EINS"), QStringLiteral("ZWEI"),  QStringLiteral("DREI"),
    QStringLiteral("VIER"), QStringLiteral("FÜNF"), QStringLiteral("SECHS"), QStringLiteral("SIEBEN"),
    QStringLiteral("ACHT"), QStringLiteral("NEUN"),
};

namespace {

constexpr int kMaxMaskLength = 100000;

// Patterns of the code "D" by length, per date order (month-day-year,
// day-month-year, year-month-day); "/" and ":" stand for the separators.
struct DatePattern {
    // Compared for equality with the number in the mask: D10 finds a row, D9 finds none and gives
    // an empty text.
    int length;
    const char* mdy;
    const char* dmy;
    const char* ymd;
};

const DatePattern kDatePatterns[] = {
    {4, "YYYY", "YYYY", "YYYY"},
    {5, "MM/YY", "MM/YY", "MM/YY"},
    {7, "MM/YYYY", "MM/YYYY", "MM/YYYY"},
    {8, "MM/DD/YY", "DD/MM/YY", "YY/MM/DD"},
    {10, "MM/DD/YYYY", "DD/MM/YYYY", "YYYY/MM/DD"},
    {16, "MM/DD/YYYY HH:MM", "DD/MM/YYYY HH:MM", "YYYY/MM/DD HH:MM"},
    {19, "MM/DD/YYYY HH:MM:SS", "DD/MM/YYYY HH:MM:SS", "YYYY/MM/DD HH:MM:SS"},
};

QString digitWord(QChar digit)
{
    int d = digit.unicode() - '0';
    return d >= 0 && d <= 9 ? DigitWords[d] : DigitWords[0];  // a minus sign reads as 0
}

QString zeroPadded(const QString& digits, int length)
{
    // Fills up but does not shorten: "7" at length 3 becomes "007", "1234" stays, and a length of
    // 0 or less changes nothing.
    return length > 0 && digits.size() < length ? QString(length - digits.size(), QLatin1Char('0')) + digits : digits;
}

// "F", "N", "f", "n": a number in a field of `length` characters.
QString numberLayout(QChar code, const QString& rest, int length, const QString& text)
{
    // -1 means that the mask names no decimals, which is different from ".0".
    int decimals = -1;
    qsizetype dot = rest.indexOf(QLatin1Char('.'));
    // At most two characters after the point are read, so 10.2 gives 2 decimals.
    if (dot >= 0)
        decimals = TextToInt(rest.mid(dot + 1, 2));
    const double x = TextToFloat(text);
    const bool padZeros = rest.startsWith(QLatin1Char('0'));
    // "F" and "N" leave a zero blank, or fill the field with zeros when the mask has a leading 0;
    // "f" and "n" go on and print it. Unreadable text counts as zero, because TextToFloat returns
    // 0 for it.
    if (x == 0 && (code == QLatin1Char('F') || code == QLatin1Char('N')))
        return padZeros && length > 0 ? QString(length, QLatin1Char('0')) : QString();
    QString s;
    if (decimals >= 0) {
        // Fixed decimals round like every other number the program writes.
        s = sys::floatToStrFixed(x, decimals);
        // The field is filled with blanks first, and "N" and "n" take them out again. With length
        // 8, two decimals and 12.5, "F" gives three blanks and five characters, "N" the five
        // characters alone, and N08.2 then fills those with three zeros.
        if (s.size() < length)
            s = QString(length - s.size(), QLatin1Char(' ')) + s;
        if (code == QLatin1Char('N') || code == QLatin1Char('n'))
            s.remove(QLatin1Char(' '));
    } else {
        s = sys::floatToStr(x);
    }
    // A text as long as the field or longer ends here, cut at the right. The max keeps a negative
    // length from meaning "everything" to left().
    if (s.size() >= length)
        return s.left(std::max(length, 0));
    return padZeros ? zeroPadded(s, length) : s;
}

// "O": cents of the number; "o": the digits of the text. Then the suffix.
QString centDigits(QChar code, const QString& rest, int length, const QString& text)
{
    QString digits;
    if (code == QLatin1Char('O')) {
        double cents = TextToFloat(text) * 100;
        // Rounds half away from zero: 12.345 gives about 1234.5, plus 0.501 is 1235.001, cut to
        // 1235. The extra 0.001 catches products that land just below the half in binary.
        cents = std::trunc(cents >= 0 ? cents + 0.501 : cents - 0.501);
        digits = QString::number(cents, 'f', 0);
    } else {
        // Signs, separators and letters drop out: "12,3-4" gives 1234.
        for (QChar c : text)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits += c;
    }
    // The suffix is the second item of the mask: O8,EUR with 12.5 gives 00001250EUR.
    return zeroPadded(digits, length) + ListItem(rest, 1);
}

// "W": one line of the amount's digits spelled out.
QString amountInWords(const QString& rest, const QString& text)
{
    const QString widthItem = ListItem(rest, 0);
    const int width = TextToInt(widthItem);
    qsizetype dot = widthItem.indexOf(QLatin1Char('.'));
    // Needs its own cap, since this number is not the length that FormatMask has already limited.
    const int outLength = std::min(dot >= 0 ? TextToInt(widthItem.mid(dot + 1)) : width, kMaxMaskLength);
    const int wanted = std::max(TextToInt(ListItem(rest, 1)), 1);
    const int maxLines = std::max(TextToInt(ListItem(rest, 2)), wanted);

    QString line, chosen;
    int lineNo = 1;
    for (QChar digit : QString::number(TextToInt(text))) {
        const QString word = digitWord(digit);
        // The >= leaves room for the hyphen: at width 9, EINS and ZWEI make 4 + 4 = 8 and fit as
        // EINS-ZWEI; at width 8 ZWEI starts a new line.
        if (line.size() + word.size() >= width) {
            // An amount that needs too many lines gives asterisks for whichever line was asked, so
            // a shortened amount is not printed.
            if (++lineNo > maxLines)
                return QString(std::max(outLength, 0), QLatin1Char('*'));
            line.clear();
        }
        if (!line.isEmpty())
            line += QLatin1Char('-');
        line += word;
        if (lineNo == wanted)
            chosen = line;
    }
    if (lineNo < wanted)
        chosen.clear();
    // EINS-ZWEI at output length 12 gets three hyphens. A line the amount does not reach is empty
    // and turns into hyphens throughout.
    if (chosen.size() < outLength)
        chosen += QString(outLength - chosen.size(), QLatin1Char('-'));
    return chosen;
}

// "w": the word of one digit, counted from the right.
QString singleDigitWord(int position, const QString& text)
{
    const QString digits = QString::number(TextToInt(text));
    // Places beyond the number read as leading zeros: for 305, position 3 gives DREI and position
    // 4 gives NULL.
    if (position <= 0 || position > digits.size())
        return DigitWords[0];
    return digitWord(digits.at(digits.size() - position));
}

QString dateMask(int length, const QString& text)
{
    const TDateTime x = TextToDate(text);
    // TextToDate returns 0 for empty and unreadable text alike, so both print as nothing.
    if (x == 0)
        return QString();
    const TDateOrder order = DateOrder(sys::formatSettings().shortDateFormat);
    for (const DatePattern& p : kDatePatterns)
        if (p.length == length) {
            const char* pattern = order == TDateOrder::doMDY ? p.mdy : order == TDateOrder::doDMY ? p.dmy : p.ymd;
            return sys::formatDateTime(QString::fromLatin1(pattern), x);
        }
    return QString();
}

QString timeMask(int length, const QString& text)
{
    const TDateTime x = TextToTime(text);
    if (x == 0)
        return QString();
    switch (length) {
    case 2:
        return sys::formatDateTime(QStringLiteral("HH"), x);
    case 5:
        return sys::formatDateTime(QStringLiteral("HH:MM"), x);
    case 8:
        return sys::formatDateTime(QStringLiteral("HH:MM:SS"), x);
    default:
        return QString();
    }
}

}  // namespace

QString FormatMask(const QString& mask, const QString& text)
{
    if (mask.isEmpty())
        return text;
    const QChar code = mask.at(0);
    // The rest stays whole beside the length because several codes read more from it: decimals, a
    // suffix, line numbers or, for "R", the number pattern itself.
    const QString rest = mask.mid(1);
    // Lengths beyond any printed form are cut, so that no mask can exhaust the memory.
    const int length = std::min(TextToInt(rest), kMaxMaskLength);
    // Without a positive length the text is not cut.
    const QString head = length > 0 ? text.left(length) : text;
    switch (code.unicode()) {
    case 'C':
        return head;
    case 'S':
        // The head is cut first, so the result has exactly the given length: S5 turns "abc" into
        // "abc" and two blanks, and "abcdefg" into "abcde".
        return length > 0 ? head.leftJustified(length, QLatin1Char(' ')) : text;
    case 's':
        return length > 0 ? head.rightJustified(length, QLatin1Char(' ')) : text;
    case 'R':
        return sys::formatFloat(rest, TextToFloat(text));
    case 'F':
    case 'N':
    case 'f':
    case 'n':
        return numberLayout(code, rest, length, text);
    case 'L':
    case 'l':
        return head.toLower();
    case 'U':
    case 'u':
        return head.toUpper();
    case 'O':
    case 'o':
        return centDigits(code, rest, length, text);
    case 'W':
        return amountInWords(rest, text);
    case 'w':
        return singleDigitWord(length, text);
    case 'D':
    case 'd':
        return dateMask(length, text);
    case 'T':
    case 't':
        return timeMask(length, text);
    default:  // "M", "m" and every other code
        return text;
    }
}
