/*
 * Checks writing numbers in general, fixed, exponent and pattern form, and reading floats and
 * integers from text. The larger tables are parameterized tests, so each row runs and fails under
 * its own name; the smaller ones loop inside one test. German separators are the default, and one
 * check passes its own settings.
 */
#include "platform/system/NumberFormat.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace sys;

namespace {

struct NumberCase {
    // Becomes part of the test name, so it must be unique within the table and hold only letters,
    // digits and underscores.
    const char* name;
    double value;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing row would be shown as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.name;
}

class FloatToStrCase : public testing::TestWithParam<NumberCase> {};

TEST_P(FloatToStrCase, WritesTheShortestGeneralForm)
{
    EXPECT_EQ(floatToStr(GetParam().value).toStdString(), GetParam().expected);
}

// General form keeps 15 significant digits, which turns 0.1 + 0.2, in binary slightly more than
// 0.3, into 0,3. The value 1e15 would need 16 digits and so goes scientific. At the small end
// 0.0001 is still fixed and 0.00001 is not.
INSTANTIATE_TEST_SUITE_P(
    NumberFormat, FloatToStrCase,
    testing::Values(NumberCase{"zero", 0.0, "0"}, NumberCase{"negativeZero", -0.0, "0"},
                    NumberCase{"germanDecimal", 1.5, "1,5"}, NumberCase{"integer", 1234, "1234"},
                    NumberCase{"negative", -2.25, "-2,25"}, NumberCase{"binaryNoiseRoundedAway", 0.1 + 0.2, "0,3"},
                    NumberCase{"fifteenDigits", 123456789012345.0, "123456789012345"},
                    NumberCase{"sixteenDigitsGoScientific", 1e15, "1E15"}, NumberCase{"large", 1e20, "1E20"},
                    NumberCase{"smallStillFixed", 0.0001, "0,0001"}, NumberCase{"smallScientific", 0.00001, "1E-5"},
                    NumberCase{"smallWithFraction", 1.5e-7, "1,5E-7"},
                    NumberCase{"third", 1.0 / 3.0, "0,333333333333333"},
                    NumberCase{"roundsUpIntoNextDecade", 9.9999999999999999, "10"},
                    NumberCase{"nan", std::nan(""), "NAN"},
                    NumberCase{"minusInfinity", -std::numeric_limits<double>::infinity(), "-INF"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PatternCase {
    const char* name;
    // Up to three sections separated by semicolons: positive, negative and zero values.
    const char* pattern;
    double value;
    const char* expected;
};

void PrintTo(const PatternCase& c, std::ostream* os)
{
    *os << c.name;
}

class FormatFloatCase : public testing::TestWithParam<PatternCase> {};

TEST_P(FormatFloatCase, FollowsThePattern)
{
    EXPECT_EQ(formatFloat(GetParam().pattern, GetParam().value).toStdString(), GetParam().expected);
}

// Rounding looks at the exact binary value: 0.125 is a true tie and goes away from zero to 0,13,
// while 1.005 is stored slightly below the tie and gives 1,00. The section depends on the rounded
// number, so -0.001 with two decimals counts as zero. An empty negative section falls back to the
// first one and adds the sign. Two integer places in a scientific pattern shift the exponent:
// 1234.5 is 12,345 times ten squared and becomes 12,3E+2. Semicolons inside quotes do not separate
// sections.
INSTANTIATE_TEST_SUITE_P(
    NumberFormat, FormatFloatCase,
    testing::Values(
        PatternCase{"thousandsAndDecimals", "#,##0.00", 1234.5, "1.234,50"},
        PatternCase{"negativeWithThousands", "#,##0.00", -1234567.891, "-1.234.567,89"},
        PatternCase{"halfAwayFromZero", "0", 2.5, "3"}, PatternCase{"negativeHalfAwayFromZero", "0", -2.5, "-3"},
        PatternCase{"exactBinaryTie", "0.00", 0.125, "0,13"}, PatternCase{"binaryBelowTie", "0.00", 1.005, "1,00"},
        PatternCase{"optionalIntegerDigit", "#.##", 0.5, ",5"}, PatternCase{"optionalDecimalsDropped", "0.##", 1, "1"},
        PatternCase{"lastZeroFixesDecimals", "0.#0", 1, "1,00"}, PatternCase{"leadingZeros", "000", 7, "007"},
        PatternCase{"hashShowsNothingForZero", "#", 0, ""}, PatternCase{"zeroPlaceholder", "0", 0, "0"},
        PatternCase{"moreDigitsThanPlaceholders", "0", 12345.6, "12346"},
        PatternCase{"literalBetweenDigits", "00-00", 1234, "12-34"},
        PatternCase{"integerBeforeBarePoint", ".00", 12.5, "12,50"},
        PatternCase{"quotedLiterals", "'Summe: '#,##0 \"EUR\"", 1234567, "Summe: 1.234.567 EUR"},
        PatternCase{"unquotedLiteral", "0 €", 5, "5 €"},
        PatternCase{"negativeSection", "0.00;(0.00);'null'", -5, "(5,00)"},
        PatternCase{"zeroSection", "0.00;(0.00);'null'", 0, "null"},
        PatternCase{"roundsToZeroUsesZeroSection", "0.00;;'null'", -0.001, "null"},
        PatternCase{"emptyNegativeSectionTakesFirstWithSign", "0.0;", -1.25, "-1,3"},
        PatternCase{"roundedToZeroHasNoSign", "0.00", -1e-10, "0,00"},
        PatternCase{"scientific", "0.00E+00", 1234.5, "1,23E+03"},
        PatternCase{"scientificNegativeExponent", "0.0E-0", 0.00012, "1,2E-4"},
        PatternCase{"scientificPositiveWithoutPlus", "0.0E-0", 12000, "1,2E4"},
        PatternCase{"scientificTwoIntegerDigits", "00.0E+0", 1234.5, "12,3E+2"},
        PatternCase{"scientificZero", "0.00E+00", 0, "0,00E+00"},
        PatternCase{"hugeFallsBackToGeneral", "#,##0", 1e20, "1E20"},
        PatternCase{"emptyPatternIsGeneral", "", 1.5, "1,5"},
        PatternCase{"noPlaceholderWritesLiteralsOnly", "abc", 5, "abc"},
        PatternCase{"semicolonInsideQuotes", "'a;b'0", 5, "a;b5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumberFormat, FixedAndFloatToStrF)
{
    EXPECT_EQ(floatToStrFixed(1234.5, 2), "1234,50");
    EXPECT_EQ(floatToStrFixed(0.125, 2), "0,13");
    // The sign is dropped when nothing but zeros is left after rounding.
    EXPECT_EQ(floatToStrFixed(-0.001, 2), "0,00");
    EXPECT_EQ(floatToStrFixed(2.5, 0), "3");
    // In exponent form the third argument counts significant digits, so 15 gives one digit before
    // the comma and 14 after it, and the last is the least number of exponent digits. In the
    // number and currency forms below the last argument is the count of decimals.
    EXPECT_EQ(floatToStrF(1234.5, FloatFormat::Exponent, 15, 3), "1,23450000000000E+003");
    EXPECT_EQ(floatToStrF(-0.015, FloatFormat::Exponent, 3, 2), "-1,50E-02");
    EXPECT_EQ(floatToStrF(1234567.891, FloatFormat::Number, 18, 2), "1.234.567,89");
    EXPECT_EQ(floatToStrF(1234.5, FloatFormat::Currency, 18, 2), "1.234,50 €");
    EXPECT_EQ(floatToStrF(-5, FloatFormat::Currency, 18, 2), "-5,00 €");
    // 1e20 has 21 integer digits, more than the precision of 15, so the fixed form gives way to
    // the scientific one.
    EXPECT_EQ(floatToStrF(1e20, FloatFormat::Fixed, 15, 2), "1E20");

    FormatSettings english;
    english.decimalSeparator = QLatin1Char('.');
    english.thousandSeparator = QLatin1Char(',');
    // Comma and point in the pattern keep their meaning whatever the settings; only the characters
    // written out change.
    EXPECT_EQ(formatFloat("#,##0.00", 1234.5, english), "1,234.50");
}

// Outer blanks are allowed, inner ones are not. One side of the comma may be empty but not both,
// and an exponent mark needs digits. 1E999 is beyond the range of a double and is rejected instead
// of becoming infinity.
TEST(NumberFormat, StrToFloatIsStrict)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {" 1,5 ", true, 1.5}, {"-2,5E3", true, -2500}, {",5", true, 0.5},   {"7,", true, 7},
        {"+3", true, 3},      {"1.5", false, 0},       {"12abc", false, 0}, {"", false, 0},
        {",", false, 0},      {"1E", false, 0},        {"1 000", false, 0}, {"1E999", false, 0},
    };
    for (const Case& c : cases) {
        // Starts with the wrong answer, so a call that never sets the flag fails the row.
        bool ok = !c.ok;
        double value = strToFloat(c.text, &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

// A dollar sign marks hexadecimal and the minus stands before it, so -$10 is -16. The smallest
// 64-bit value has a magnitude one greater than the largest, so it must be read without first
// forming its positive counterpart. Rejected text yields 0 along with a false flag.
TEST(NumberFormat, StrToIntReadsDecimalAndHex)
{
    struct Case {
        const char* text;
        bool ok;
        qint64 value;
    } cases[] = {
        {"42", true, 42},
        {" -17 ", true, -17},
        {"$FF", true, 255},
        {"-$10", true, -16},
        {"9223372036854775807", true, std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", true, std::numeric_limits<qint64>::min()},
        {"9223372036854775808", false, 0},
        {"$", false, 0},
        {"12a", false, 0},
        {"1,5", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(strToInt(c.text, &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

}  // namespace
