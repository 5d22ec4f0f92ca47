// The binary property stream of PropData attributes: decoding, encoding the
// same bytes again, values made here, and blobs that do not fit refused with
// the offset and the reason.

#include "platform/report/io/PropData.h"

#include <gtest/gtest.h>

namespace {

using namespace rpt::propdata;

// Spaces in a blob only group its bytes for the reader and are removed here, so the offsets
// expected further down count decoded bytes, not characters of the text.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// One blob and what must hold after decoding it. The name becomes part of the test's name, so it
// has to be unique and made of letters, digits or underscores.
struct DecodeCase {
    const char* name;
    const char* blob;
    std::function<void(const Stream&)> check;
};

class PropDataDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(PropDataDecoding, DecodesAndEncodesTheSameBytes)
{
    const QByteArray blob = hex(GetParam().blob);
    Stream stream = decode(blob);
    // An ASSERT that fails inside the check returns from that lambda only, so the comparison below
    // still runs.
    GetParam().check(stream);
    // Compared as hex text, so a failure prints readable bytes. Whatever shaped the blob, such as
    // the string kind, an item's order or a closing zero, must therefore survive in the stream.
    EXPECT_EQ(encode(stream).toHex(' '), blob.toHex(' '));
}

// A property is a length byte, the name, a type byte and the value, low byte first: 04 4C656674 03
// 2C01 is "Left", type 3 (Int16), 0x012C = 300.
const DecodeCase kDecodeCases[] = {
    {"EmptyBlob", "", [](const Stream& s) { EXPECT_TRUE(s.properties.empty()); }},
    {"IntegersOfEveryWidth",
     "04 4C656674 03 2C01  03 546F70 02 F6  03 426967 04 00000080  04 48756765 13 0000000000000001",
     [](const Stream& s) {
         ASSERT_EQ(s.properties.size(), 4u);
         EXPECT_EQ(s.find("Left")->integer, 300);
         EXPECT_EQ(s.find("Top")->integer, -10);
         // 00000080 read low byte first is 0x80000000, the lowest 32-bit value; it must keep its
         // sign.
         EXPECT_EQ(s.find("Big")->integer, INT32_MIN);
         EXPECT_EQ(s.find("Huge")->integer, qint64(1) << 56);
         // Names are found whatever their case: "left" finds "Left".
         EXPECT_EQ(s.find("left")->type, ValueType::Int16);
     }},
    {"StringsWithUmlautsInEveryKind",
     "01 41 06 064DFC6C6C6572  01 42 0C 03000000C4D6DC  01 43 12 02000000 1F04 3804  01 44 14 06000000 E4B8ADE69687"
     "  01 45 07 0A 6672784442446174656E"
     "  01 46 06 00",
     [](const Stream& s) {
         // A short string has one length byte and one byte per character; FC is the ü.
         EXPECT_EQ(s.find("A")->text(), QStringLiteral("Müller"));
         EXPECT_EQ(s.find("A")->type, ValueType::String);
         EXPECT_EQ(s.find("B")->text(), QStringLiteral("ÄÖÜ"));
         // The length of a wide string counts UTF-16 units, not bytes: 2 stands for the four bytes
         // 1F04 3804, which are U+041F and U+0438.
         EXPECT_EQ(s.find("C")->text(), QStringLiteral("Пи"));
         // Here the length counts UTF-8 bytes: 6 for two characters.
         EXPECT_EQ(s.find("D")->text(), QStringLiteral("中文"));
         EXPECT_EQ(s.find("E")->text(), QStringLiteral("frxDBDaten"));
         EXPECT_EQ(s.find("E")->type, ValueType::Ident);
         EXPECT_EQ(s.find("F")->text(), QString());
     }},
    {"BooleansNilAndNull", "01 54 09 01 46 08 01 4E 0D 01 5A 00",
     [](const Stream& s) {
         // These four kinds consist of the type byte alone. The last 00 of the blob is thus the
         // type of Z, not a closing zero.
         EXPECT_EQ(s.find("T")->type, ValueType::True);
         EXPECT_EQ(s.find("F")->type, ValueType::False);
         EXPECT_EQ(s.find("N")->type, ValueType::Nil);
         EXPECT_EQ(s.find("Z")->type, ValueType::Null);
     }},
    {"FloatsDatesAndCurrency",
     "01 53 0F 0000C03F  01 44 15 182D4454FB210940  01 54 11 000000008007E640  01 45 05 0000000000000080FF3F"
     "  01 43 10 40E2010000000000",
     [](const Stream& s) {
         EXPECT_EQ(s.find("S")->number, 1.5);
         EXPECT_DOUBLE_EQ(s.find("D")->number, 3.141592653589793);
         EXPECT_EQ(s.find("T")->number, 45116.0);
         // The ten bytes are a 64-bit mantissa with its leading one stored, then exponent and
         // sign: 3FFF is the exponent of 1.0.
         EXPECT_EQ(s.find("E")->number, 1.0);
         EXPECT_EQ(s.find("C")->integer, 123456);  // 12.3456 in ten-thousandths
     }},
    {"ListSetAndBinary",
     "04 4C697374 01 02 01 06 0161 00  03 536574 0B 06 6673426F6C64 08 6673497461 6C6963 00"
     "  03 42696E 0A 03000000 00FF10",
     [](const Stream& s) {
         // List elements are a type byte and a value without a name, up to a 00: here 02 01 is the
         // number 1 and 06 01 61 the text "a".
         ASSERT_EQ(s.find("List")->list.size(), 2u);
         EXPECT_EQ(s.find("List")->list[1].text(), QStringLiteral("a"));
         // A set has no count either: its names follow each other until one of length zero.
         EXPECT_EQ(s.find("Set")->set, (QList<QByteArray>{"fsBold", "fsItalic"}));
         // The length is given because the data starts with a zero byte, where a plain C string
         // would end.
         EXPECT_EQ(s.find("Bin")->bytes, QByteArray("\x00\xff\x10", 3));
     }},
    {"CollectionsWithNestedItemsAndOrder",
     "08 44617461736574730E"
     "  01 07 44617461536574 07 03 667278  0B 446174615365744E616D65 06 02 4B44  00"
     "  02 05 01 05 4974656D73 0E 01 01 58 09 00 00  00"
     "  00",
     [](const Stream& s) {
         // Each item opens with 01 and closes its properties with 00; one more 00 closes the
         // collection. The second item has an integer value, 02 05, before its 01, and that
         // becomes its order.
         const Value* datasets = s.find("Datasets");
         ASSERT_EQ(datasets->items.size(), 2u);
         EXPECT_FALSE(datasets->items[0].order.has_value());
         EXPECT_EQ(findIn(datasets->items[0], "DataSet")->text(), QStringLiteral("frx"));
         EXPECT_EQ(findIn(datasets->items[0], "DataSetName")->text(), QStringLiteral("KD"));
         EXPECT_EQ(datasets->items[1].order->integer, 5);
         const Value* inner = findIn(datasets->items[1], "Items");
         ASSERT_EQ(inner->items.size(), 1u);
         EXPECT_EQ(findIn(inner->items[0], "X")->type, ValueType::True);
     }},
    {"ClosingZeroAtTheEnd", "01 41 02 07 00",
     [](const Stream& s) {
         // A zero where the next name's length would stand closes the stream. It is optional, so
         // the stream remembers it and encoding writes it again.
         EXPECT_TRUE(s.closed);
         EXPECT_EQ(s.find("A")->integer, 7);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, PropDataDecoding, testing::ValuesIn(kDecodeCases),
                         [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(PropDataErrors, BlobsThatDoNotFitAreRefused)
{
    // The offset is where the part that does not fit begins, and the message needs to be only a
    // piece of the full text. In the first case the text starts at 7 and wants 10 bytes, but the
    // blob has 9. In the fourth, 0x40000000 units double to 2147483648 bytes, more than a signed
    // 32-bit size can hold.
    const struct {
        const char* blob;
        qsizetype offset;
        const char* message;
    } cases[] = {
        {"04 54657874 06 0A 4142", 7, "a short string of 10 bytes at offset 7 runs past the end of the blob (9 bytes)"},
        {"04 54657874 0C 10000000 41", 10, "a string of 16 bytes at offset 10 runs past the end"},
        {"01 57 12 FFFFFFFF", 3, "a wide string with the negative length -1"},
        {"01 57 12 00000040", 7, "a wide string of 2147483648 bytes at offset 7 runs past the end"},
        {"01 41 04 0100", 3, "a number of 4 bytes at offset 3 runs past the end"},
        {"01 41 63", 2, "unknown value type 99"},
        {"01 43 0E 07 00", 3, "a collection item must start with 1, not 7"},
        {"01 43 0E 01 01 58 09", 7, "a byte of 1 bytes at offset 7 runs past the end"},
        {"01 41 02 07 00 01 42 02 08", 4, "a property without a name"},
        {"0A 0B", 1, "a short string of 10 bytes at offset 1"},
    };
    for (const auto& c : cases) {
        // Caught by hand because offset and text are both checked; a blob that decodes is reported
        // and the loop goes on.
        try {
            decode(hex(c.blob));
            ADD_FAILURE() << c.blob << ": decoded";
        } catch (const PropDataError& e) {
            EXPECT_EQ(e.offset(), c.offset) << c.blob << ": " << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << c.blob << ": " << e.what();
        }
    }
    // Every further 01 opens a list inside the one before, a hundred deep and none of them closed.
    QByteArray deep = hex("01 41");
    for (int i = 0; i < 100; ++i)
        deep += char(ValueType::List);
    EXPECT_THROW(decode(deep), PropDataError);
}

TEST(PropDataValues, TextAndIntegersTakeTheNarrowestKind)
{
    // ü has a single-byte form (FC), so the short kind is enough. 300 characters exceed what one
    // length byte can count (255), and Cyrillic letters need the wide kind.
    EXPECT_EQ(Value::textValue(QStringLiteral("Müller")).type, ValueType::String);
    EXPECT_EQ(Value::textValue(QStringLiteral("Müller")).bytes, QByteArray("M\xfcller"));
    EXPECT_EQ(Value::textValue(QString(300, u'x')).type, ValueType::LString);
    EXPECT_EQ(Value::textValue(QStringLiteral("Привет")).type, ValueType::WString);
    // -128 is the lowest value of one signed byte; 300 and 70000 lie just past what one and two
    // bytes can hold.
    EXPECT_EQ(Value::integerValue(-128).type, ValueType::Int8);
    EXPECT_EQ(Value::integerValue(300).type, ValueType::Int16);
    EXPECT_EQ(Value::integerValue(70000).type, ValueType::Int32);
    EXPECT_EQ(Value::integerValue(qint64(1) << 40).type, ValueType::Int64);

    Stream stream;
    stream.properties.push_back({"Name", Value::textValue(QStringLiteral("Привет €"))});
    stream.properties.push_back({"Left", Value::integerValue(-5)});
    // Filled in by hand to get the ten-byte kind; -2.5 is exact in binary, so it can be compared
    // for equality after the round trip.
    Value extended;
    extended.type = ValueType::Extended;
    extended.number = -2.5;
    stream.properties.push_back({"E", extended});
    Stream back = decode(encode(stream));
    EXPECT_EQ(back.find("Name")->text(), QStringLiteral("Привет €"));
    EXPECT_EQ(back.find("Left")->integer, -5);
    EXPECT_EQ(back.find("E")->number, -2.5);
}

}  // namespace
