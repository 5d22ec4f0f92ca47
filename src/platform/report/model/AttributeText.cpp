/*
 * Converts between the raw bytes of attributes and their values: text with escapes, numbers,
 * integers and booleans. FileStyle::ofText() finds out a file's separator, encoding and line ends,
 * which are the choices encode() and formatNumber() take as arguments. The parsers accept several
 * spellings and return nothing for text they cannot read, leaving the fallback to the caller. None
 * of the conversions depends on the system locale.
 */
#include "platform/report/model/AttributeText.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <charconv>
#include <cmath>
#include <cstring>

namespace rpt {

// The decimal separator of the first Left, Top, Width or Height with decimals; 0 when none has any.
static char geometrySeparator(const QByteArray& bytes)
{
    // The leading blank makes the whole attribute name match, not the tail of a longer one. The
    // names are tried in turn, so a Left with decimals anywhere in the text decides before a Width
    // is looked at.
    for (const char* name : {" Left=\"", " Width=\"", " Height=\"", " Top=\""}) {
        for (qsizetype at = bytes.indexOf(name); at >= 0; at = bytes.indexOf(name, at + 1)) {
            const qsizetype start = at + qsizetype(std::strlen(name));
            const qsizetype end = bytes.indexOf('"', start);
            if (end < 0)
                break;
            // A whole number such as "120" gives 0 here, and the search goes on to the next value.
            if (char separator = attrtext::decimalSeparatorOf(QByteArrayView(bytes).sliced(start, end - start)))
                return separator;
        }
    }
    return 0;
}

// Derives the style from the file's own text. Without a decimal value in the geometry the
// separator is a comma, and without any line break the style is CR LF.
FileStyle FileStyle::ofText(const QByteArray& bytes)
{
    FileStyle style;
    const char decimalSeparator = geometrySeparator(bytes);
    style.decimalSeparator = decimalSeparator ? decimalSeparator : ',';
    style.encoding = attrtext::isValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    qsizetype newline = bytes.indexOf('\n');
    // The first line break decides for the whole file. The newline > 0 test keeps the look at the
    // byte before it inside the array.
    style.crlf = newline < 0 || (newline > 0 && bytes[newline - 1] == '\r');
    return style;
}

}  // namespace rpt

namespace rpt::attrtext {

namespace {

// When true, the bytes are already the text, so decode() can skip both the encoding check and the
// escapes.
bool isAsciiPlain(QByteArrayView raw)
{
    for (char c : raw)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '&')
            return false;
    return true;
}

// "&#13;", "&#x4E2D;", "&amp;" at raw[pos]: the code point and the length of
// the escape, or nothing when it is not a well-formed escape.
std::optional<std::pair<char32_t, qsizetype>> readEscape(QByteArrayView raw, qsizetype pos)
{
    qsizetype end = pos + 1;
    // The length limit stops a lone "&" from searching through a long text for a semicolon. For
    // "&#x4E2D;" at 0, end becomes 7, the name "#x4E2D" and the length 8.
    while (end < raw.size() && end - pos <= 12 && raw[end] != ';')
        ++end;
    if (end >= raw.size() || raw[end] != ';')
        return std::nullopt;
    QByteArrayView name = raw.sliced(pos + 1, end - pos - 1);
    qsizetype length = end - pos + 1;
    if (name.size() >= 2 && name[0] == '#') {
        bool hex = name[1] == 'x' || name[1] == 'X';
        QByteArrayView digits = name.sliced(hex ? 2 : 1);
        unsigned long code = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        // The whole digit text must be used up, so "&#12a;" is no escape. Zero, surrogates and
        // codes above 10FFFF are refused because they are not characters.
        if (ec != std::errc() || ptr != digits.data() + digits.size() || digits.isEmpty() || code == 0 ||
            code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        return std::make_pair(static_cast<char32_t>(code), length);
    }
    static const struct {
        const char* name;
        char32_t code;
    } named[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& entry : named)
        if (name == QByteArrayView(entry.name))
            return std::make_pair(entry.code, length);
    return std::nullopt;
}

}  // namespace

bool isValidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Runs of ASCII, eight bytes at a time: most of a report file.
        while (end - p >= 8) {
            quint64 word;
            memcpy(&word, p, 8);
            // The mask tests the top bit of eight bytes at once. A word with any non-ASCII byte is
            // left to the byte-wise code below, which returns to this loop after each character.
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // The number of continuation bytes the lead byte asks for. Bytes 80 to C1 give -1: they
        // are continuation bytes or could only start an overlong two-byte form.
        int extra = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
        // Refuses a character cut off by the end: E4 BD asks for two more bytes, but just two are
        // left in total, and 2 <= 2 fails it.
        if (extra < 0 || (end - p) <= extra)
            return false;
        for (int i = 1; i <= extra; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return false;
        char32_t code = extra == 1 ? ((c & 0x1F) << 6) | (p[1] & 0x3F)
                        : extra == 2
                            ? ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)
                            : ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        // Refuses overlong forms, surrogates and codes past the Unicode range: E0 80 AF would give
        // 2F, ED A0 80 gives D800.
        if ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (extra == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        p += extra + 1;
    }
    return true;
}

QString decodeWindows1252(QByteArrayView bytes)
{
    QStringDecoder decoder("windows-1252");
    // Without a windows-1252 converter in Qt, Latin-1 still gives one character per byte; the two
    // differ only in 80 to 9F.
    if (!decoder.isValid())
        return QString::fromLatin1(bytes.data(), bytes.size());
    return decoder.decode(bytes);
}

bool needsDecoding(QByteArrayView raw)
{
    return !isAsciiPlain(raw);
}

// Decides the encoding for each value by itself: bytes that are not valid UTF-8 are read as
// windows-1252. Escapes are resolved in one pass, so "&amp;lt;" becomes "&lt;" and is not resolved
// again.
QString decode(QByteArrayView raw)
{
    if (isAsciiPlain(raw))
        return QString::fromLatin1(raw.data(), raw.size());
    QString bytesAsText = isValidUtf8(raw) ? QString::fromUtf8(raw) : decodeWindows1252(raw);
    if (!raw.contains('&'))
        return bytesAsText;
    // Escapes are ASCII, so they can be resolved on the decoded text.
    QString out;
    out.reserve(bytesAsText.size());
    QByteArray ascii = bytesAsText.toUtf8();
    QByteArrayView view(ascii);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < view.size(); ++i) {
        if (view[i] != '&')
            continue;
        auto escape = readEscape(view, i);
        // A "&" that starts no valid escape stays in the current run and comes out as it stands,
        // as in "A & B".
        if (!escape)
            continue;
        out += QString::fromUtf8(view.sliced(runStart, i - runStart));
        char32_t code = escape->first;
        out += QString::fromUcs4(&code, 1);
        // Stops on the escape's last byte, since the loop adds one. In "a&#13;b" the escape at 1
        // is 5 long, so i becomes 5 and the next run starts at 6.
        i += escape->second - 1;
        runStart = i + 1;
    }
    out += QString::fromUtf8(view.sliced(runStart));
    return out;
}

// One character (or surrogate pair) in windows-1252, or nothing when it has none there.
static std::optional<QByteArray> windows1252Char(const QString& one)
{
    QStringEncoder encoder("windows-1252");
    QByteArray bytes = encoder.encode(one);
    // The encoder may put a substitute for a character it does not have, so the error state is
    // checked as well as the length.
    if (!encoder.isValid() || encoder.hasError() || bytes.size() != 1)
        return std::nullopt;
    return bytes;
}

// Turns text into raw attribute bytes, with markup characters and control characters as decimal
// references: a"b becomes a&#34;b. Line breaks and tabs need this because XML readers may turn
// them into blanks. As the result holds no double quote, XmlWriter puts it between double quotes,
// where an apostrophe needs no escape.
QByteArray encode(const QString& text, TextEncoding encoding)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text.at(i).unicode();
        if (c < 0x20 || c == '"' || c == '&' || c == '<' || c == '>') {
            out += "&#" + QByteArray::number(int(c)) + ';';
            continue;
        }
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        // Both halves of a surrogate pair must be converted together; a half by itself has no
        // valid encoding.
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QString one = text.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        if (encoding == TextEncoding::Utf8) {
            out += one.toUtf8();
        } else if (auto byte = windows1252Char(one)) {
            out += *byte;
        } else {
            // A character outside windows-1252 survives as a reference: U+4E2D is written as
            // "&#20013;".
            out += "&#" + QByteArray::number(uint(one.toUcs4().value(0))) + ';';
        }
    }
    return out;
}

// Copies a number's text into buf with '.' as the decimal point; false when
// it is too long or holds characters no number has.
static bool normalizeNumber(QByteArrayView raw, char* buf, size_t capacity, size_t& length)
{
    QByteArrayView text = raw.trimmed();
    // std::from_chars does not accept a leading plus sign.
    if (!text.isEmpty() && text[0] == '+')
        text = text.sliced(1);
    if (text.isEmpty() || size_t(text.size()) >= capacity)
        return false;
    length = 0;
    for (char c : text) {
        // Each comma becomes a point, so "1,234.5" turns into "1.234.5", which parseNumber() then
        // refuses: thousands separators are not supported.
        if (c == ',')
            c = '.';
        else if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+'))
            return false;
        buf[length++] = c;
    }
    return true;
}

std::optional<double> parseNumber(QByteArrayView raw)
{
    char buf[64];
    size_t length = 0;
    if (!normalizeNumber(raw, buf, sizeof buf, length))
        return std::nullopt;
    double value = 0;
    auto [ptr, ec] = std::from_chars(buf, buf + length, value);
    // Text left over after the number, as in "12-3", and values out of range, as in "1e999", count
    // as no number.
    if (ec != std::errc() || ptr != buf + length || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Tries an exact integer first, since a double cannot hold every value above 2^53. Otherwise a
// decimal number is rounded, halves away from zero: "12,6" gives 13 and "2,5" gives 3.
std::optional<qint64> parseInteger(QByteArrayView raw)
{
    QByteArrayView text = raw.trimmed();
    qint64 value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && ptr == text.data() + text.size() && !text.isEmpty())
        return value;
    auto number = parseNumber(raw);
    // The limit lies just below 2^63, so the rounded value fits into qint64.
    if (!number || std::abs(*number) > 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(std::llround(*number));
}

// An unknown word gives nothing instead of false, so callers can tell it from a real "False".
std::optional<bool> parseBoolean(QByteArrayView raw)
{
    QByteArrayView text = raw.trimmed();
    if (text.compare("True", Qt::CaseInsensitive) == 0 || text == "1" || text == "-1")
        return true;
    if (text.compare("False", Qt::CaseInsensitive) == 0 || text == "0")
        return false;
    return std::nullopt;
}

// Writes whole values below 1e15 without decimals and others with up to 15 significant digits,
// which hides binary noise: 0.1 + 0.2 comes out as 0.3. Infinity and NaN become 0.
QByteArray formatNumber(double value, char decimalSeparator)
{
    if (!std::isfinite(value))
        value = 0;
    if (value == std::trunc(value) && std::abs(value) < 1e15)
        return QByteArray::number(static_cast<qint64>(value));
    QByteArray text = QByteArray::number(value, 'g', 15);
    qsizetype e = text.indexOf('e');
    if (e >= 0) {
        // Exponents as the old designer writes them: "E-6", not "e-06".
        QByteArray mantissa = text.left(e);
        QByteArray exponent = text.mid(e + 1);
        bool negative = exponent.startsWith('-');
        exponent = exponent.mid(exponent.startsWith('-') || exponent.startsWith('+') ? 1 : 0);
        // Drops leading zeros but keeps the last digit. With a comma as separator, 0.0000015 goes
        // from "1.5e-06" to "1.5E-6" and ends as "1,5E-6".
        while (exponent.size() > 1 && exponent.startsWith('0'))
            exponent.remove(0, 1);
        text = mantissa + 'E' + (negative ? "-" : "") + exponent;
    }
    if (decimalSeparator != '.')
        text.replace('.', decimalSeparator);
    return text;
}

QByteArray formatInteger(qint64 value)
{
    return QByteArray::number(value);
}

QByteArray formatBoolean(bool value)
{
    return value ? QByteArrayLiteral("True") : QByteArrayLiteral("False");
}

// Returns the first comma or point, or 0 for a value without decimals, which geometrySeparator()
// takes as no evidence.
char decimalSeparatorOf(QByteArrayView raw)
{
    for (char c : raw)
        if (c == ',' || c == '.')
            return c;
    return 0;
}

}  // namespace rpt::attrtext
