/*
 * Checks how texts become connection bytes and back, in WIN1252 by default or in UTF8 when the
 * codec is built for it. Plain texts go through encode and decode, statement texts through
 * encodeStatement. A character the set lacks is refused with an fb::Error; encode names the field
 * in the message, while encodeStatement quotes the surrounding SQL. toWin1252 is the lenient
 * counterpart and substitutes such characters.
 */
#include "platform/firebird/Codec.h"
#include "platform/firebird/Error.h"

#include <gtest/gtest.h>

namespace {

TEST(CodecTest, Win1252TextsRoundTrip)
{
    const QString texts[] = {QStringLiteral("Müller Straße"), QStringLiteral("ÄÖÜäöüß"), QStringLiteral("Preis 5 €"),
                             QStringLiteral("„Zitat“ – Ende…"), QStringLiteral("plain ascii"), QString()};
    fb::Codec codec;
    for (const QString& text : texts) {
        QByteArray bytes = codec.encode(text, QStringLiteral("T"));
        // WIN1252 spends one byte per character, and these characters take one UTF-16 unit each,
        // so both sizes agree; the null QString must give zero bytes.
        EXPECT_EQ(bytes.size(), text.size()) << text.toStdString();
        EXPECT_EQ(codec.decode(bytes), text);
    }
}

TEST(CodecTest, BytesAreWindows1252)
{
    fb::Codec codec;
    EXPECT_EQ(codec.encode(QStringLiteral("ü€ß"), QStringLiteral("T")), QByteArray("\xFC\x80\xDF"));
    EXPECT_EQ(codec.decode(QByteArray("\x84\x93\xE4")), QStringLiteral("„“ä"));
}

TEST(CodecTest, EveryDefinedByteRoundTrips)
{
    fb::Codec codec;
    for (int b = 1; b < 256; ++b) {
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            continue;  // not assigned in WIN1252
        QByteArray byte(1, static_cast<char>(b));
        EXPECT_EQ(codec.encode(codec.decode(byte), QStringLiteral("T")), byte) << b;
    }
}

TEST(CodecTest, Utf8ConnectionsUseUtf8)
{
    fb::Codec codec(QStringLiteral("UTF8"));
    EXPECT_TRUE(codec.isUtf8());
    EXPECT_EQ(codec.encode(QStringLiteral("ü"), QStringLiteral("T")), QByteArray("\xC3\xBC"));
    EXPECT_EQ(codec.decode(QByteArray("\xC3\xBC")), QStringLiteral("ü"));
}

struct Refusal {
    const char* name;
    const char* characterSet;
    QString text;
    const char* message;
};

// The first character that cannot be encoded is the one reported: in "Kraków → Łódź 😀" the ó still
// fits, so the arrow is named. U+1F600 is a surrogate pair in the QString yet appears as one code
// point, while a control character or half a pair is given by its number alone.
const Refusal kRefusals[] = {
    {"PolishL", "WIN1252", QStringLiteral("Łódź"),
     "Zeichen 'Ł' (U+0141) ist im Zeichensatz WIN1252 nicht darstellbar: Feld NAME"},
    {"FirstOfSeveral", "WIN1252", QStringLiteral("Kraków → Łódź 😀"),
     "Zeichen '→' (U+2192) ist im Zeichensatz WIN1252 nicht darstellbar: Feld NAME"},
    {"Emoji", "WIN1252", QStringLiteral("€ 😀"),
     "Zeichen '😀' (U+1F600) ist im Zeichensatz WIN1252 nicht darstellbar: Feld NAME"},
    {"ControlShownByItsCode", "WIN1252", QStringLiteral("a\u0085b"),
     "Zeichen U+0085 ist im Zeichensatz WIN1252 nicht darstellbar: Feld NAME"},
    {"LoneSurrogateInUtf8", "UTF8", QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"),
     "Zeichen U+D83D ist im Zeichensatz UTF8 nicht darstellbar: Feld NAME"},
};

class CodecRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(CodecRefusal, NamesTheCharacterAndTheField)
{
    fb::Codec codec(QString::fromLatin1(GetParam().characterSet));
    try {
        codec.encode(GetParam().text, QStringLiteral("NAME"));
        // Unlike FAIL, this does not leave the test, so the check after the catch still runs.
        ADD_FAILURE() << "encoded";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(GetParam().message));
    }
    // The refusal leaves the codec as it was for the next text.
    EXPECT_EQ(codec.encode(QStringLiteral("€"), QStringLiteral("NAME")),
              codec.isUtf8() ? QByteArray("\xE2\x82\xAC") : QByteArray("\x80"));
}

INSTANTIATE_TEST_SUITE_P(Cases, CodecRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(CodecTest, StatementTextShowsTheLiteralAroundTheCharacter)
{
    fb::Codec codec;
    const QString sql = QStringLiteral("select NR, NAME, ORT from KUNDEN\nwhere (Upper (NAME) Starting with \"ŁÓDŹ\")\n"
                                       "and (ORT = \"Lahr\") order by NAME, NR");
    try {
        codec.encodeStatement(sql);
        ADD_FAILURE() << "encoded";
    } catch (const fb::Error& e) {
        // The excerpt reaches 40 characters before the Ł and 20 after it, with an ellipsis at both
        // cut ends and the line breaks turned into blanks.
        EXPECT_EQ(e.message(),
                  QStringLiteral("Zeichen 'Ł' (U+0141) ist im Zeichensatz WIN1252 nicht darstellbar: "
                                 "SQL-Text »…NDEN where (Upper (NAME) Starting with \"ŁÓDŹ\") and (ORT = \"La…«"));
    }
    EXPECT_EQ(codec.encodeStatement(QStringLiteral("select \"Köln €\" from RDB$DATABASE")),
              QByteArray("select \"K\xF6ln \x80\" from RDB$DATABASE"));
}

TEST(CodecTest, FilesForPeopleGetASubstitute)
{
    // The split literal ends the \xF3 escape; joined, the d would be read as another hex digit.
    // Both Ł and ź become 0x1A, while ó and € have bytes of their own.
    EXPECT_EQ(fb::toWin1252(QStringLiteral("Łódź €")), QByteArray("\x1A\xF3" "d\x1A \x80"));
}

}  // namespace
