/*
 * Runs formatText over a table of patterns and argument lists in one parameterized test, then
 * checks that unsuitable patterns throw a FormatError naming the pattern. A last test checks the
 * three functions that trim blanks at both ends, on the left and on the right. A new case is a new
 * table row and needs no new test body.
 */
#include "platform/system/TextFormat.h"
#include "platform/system/Blanks.h"

#include <gtest/gtest.h>

using namespace sys;

namespace {

struct TextCase {
    const char* name;
    const char* pattern;
    // The variant type counts: {5} and {QString("x")} are different arguments for the same
    // specifier, and %s given an integer is an error, not a conversion.
    QVariantList args;
    const char* expected;
};

// googletest finds this overload by argument-dependent lookup and prints the case name instead of
// the bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class FormatTextCase : public testing::TestWithParam<TextCase> {};

TEST_P(FormatTextCase, Formats)
{
    // toStdString gives UTF-8, so the euro sign in the money case is compared byte by byte with
    // the source literal.
    EXPECT_EQ(formatText(GetParam().pattern, GetParam().args).toStdString(), GetParam().expected);
}

// An explicit index also moves the sequence: in "%1:s-%s" the first specifier takes argument 1
// ("b") and the next goes on with argument 2 ("c"). A star takes its number from the list before
// the value, so {5, 42} means width 5 and value 42. The cast in qint64(1) << 40 is needed because
// an int cannot be shifted that far.
INSTANTIATE_TEST_SUITE_P(
    TextFormat, FormatTextCase,
    testing::Values(
        TextCase{"integer", "%d Zeilen", {42}, "42 Zeilen"},
        TextCase{"widthBothWays", "%5d|%-5d|", {42, 42}, "   42|42   |"},
        TextCase{"precisionIsMinimumDigits", "%.4d", {42}, "0042"},
        TextCase{"precisionAfterSign", "%.3d", {-5}, "-005"},
        TextCase{"int64", "%d", {qint64(1) << 40}, "1099511627776"}, TextCase{"hexUpper", "%x", {255}, "FF"},
        TextCase{"hexOfNegativeInteger", "%x", {-1}, "FFFFFFFF"},
        TextCase{"unsignedOfNegativeInteger", "%u", {-1}, "4294967295"},
        TextCase{"strings", "%s und %s", {QString("a"), QString("b")}, "a und b"},
        TextCase{"indexedArguments", "%1:s %0:s", {QString("a"), QString("b")}, "b a"},
        TextCase{"indexThenSequence", "%1:s-%s", {QString("a"), QString("b"), QString("c")}, "b-c"},
        TextCase{"stringPrecisionCuts", "%.2s", {QString("abcdef")}, "ab"},
        TextCase{"fixedDefaultsToTwoDecimals", "%f", {1234.5}, "1234,50"},
        TextCase{"fixedRoundsHalfAway", "%.1f", {0.25}, "0,3"}, TextCase{"fixedWidth", "%8.2f", {3.14159}, "    3,14"},
        TextCase{"number", "%n", {1234567.5}, "1.234.567,50"}, TextCase{"money", "%m", {1234.5}, "1.234,50 €"},
        TextCase{"exponent", "%e", {1234.5}, "1,23450000000000E+003"}, TextCase{"general", "%g", {0.5}, "0,5"},
        TextCase{"starWidth", "%*d", {5, 42}, "   42"}, TextCase{"starPrecision", "%.*f", {1, 2.26}, "2,3"},
        TextCase{"percent", "100%%", {}, "100%"}, TextCase{"noSpecifiers", "Keine Daten", {}, "Keine Daten"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFormat, MismatchedOrMissingArgumentsThrowTheClassicMessage)
{
    struct Case {
        const char* pattern;
        QVariantList args;
    } cases[] = {
        {"%d", {QString("x")}}, {"%d %d", {1}},           {"%f", {1}}, {"%s", {1}}, {"%", {}}, {"%q", {1}}, {"%5", {1}},
        {"%.x", {1}},           {"%3:s", {QString("a")}},
    };
    for (const Case& c : cases) {
        try {
            formatText(c.pattern, c.args);
            ADD_FAILURE() << "no error for " << c.pattern;
        } catch (const FormatError& e) {
            // The message quotes the whole pattern, not just the specifier that failed.
            EXPECT_EQ(std::string(e.what()),
                      "Format '" + std::string(c.pattern) + "' invalid or incompatible with argument");
        }
    }
}

// Trim removes the space and control characters, nothing else: a no-break
// space (U+00A0) and an umlaut stay.
TEST(Blanks, TrimSpaceAndControlCharactersOnly)
{
    const QString nbsp(QChar(0x00A0));
    const struct {
        QString text, both, left, right;
    } cases[] = {
        {"", "", "", ""},
        {" \t\r\n", "", "", ""},
        {" a b\x01", "a b", "a b\x01", " a b"},
        {nbsp + "Ü ", nbsp + "Ü", nbsp + "Ü ", nbsp + "Ü"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimBlanks(c.text), c.both) << c.text.toStdString();
        EXPECT_EQ(trimBlanksLeft(c.text), c.left) << c.text.toStdString();
        EXPECT_EQ(trimBlanksRight(c.text), c.right) << c.text.toStdString();
    }
}

}  // namespace
