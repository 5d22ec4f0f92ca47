#pragma once
// The text of attributes as report files hold it, and the lenient reading of
// the values in it. An attribute is kept as its raw text: the bytes between
// the quotes, escapes and all. These functions turn raw text into values and
// values into raw text in the style of the file they go into.
//
// Reading is lenient the way real files need it:
//  - escapes: &lt; &gt; &amp; &quot; &apos; and character references
//    (&#13;, &#x4E2D;); an unknown or broken escape stays as written;
//  - bytes: UTF-8, and windows-1252 for text that is not valid UTF-8 (files
//    of the oldest designers wrote the system code page);
//  - numbers: decimal comma or point, exponents ("2.43999999999939E-6"),
//    blanks around, a leading "+";
//  - booleans: True/False in any case, 1/0, -1.
//
// Writing follows the old designer: CR, LF, '"', '&', '<', '>' and other
// control characters as character references (&#13;&#10;, &#34;, &#38;,
// &#60;, &#62;); numbers with the file's decimal separator, integral values
// without decimals, at most 15 significant digits, exponents as "E-6".
// All functions are pure and O(length).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace rpt {

enum class TextEncoding { Utf8, Windows1252 };

// How a file writes what we add to it.
struct FileStyle {
    char decimalSeparator = ',';
    TextEncoding encoding = TextEncoding::Utf8;
    bool crlf = true;  // line ends between elements

    // The style of a file's text: windows-1252 when it is not valid UTF-8,
    // CR LF when its first line ends so, the decimal separator of the first
    // position or size with decimals (',' when there is none). O(size).
    static FileStyle ofText(const QByteArray& bytes);
};

namespace attrtext {

// Raw attribute text to text: escapes resolved, bytes decoded.
QString decode(QByteArrayView raw);
// Text to raw attribute text in the file's style.
QByteArray encode(const QString& text, TextEncoding encoding = TextEncoding::Utf8);

// True when the raw text has escapes or bytes beyond ASCII (decode() must work).
bool needsDecoding(QByteArrayView raw);
bool isValidUtf8(QByteArrayView bytes);
QString decodeWindows1252(QByteArrayView bytes);

std::optional<double> parseNumber(QByteArrayView raw);
std::optional<qint64> parseInteger(QByteArrayView raw);  // also "12,0"; rounds to nearest
std::optional<bool> parseBoolean(QByteArrayView raw);
QByteArray formatNumber(double value, char decimalSeparator);
QByteArray formatInteger(qint64 value);
QByteArray formatBoolean(bool value);

// The decimal separator a raw number uses, or 0 when it has none.
char decimalSeparatorOf(QByteArrayView raw);

}  // namespace attrtext
}  // namespace rpt
