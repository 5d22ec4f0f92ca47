#include "platform/firebird/Codec.h"

#include <gtest/gtest.h>

namespace {

TEST(CodecTest, Win1252TextsRoundTrip)
{
    const QString texts[] = {QStringLiteral("Müller Straße"), QStringLiteral("ÄÖÜäöüß"), QStringLiteral("Preis 5 €"),
                             QStringLiteral("„Zitat“ – Ende…"), QStringLiteral("plain ascii"), QString()};
    fb::Codec codec;
    for (const QString& text : texts) {
        QByteArray bytes = codec.encode(text);
        EXPECT_EQ(bytes.size(), text.size()) << text.toStdString();
        EXPECT_EQ(codec.decode(bytes), text);
    }
}

TEST(CodecTest, BytesAreWindows1252)
{
    fb::Codec codec;
    EXPECT_EQ(codec.encode(QStringLiteral("ü€ß")), QByteArray("\xFC\x80\xDF"));
    EXPECT_EQ(codec.decode(QByteArray("\x84\x93\xE4")), QStringLiteral("„“ä"));
}

TEST(CodecTest, EveryDefinedByteRoundTrips)
{
    fb::Codec codec;
    for (int b = 1; b < 256; ++b) {
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            continue;  // not assigned in WIN1252
        QByteArray byte(1, static_cast<char>(b));
        EXPECT_EQ(codec.encode(codec.decode(byte)), byte) << b;
    }
}

TEST(CodecTest, Utf8ConnectionsUseUtf8)
{
    fb::Codec codec(QStringLiteral("UTF8"));
    EXPECT_TRUE(codec.isUtf8());
    EXPECT_EQ(codec.encode(QStringLiteral("ü")), QByteArray("\xC3\xBC"));
    EXPECT_EQ(codec.decode(QByteArray("\xC3\xBC")), QStringLiteral("ü"));
}

}  // namespace
