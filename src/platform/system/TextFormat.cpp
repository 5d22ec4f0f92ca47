/*
 * Expands a pattern with "%" specifiers over a list of variants. formatText builds a Formatter for
 * one call; run() copies literal text and hands each specifier to specifier(), which parses it,
 * fetches its argument and has convert() produce the text before padding it to the width. Two
 * cursors are shared by these steps, one in the pattern and one in the argument list, so the order
 * in which the parts are read matters. Floating-point types go through floatToStrF. Any mismatch
 * throws FormatError, and the text built so far is lost.
 */
#include "platform/system/TextFormat.h"

#include "platform/system/NumberFormat.h"
#include "platform/system/VariantTypes.h"

#include <QMetaType>
#include <limits>

namespace sys {

namespace {

// Widths and precisions above this are refused rather than filling memory.
constexpr int kMaxWidth = 1000000;

// 32-bit arguments keep their 32-bit two's complement in %u and %x, as the
// classic Integer did; wider ones use 64 bits.
bool isNarrow(const QVariant& v)
{
    // long counts as wide only where it has 64 bits, so the answer depends on the platform.
    return v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::ULongLong &&
           !(v.typeId() == QMetaType::Long && sizeof(long) > 4) &&
           !(v.typeId() == QMetaType::ULong && sizeof(long) > 4);
}

quint64 unsignedBits(const QVariant& v)
{
    if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong)
        return v.toULongLong();
    qint64 s = v.toLongLong();
    // The step through qint32 cuts to 32 bits before widening without a sign: an int of -1 gives
    // 4294967295, a 64-bit -1 gives 18446744073709551615.
    return isNarrow(v) ? quint64(quint32(qint32(s))) : quint64(s);
}

// Holds references to the pattern, arguments and settings, which must outlive it. The argument
// cursor is not reset by run(), so an object serves for one run.
class Formatter {
public:
    Formatter(const QString& pattern, const QVariantList& args, const FormatSettings& settings)
        : m_pattern(pattern), m_args(args), m_settings(settings)
    {
    }

    QString run()
    {
        QString out;
        qsizetype i = 0;
        while (i < m_pattern.size()) {
            qsizetype percent = m_pattern.indexOf(QLatin1Char('%'), i);
            if (percent < 0) {
                out += QStringView(m_pattern).mid(i);
                break;
            }
            out += QStringView(m_pattern).mid(i, percent - i);
            // Hands the position over to specifier(), which leaves m_pos just behind the type
            // letter.
            m_pos = percent + 1;
            if (m_pos < m_pattern.size() && m_pattern[m_pos] == QLatin1Char('%')) {
                out += QLatin1Char('%');
                i = m_pos + 1;
                continue;
            }
            out += specifier();
            i = m_pos;
        }
        return out;
    }

private:
    // Being noreturn, it can end branches of functions that must return a value.
    [[noreturn]] void fail() const
    {
        throw FormatError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(m_pattern));
    }

    // Past the end this is the null character, which matches none of the characters tested for, so
    // the parser needs no separate end check at each step.
    QChar peek() const { return m_pos < m_pattern.size() ? m_pattern[m_pos] : QChar(); }

    const QVariant& nextArg()
    {
        if (m_argIndex < 0 || m_argIndex >= m_args.size())
            fail();
        // Moving on here lets "%*d" take the width from one argument and the value from the next.
        return m_args[m_argIndex++];
    }

    // digits, or "*" taking an integer argument; -1 when neither is there.
    int number()
    {
        if (peek() == QLatin1Char('*')) {
            ++m_pos;
            const QVariant& v = nextArg();
            if (!isIntegerVariant(v))
                fail();
            qint64 n = v.toLongLong();
            if (n > kMaxWidth)
                fail();
            // A negative "*" value counts as 0, which keeps it apart from the -1 for a missing
            // number.
            return n < 0 ? 0 : int(n);
        }
        if (peek() < QLatin1Char('0') || peek() > QLatin1Char('9'))
            return -1;
        qint64 n = 0;
        while (m_pos < m_pattern.size() && m_pattern[m_pos] >= QLatin1Char('0') &&
               m_pattern[m_pos] <= QLatin1Char('9')) {
            n = n * 10 + (m_pattern[m_pos++].unicode() - '0');
            // Checked after each digit, so a long run of digits is refused before n can overflow.
            if (n > kMaxWidth)
                fail();
        }
        return int(n);
    }

    // "%" [index ":"] ["-"] [width] ["." precision] type
    QString specifier()
    {
        // This number may be an index or a width; the next character decides. "%1:5d" picks
        // argument 1 and reads 5 as the width below, while "%5d" keeps 5 as the width.
        int first = number();
        if (peek() == QLatin1Char(':')) {
            ++m_pos;
            if (first < 0)
                fail();
            // Later specifiers go on from here: "%1:s %s" uses arguments 1 and 2.
            m_argIndex = first;
            first = -1;
        }
        bool left = false;
        // The minus must come before the width; in "%5-d" it would be read as the type and
        // refused.
        if (first < 0 && peek() == QLatin1Char('-')) {
            left = true;
            ++m_pos;
        }
        int width = first >= 0 ? first : number();
        int precision = -1;
        if (peek() == QLatin1Char('.')) {
            ++m_pos;
            precision = number();
            // A point needs a number after it, so "%.d" is an error and not precision 0.
            if (precision < 0)
                fail();
        }
        if (m_pos >= m_pattern.size())
            fail();
        const char type = char(m_pattern[m_pos++].toLower().unicode());
        // The value is fetched last, after any "*" in width or precision has taken its own
        // argument.
        QString text = convert(type, precision, nextArg());
        // Width pads with blanks and does not shorten; a missing width is -1 and has no effect.
        if (width > text.size())
            text = left ? text.leftJustified(width) : text.rightJustified(width);
        return text;
    }

    QString convert(char type, int precision, const QVariant& arg)
    {
        switch (type) {
        case 'd':
            return integer(arg, precision);
        case 'u':
            if (!isIntegerVariant(arg))
                fail();
            return withMinDigits(QString::number(unsignedBits(arg)), precision);
        case 'x':
            if (!isIntegerVariant(arg))
                fail();
            return withMinDigits(QString::number(unsignedBits(arg), 16).toUpper(), precision);
        case 'p': {
            if (!isIntegerVariant(arg))
                fail();
            quint64 bits = unsignedBits(arg);
            // Eight digits, or sixteen when the value exceeds 32 bits: 4660 gives "00001234".
            // Precision is ignored.
            return QString::number(bits, 16).toUpper().rightJustified(bits > 0xFFFFFFFFu ? 16 : 8, QLatin1Char('0'));
        }
        case 's': {
            if (!isStringVariant(arg))
                fail();
            QString s = arg.toString();
            // For strings precision is a maximum length: "%.3s" turns "abcdef" into "abc".
            return precision >= 0 ? s.left(precision) : s;
        }
        case 'e':
            return floating(arg, FloatFormat::Exponent, precision < 0 ? 15 : precision, 3);
        case 'f':
            // Precision means decimals for f, n and m, but significant digits for e and g. With 18
            // significant digits fixed here, f and n change to general form beyond 18 integer
            // digits.
            return floating(arg, FloatFormat::Fixed, 18, precision < 0 ? 2 : precision);
        case 'g':
            return floating(arg, FloatFormat::General, precision < 0 ? 15 : precision, 0);
        case 'n':
            return floating(arg, FloatFormat::Number, 18, precision < 0 ? 2 : precision);
        case 'm':
            return floating(arg, FloatFormat::Currency, 18, precision < 0 ? m_settings.currencyDecimals : precision);
        default:
            fail();
        }
    }

    // Pads with zeros and does not cut; the missing precision of -1 leaves the digits alone.
    static QString withMinDigits(QString digits, int precision)
    {
        return precision > digits.size() ? digits.rightJustified(precision, QLatin1Char('0')) : digits;
    }

    QString integer(const QVariant& arg, int precision)
    {
        if (!isIntegerVariant(arg))
            fail();
        // Handled apart, because values above the qint64 maximum would not survive toLongLong.
        if (arg.typeId() == QMetaType::ULongLong || arg.typeId() == QMetaType::ULong)
            return withMinDigits(QString::number(arg.toULongLong()), precision);
        qint64 value = arg.toLongLong();
        // Subtracting in unsigned arithmetic gives the magnitude even of the lowest qint64, whose
        // negation would overflow.
        QString digits = value < 0 ? QString::number(quint64(0) - quint64(value)) : QString::number(value);
        // Padded before the sign is added, so "%.5d" writes -42 as "-00042".
        digits = withMinDigits(digits, precision);
        return value < 0 ? QLatin1Char('-') + digits : digits;
    }

    QString floating(const QVariant& arg, FloatFormat format, int precision, int digits)
    {
        if (!isFloatVariant(arg))
            fail();
        // floatToStrF clamps precision and digits to its own ranges, so a large precision in the
        // pattern does not yield a long text here.
        return floatToStrF(arg.toDouble(), format, precision, digits, m_settings);
    }

    const QString& m_pattern;
    const QVariantList& m_args;
    const FormatSettings& m_settings;
    qsizetype m_pos = 0;
    qsizetype m_argIndex = 0;
};

}  // namespace

QString formatText(const QString& pattern, const QVariantList& args, const FormatSettings& settings)
{
    // The temporary ends with this statement, so its references stay valid, and each call starts
    // at the first argument.
    return Formatter(pattern, args, settings).run();
}

}  // namespace sys
