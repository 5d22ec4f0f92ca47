/*
 * Finds a field type for a result column and converts the column's values to it.
 * declaredColumnType gives the starting type, and ColumnTyping::see moves it along the chain in
 * widened until fits accepts the value. Once all rows have been seen, type() gives the final type
 * with its size and decimals, and columnValue converts each raw value. Conversion has to wait for
 * the last row, since that row may still widen the column. isoDate serves both fits and
 * columnValue, so a text accepted as a date is also read as one.
 */
#include "platform/embedded/ColumnTypes.h"

#include "platform/system/DateTime.h"

#include <QDateTime>
#include <QRegularExpression>
#include <limits>
#include <optional>

namespace emb {

namespace {

using ds::FieldType;

// Julian day number of 30 December 1899, the day TDateTime counts from.
constexpr double JulianDayOfDateZero = 2415018.5;

// "(30)" or "(12,2)" after a type name: the first and second number.
void sizeAndScale(const QString& declared, int& size, int& scale)
{
    // "VARCHAR(30)" gives size 30 and scale 0, "NUMERIC(12,2)" gives 12 and 2. Without brackets
    // both are 0, and a missing second number is an empty capture, which toInt() turns into 0.
    static const QRegularExpression numbers(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    const QRegularExpressionMatch match = numbers.match(declared);
    size = match.hasMatch() ? match.captured(1).toInt() : 0;
    scale = match.hasMatch() ? match.captured(2).toInt() : 0;
}

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}
bool isInteger(const QVariant& value)
{
    return value.typeId() == QMetaType::LongLong;
}
bool isReal(const QVariant& value)
{
    return value.typeId() == QMetaType::Double;
}

// A date in ISO form, as the engine's date functions write it.
std::optional<TDateTime> isoDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The length picks the form to try: 10 characters for a date, 5 ("14:05") to 12
    // ("14:05:00.000") for a time, 16 or more for both together. The length tests also keep at(2)
    // and at(10) inside the text.
    if (trimmed.size() == 10) {
        const QDate date = QDate::fromString(trimmed, Qt::ISODate);
        if (date.isValid())
            return sys::fromDate(date);
    }
    if (trimmed.size() >= 5 && trimmed.size() <= 12 && trimmed.at(2) == u':') {
        const QTime time = QTime::fromString(trimmed, Qt::ISODateWithMs);
        if (time.isValid())
            return sys::fromTime(time);
    }
    if (trimmed.size() >= 16 && (trimmed.at(10) == u' ' || trimmed.at(10) == u'T')) {
        QString iso = trimmed;
        // Both separators are brought to "T", so one parse serves the two forms.
        iso[10] = u'T';
        const QDateTime dateTime = QDateTime::fromString(iso, Qt::ISODateWithMs);
        if (dateTime.isValid())
            return sys::fromDate(dateTime.date()) + sys::fromTime(dateTime.time());
    }
    return std::nullopt;
}

// Tells whether columnValue can carry the value in this type. Nulls do not get here, because see()
// returns before. Integers count as fitting Float, but a real does not fit an integer type even
// when it is whole, so 3.0 takes an Integer column to Float.
bool fits(FieldType type, const QVariant& value)
{
    switch (type) {
    case FieldType::Boolean:
        return isInteger(value) && (value.toLongLong() == 0 || value.toLongLong() == 1);
    case FieldType::SmallInt:
        return isInteger(value) && value.toLongLong() >= std::numeric_limits<qint16>::min() &&
               value.toLongLong() <= std::numeric_limits<qint16>::max();
    case FieldType::Integer:
        return isInteger(value) && value.toLongLong() >= std::numeric_limits<qint32>::min() &&
               value.toLongLong() <= std::numeric_limits<qint32>::max();
    case FieldType::LargeInt:
        return isInteger(value);
    case FieldType::Float:
    case FieldType::BCD:
        return isInteger(value) || isReal(value);
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return isInteger(value) || isReal(value) || (isText(value) && isoDate(value.toString()).has_value());
    case FieldType::String:
        return isInteger(value) || isReal(value) || isText(value);
    // Blob takes everything, which is what ends the widening loop in see().
    default:
        return true;  // Blob
    }
}

// Gives the next wider type. Each step accepts every value the type before it accepted (a
// Boolean's 0 and 1 fit Integer, a date's text or number fits String), so rows already seen need
// no second look. A change to the chain must keep this, and must still lead to Blob.
FieldType widened(FieldType type)
{
    switch (type) {
    case FieldType::Boolean:
    case FieldType::SmallInt:
        return FieldType::Integer;
    case FieldType::Integer:
        return FieldType::LargeInt;
    case FieldType::LargeInt:
        return FieldType::Float;
    case FieldType::String:
        return FieldType::Blob;
    default:
        return FieldType::String;  // numbers and dates
    }
}

// The first guess for a column without a known declaration. It need not fit yet: 3000000000 starts
// as Integer, and the loop in see() then makes it LargeInt.
FieldType typeOfValue(const QVariant& value)
{
    if (isInteger(value))
        return FieldType::Integer;
    if (isReal(value))
        return FieldType::Float;
    if (isText(value))
        return FieldType::String;
    return FieldType::Blob;
}

}  // namespace

// Works on parts of the upper-case name, so the order of the tests matters: DATETIME and TIMESTAMP
// also contain DATE or TIME and must be tested before them. A name that matches nothing leaves the
// type Unknown.
ColumnType declaredColumnType(const QString& declared)
{
    const QString name = declared.toUpper();
    ColumnType column;
    int size = 0;
    int scale = 0;
    sizeAndScale(name, size, scale);
    const auto has = [&name](const char* part) { return name.contains(QLatin1String(part)); };
    if (name.startsWith(QLatin1String("DEC")) || name.startsWith(QLatin1String("NUMERIC"))) {
        // "NUMERIC(12,2)" becomes BCD with 2 decimals, "NUMERIC(10)" has scale 0 and becomes
        // Integer. A stored 2.5 still widens the latter to Float.
        column.type = scale > 0 ? FieldType::BCD : FieldType::Integer;
        column.decimals = scale;
    } else if (has("INT")) {
        // BIGINT and SMALLINT contain INT themselves, so the narrower and wider names are told
        // apart inside this branch.
        if (has("SMALLINT") || has("TINYINT"))
            column.type = FieldType::SmallInt;
        else if (has("BIGINT") || has("INT8") || has("INT64"))
            column.type = FieldType::LargeInt;
        else
            column.type = FieldType::Integer;
    } else if (has("BOOL")) {
        column.type = FieldType::Boolean;
    } else if (has("DATETIME") || has("TIMESTAMP")) {
        column.type = FieldType::DateTime;
    } else if (has("DATE")) {
        column.type = FieldType::Date;
    } else if (has("TIME")) {
        column.type = FieldType::Time;
    } else if (has("CHAR") || has("CLOB") || has("TEXT")) {
        column.type = FieldType::String;
        column.size = size;
    } else if (has("BLOB")) {
        column.type = FieldType::Blob;
    } else if (has("REAL") || has("FLOA") || has("DOUB")) {
        column.type = FieldType::Float;
    }
    return column;
}

ColumnTyping::ColumnTyping(const QString& declared) : m_type(declaredColumnType(declared)) {}

// Must be called for every value of the column before type() is used. The length is recorded
// whatever the present type is, because the column may become text later: 12345 followed by "abc"
// ends as String of size 5.
void ColumnTyping::see(const QVariant& value)
{
    // A null says nothing about the type, so an undeclared column waits for its first real value.
    if (!value.isValid())
        return;
    if (m_type.type == FieldType::Unknown)
        m_type.type = typeOfValue(value);
    // For example, 2.5 in a SMALLINT column passes through Integer and LargeInt and stops at
    // Float.
    while (!fits(m_type.type, value))
        m_type.type = widened(m_type.type);
    // Numbers count too: a text column shows them as text.
    if (isText(value) || isInteger(value) || isReal(value))
        m_longest = std::max(m_longest, int(value.toString().size()));
}

// Works on a copy, so it can be asked between calls of see() without fixing an Unknown type too
// early.
ColumnType ColumnTyping::type() const
{
    ColumnType result = m_type;
    if (result.type == FieldType::Unknown)
        result.type = FieldType::String;
    // Declared 30 with a longest value of 42 gives 42. The 1 keeps an undeclared column of nulls
    // from having size 0.
    if (result.type == FieldType::String)
        result.size = std::max({result.size, m_longest, 1});
    else
        result.size = result.type == FieldType::Blob ? 8 : 0;
    // A column declared as BCD may have been widened to String or Blob, where its decimals no
    // longer apply.
    if (result.type != FieldType::BCD)
        result.decimals = 0;
    return result;
}

QVariant columnValue(const ColumnType& column, const QVariant& value)
{
    if (!value.isValid())
        return QVariant();
    switch (column.type) {
    case FieldType::Boolean:
        return value.toLongLong() != 0;
    case FieldType::SmallInt:
    case FieldType::Integer:
        // The cast loses nothing, as fits() let through only values in the 32-bit range or
        // narrower.
        return int(value.toLongLong());
    case FieldType::LargeInt:
        return value.toLongLong();
    case FieldType::Float:
    case FieldType::BCD:
        return value.toDouble();
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        // The fallback 0.0 is for text that is no date; fits() has already sent a column with such
        // text on to String.
        if (isText(value))
            return isoDate(value.toString()).value_or(0.0);
        // Julian days begin at noon, hence the half: 2460371.0 is noon on 1 March 2024 and gives
        // 45352.5.
        return value.toDouble() - JulianDayOfDateZero;
    case FieldType::String:
        return value.toString();
    default:
        // A mixed column holds bytes in every row: the number 12 becomes the two characters "12",
        // and real blobs pass unchanged.
        return isText(value) || isInteger(value) || isReal(value) ? value.toString().toUtf8() : value.toByteArray();
    }
}

}  // namespace emb
