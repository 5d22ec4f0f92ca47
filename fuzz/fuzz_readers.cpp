// The lenient readers and the value formatter on arbitrary text: nothing may
// crash, raise or misbehave, and a date they write reads back as itself.
//
// Input: the first line is a format code (also used as a number and a date
// pattern), the rest the value text.
#include "data/sBasis.h"

#include "platform/system/DateFormat.h"
#include "platform/system/NumberFormat.h"

#include <QDateTime>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void formatAll(const QString& code, const QString& text)
{
    const double number = ParseNumber(text);
    const double date = ParseDate(text);
    for (bool display : {true, false}) {
        FormatValue(code, text, display);
        FormatValue(code, number, display);
        FormatValue(code, static_cast<qint64>(LeadingInt(text)), display);
        if (date != 0)
            FormatValue(code, sys::toDateTime(date), display);
    }
    sys::formatFloat(code, number);
    sys::formatDateTime(code, date);
}

// A date the formatter writes with seconds reads back unchanged.
void dateRoundTrip(double date)
{
    int year = 0, month = 0, day = 0;
    sys::decodeDate(date, year, month, day);
    if (date == 0 || year < 1000)
        return;
    const QString written = FormatValue(QStringLiteral("D19"), sys::toDateTime(date), true);
    check(ParseDate(written) == date);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype newline = input.indexOf(QLatin1Char('\n'));
    const QString code = newline < 0 ? QString() : input.left(newline);
    const QString text = newline < 0 ? input : input.mid(newline + 1);

    LeadingInt(text);
    check(std::isfinite(ParseNumber(text)));
    const double date = ParseDate(text);
    check(std::isfinite(date));
    dateRoundTrip(date);
    TDateTime scanned = 0;
    sys::tryStrToDateTime(text, scanned);
    formatAll(code, text);
    return 0;
}
