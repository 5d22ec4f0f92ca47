#pragma once
// Text conversion between QString and the bytes the server sends and expects.
//
// The company database is WIN1252; this is the only place of the program
// where WIN1252 bytes become QString and back. A connection whose character
// set is UTF8 or UNICODE_FSS converts with UTF-8 instead; every other
// character set (NONE included) is converted as WIN1252.
//
// Reading is lenient: every byte sequence gives some text. Writing is not: a
// text with a character the character set cannot hold (a "Ł" or an emoji on
// a WIN1252 connection) throws fb::Error naming the character and where it
// was to go, and no substitute byte is ever sent, just as the server refuses
// a transliteration it cannot do.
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

    // The bytes of a value for the field (parameter or column) of that name.
    // Throws fb::Error "Zeichen 'Ł' (U+0141) ist im Zeichensatz WIN1252 nicht
    // darstellbar: Feld NAME" for the first character the set cannot hold.
    QByteArray encode(const QString& text, const QString& field) const;
    // The bytes of a statement text. The message of a character the set
    // cannot hold (in a literal built into the text) ends with the part of the
    // statement around it: "... nicht darstellbar: SQL-Text »…NAME = "Łódź"…«".
    QByteArray encodeStatement(const QString& sql) const;

    bool isUtf8() const { return m_utf8; }
    // The character set the bytes are in: "UTF8" or "WIN1252".
    QString characterSet() const;

private:
    // The bytes, or the position of the first character the set cannot hold.
    QByteArray convert(const QString& text, qsizetype& unmappableAt) const;

    // The converters stay where they were made: once moved, a QStringEncoder
    // of the Qt in use reports no errors any more, and a Codec is moved when
    // a connection changes its character set.
    bool m_utf8;
    std::unique_ptr<QStringDecoder> m_decoder;
    mutable std::unique_ptr<QStringEncoder> m_encoder;
};

// WIN1252 conversion without a connection, for scripts and files people
// read: a character the code page lacks becomes the substitute byte 1A hex.
// Never for text bound for the database.
QString fromWin1252(const QByteArray& bytes);
QByteArray toWin1252(const QString& text);

// Text of a server message: UTF-8 when it is valid UTF-8, else WIN1252.
QString decodeMessage(const char* text);

}  // namespace fb
