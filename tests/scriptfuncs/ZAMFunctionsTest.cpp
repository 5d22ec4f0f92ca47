// The mask formatter and the 32 "ZAM" functions, called directly and through
// report scripts, under German formats on 15.06.2024.

#include "platform/script/Errors.h"
#include "platform/script/FunctionList.h"
#include "platform/script/Interpreter.h"
#include "platform/system/DateTime.h"
#include "platform/system/FormatSettings.h"
#include "scriptfuncs/frxZAMFunction.h"

#include <gtest/gtest.h>

namespace {

// Tests the library at two levels: directly in C++ and through small scripts. Registration is
// shared by the whole suite, while formats and clock are renewed for each test.
class ZAM : public ::testing::Test {
protected:
    // Runs once before the first test of the suite and fills the global function list. A test that
    // removes the functions has to put them back itself.
    static void SetUpTestSuite() { InitZAMFunctions(); }

    // Runs "Out(<expression>)" in a script; the text of the value, or the error.
    static QString evaluate(const QString& expression)
    {
        // Declared before the interpreter because the callback holds a reference to it; it must
        // outlive the script that writes to it.
        QString out;
        ps::Interpreter script;
        // The script has no return value to read, so this host procedure carries the result out,
        // converted to text under the current format settings.
        script.addFunction(QStringLiteral("procedure Out(V: Variant)"), [&out](const QString&, ps::Args a) {
            out = a[0].toString();
            return ps::Value();
        });
        // Covers compiling as well as running, since an undeclared name already fails in compile
        // and a division by zero only in run.
        try {
            script.compile(QStringLiteral("begin\n  Out(%1);\nend.").arg(expression));
            script.run();
        } catch (const ps::Error& e) {
            // Errors come back as ordinary text, so one string comparison covers success and
            // failure alike.
            return QStringLiteral("error: ") + e.text();
        }
        return out;
    }

    // Both guards are active while scripts run, so Str(12.5) gives "12,5" and incomplete dates are
    // completed from 15.06.2024.
    sys::ScopedFormatSettings formats{sys::FormatSettings::german()};
    sys::ScopedFixedNow now{sys::encodeDate(2024, 6, 15) + sys::encodeTime(10, 30, 0, 0)};
};

QString quoted(const char* text)
{
    // Script literals stand in single quotes, and a quote inside them is written twice.
    return QLatin1Char('\'') + QString::fromUtf8(text).replace("'", "''") + '\'';
}

// ---- FormatMask -------------------------------------------------------------------

struct MaskCase {
    const char* mask;
    // The value is always text, even for number and date masks, so each case also passes through
    // the lenient readers: "1234,5" and "3.5" are both accepted as numbers.
    const char* text;
    const char* expected;
};

const MaskCase kMaskCases[] = {
    {"", "abc", "abc"},
    {"C2", "ABC", "AB"},
    {"C0", "ABC", "ABC"},
    {"S5", "AB", "AB   "},
    {"s5", "AB", "   AB"},
    {"S2", "ABC", "AB"},
    {"R#,##0.00", "1234,5", "1.234,50"},
    {"N08.2", "3.5", "00003,50"},
    {"F8.2", "3.5", "    3,50"},
    {"N8.2", "0", ""},
    {"N08.2", "0", "00000000"},
    {"n8.2", "0", "0,00"},
    {"N2.2", "123.45", "12"},
    {"F5.2", "0.125", " 0,13"},  // halves round away from zero, as everywhere
    {"N05.0", "2.5", "00003"},
    {"n8.2", "-0.001", "0,00"},  // no minus sign on a value that rounds to zero
    {"f8", "2,5", "2,5"},
    {"N", "5", ""},
    {"L3", "ABCD", "abc"},
    {"U", "äbc", "ÄBC"},
    {"M5", "xyz", "xyz"},
    {"O10,EUR", "12,5", "0000001250EUR"},
    {"O", "1,234", "123"},
    {"o8", "12-34/5", "00012345"},
    {"W12,1,2", "1250", "EINS-ZWEI---"},
    {"W12,2,2", "1250", "FÜNF-NULL---"},
    {"W20,2,2", "1250", "--------------------"},
    {"W10,1,1", "1250", "**********"},
    {"w2", "7", "NULL"},
    {"w1", "1250", "NULL"},
    {"w2", "1250", "FÜNF"},
    {"w4", "1250", "EINS"},
    {"D10", "5.3.24", "05.03.2024"},
    {"D8", "5.3.24", "05.03.24"},
    {"D4", "5.3.24", "2024"},
    {"D7", "5.3.24", "03.2024"},
    {"D16", "5.3.24 14:30", "05.03.2024 14:30"},
    {"D19", "5.3.24 14:30:15", "05.03.2024 14:30:15"},
    {"D9", "5.3.24", ""},
    {"D10", "kein Datum", ""},
    {"T5", "14:30", "14:30"},
    {"T8", "9", "09:00:00"},
    {"T2", "14:30", "14"},
    {"T5", "00:15", ""},
    {"T4", "14:30", ""},
    {"X5", "abc", "abc"},
};

// Calls FormatMask without the interpreter, so a failure here points to the formatter and not to
// the script binding.
TEST_F(ZAM, FormatMaskAppliesEveryCode)
{
    for (const MaskCase& c : kMaskCases)
        EXPECT_EQ(FormatMask(QString::fromUtf8(c.mask), QString::fromUtf8(c.text)), QString::fromUtf8(c.expected))
            << c.mask << " on " << c.text;
}

// Sends the same table through the MaskText script function, which must agree with FormatMask in
// every case. Both texts go into one call of arg, which fills the two places in a single pass; a
// percent sign in a mask is therefore not taken for a placeholder.
TEST_F(ZAM, MaskTextInScriptsAppliesEveryCode)
{
    for (const MaskCase& c : kMaskCases)
        EXPECT_EQ(evaluate(QStringLiteral("MaskText(%1, %2)").arg(quoted(c.mask), quoted(c.text))),
                  QString::fromUtf8(c.expected))
            << c.mask << " on " << c.text;
}

TEST_F(ZAM, DigitWordsAreTheGermanCapitals)
{
    // The position in the array is the digit itself, as in DigitWords.
    const char* words[] = {"NULL", "EINS", "ZWEI", "DREI", "VIER", "FÜNF", "SECHS", "SIEBEN", "ACHT", "NEUN"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(DigitWords[i], QString::fromUtf8(words[i]));
}

// ---- the functions through scripts ------------------------------------------------------

TEST_F(ZAM, FunctionsInScripts)
{
    // Positions count from 1: in 'xabyab' the last 'ab' starts at 5, and 0 means not found.
    // StrReplaceAll goes on behind each replacement, so 'aaa' becomes 'ba'. The Def functions also
    // return the default for a value of 0, and StrToFloatDef does so for a negative one. A date is
    // a day count, 45292 for 1.1.2024, hence 45293 a day later. IncMonth moves a day that does not
    // exist to the end of the month: 31.01. becomes 29.02. Day names start with Sunday as 1, and
    // names outside the range are empty.
    struct Case {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"Str(12.5)", "12,5"},
        {"Runden(2.345, 2)", "2,35"},
        {"Runden(0.4995, 0)", "1"},
        {"Runden(-2.5, 0)", "-3"},
        {"Runden(7.6, -1)", "8"},
        {"Runden('abc', 2)", "0"},
        {"FillChar(3, 'xy')", "xxx"},
        {"FillChar(0, 'x')", ""},
        {"InsertText('XY', 'abc', 2)", "aXYbc"},
        {"InsertText('XY', 'abc', 0)", "XYabc"},
        {"InsertText('XY', 'abc', '9')", "abcXY"},
        {"DeleteText('abcdef', 2, 3)", "aef"},
        {"DeleteText('abc', 5, 1)", "abc"},
        {"DeleteText('abcdef', '4', 10)", "abc"},
        {"StrReplace('a-b-c', '-', '+')", "a+b-c"},
        {"StrReplaceAll('a-b-c', '-', '+')", "a+b+c"},
        {"StrReplaceAll('aaa', 'aa', 'b')", "ba"},
        {"StrReplace('ABC', 'b', 'x')", "ABC"},
        {"RPos('ab', 'xabyab')", "5"},
        {"RPos('aa', 'aaa')", "1"},
        {"RPos('z', 'abc')", "0"},
        {"RPos('', 'abc')", "0"},
        {"TrimLeft(#9'  x ')", "x "},
        {"TrimRight(' x'#13#10)", " x"},
        {"MaskText('N08.2', 3.5)", "00003,50"},
        {"MaskText('D10', EncodeDate(2024, 3, 5))", "05.03.2024"},
        {"MaskText(Null, 'abc')", "abc"},
        {"StrToIntDef('12abc', 5)", "12"},
        {"StrToIntDef('abc', 5)", "5"},
        {"StrToIntDef('0', 5)", "5"},
        {"StrToFloatDef('-3,5', 1)", "1"},
        {"StrToFloatDef('2,5', 1)", "2,5"},
        {"DateToStr(IncDay('30.12.2024', 3))", "02.01.2025"},
        {"Str(IncDay('1.1.2024', 1))", "45293"},
        {"DateToStr(IncMonth('31.01.2024', 1))", "29.02.2024"},
        {"DateTimeToStr(IncMonth('31.01.2024 08:15', -3))", "31.10.2023 08:15:00"},
        {"DateToStr(IncYear('28.02.2023', 1))", "28.02.2024"},
        {"DateTimeToStr(ReplaceTime(EncodeDate(2024, 1, 2), EncodeTime(10, 30, 0, 0)))", "02.01.2024 10:30:00"},
        {"DateTimeToStr(ReplaceDate(EncodeDate(2024, 1, 2) + EncodeTime(8, 0, 0, 0), EncodeDate(2025, 5, 6)))",
         "06.05.2025 08:00:00"},
        {"DateTimeToStr(StrToDateTimeDef('24.12.2023 18:00', '1.1.2000'))", "24.12.2023 18:00:00"},
        {"DateToStr(StrToDateTimeDef('kein Datum', '1.1.2000'))", "01.01.2000"},
        {"ShortDayNames(1)", "So"},
        {"ShortDayNames(7)", "Sa"},
        {"ShortDayNames(0)", ""},
        {"LongDayNames('2')", "Montag"},
        {"ShortMonthNames(0)", ""},
        {"ShortMonthNames(13)", ""},
        {"ShortMonthNames(12)", "Dez"},
        {"LongMonthNames(3)", "März"},
        {"System('Firma')", ""},
        {"BoolToInt(True)", "1"},
        {"BoolToInt(1 > 2)", "0"},
        {"Space('AB', 2)", "A  B  "},
        {"Space('AB', 0)", "A B "},
        {"Space('AB', -1)", "AB"},
        {"Space(Null, 2)", ""},
        {"BgVal(1234567.8)", "1.234.568"},
        {"BgVal(0)", ""},
        {"StVal(1234.5)", "1.234   50"},
        {"StVal(-1)", ""},
        {"StSum(0)", "0   00"},
        {"StSum(-12.5)", "-12   50"},
        {"ValToInt('42 Stück')", "42"},
        {"ValToDouble('3,25')", "3,25"},
        {"DateToStr(ValToDateTime('31.12.24'))", "31.12.2024"},
    };
    // The expression serves as the failure message, since all cases share this one assertion.
    for (const Case& c : cases)
        EXPECT_EQ(evaluate(QString::fromUtf8(c.expression)), QString::fromUtf8(c.expected)) << c.expression;
}

TEST_F(ZAM, ErrorsCarryTheLibraryPrefix)
{
    // One year after 29.02.2024 there is no such day. IncYear reports this as an error, whereas
    // IncMonth would shorten the day.
    EXPECT_EQ(evaluate(QStringLiteral("IncYear('29.02.2024', 1)")),
              QStringLiteral("error: ZAM-Funktion Fehler:Invalid argument to date encode"));
    EXPECT_EQ(evaluate(QStringLiteral("FillChar(3, '')")),
              QStringLiteral("error: ZAM-Funktion Fehler:FillChar: Code ist leer"));
    // Failed conversions of an argument get the same prefix as errors raised by the functions
    // themselves, and no line number.
    EXPECT_EQ(
        evaluate(QStringLiteral("BgVal('abc')")),
        QStringLiteral("error: ZAM-Funktion Fehler:Could not convert variant of type (String) into type (Double)"));
    // Other script errors keep their position.
    EXPECT_EQ(evaluate(QStringLiteral("1 div 0")), QStringLiteral("error: Line 2: Division by zero"));
}

TEST_F(ZAM, DispatchCallSelectsByNameWithoutRegardToCase)
{
    // DispatchCall gets its arguments in script order, here the text to find before the text to
    // search.
    ps::Value args[] = {ps::Value(QStringLiteral("ab")), ps::Value(QStringLiteral("xabyab"))};
    EXPECT_EQ(TFunctions::DispatchCall(QStringLiteral("RPOS"), args).toInt(), 5);
    EXPECT_EQ(TFunctions::DispatchCall(QStringLiteral("rpos"), args).toInt(), 5);
    // An unknown name gives an empty value and no exception, so a mistyped name goes unnoticed
    // unless the caller checks for it.
    EXPECT_TRUE(TFunctions::DispatchCall(QStringLiteral("NOSUCH"), args).isEmpty());
}

TEST_F(ZAM, SystemReadsTheHostsVariables)
{
    QStringList vars{QStringLiteral("Firma=Muster GmbH"), QStringLiteral("Mandant=3")};
    // SystemVars only points to the list and does not own it, so the list must exist as long as
    // scripts can call System.
    SystemVars = &vars;
    EXPECT_EQ(evaluate(QStringLiteral("System('FIRMA')")), QStringLiteral("Muster GmbH"));
    EXPECT_EQ(evaluate(QStringLiteral("System('Fehlt')")), QString());
    // The list is local to this test; the pointer has to be cleared before the list is destroyed,
    // or later calls would read freed memory.
    SystemVars = nullptr;
    // Without a list, System gives an empty text, the same as for a name that is missing from the
    // list.
    EXPECT_EQ(evaluate(QStringLiteral("System('Firma')")), QString());
}

// ---- registration ---------------------------------------------------------------------

TEST_F(ZAM, RegistersThe32FunctionsInOrderUnderZAM)
{
    auto entries = ps::FunctionList::global().entriesOf(QStringLiteral("ZAM"));
    // ASSERT stops the test here if the count is wrong, because the fixed indexes below would
    // otherwise reach past the end.
    ASSERT_EQ(entries.size(), 32u);
    EXPECT_EQ(entries.front()->prototype, QStringLiteral("function Str (Value : Variant): String"));
    EXPECT_EQ(entries.front()->description, QStringLiteral("Umwandlung in String"));
    EXPECT_EQ(entries[2]->prototype, QStringLiteral("function FillChar(Anzahl : Variant, Code : Variant) : string"));
    EXPECT_EQ(entries[2]->maxArgs, 2);
    EXPECT_EQ(entries[12]->description,
              QStringLiteral("Konvertiert <String> in eine Fließkommazahl. Beim Fehlschlag wird <DefaultWert> "
                             "zurückgegeben."));
    EXPECT_EQ(entries[24]->description, QStringLiteral("Wandelt Wert in ineger."));
    EXPECT_EQ(entries.back()->prototype, QStringLiteral("function ValToDateTime(Str : string) : TDateTime"));
    // Holds for each entry, not just the ones picked out above: upperName must stay the upper-case
    // form of name.
    for (const auto& e : entries)
        EXPECT_EQ(e->upperName, e->name.toUpper());
}

TEST_F(ZAM, UnregisteringUncoversTheStandardFunctions)
{
    // The library's IncMonth reads its date leniently; the standard one needs a date.
    EXPECT_EQ(evaluate(QStringLiteral("DateToStr(IncMonth('31.1.24', 1))")), QStringLiteral("29.02.2024"));
    // Takes the whole "ZAM" group out of the global list. Runden then fails to compile, while
    // IncMonth still resolves because a standard function of that name becomes visible again.
    DoneZAMFunctions();
    EXPECT_TRUE(ps::FunctionList::global().entriesOf(QStringLiteral("ZAM")).empty());
    EXPECT_EQ(evaluate(QStringLiteral("Runden(1, 2)")),
              QStringLiteral("error: Line 2, column 7: Undeclared identifier: 'Runden'"));
    // Passes a real date instead of text, as the standard function requires.
    EXPECT_EQ(evaluate(QStringLiteral("DateToStr(IncMonth(EncodeDate(2024, 1, 31), 1))")),
              QStringLiteral("29.02.2024"));
    // Later tests depend on this, because the suite's set-up does not run again. The checks above
    // are EXPECT and not ASSERT, so a failed one still lets the test reach this line.
    InitZAMFunctions();
    EXPECT_EQ(ps::FunctionList::global().entriesOf(QStringLiteral("ZAM")).size(), 32u);
}

}  // namespace
