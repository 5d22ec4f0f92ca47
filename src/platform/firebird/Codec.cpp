#include "platform/firebird/Codec.h"

#include <cstring>

namespace fb {

namespace {

bool isUtf8Name(const QString& name)
{
    QString upper = name.trimmed().toUpper();
    return upper == QLatin1String("UTF8") || upper == QLatin1String("UNICODE_FSS");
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

}  // namespace

Codec::Codec(const QString& characterSet)
    : m_utf8(isUtf8Name(characterSet)),
      m_decoder(m_utf8 ? "UTF-8" : "windows-1252", QStringConverter::Flag::Stateless),
      m_encoder(m_utf8 ? "UTF-8" : "windows-1252", QStringConverter::Flag::Stateless)
{
}

QString Codec::decode(const char* data, qsizetype size) const
{
    if (size <= 0)
        return QString();
    if (!m_utf8 && latin1Compatible(data, size))
        return QString::fromLatin1(data, size);
    if (m_utf8)
        return QString::fromUtf8(data, size);
    return m_decoder.decode(QByteArrayView(data, size));
}

QByteArray Codec::encode(const QString& text) const
{
    if (m_utf8)
        return text.toUtf8();
    if (latin1Compatible(text))
        return text.toLatin1();
    return m_encoder.encode(text);
}

QString fromWin1252(const QByteArray& bytes)
{
    static const Codec codec;
    return codec.decode(bytes);
}

QByteArray toWin1252(const QString& text)
{
    static const Codec codec;
    return codec.encode(text);
}

QString decodeMessage(const char* text)
{
    QByteArray bytes(text, static_cast<qsizetype>(std::strlen(text)));
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString result = utf8.decode(bytes);
    if (!utf8.hasError())
        return result;
    return fromWin1252(bytes);
}

}  // namespace fb
