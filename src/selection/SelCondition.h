#pragma once
// Condition lines of the selection control's filter tree:
//
//   line      = [connective] field " " operator " " value
//   connective = "UND " | "ODER "        (a reading aid; ignored when translating)
//
// e.g. "Artikel.Preis >= 10", "UND Kunden.Name BEGINNT MÜ", "Kunden.Name leer ".
// Pure text functions; they throw nothing.

#include <QString>

#include <stdexcept>

// A condition or sort line that cannot be turned into SQL. Its message names
// the offending part and the line.
class ESelektionError : public std::runtime_error {
public:
    explicit ESelektionError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& Message() const { return m_message; }

private:
    QString m_message;
};

// The operator words of the operator dialog, by their index there.
enum TSelOperatorIndex {
    opGleich = 0,
    opGroesser = 1,
    opGroesserGleich = 2,
    opEnthaelt = 3,
    opBeginnt = 4,
    opWie = 5,
    opLeer = 6,
    opUngleich = 7,
    opKleiner = 8,
    opKleinerGleich = 9,
    opEnthaeltNicht = 10,
    opBeginntNicht = 11,
    opNichtWie = 12,
    opNichtLeer = 13,
};
inline constexpr int kSelOperatorCount = 14;

// Operator word of a dialog index ("=", ">", ">=", "enthält", "beginnt", ...);
// empty for an index out of range.
QString SelOperatorWord(int index);

// What an operator text of a condition line means.
struct TSelOperator {
    int Index = -1;        // dialog index of a recognised word; -1 for any other text
    QString SQL;           // "CONTAINING", "STARTING WITH", "is Null", ... or the text itself
    QString Text;          // plain-text operator: "enthält", "beginnt mit", "ist leer", ...
    bool Negated = false;  // the comparison is wrapped in NOT
    bool EmptyTest = false;
    bool UpperCase = false;  // field and value are compared in upper case
};

// Recognises an operator text: "nicht_leer", "leer", "enthält" and
// "enthält_nicht" without regard to case; "beginnt", "beginnt_nicht", "wie",
// "nicht_wie" and their upper-case forms exactly. Any other text is its own
// SQL and plain-text operator, with all attributes off.
TSelOperator RecogniseOperator(const QString& operatorText);

struct TSelCondition {
    QString Connective;  // "UND ", "ODER " (as written in the line) or empty
    QString Field;
    QString Operator;
    QString Value;
};

// The connective a line begins with ("UND " or "ODER ", compared without
// regard to case, returned as written), or empty.
QString ConditionConnective(const QString& line);

// Reads a condition line: after the connective, the field is the text before
// the first blank, the operator the text between the first and the second
// blank, the value everything after the second blank. A line with one blank
// only gives an empty operator and value; a line without blanks gives empty
// field, operator and value.
TSelCondition ReadCondition(const QString& line);

// As ReadCondition, but a line without any blank is a bare field name: the
// whole line (after the connective) is the field. Used to open the operator
// dialog on a field just added.
TSelCondition ReadConditionForEdit(const QString& line);

// Dialog index for an operator text ("=" 0, "<>" 7, ... the words as
// RecogniseOperator compares them); 0 for anything else. upperCase tells
// whether the text is one of the four upper-case words.
int OperatorDialogIndex(const QString& operatorText, bool* upperCase = nullptr);

// Writes the line for an operator dialog result: connective + field + " " +
// operator word + " " + value. "leer" and "nicht_leer" take no value; an
// empty value with any other operator means "leer"; otherwise a ticked
// upper-case box upper-cases the operator word.
QString WriteCondition(const QString& connective, const QString& field, int operatorIndex, const QString& value,
                       bool upperCase);
