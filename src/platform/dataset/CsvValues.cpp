/*
 * Reads the bytes of a CSV item as a value of its field's type and appends it to a column store.
 * Text goes to the store as UTF-8 with its blanks kept. For the other types a quick reader tries
 * the trimmed ASCII bytes first, and whatever it refuses is decoded and given to appendFromText,
 * whose answer is final. A quick reader may therefore refuse a form it does not know, but what it
 * accepts is stored without a second look.
 */
#include "platform/dataset/CsvValues.h"

#include "platform/system/DateTime.h"

#include <QDate>
#include <QDateTime>
#include <charconv>
#include <cmath>

namespace ds::csv {

namespace {

bool isAsciiSpace(char c)
{
    // The range from tab to CR also takes in LF, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The bytes without ASCII blanks around them; false when they hold anything
// beyond ASCII, whose blanks only QString knows.
bool trimmedAscii(QByteArrayView bytes, QByteArrayView& trimmed)
{
    for (const char c : bytes)
        if (quint8(c) >= 0x80)
            return false;
    // An item of blanks alone ends as an empty view, which the quick readers refuse.
    qsizetype begin = 0, end = bytes.size();
    while (begin < end && isAsciiSpace(bytes[begin]))
        ++begin;
    while (end > begin && isAsciiSpace(bytes[end - 1]))
        --end;
    trimmed = bytes.sliced(begin, end - begin);
    return true;
}

// Digits from pos on: their count, and pos past them.
int digits(QByteArrayView text, qsizetype& pos)
{
    const qsizetype start = pos;
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    return int(pos - start);
}

// Does not check its input: the caller must know that count digits stand at from, as quickDate
// does after comparing the shape.
int number(QByteArrayView text, qsizetype from, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i)
        value = value * 10 + (text[from + i] - '0');
    return value;
}

// -?d{1,18}: no overflow is possible.
bool quickInteger(QByteArrayView text, qint64& value)
{
    qsizetype pos = text.startsWith('-') ? 1 : 0;
    const int count = digits(text, pos);
    // Eighteen digits stay below 2^63, about 9.22e18. Nineteen may or may not fit, so they are
    // left to toLongLong, which reports an overflow.
    if (count == 0 || count > 18 || pos != text.size())
        return false;
    value = 0;
    // Counting back from the end skips the sign: "-42" has two digits, so the loop starts at index
    // 1, builds 4, then 42, and the sign is applied last.
    for (qsizetype i = text.size() - count; i < text.size(); ++i)
        value = value * 10 + (text[i] - '0');
    if (text.startsWith('-'))
        value = -value;
    return true;
}

// -?d+(.d+)?([eE][+-]?d+)?, read exactly (correctly rounded, as QString does).
bool quickNumber(QByteArrayView text, double& value)
{
    // The shape is checked before from_chars runs because that function would also take "inf",
    // "nan" and "5.".
    qsizetype pos = text.startsWith('-') ? 1 : 0;
    if (digits(text, pos) == 0)
        return false;
    // The comma operator first steps past the point and then demands at least one digit after it.
    if (pos < text.size() && text[pos] == '.' && (++pos, digits(text, pos) == 0))
        return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        if (digits(text, pos) == 0)
            return false;
    }
    if (pos != text.size())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number out of range, such as "1e999", comes back as an error and is not stored here.
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (as
// QDate counts; H. Hinnant's days_from_civil), without building a QDate for
// each of a million values.
qint64 daysFromCivil(int year, int month, int day)
{
    // The year is made to begin in March, so that the leap day is its last day. January and
    // February count to the year before; validDate has made sure that the result is not negative,
    // as the divisions below need.
    year -= month <= 2;
    const int era = year / 400;
    const int yearOfEra = year - era * 400;
    // Months count from March = 0, and (153 * m + 2) / 5 is the number of days before month m: 0
    // for March, 31 for April, 61 for May.
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years have 146097 days, and 719468 moves day 0 to 1970-01-01. That date has era 4, year
    // of era 369 and day of year 306, so 584388 + 135080 - 719468 = 0.
    return qint64(era) * 146097 + dayOfEra - 719468;
}

bool validDate(int year, int month, int day)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month is tested before it serves as an index into kDays. 2000 is a leap year, 1900 is
    // not.
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// yyyy-MM-dd, yyyy-MM-dd hh:mm, yyyy-MM-dd hh:mm:ss with a valid date and time.
bool quickDate(QByteArrayView text, double& value)
{
    static const char kShape[] = "dddd-dd-dd dd:dd:dd";
    static const qint64 kEpoch = daysFromCivil(1899, 12, 30);  // day 0 of TDateTime
    // The three lengths are the places where the shape may end, so the loop below compares a
    // shorter text with the beginning of kShape.
    if (text.size() != 10 && text.size() != 16 && text.size() != 19)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (kShape[i] == 'd' ? !isDigit(text[i]) : text[i] != kShape[i])
            return false;
    const int year = number(text, 0, 4), month = number(text, 5, 2), day = number(text, 8, 2);
    const int hour = text.size() > 10 ? number(text, 11, 2) : 0;
    const int minute = text.size() > 10 ? number(text, 14, 2) : 0;
    const int second = text.size() > 16 ? number(text, 17, 2) : 0;
    if (!validDate(year, month, day) || hour > 23 || minute > 59 || second > 59)
        return false;
    const double days = double(daysFromCivil(year, month, day) - kEpoch);
    const double time = sys::fromTime(QTime(hour, minute, second));
    // The sign belongs to the day, and the time counts away from zero: 1899-12-29 06:00 is day -1
    // with the time 0.25, stored as -1.25 and not -0.75.
    value = days < 0 ? days - time : days + time;  // as sys::fromDateTime
    return true;
}

bool quickBoolean(QByteArrayView text, bool& value)
{
    if (text == "1" || text == "0") {
        value = text == "1";
        return true;
    }
    const QLatin1String word(text.data(), text.size());
    if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        // Only the two words get here, and the one with four letters is "true".
        value = text.size() == 4;
        return true;
    }
    return false;
}

// The general way: the item as text, read by QString.
bool appendFromText(ColumnStore& store, int column, FieldType type, const QString& text)
{
    bool ok = false;
    switch (type) {
    case FieldType::LargeInt: {
        // Reads in the C locale whatever the system's settings; ok is false on overflow as well as
        // on wrong characters.
        const qint64 value = text.trimmed().toLongLong(&ok);
        if (ok)
            store.AppendInteger(column, value);
        return ok;
    }
    case FieldType::Float: {
        const double value = text.trimmed().toDouble(&ok);
        ok = ok && std::isfinite(value);  // "nan" and "inf" are no amounts
        if (ok)
            store.AppendNumber(column, value);
        return ok;
    }
    case FieldType::Boolean: {
        const QString word = text.trimmed().toLower();
        ok = word == u"true" || word == u"false" || word == u"1" || word == u"0";
        if (ok)
            store.AppendBoolean(column, word == u"true" || word == u"1");
        return ok;
    }
    case FieldType::DateTime: {
        const QString trimmed = text.trimmed();
        // Each format must fit the whole text, so the order of the three does not change the
        // result.
        for (const char* format : {"yyyy-MM-dd", "yyyy-MM-dd hh:mm", "yyyy-MM-dd hh:mm:ss"}) {
            const QDateTime time = QDateTime::fromString(trimmed, QLatin1String(format));
            if (time.isValid()) {
                store.AppendNumber(column, sys::fromDateTime(time));
                return true;
            }
        }
        return false;
    }
    default:
        return false;
    }
}

}  // namespace

bool appendValue(ColumnStore& store, int column, FieldType type, QByteArrayView bytes, Encoding encoding,
                 std::string& scratch)
{
    // Every type but these four is handled as text, so a type that needs a reader of its own must
    // be added here and in appendFromText.
    if (type != FieldType::LargeInt && type != FieldType::Float && type != FieldType::DateTime &&
        type != FieldType::Boolean) {
        if (encoding == Encoding::Utf8)
            return store.AppendText(column, bytes.data(), bytes.size());
        // Cleared rather than made anew, so that its memory can serve again when the caller passes
        // the same string for many items.
        scratch.clear();
        appendUtf8(scratch, bytes, encoding);
        return store.AppendText(column, scratch.data(), qsizetype(scratch.size()));
    }
    QByteArrayView text;
    if (trimmedAscii(bytes, text)) {
        qint64 integer = 0;
        double value = 0;
        bool flag = false;
        if (type == FieldType::LargeInt && quickInteger(text, integer)) {
            store.AppendInteger(column, integer);
            return true;
        }
        if ((type == FieldType::Float && quickNumber(text, value)) ||
            (type == FieldType::DateTime && quickDate(text, value))) {
            // Dates are stored as numbers, days with the time as a fraction, in the same way as
            // floats.
            store.AppendNumber(column, value);
            return true;
        }
        if (type == FieldType::Boolean && quickBoolean(text, flag)) {
            store.AppendBoolean(column, flag);
            return true;
        }
    }
    return appendFromText(store, column, type, decode(bytes, encoding));
}

}  // namespace ds::csv
