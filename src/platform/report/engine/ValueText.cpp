/*
 * Turns a value into the text a report prints, in two steps. compileFormat reads a DisplayFormat
 * into a CompiledFormat, which FormatCache keeps for the next use, and valueText applies it to a
 * value. Zeros to hide and null or empty values leave first as empty text, before the kind of
 * format counts. A value that does not suit the format goes to plainText, which sets a flag when
 * the conversion to text throws.
 */
#include "platform/report/engine/ValueText.h"

#include "platform/system/DateFormat.h"
#include "platform/system/NumberFormat.h"
#include "platform/system/TextFormat.h"

#include <cmath>
#include <optional>

namespace rpt::engine {

namespace {

// "%2.2f" and its relatives: the letter and the decimals after the point.
bool readPercentFormat(const QString& text, QChar& letter, int& decimals)
{
    // The format must be the whole text: %2.2f gives the letter f and 2 decimals, while "%2.2f kg"
    // returns false and compileFormat takes it as a pattern. The width before the point is skipped
    // and not kept.
    if (!text.startsWith(u'%') || text.size() < 2)
        return false;
    qsizetype i = 1;
    while (i < text.size() && (text[i].isDigit() || text[i] == u'-'))
        ++i;
    // -1 tells the caller that no point was given; a point without digits gives 0.
    decimals = -1;
    if (i < text.size() && text[i] == u'.') {
        const qsizetype start = ++i;
        while (i < text.size() && text[i].isDigit())
            ++i;
        decimals = text.mid(start, i - start).toInt();
    }
    if (i != text.size() - 1)
        return false;
    letter = text[i].toLower();
    return true;
}

}  // namespace

CompiledFormat compileFormat(const DisplayFormat& format)
{
    CompiledFormat c;
    // Only the first character of a separator counts. Where the compiled one is null, valueText
    // uses the system's setting.
    if (!format.decimalSeparator.isEmpty())
        c.decimalSeparator = format.decimalSeparator.at(0);
    if (!format.thousandSeparator.isEmpty())
        c.thousandSeparator = format.thousandSeparator.at(0);
    const QString text = format.formatStr.trimmed();
    switch (format.kind) {
    case FormatKind::fkText:
        break;
    case FormatKind::fkNumeric: {
        QChar letter;
        int decimals = 2;
        if (text.isEmpty()) {
            c.kind = CompiledFormat::Kind::General;
        } else if (readPercentFormat(text, letter, decimals)) {
            c.decimals = decimals < 0 ? 2 : decimals;
            if (letter == u'f' || letter == u'd')
                c.kind = CompiledFormat::Kind::Fixed;
            else if (letter == u'n')
                c.kind = CompiledFormat::Kind::Number;
            else if (letter == u'm')
                c.kind = CompiledFormat::Kind::Money;
            else
                c.kind = CompiledFormat::Kind::General;
            // The decimals read above are dropped, so %2.2d prints like %2.0f.
            if (letter == u'd')
                c.decimals = 0;
        } else {
            c.kind = CompiledFormat::Kind::Pattern;
            c.pattern = text;
        }
        break;
    }
    case FormatKind::fkDateTime:
        c.kind = CompiledFormat::Kind::DateTime;
        c.pattern = text;
        break;
    case FormatKind::fkBoolean: {
        c.kind = CompiledFormat::Kind::Boolean;
        // "Yes,No" splits at its first comma into Yes and No, and "Yes," prints nothing for false.
        // A text without a comma is not used at all.
        const qsizetype comma = text.indexOf(u',');
        c.yes = comma < 0 ? QStringLiteral("True") : text.left(comma);
        c.no = comma < 0 ? QStringLiteral("False") : text.mid(comma + 1);
        if (text.isEmpty()) {
            c.yes = QStringLiteral("True");
            c.no = QStringLiteral("False");
        }
        break;
    }
    }
    return c;
}

namespace {

QString plainText(const ps::Value& value, bool* unconvertible)
{
    switch (value.type()) {
    case ps::Type::Empty:
    case ps::Type::Null:
        return QString();
    case ps::Type::Date: {
        // A time of day (TIME, a time field) has no date part: it shows as
        // the time alone, a date at midnight as the date alone.
        const double d = value.toDateTime();
        // 0.5 shows as a time, 2 as a date and 2.25 as both; 0 fails this test and shows as a
        // date.
        if (d != 0 && std::trunc(d) == 0)
            return sys::timeToStr(d);
        return d == std::floor(d) ? sys::dateToStr(d) : sys::dateTimeToStr(d);
    }
    case ps::Type::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        try {
            return value.toString();
        } catch (const std::exception&) {
            // The flag is set here but not cleared, so the caller must start it at false.
            if (unconvertible)
                *unconvertible = true;
            return QString();
        }
    }
}

bool isZero(const ps::Value& value)
{
    // The value is tested, not its printed text: 0.001 with two decimals is not hidden, nor is a
    // text "0" or a Bool that is False.
    return (value.type() == ps::Type::Int && value.intRaw() == 0) ||
           (value.type() == ps::Type::Double && value.doubleRaw() == 0);
}

}  // namespace

QString valueText(const ps::Value& value, const CompiledFormat& format, bool hideZeros, bool* unconvertible)
{
    if (hideZeros && isZero(value))
        return QString();
    if (value.isNull() || value.isEmpty())
        return QString();
    const bool numeric = value.type() == ps::Type::Int || value.type() == ps::Type::Double;
    // A format with separators of its own works on a copy of the settings.
    std::optional<sys::FormatSettings> own;
    if (!format.decimalSeparator.isNull() || !format.thousandSeparator.isNull()) {
        own = sys::formatSettings();
        if (!format.decimalSeparator.isNull())
            own->decimalSeparator = format.decimalSeparator;
        if (!format.thousandSeparator.isNull())
            own->thousandSeparator = format.thousandSeparator;
    }
    const sys::FormatSettings& use = own ? *own : sys::formatSettings();
    switch (format.kind) {
    case CompiledFormat::Kind::Plain:
        return plainText(value, unconvertible);
    case CompiledFormat::Kind::Fixed:
    case CompiledFormat::Kind::Number:
    case CompiledFormat::Kind::Money:
    case CompiledFormat::Kind::General:
    case CompiledFormat::Kind::Pattern: {
        // A text such as n/a under a numeric format prints as it stands, while a date goes on and
        // is formatted as its number.
        if (!numeric && value.type() != ps::Type::Date)
            return plainText(value, unconvertible);
        const double d = value.toDouble();
        switch (format.kind) {
        case CompiledFormat::Kind::Fixed:
            return sys::floatToStrF(d, sys::FloatFormat::Fixed, 18, format.decimals, use);
        case CompiledFormat::Kind::Number:
            return sys::floatToStrF(d, sys::FloatFormat::Number, 18, format.decimals, use);
        case CompiledFormat::Kind::Money: {
            // The decimals go into the settings as well as into the call, and a copy keeps them
            // out of the settings other values use.
            sys::FormatSettings money = use;
            money.currencyDecimals = format.decimals;
            return sys::floatToStrF(d, sys::FloatFormat::Currency, 18, format.decimals, money);
        }
        case CompiledFormat::Kind::Pattern:
            return sys::formatFloat(format.pattern, d, use);
        // Only General gets here, as the outer cases let in no kind beyond the five.
        default:
            return sys::floatToStr(d, use);
        }
    }
    case CompiledFormat::Kind::DateTime:
        if (!numeric && value.type() != ps::Type::Date)
            return plainText(value, unconvertible);
        // A number counts as a date here, so 0.5 without a pattern prints as a time. That path
        // ignores the format's own separators, because plainText takes no settings.
        return format.pattern.isEmpty() ? plainText(ps::Value::date(value.toDouble()), unconvertible)
                                        : sys::formatDateTime(format.pattern, value.toDouble(), use);
    case CompiledFormat::Kind::Boolean:
        // With hideZeros a numeric 0 has already left as empty text, but a Bool that is False
        // still prints format.no.
        if (value.type() == ps::Type::Bool || numeric)
            return value.toBool() ? format.yes : format.no;
        return plainText(value, unconvertible);
    }
    return plainText(value, unconvertible);
}

const CompiledFormat& FormatCache::get(const DisplayFormat& format)
{
    // The key holds the four fields compileFormat reads; another field read there must join them,
    // or formats that differ would share one entry. The divider keeps a decimal "," without a
    // thousand separator apart from the reverse.
    const QString key = QString::number(int(format.kind)) + QChar(1) + format.formatStr + QChar(1) +
                        format.decimalSeparator + QChar(1) + format.thousandSeparator;
    auto it = m_formats.find(key);
    if (it == m_formats.end())
        it = m_formats.insert(key, compileFormat(format));
    return it.value();
}

}  // namespace rpt::engine
