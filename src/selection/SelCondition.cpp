/*
 * Takes condition lines of the filter tree apart, gives operator texts their SQL and plain-text
 * meaning, and puts lines together again from a dialog result. One constant table, ordered by
 * dialog index, serves recognition, dialog lookup and writing, so a word written by WriteCondition
 * leads back to the same entry through OperatorDialogIndex. Reading does not judge the operator:
 * it is cut out as plain text and gets its meaning in a separate call. No state is kept between
 * calls.
 */
#include "selection/SelCondition.h"

#include "selection/SelText.h"

#include <array>

namespace {

// The position in the table is the dialog index, so the entries must stay in the order of
// TSelOperatorIndex.
struct OperatorEntry {
    const char16_t* word;
    // Must be set together with upperSql, which RecogniseOperator reads whenever this word
    // matches.
    const char16_t* upperWord;  // the word that carries the upper-case attribute, if any
    const char16_t* sql;
    const char16_t* upperSql;
    const char16_t* text;
    bool negated;
    bool emptyTest;
    bool caseInsensitive;  // the word is recognised without regard to case
};

// By dialog index. The symbol operators are listed for the dialog only; as
// any unrecognised text they stand for themselves.
const std::array<OperatorEntry, kSelOperatorCount> kOperators = {{
    {u"=", nullptr, u"=", nullptr, u"=", false, false, false},
    {u">", nullptr, u">", nullptr, u">", false, false, false},
    {u">=", nullptr, u">=", nullptr, u">=", false, false, false},
    {u"enthält", nullptr, u"CONTAINING", nullptr, u"enthält", false, false, true},
    {u"beginnt", u"BEGINNT", u"starting with", u"STARTING WITH", u"beginnt mit", false, false, false},
    {u"wie", u"WIE", u"like", u"LIKE", u"wie", false, false, false},
    {u"leer", nullptr, u"is Null", nullptr, u"ist leer", false, true, true},
    {u"<>", nullptr, u"<>", nullptr, u"<>", false, false, false},
    {u"<", nullptr, u"<", nullptr, u"<", false, false, false},
    {u"<=", nullptr, u"<=", nullptr, u"<=", false, false, false},
    {u"enthält_nicht", nullptr, u"CONTAINING", nullptr, u"enthält", true, false, true},
    {u"beginnt_nicht", u"BEGINNT_NICHT", u"starting with", u"STARTING WITH", u"beginnt mit", true, false, false},
    {u"nicht_wie", u"NICHT_WIE", u"like", u"LIKE", u"wie", true, false, false},
    {u"nicht_leer", nullptr, u"is Null", nullptr, u"ist nicht leer", true, true, true},
}};

// Symbols have neither attribute. A new word entry needs one of the two, or RecogniseOperator
// skips it.
bool isWordEntry(const OperatorEntry& entry)
{
    return entry.caseInsensitive || entry.upperWord != nullptr;
}

QString str(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Splits the rest of a line after its connective into field, operator, value.
TSelCondition splitCondition(const QString& line, bool bareFieldAllowed)
{
    TSelCondition result;
    result.Connective = ConditionConnective(line);
    // The connective includes its blank, so the rest starts directly with the field.
    const QString rest = line.mid(result.Connective.size());
    const qsizetype first = rest.indexOf(u' ');
    if (first < 0) {
        if (bareFieldAllowed)
            result.Field = rest;
        return result;
    }
    result.Field = rest.left(first);
    // The search starts right behind the first blank, so a doubled blank gives an empty operator:
    // "A.B  = 1" reads as operator "" and value "= 1".
    const qsizetype second = rest.indexOf(u' ', first + 1);
    if (second < 0)
        return result;
    result.Operator = rest.mid(first + 1, second - first - 1);
    // Further blanks belong to the value, including those at its end.
    result.Value = rest.mid(second + 1);
    return result;
}

}  // namespace

QString SelOperatorWord(int index)
{
    if (index < 0 || index >= kSelOperatorCount)
        return QString();
    return str(kOperators[index].word);
}

TSelOperator RecogniseOperator(const QString& operatorText)
{
    TSelOperator result;
    for (int i = 0; i < kSelOperatorCount; ++i) {
        const OperatorEntry& entry = kOperators[i];
        if (!isWordEntry(entry))
            continue;
        // Only the exact upper-case form turns UpperCase on. A mixed form such as "Beginnt"
        // matches no entry and ends up as unrecognised text.
        const bool upper = entry.upperWord != nullptr && operatorText == str(entry.upperWord);
        const bool match = upper || (entry.caseInsensitive ? AsciiSameText(operatorText, str(entry.word))
                                                           : operatorText == str(entry.word));
        if (!match)
            continue;
        result.Index = i;
        result.SQL = str(upper ? entry.upperSql : entry.sql);
        result.Text = str(entry.text);
        result.Negated = entry.negated;
        result.EmptyTest = entry.emptyTest;
        result.UpperCase = upper;
        return result;
    }
    result.SQL = operatorText;
    result.Text = operatorText;
    return result;
}

QString ConditionConnective(const QString& line)
{
    // The blank is part of the connective, so a field name that merely begins with "Und" is not
    // cut.
    for (const QString& connective : {QStringLiteral("UND "), QStringLiteral("ODER ")}) {
        if (AsciiStartsText(line, connective))
            return line.left(connective.size());
    }
    return QString();
}

TSelCondition ReadCondition(const QString& line)
{
    return splitCondition(line, false);
}

TSelCondition ReadConditionForEdit(const QString& line)
{
    return splitCondition(line, true);
}

int OperatorDialogIndex(const QString& operatorText, bool* upperCase)
{
    const TSelOperator op = RecogniseOperator(operatorText);
    if (upperCase)
        *upperCase = op.UpperCase;
    if (op.Index >= 0)
        return op.Index;
    // RecogniseOperator passes over the symbols, so they need this second search; "<>" is found
    // here at index 7.
    for (int i = 0; i < kSelOperatorCount; ++i) {
        if (!isWordEntry(kOperators[i]) && operatorText == str(kOperators[i].word))
            return i;
    }
    return opGleich;
}

QString WriteCondition(const QString& connective, const QString& field, int operatorIndex, const QString& value,
                       bool upperCase)
{
    if (operatorIndex < 0 || operatorIndex >= kSelOperatorCount)
        operatorIndex = opGleich;
    QString word = SelOperatorWord(operatorIndex);
    const bool emptyTest = operatorIndex == opLeer || operatorIndex == opNichtLeer;
    const QString written = emptyTest ? QString() : value;
    // Upper-casing touches ASCII letters only: "enthält" becomes "ENTHäLT", which is still
    // recognised but does not set UpperCase.
    if (!emptyTest && written.isEmpty())
        word = SelOperatorWord(opLeer);
    else if (upperCase)
        word = AsciiUpperCase(word);
    // The blank after the word is written even without a value, as in "Kunden.Name leer ". Without
    // it splitCondition would find no second blank and lose the operator.
    return connective + field + u' ' + word + u' ' + written;
}
