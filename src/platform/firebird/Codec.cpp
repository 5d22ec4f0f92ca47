#include "platform/firebird/Codec.h"

#include "platform/firebird/Error.h"

#include <algorithm>
#include <cstring>

namespace fb {

namespace {

constexpr auto kStateless = QStringConverter::Flag::Stateless;

bool isUtf8Name(const QString& name)
{
    QString upper = name.trimmed().toUpper();
    return upper == QLatin1String("UTF8") || upper == QLatin1String("UNICODE_FSS");
}

const char* encodingName(bool utf8)
{
    return utf8 ? "UTF-8" : "windows-1252";
}

// WIN1252 and ISO 8859-1 agree everywhere except 0x80-0x9F. Most company
// texts have no byte there, so the cheap Latin-1 conversion serves them and
// ICU's converter only sees the rest.
bool latin1Compatible(const char* data, qsizetype size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    unsigned char special = 0;
    for (qsizetype i = 0; i < size; ++i)
        special |= static_cast<unsigned char>((p[i] & 0xE0) == 0x80);
    return special == 0;
}

bool latin1Compatible(const QString& text)
{
    for (QChar c : text) {
        char16_t u = c.unicode();
        if (u > 0xFF || (u >= 0x80 && u < 0xA0))
            return false;
    }
    return true;
}

// UTF-16 units of the character at i: 2 for a surrogate pair, else 1 (a lone
// surrogate counts as a character of its own, which no character set holds).
qsizetype unitsAt(const QString& text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

// Position of the first character the encoding cannot hold. Only called
// after the whole text failed, so one character does.
qsizetype firstUnmappable(const QString& text, bool utf8)
{
    for (qsizetype i = 0; i < text.size(); i += unitsAt(text, i)) {
        if (text[i].unicode() < 0x80)
            continue;
        QStringEncoder probe(encodingName(utf8), kStateless);
        const QByteArray converted = probe.encode(QStringView(text).mid(i, unitsAt(text, i)));  // taken: it runs
        if (probe.hasError())
            return i;
    }
    return 0;  // not reached
}

// "'Ł' (U+0141)"; only the code for a character that cannot be shown.
QString describeCharacter(const QString& text, qsizetype at)
{
    const char32_t c = unitsAt(text, at) == 2 ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
    const QString code = QStringLiteral("U+") + QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    if (!QChar::isPrint(c))
        return code;
    return QStringLiteral("'") + QString::fromUcs4(&c, 1) + QStringLiteral("' (") + code + QStringLiteral(")");
}

// The statement around the character, on one line, so the message shows
// which literal it is in.
QString excerpt(const QString& sql, qsizetype at)
{
    constexpr qsizetype kBefore = 40;
    constexpr qsizetype kAfter = 20;
    qsizetype from = std::max<qsizetype>(0, at - kBefore);
    qsizetype to = std::min(sql.size(), at + unitsAt(sql, at) + kAfter);
    if (from > 0 && sql[from].isLowSurrogate())
        --from;
    if (to < sql.size() && sql[to].isLowSurrogate())
        ++to;
    const QString ellipsis = QStringLiteral("…");
    return (from > 0 ? ellipsis : QString()) + sql.mid(from, to - from).simplified() +
           (to < sql.size() ? ellipsis : QString());
}

// Built by concatenation: a field name or statement holding "%1" stays as it is.
Error unmappable(const Codec& codec, const QString& text, qsizetype at, const QString& where)
{
    return Error(QStringLiteral("Zeichen ") + describeCharacter(text, at) + QStringLiteral(" ist im Zeichensatz ") +
                 codec.characterSet() + QStringLiteral(" nicht darstellbar: ") + where);
}

}  // namespace

Codec::Codec(const QString& characterSet)
    : m_utf8(isUtf8Name(characterSet)), m_decoder(std::make_unique<QStringDecoder>(encodingName(m_utf8), kStateless)),
      m_encoder(std::make_unique<QStringEncoder>(encodingName(m_utf8), kStateless))
{
}

QString Codec::characterSet() const
{
    return m_utf8 ? QStringLiteral("UTF8") : QStringLiteral("WIN1252");
}

QString Codec::decode(const char* data, qsizetype size) const
{
    if (size <= 0)
        return QString();
    if (!m_utf8 && latin1Compatible(data, size))
        return QString::fromLatin1(data, size);
    if (m_utf8)
        return QString::fromUtf8(data, size);
    return m_decoder->decode(QByteArrayView(data, size));
}

QByteArray Codec::convert(const QString& text, qsizetype& unmappableAt) const
{
    unmappableAt = -1;
    if (!m_utf8 && latin1Compatible(text))
        return text.toLatin1();
    QByteArray bytes = m_encoder->encode(text);
    if (!m_encoder->hasError())
        return bytes;
    // The encoder wrote a substitute. Its error flag survives resetState()
    // in the Qt in use, so the next text gets a fresh encoder.
    m_encoder = std::make_unique<QStringEncoder>(encodingName(m_utf8), kStateless);
    unmappableAt = firstUnmappable(text, m_utf8);
    return QByteArray();
}

QByteArray Codec::encode(const QString& text, const QString& field) const
{
    qsizetype at = -1;
    QByteArray bytes = convert(text, at);
    if (at >= 0)
        throw unmappable(*this, text, at, QStringLiteral("Feld ") + field);
    return bytes;
}

QByteArray Codec::encodeStatement(const QString& sql) const
{
    qsizetype at = -1;
    QByteArray bytes = convert(sql, at);
    if (at >= 0)
        throw unmappable(*this, sql, at, QStringLiteral("SQL-Text »") + excerpt(sql, at) + QStringLiteral("«"));
    return bytes;
}

QString fromWin1252(const QByteArray& bytes)
{
    static const Codec codec;
    return codec.decode(bytes);
}

QByteArray toWin1252(const QString& text)
{
    QStringEncoder encoder(encodingName(false), kStateless);
    return encoder.encode(text);
}

QString decodeMessage(const char* text)
{
    QByteArray bytes(text, static_cast<qsizetype>(std::strlen(text)));
    QStringDecoder utf8(QStringConverter::Utf8, kStateless);
    QString result = utf8.decode(bytes);
    if (!utf8.hasError())
        return result;
    return fromWin1252(bytes);
}

}  // namespace fb
