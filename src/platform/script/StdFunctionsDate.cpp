// Standard functions: dates and times, mathematics, formatting.

#include "platform/script/Nodes.h"
#include "platform/script/StdFunctions.h"
#include "platform/script/StdFunctionsSupport.h"
#include "platform/system/DateFormat.h"
#include "platform/system/DateTime.h"
#include "platform/system/NumberFormat.h"
#include "platform/system/TextFormat.h"

#include <QRandomGenerator>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace ps {

// Turns the date into one running count of months, adds to it and splits the sum back, so crossing
// a year's end or going backwards needs no case of its own. For 31 January 2023 and 1 month the
// count is 2023 * 12 + 0 + 1 = 24277, which gives year 2023 and month 2, and the day drops from 31
// to 28.
double incMonth(double dateTime, long long months)
{
    int year = 0, month = 0, day = 0;
    sys::decodeDate(dateTime, year, month, day);
    long long total = static_cast<long long>(year) * 12 + (month - 1) + months;
    // 12 is January of year 1 and 119999 is December of year 9999. The test comes before the
    // split, since / and % on a negative total could give a month below 1.
    if (total < 12 || total >= 12LL * 10000)
        throw std::invalid_argument("Invalid argument to date encode");
    year = static_cast<int>(total / 12);
    month = static_cast<int>(total % 12) + 1;
    day = std::min(day, sys::daysInMonth(year, month));
    double date = sys::encodeDate(year, month, day);
    double time = sys::timePart(dateTime);
    // A date-time before day zero keeps its time as a fraction counted away from zero, so the time
    // is subtracted there: day -2 at 06:00 is -2.25, while adding would give -1.75, which reads as
    // day -1 at 18:00.
    return date >= 0 ? date + time : date - time;
}

namespace {

// Clamps where a plain cast would wrap: 4294967297 becomes 2147483647 rather than 1, so an absurd
// year or month does not turn into a plausible one on its way to the date routines.
int toInt32(const Value& v)
{
    return static_cast<int>(std::clamp<qint64>(v.toInt(), INT_MIN, INT_MAX));
}

// Turns the NaN or infinity that the C++ functions return into a script error: the square root of
// -1 gives NaN, the logarithm of 0 gives minus infinity, and e to the power 1000 overflows.
double checkedMath(double r)
{
    if (!std::isfinite(r))
        throw RuntimeError(QStringLiteral("Invalid floating point operation"));
    return r;
}

// Shared by the three string conversions, which differ just in the reader and in the word for the
// message. A string the reader refuses ends in an error, not in a zero date.
Value strictDate(const QString& s, bool (*reader)(const QString&, TDateTime&, const sys::FormatSettings&),
                 const char* what)
{
    TDateTime d = 0;
    // The settings are spelled out because a call through a function pointer cannot use default
    // arguments. Both texts go into one arg() call, so a %2 inside the script's string is left as
    // it stands.
    if (!reader(s, d, sys::formatSettings()))
        throw RuntimeError(QStringLiteral("'%1' is not a valid %2").arg(s, QLatin1String(what)));
    return Value::date(d);
}

// Each entry pairs a declaration with a handler that reads its arguments by position, a[0] being
// the first declared parameter. Reordering the parameters of a declaration means changing the
// indexes in its handler as well.
void registerDates(FunctionList& list)
{
    const QString cat = QString::fromLatin1(kCategoryDate);
    list.add("function Now: TDateTime", cat, "Returns the current date and time",
             [](const QString&, Args) { return Value::date(sys::now()); });
    list.add("function Date: TDateTime", cat, "Returns the current date",
             [](const QString&, Args) { return Value::date(sys::today()); });
    list.add("function Time: TDateTime", cat, "Returns the current time",
             [](const QString&, Args) { return Value::date(sys::timeOfDay()); });
    list.add("function EncodeDate(Year, Month, Day: Integer): TDateTime", cat, "Makes a date from year, month and day",
             [](const QString&, Args a) {
                 return Value::date(sys::encodeDate(toInt32(a[0]), toInt32(a[1]), toInt32(a[2])));
             });
    list.add("procedure DecodeDate(Date: TDateTime; var Year, Month, Day: Integer)", cat,
             "Splits a date into year, month and day", [](const QString&, Args a) {
                 // decodeDate writes to plain ints, so the parts are gathered here and then stored
                 // in the slots of the var parameters, which begin at a[1] because a[0] is the
                 // date.
                 int y = 0, m = 0, d = 0;
                 sys::decodeDate(a[0].toDateTime(), y, m, d);
                 a[1] = Value(y);
                 a[2] = Value(m);
                 a[3] = Value(d);
                 return Value();
             });
    list.add("function EncodeTime(Hour, Min, Sec, MSec: Integer): TDateTime", cat, "Makes a time of day",
             [](const QString&, Args a) {
                 return Value::date(sys::encodeTime(toInt32(a[0]), toInt32(a[1]), toInt32(a[2]), toInt32(a[3])));
             });
    list.add("procedure DecodeTime(Time: TDateTime; var Hour, Min, Sec, MSec: Integer)", cat, "Splits a time of day",
             [](const QString&, Args a) {
                 int h = 0, m = 0, s = 0, ms = 0;
                 sys::decodeTime(a[0].toDateTime(), h, m, s, ms);
                 a[1] = Value(h);
                 a[2] = Value(m);
                 a[3] = Value(s);
                 a[4] = Value(ms);
                 return Value();
             });
    list.add("function DayOfWeek(aDate: TDateTime): Integer", cat, "Day of the week, 1 = Sunday ... 7 = Saturday",
             [](const QString&, Args a) { return Value(sys::dayOfWeek(a[0].toDateTime())); });
    list.add("function DaysInMonth(nYear, nMonth: Integer): Integer", cat, "Number of days of a month",
             [](const QString&, Args a) { return Value(sys::daysInMonth(toInt32(a[0]), toInt32(a[1]))); });
    // The handler reads a[1] without looking whether it was given, so it counts on the default of
    // 1 being filled in before the call.
    list.add("function IncMonth(aDate: TDateTime; NumberOfMonths: Integer = 1): TDateTime", cat,
             "Moves a date by a number of months",
             [](const QString&, Args a) { return Value::date(incMonth(a[0].toDateTime(), a[1].toInt())); });
    list.add("function IsLeapYear(Year: Integer): Boolean", cat, "True for a leap year",
             [](const QString&, Args a) { return Value(sys::isLeapYear(toInt32(a[0]))); });

    const QString conv = QString::fromLatin1(kCategoryConversion);
    list.add("function DateToStr(e: TDateTime): String", conv, "Converts a date to a string",
             [](const QString&, Args a) { return Value(sys::dateToStr(a[0].toDateTime())); });
    list.add("function TimeToStr(e: TDateTime): String", conv, "Converts a time to a string",
             [](const QString&, Args a) { return Value(sys::timeToStr(a[0].toDateTime())); });
    list.add("function DateTimeToStr(e: TDateTime): String", conv, "Converts a date and time to a string",
             [](const QString&, Args a) { return Value(sys::dateTimeToStr(a[0].toDateTime())); });
    list.add("function StrToDate(s: String): TDateTime", conv, "Converts a string to a date",
             [](const QString&, Args a) { return strictDate(a[0].toString(), sys::tryStrToDate, "date"); });
    list.add("function StrToTime(s: String): TDateTime", conv, "Converts a string to a time",
             [](const QString&, Args a) { return strictDate(a[0].toString(), sys::tryStrToTime, "time"); });
    list.add(
        "function StrToDateTime(s: String): TDateTime", conv, "Converts a string to a date and time",
        [](const QString&, Args a) { return strictDate(a[0].toString(), sys::tryStrToDateTime, "date and time"); });
    // Uses the same reader as StrToDate but returns its verdict instead of throwing; the parsed
    // date is dropped.
    list.add("function ValidDate(cDate: String): Boolean", conv, "True if the string is a date",
             [](const QString&, Args a) {
                 TDateTime d = 0;
                 return Value(sys::tryStrToDate(a[0].toString(), d));
             });
}

}  // namespace

void registerDateFunctions(FunctionList& list)
{
    registerDates(list);
}

void registerMathFunctions(FunctionList& list)
{
    const QString cat = QString::fromLatin1(kCategoryMath);
    // An integer stays an integer, which also keeps digits a double would lose: 9007199254740993
    // has no exact double.
    list.add("function Abs(e: Variant): Variant", cat, "Absolute value", [](const QString&, Args a) {
        if (a[0].isInt())
            return Value(a[0].intRaw() < 0 ? -a[0].intRaw() : a[0].intRaw());
        return Value(std::fabs(a[0].toDouble()));
    });
    list.add("function Int(e: Extended): Extended", cat, "The whole part of a number",
             [](const QString&, Args a) { return Value(std::trunc(a[0].toDouble())); });
    // Keeps the sign of the argument: -2.75 gives -2.75 - (-2) = -0.75, because trunc cuts toward
    // zero.
    list.add("function Frac(X: Extended): Extended", cat, "The fraction of a number", [](const QString&, Args a) {
        double x = a[0].toDouble();
        return Value(x - std::trunc(x));
    });
    list.add("function Sqrt(e: Extended): Extended", cat, "Square root",
             [](const QString&, Args a) { return Value(checkedMath(std::sqrt(a[0].toDouble()))); });
    list.add("function Sin(e: Extended): Extended", cat, "Sine",
             [](const QString&, Args a) { return Value(std::sin(a[0].toDouble())); });
    list.add("function Cos(e: Extended): Extended", cat, "Cosine",
             [](const QString&, Args a) { return Value(std::cos(a[0].toDouble())); });
    list.add("function ArcTan(X: Extended): Extended", cat, "Arc tangent",
             [](const QString&, Args a) { return Value(std::atan(a[0].toDouble())); });
    list.add("function Ln(X: Extended): Extended", cat, "Natural logarithm",
             [](const QString&, Args a) { return Value(checkedMath(std::log(a[0].toDouble()))); });
    list.add("function Exp(X: Extended): Extended", cat, "e to the power X",
             [](const QString&, Args a) { return Value(checkedMath(std::exp(a[0].toDouble()))); });
    // A negative base works with a whole exponent, as in Power(-2, 3) = -8. With a fractional
    // exponent pow returns NaN, and 0 to a negative power gives infinity; both end in the error of
    // checkedMath.
    list.add("function Power(Base, Exponent: Extended): Extended", cat, "Base to the power Exponent",
             [](const QString&, Args a) { return Value(checkedMath(std::pow(a[0].toDouble(), a[1].toDouble()))); });
    list.add("function Pi: Extended", cat, "The number pi",
             [](const QString&, Args) { return Value(std::numbers::pi); });
    // Returns one of the two arguments as it is, without converting it; when they compare equal,
    // Min and Max both give the first.
    list.add("function Min(A, B: Variant): Variant", cat, "The smaller of two values",
             [](const QString&, Args a) { return compareValues(a[0], a[1]) <= 0 ? a[0] : a[1]; });
    list.add("function Max(A, B: Variant): Variant", cat, "The larger of two values",
             [](const QString&, Args a) { return compareValues(a[0], a[1]) >= 0 ? a[0] : a[1]; });
    list.add("function Random: Extended", cat, "A random number from 0 up to 1",
             [](const QString&, Args) { return Value(QRandomGenerator::global()->generateDouble()); });
}

void registerFormatFunctions(FunctionList& list)
{
    const QString cat = QString::fromLatin1(kCategoryFormat);
    list.add("function Format(Fmt: String; Args: array of const): String", cat,
             "Formats the values of Args by the format text Fmt", [](const QString&, Args a) {
                 QVariantList values;
                 // A value that is not an array is treated as a list of one, so a single number
                 // can be passed without brackets.
                 if (a[1].type() == Type::Array) {
                     for (const Value& v : a[1].arrayRaw()->items)
                         values.append(v.type() == Type::Date ? QVariant(v.toDouble()) : v.toVariant());
                 } else {
                     values.append(a[1].toVariant());
                 }
                 return Value(sys::formatText(a[0].toString(), values));
             });
    list.add("function FormatFloat(Fmt: String; Value: Extended): String", cat, "Formats a number by a pattern",
             [](const QString&, Args a) { return Value(sys::formatFloat(a[0].toString(), a[1].toDouble())); });
    list.add("function FormatDateTime(Fmt: String; DateTime: TDateTime): String", cat,
             "Formats a date and time by a pattern",
             [](const QString&, Args a) { return Value(sys::formatDateTime(a[0].toString(), a[1].toDateTime())); });
}

}  // namespace ps
