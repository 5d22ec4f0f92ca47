/*
 * Finds out whether CSV bytes are well-formed UTF-8, turns them into QString or UTF-8 text, and
 * cuts them into records and items. The scanner walks once over the caller's bytes with m_at and
 * copies only quoted items, into m_scratch. An unquoted item is a view into the input, so the
 * input must outlive the scanner and its items. The windows-1252 conversions share one table that
 * gives each byte exactly one UTF-16 unit.
 */
#include "platform/dataset/CsvText.h"

#include <QStringDecoder>
#include <array>
#include <cstring>

namespace ds::csv {

namespace {

// The characters of the 256 windows-1252 bytes, as the platform's decoder
// gives them (a single-byte code decodes byte by byte).
const std::array<char16_t, 256>& windows1252()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        QStringDecoder decoder("windows-1252");
        for (int b = 0; b < 256; ++b) {
            const QByteArray byte(1, char(b));
            // Without a decoder for windows-1252 the bytes are read as Latin-1, which differs from
            // it in 0x80 to 0x9F.
            const QString text = decoder.isValid() ? decoder(byte) : QString::fromLatin1(byte);
            // A byte without a character becomes U+FFFD rather than nothing, because decode and
            // decodedLength count on one unit per byte.
            t[size_t(b)] = text.isEmpty() ? u'\uFFFD' : text.front().unicode();
        }
        return t;
    }();
    return table;
}

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

}  // namespace

// Table 3-7 of the Unicode standard: the well-formed byte sequences.
bool isValidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Plain ASCII, eight bytes at a time.
        while (end - p >= 8) {
            // Copied with memcpy because p need not be aligned. The mask tests the top bit of all
            // eight bytes, so the byte order does not matter.
            quint64 word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            // E0 followed by less than A0 would be an overlong form of a character below U+0800;
            // ED followed by more than 9F would be a surrogate.
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            // F0 followed by less than 90 would be overlong, F4 followed by more than 8F would lie
            // beyond U+10FFFF.
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            // Stray continuation bytes, C0 and C1 (overlong for ASCII) and F5 upward end here.
            return false;
        }
        // The length is tested first, so a sequence cut off at the end is refused without reading
        // past it.
        if (end - p < length || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i < length; ++i)
            if (!isContinuation(p[i]))
                return false;
        p += length;
    }
    return true;
}

QString decode(QByteArrayView bytes, Encoding encoding)
{
    if (encoding == Encoding::Utf8)
        return QString::fromUtf8(bytes);
    QString text(bytes.size(), Qt::Uninitialized);
    const auto& table = windows1252();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(table[quint8(bytes[i])]);
    return text;
}

void appendUtf8(std::string& out, QByteArrayView bytes, Encoding encoding)
{
    if (encoding == Encoding::Utf8) {
        out.append(bytes.data(), size_t(bytes.size()));
        return;
    }
    const auto& table = windows1252();
    for (const char byte : bytes) {
        const char16_t c = table[quint8(byte)];
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            // Three bytes are enough, as the table holds single UTF-16 units. The euro sign,
            // U+20AC, gives E2 82 AC.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
}

qsizetype decodedLength(QByteArrayView bytes, Encoding encoding)
{
    if (encoding == Encoding::Windows1252)
        return bytes.size();
    qsizetype length = 0;
    for (const char byte : bytes) {
        const auto b = quint8(byte);
        length += isContinuation(b) ? 0 : (b >= 0xF0 ? 2 : 1);  // four bytes: a surrogate pair
    }
    return length;
}

RecordScanner::RecordScanner(QByteArrayView text)
    : m_begin(text.data()), m_at(text.data()), m_end(text.data() + text.size())
{
    // One line end at the very end ends the last record.
    if (m_end > m_at && m_end[-1] == '\n')
        m_end -= m_end - m_at >= 2 && m_end[-2] == '\r' ? 2 : 1;
    // The separator found in the first line holds for the whole text. Without one the ',' stays,
    // and commas in later lines still separate.
    for (const char* p = m_at; p < m_end && *p != '\n'; ++p)
        if (*p == ',' || *p == ';' || *p == '\t') {
            m_separator = *p;
            break;
        }
    // CR is marked although a CR of its own ends no item: skipPlain stops there and skipItem
    // decides. The casts keep bytes above 0x7F from becoming negative indexes.
    m_ends[quint8(m_separator)] = m_ends[quint8('\r')] = m_ends[quint8('\n')] = true;
}

Item RecordScanner::readItem(int startLine)
{
    if (m_at < m_end && *m_at == '"') {
        readQuoted(startLine);
        // What follows the closing quote up to the separator belongs to the item.
        const char* rest = m_at;
        m_at = skipItem(m_at);
        m_scratch.append(rest, size_t(m_at - rest));
        // Not null even when empty: "" is an empty text. The view lasts until the next quoted item
        // overwrites m_scratch.
        return {QByteArrayView(m_scratch.data(), qsizetype(m_scratch.size())), false};
    }
    const char* start = m_at;
    m_at = skipItem(m_at);
    return {QByteArrayView(start, m_at - start), m_at == start};
}

// To the separator or line end after p; a CR of its own belongs to the item.
const char* RecordScanner::skipItem(const char* p) const
{
    for (p = skipPlain(p); p < m_end && *p == '\r' && !atLineEnd(p); p = skipPlain(p + 1)) {
    }
    return p;
}

void RecordScanner::readQuoted(int startLine)
{
    ++m_at;
    m_scratch.clear();
    for (;;) {
        const char* start = m_at;
        while (m_at < m_end && *m_at != '"' && *m_at != '\n' && *m_at != '\r')
            ++m_at;
        m_scratch.append(start, size_t(m_at - start));
        if (m_at >= m_end)
            throw Error(QStringLiteral("Zeile %1: ein Anführungszeichen wird nicht geschlossen").arg(startLine));
        if (*m_at == '"') {
            // A doubled quote stands for one and the item goes on: "a""b" gives a"b.
            if (m_at + 1 < m_end && m_at[1] == '"') {
                m_scratch += '"';
                m_at += 2;
                continue;
            }
            ++m_at;
            return;
        }
        if (atLineEnd(m_at)) {
            // Line breaks inside quotes count too, so that later messages name the line of the
            // file and not the number of the record.
            ++m_line;
            m_scratch += '\n';
            m_at += *m_at == '\r' ? 2 : 1;
            continue;
        }
        m_scratch += '\r';  // a CR of its own
        ++m_at;
    }
}

void RecordScanner::skipLineEnd()
{
    // At the end of the text there is nothing to skip, but the last line still counts. A CR here
    // is followed by LF, since next() has asked atLineEnd.
    if (m_at < m_end)
        m_at += *m_at == '\r' ? 2 : 1;
    ++m_line;
}

}  // namespace ds::csv
