#pragma once
// Text conversion between QString and the bytes the server sends and expects.
//
// The company database is WIN1252; this is the only place of the program
// where WIN1252 bytes become QString and back. A connection whose character
// set is UTF8 or UNICODE_FSS converts with UTF-8 instead; every other
// character set (NONE included) is read as WIN1252.
//
// One Codec belongs to one connection; it keeps converter state, so it is
// used from one thread only.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <memory>

namespace fb {

class Codec {
public:
    explicit Codec(const QString& characterSet = QStringLiteral("WIN1252"));

    QString decode(const char* data, qsizetype size) const;
    QString decode(const QByteArray& bytes) const { return decode(bytes.constData(), bytes.size()); }
    QByteArray encode(const QString& text) const;
    bool isUtf8() const { return m_utf8; }

private:
    bool m_utf8;
    mutable QStringDecoder m_decoder;
    mutable QStringEncoder m_encoder;
};

// WIN1252 conversion without a connection (scripts, messages).
QString fromWin1252(const QByteArray& bytes);
QByteArray toWin1252(const QString& text);

// Text of a server message: UTF-8 when it is valid UTF-8, else WIN1252.
QString decodeMessage(const char* text);

}  // namespace fb
