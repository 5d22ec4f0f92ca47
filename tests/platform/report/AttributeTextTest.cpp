// Reading attribute text leniently and writing it in the old designer's style.

#include "platform/report/model/AttributeText.h"
#include "platform/report/model/Color.h"

#include <gtest/gtest.h>

namespace {

using namespace rpt::attrtext;

// Comma and point both count as the decimal separator and blanks around the number are ignored,
// but the whole text must be one number: "12px" and "1,2,3" give no value instead of their leading
// part, and empty text gives no value instead of 0.
TEST(AttributeText, ReadsNumbersWithCommaPointAndExponent)
{
    const struct {
        const char* raw;
        std::optional<double> value;
    } cases[] = {
        {"18,89765", 18.89765},
        {"18.89765", 18.89765},
        {"2,43999999999939E-6", 2.43999999999939e-6},
        {"1.5e+3", 1500.0},
        {" -7 ", -7.0},
        {"+3,5", 3.5},
        {"0", 0.0},
        {"", std::nullopt},
        {"12px", std::nullopt},
        {"1,2,3", std::nullopt},
        {"nan", std::nullopt},
    };
    // The doubles are compared exactly, so "18,89765" must give the very same value as the literal
    // 18.89765.
    for (const auto& c : cases)
        EXPECT_EQ(parseNumber(c.raw), c.value) << c.raw;
    EXPECT_EQ(parseInteger("-16777208"), -16777208);
    // A fraction is rounded, not cut off: cutting would give 12.
    EXPECT_EQ(parseInteger("12,6"), 13);
    EXPECT_EQ(parseInteger("x"), std::nullopt);
}

TEST(AttributeText, ReadsBooleansInAnyCase)
{
    EXPECT_EQ(parseBoolean("True"), true);
    EXPECT_EQ(parseBoolean("FALSE"), false);
    EXPECT_EQ(parseBoolean("-1"), true);
    EXPECT_EQ(parseBoolean("0"), false);
    // An unknown word gives no value, so a caller can tell it from a plain false.
    EXPECT_EQ(parseBoolean("ja"), std::nullopt);
}

TEST(AttributeText, WritesNumbersInTheFilesStyle)
{
    EXPECT_EQ(formatNumber(18.89765, ','), "18,89765");
    EXPECT_EQ(formatNumber(18.89765, '.'), "18.89765");
    EXPECT_EQ(formatNumber(200, ','), "200");
    EXPECT_EQ(formatNumber(-0.5, ','), "-0,5");
    EXPECT_EQ(formatNumber(2.43999999999939e-6, ','), "2,43999999999939E-6");
    // At most 15 significant digits are written, here fifteen threes, and trailing zeros are
    // dropped, as in "200".
    EXPECT_EQ(formatNumber(1.0 / 3.0, '.'), "0.333333333333333");
    EXPECT_EQ(parseNumber(formatNumber(1e300, ',')), 1e300);
}

TEST(AttributeText, DecodesEscapesAndBothEncodings)
{
    // References that are incomplete, unknown or name no character stay in the text as written:
    // 1114112 is 0x110000, one past the last code point, and D800 is a surrogate. Bytes that are
    // not valid UTF-8 are read as windows-1252. The literals are split before "e" because a \x
    // escape would take that letter as a further hex digit.
    const struct {
        QByteArray raw;
        QString text;
    } cases[] = {
        {"Zeile 1&#13;&#10;Zeile 2", QStringLiteral("Zeile 1\r\nZeile 2")},
        {"&#60;DS.&#34;F&#34;&#62;", QStringLiteral("<DS.\"F\">")},
        {"&lt;&gt;&amp;&quot;&apos;", QStringLiteral("<>&\"'")},
        {"&#x4E2D;&#25991; &#8470;", QStringLiteral("中文 №")},
        {"Gr\xc3\xb6\xc3\x9f"
         "e \xe2\x82\xac",
         QStringLiteral("Größe €")},
        {"Gr\xf6\xdf"
         "e \x80",
         QStringLiteral("Größe €")},  // windows-1252
        {"A &amp B &#; C &#xZZ; &bogus; &", QStringLiteral("A &amp B &#; C &#xZZ; &bogus; &")},
        {"&#0;&#1114112;&#xD800;", QStringLiteral("&#0;&#1114112;&#xD800;")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode(c.raw), c.text) << c.raw.constData();
}

TEST(AttributeText, EncodesLikeTheOldDesigner)
{
    // Special characters become decimal references, not named ones: a quote is &#34; and not
    // &quot;.
    EXPECT_EQ(encode(QStringLiteral("a\r\nb \"c\" <d> & e\tf")), "a&#13;&#10;b &#34;c&#34; &#60;d&#62; &#38; e&#9;f");
    EXPECT_EQ(encode(QStringLiteral("Größe 中")), "Gr\xc3\xb6\xc3\x9f"
                                                  "e \xe4\xb8\xad");
    // A character missing from windows-1252 becomes a reference, 中 (U+4E2D) being 20013, while €
    // has its own byte 0x80.
    EXPECT_EQ(encode(QStringLiteral("Größe 中 €"), rpt::TextEncoding::Windows1252), "Gr\xf6\xdf"
                                                                                    "e &#20013; \x80");
    EXPECT_EQ(encode(QStringLiteral("😀")), "\xf0\x9f\x98\x80");
    // The emoji is two UTF-16 units in the QString but must give one reference: U+1F600 is 128512.
    EXPECT_EQ(encode(QStringLiteral("😀"), rpt::TextEncoding::Windows1252), "&#128512;");
    // decode is not told the encoding. In windows-1252 these texts come out as plain ASCII with
    // references, so they read back the same either way.
    for (const QString& text : {QStringLiteral("x\r\n\"<>&'"), QStringLiteral("Привет 中文 😀")})
        for (auto encoding : {rpt::TextEncoding::Utf8, rpt::TextEncoding::Windows1252})
            EXPECT_EQ(decode(encode(text, encoding)), text);
}

TEST(AttributeText, ValidatesUtf8)
{
    EXPECT_TRUE(isValidUtf8("plain ascii text that is longer than eight bytes"));
    EXPECT_TRUE(isValidUtf8("\xe4\xb8\xad\xe6\x96\x87"));
    EXPECT_FALSE(isValidUtf8("ascii before \xfc"));
    // C0 AF would spell "/" in two bytes where one is enough, and ED A0 80 would spell U+D800;
    // both have the right bit pattern and must still be refused.
    EXPECT_FALSE(isValidUtf8("\xc0\xaf"));      // overlong
    EXPECT_FALSE(isValidUtf8("\xed\xa0\x80"));  // surrogate
    EXPECT_FALSE(isValidUtf8("\xe4\xb8"));      // cut
}

TEST(Colors, ReadsNumbersSystemColoursAndNames)
{
    // Red sits in the lowest byte: 255 is red, 32768 is 0x8000 and so green 128, and $00FF0000 is
    // blue. The negative numbers carry a system colour index in the low byte: -16777208 is
    // 0xFF000008, index 8, and -2147483633 is 0x8000000F, index 15.
    const struct {
        const char* raw;
        QColor color;
    } cases[] = {
        {"16777215", QColor(255, 255, 255)},    {"255", QColor(255, 0, 0)},       {"32768", QColor(0, 128, 0)},
        {"-16777208", QColor(0, 0, 0)},          // window text
        {"-16777211", QColor(255, 255, 255)},    // window
        {"-2147483633", QColor(240, 240, 240)},  // button face, older spelling
        {"clRed", QColor(255, 0, 0)},           {"$00FF0000", QColor(0, 0, 255)}, {"536870911", QColor()},  // clNone
    };
    for (const auto& c : cases) {
        auto color = rpt::Color::parse(c.raw);
        // clNone parses successfully and yields an invalid QColor, whereas an unknown name yields
        // no value at all.
        ASSERT_TRUE(color.has_value()) << c.raw;
        EXPECT_EQ(color->toQColor(), c.color) << c.raw;
    }
    EXPECT_FALSE(rpt::Color::parse("clNochNie").has_value());
    EXPECT_FALSE(rpt::Color::parse("rot").has_value());
}

}  // namespace
