/*
 * Translates the filter and sort branches of a selection tree into SQL and into German plain text.
 * For a filter, translateConditions walks the nodes and hands each line to ConditionSQL or
 * ConditionText, which read it, recognise its operator, choose a template by type class and fill
 * it in. Sort lines go through translateSort and sortField instead. The SQL side checks field
 * names and operators and raises ESelektionError, while the plain-text side shows them as written;
 * the depth limit applies to both filter translations.
 */
#include "selection/SelTranslate.h"

#include "data/sBasis.h"
#include "platform/system/DateFormat.h"
#include "selection/SelText.h"

#include <array>

namespace {

// Templates by type class, kind and negation. {F}, {O} and {V} stand for the
// field expression, the operator and the value; every blank belongs to the
// result.
struct Templates {
    const char16_t* value;
    const char16_t* negatedValue;
    // The empty-test forms contain no {V}, so a value in such a condition does not reach the
    // result.
    const char16_t* emptyTest;
    const char16_t* negatedEmptyTest;
};

// Indexed by TSelTypeClass.
const std::array<Templates, 4> kSqlTemplates = {{
    {u"{F} {O} \"{V}\"", u"NOT ({F} {O} \"{V}\") ", u" (({F} {O}) OR ({F} = \"\"))",
     u"NOT (({F} {O}) OR ({F} = \"\"))"},
    {u"{F} {O} \"{V}\" ", u" NOT ({F} {O} \"{V}\") ", u" (({F} {O}) OR ({F} = \"30.12.1899\"))",
     u" NOT (({F} {O}) OR ({F} = \"30.12.1899\")) "},
    {u"{F} {O} {V}", u"NOT ({F} {O} {V}) ", u"(({F} {O}) OR ({F} = 0))", u"NOT (({F} {O}) OR ({F} = 0))"},
    {u"{F} {O} {V}", u"NOT ({F} {O} {V}) ", u"{F} {O} ", u"NOT ({F} {O}) "},
}};

// The only negated empty-test, "nicht_leer", says its negation in its
// plain-text operator, so both empty-test forms are the same.
const std::array<Templates, 4> kTextTemplates = {{
    {u"{F} {O} \"{V}\"", u"NOT ({F} {O} \"{V}\") ", u"{F} {O} ", u"{F} {O} "},
    {u"{F} {O} {V}", u" nicht ({F} {O} {V}) ", u"{F} {O} ", u"{F} {O} "},
    {u"{F} {O} {V}", u"nicht ({F} {O} {V}) ", u"{F} {O} ", u"{F} {O} "},
    {u"{F} {O} {V}", u"nicht ({F} {O} {V}) ", u"{F} {O} ", u"{F} {O} "},
}};

// With "nicht_leer" on a character field A.B this picks the SQL form that becomes NOT ((A.B is
// Null) OR (A.B = "")).
const char16_t* pick(const Templates& t, const TSelOperator& op)
{
    if (op.EmptyTest)
        return op.Negated ? t.negatedEmptyTest : t.emptyTest;
    return op.Negated ? t.negatedValue : t.value;
}

// One pass over the template, so that a value holding "{F}" stays as it is.
QString fill(const char16_t* pattern, const QString& f, const QString& o, const QString& v)
{
    const QString t = QString::fromUtf16(pattern);
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // A brace that does not enclose one of the three keys is copied like any other character.
        if (t[i] == u'{' && i + 2 < t.size() && t[i + 2] == u'}') {
            const char16_t key = t[i + 1].unicode();
            if (key == u'F' || key == u'O' || key == u'V') {
                out += key == u'F' ? f : key == u'O' ? o : v;
                // Together with the loop's own step this passes the three characters of the
                // placeholder.
                i += 2;
                continue;
            }
        }
        out += t[i];
    }
    return out;
}

// A quote inside a quoted literal must be doubled, or it would end the literal: 5" becomes 5"".
QString doubleQuotes(const QString& value)
{
    QString result = value;
    return result.replace(u'"', QStringLiteral("\"\""));
}

// Comparison operators of the SQL dialect that may stand for themselves.
bool isSqlComparison(const QString& op)
{
    // Symbols must match exactly, the words below in any ASCII case.
    static const QStringList symbols = {
        "=", "<>", "!=", "^=", "~=", ">", "<", ">=", "<=", "!<", "!>", "^<", "^>", "~<", "~>"};
    static const QStringList words = {"LIKE", "CONTAINING", "STARTING"};
    if (symbols.contains(op))
        return true;
    for (const QString& word : words) {
        if (AsciiSameText(op, word))
            return true;
    }
    return false;
}

bool isAsciiLetter(QChar ch)
{
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}

bool isAsciiDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

// Starts with an ASCII letter, then letters, digits, "_" or "$"; an empty part fails, which
// rejects "A." and ".B".
bool isNamePart(const QString& part)
{
    if (part.isEmpty() || !isAsciiLetter(part[0]))
        return false;
    for (QChar ch : part) {
        if (!isAsciiLetter(ch) && !isAsciiDigit(ch) && ch != u'_' && ch != u'$')
            return false;
    }
    return true;
}

// "A or B and (D or E) or C" over the conditions below "Filter", in one pass
// without recursion, so that the time grows with the size of the tree.
template <typename Translate>
QString translateConditions(const TSelNode& filter, const QString& orWord, const QString& andWord,
                            const Translate& translate)
{
    QString result;
    int open = 0;  // groups opened by andWord and not yet closed
    // When a node's text is added, open equals its depth. In the example above, B raises open to
    // 1, D and E stand at depth 1 and close nothing, and C at depth 0 closes the group before its
    // " or " is written.
    VisitSelNodes(filter.Children, [&](const TSelNode& node, int depth, bool first) {
        // Depth counts from 0, so exactly kMaxSelDepth levels are accepted.
        if (depth >= kMaxSelDepth)
            throw ESelektionError(
                QStringLiteral("Die Bedingungen sind zu tief verschachtelt (mehr als %1 Ebenen)").arg(kMaxSelDepth));
        // Leaving groups: each level up closes one.
        for (; open > depth; --open)
            result += u')';
        if (!first)
            result += orWord;
        result += translate(node.Text);
        if (!node.Children.empty()) {
            result += andWord;
            ++open;
        }
    });
    // Closes the groups still open when the last node visited lies inside one.
    result += QString(open, u')');
    return result;
}

// One sort line without its direction word; sets descending when it had "fallend".
QString sortField(const QString& line, bool& descending)
{
    // Direction words are found in this exact spelling only. "Artikel.Preis fallend" gives
    // "Artikel.Preis" with descending set; a line without a direction word counts as ascending.
    QString text = line;
    const qsizetype up = text.indexOf(QStringLiteral("steigend"));
    if (up >= 0)
        text.remove(up, 8);
    text = TrimSpaces(text);
    const qsizetype down = text.indexOf(QStringLiteral("fallend"));
    descending = down >= 0;
    if (descending)
        text = TrimSpaces(text.remove(down, 7));
    return text;
}

// Works on the flat node list: every node behind the sort heading is taken as a sort line, so no
// other branch may follow it there. Without a heading, or without lines below it, the result is
// empty.
template <typename Piece> QString translateSort(const TSelTree& tree, const Piece& piece)
{
    const std::vector<const TSelNode*> nodes = tree.Nodes();
    auto it = nodes.begin();
    while (it != nodes.end() && !AsciiSameText((*it)->Text, TSelTree::SortRoot))
        ++it;
    if (it == nodes.end())
        return QString();
    QStringList pieces;
    // The first step moves past the heading itself.
    for (++it; it != nodes.end(); ++it)
        pieces += piece((*it)->Text);
    return pieces.join(QStringLiteral(", "));
}

}  // namespace

// One name or two joined by a point, such as "Preis" or "Artikel.Preis". Names enter the SQL
// unquoted, so everything else has to be refused.
bool IsSelFieldName(const QString& field)
{
    const QStringList parts = field.split(u'.');
    if (parts.size() > 2)
        return false;
    for (const QString& part : parts) {
        if (!isNamePart(part))
            return false;
    }
    return true;
}

// Accepts an optional minus, digits and at most one point. "-5" and "5." pass; "+5", "1e5", "."
// and the empty text do not.
bool IsSelNumber(const QString& value)
{
    // The server reads a number literal whose digits do not fit a 64-bit
    // integer as a syntax error, so longer numbers are written quoted.
    constexpr int kMaxSignificantDigits = 18;
    qsizetype i = value.startsWith(u'-') ? 1 : 0;
    int digits = 0;
    int significant = 0;
    bool point = false;
    for (; i < value.size(); ++i) {
        if (isAsciiDigit(value[i])) {
            ++digits;
            // Leading zeros do not count, even behind the point: "007.50" has 3 significant
            // digits, "0.001" has 1.
            if (significant > 0 || value[i] != u'0')
                ++significant;
        } else if (value[i] == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // 18 digits fit a 64-bit integer whatever they are, while 19 may exceed its maximum.
    return digits > 0 && significant <= kMaxSignificantDigits;
}

// "UND Kunden.Name BEGINNT MÜ" on a character field gives Upper(Kunden.Name) STARTING WITH "MÜ";
// the connective is dropped.
QString ConditionSQL(const QString& line, const TSelFieldTypes& types)
{
    const TSelCondition c = ReadCondition(line);
    const TSelOperator op = RecogniseOperator(c.Operator);
    // Also catches a line without any blank, whose field is empty.
    if (!IsSelFieldName(c.Field))
        throw ESelektionError(QStringLiteral("Ungültiger Feldname \"%1\" in der Bedingung \"%2\"").arg(c.Field, line));
    // A line with just one blank, such as "Kunden.Name leer", arrives with an empty operator and
    // fails here.
    if (op.Index < 0 && !isSqlComparison(c.Operator))
        throw ESelektionError(
            QStringLiteral("Ungültiger Operator \"%1\" in der Bedingung \"%2\"").arg(c.Operator, line));

    // The server ends a statement at a NUL character, even inside a string.
    if (c.Value.contains(QChar(0)))
        throw ESelektionError(QStringLiteral("Ungültiges Zeichen im Wert der Bedingung \"%1\"").arg(line));

    const QString field = op.UpperCase ? QStringLiteral("Upper(") + c.Field + u')' : c.Field;
    QString value = op.UpperCase ? AsciiUpperCase(c.Value) : c.Value;
    // The lookup needs the bare name; the Upper(...) expression is not in the map.
    const TSelTypeClass typeClass = types.TypeClass(c.Field);
    if (typeClass == TSelTypeClass::Number && !op.EmptyTest) {
        // Turns the German decimal comma into a point: "12,5" becomes 12.5. Only the first comma
        // changes, and "1.250,50" becomes "1.250.50", which IsSelNumber refuses and which is
        // therefore quoted.
        const qsizetype comma = value.indexOf(u',');
        if (comma >= 0)
            value[comma] = u'.';
    }
    // The character and date templates bring their own quotes. The other two do not, so a value
    // that is no plain number gets its quotes here: 12 stays 12, ja becomes "ja".
    const bool quotedByTemplate = typeClass == TSelTypeClass::Character || typeClass == TSelTypeClass::Date;
    if (quotedByTemplate)
        value = doubleQuotes(value);
    else if (!IsSelNumber(value))
        value = u'"' + doubleQuotes(value) + u'"';
    return fill(pick(kSqlTemplates[size_t(typeClass)], op), field, op.SQL, value);
}

// Meant for reading, so quotes are not doubled and nothing is checked; an unrecognised operator
// appears as typed.
QString ConditionText(const QString& line, const TSelFieldTypes& types)
{
    const TSelCondition c = ReadCondition(line);
    const TSelOperator op = RecogniseOperator(c.Operator);
    const QString field = op.UpperCase ? QStringLiteral("gross (") + c.Field + u')' : c.Field;
    QString value = op.UpperCase ? AsciiUpperCase(c.Value) : c.Value;
    const TSelTypeClass typeClass = types.TypeClass(c.Field);
    // Dates are written in one fixed layout however they were typed; an empty test has no value to
    // parse.
    if (typeClass == TSelTypeClass::Date && !op.EmptyTest)
        value = sys::formatDateTime(QStringLiteral("dd.mm.yyyy"), ParseDate(value));
    return fill(pick(kTextTemplates[size_t(typeClass)], op), field, op.Text, value);
}

QString SQLWhere(const TSelTree& tree, const TSelFieldTypes& types)
{
    const TSelNode* filter = tree.FindFirst(TSelTree::FilterRoot);
    // A tree without a filter branch gives an empty condition.
    if (!filter)
        return QString();
    // The opening bracket in the joining word is the one translateConditions counts and closes.
    return translateConditions(*filter, QStringLiteral(" or "), QStringLiteral(" and ("),
                               [&](const QString& line) { return ConditionSQL(line, types); });
}

QString TextWhere(const TSelTree& tree, const TSelFieldTypes& types)
{
    const TSelNode* filter = tree.FindFirst(TSelTree::FilterRoot);
    if (!filter)
        return QString();
    return translateConditions(*filter, QStringLiteral(" oder "), QStringLiteral(" und ("),
                               [&](const QString& line) { return ConditionText(line, types); });
}

// "Artikel.Preis fallend" and "Artikel.Name steigend" give "Artikel.Preis DESC , Artikel.Name";
// ascending order is left unsaid.
QString SQLOrderBy(const TSelTree& tree)
{
    return translateSort(tree, [](const QString& line) {
        bool descending = false;
        const QString field = sortField(line, descending);
        if (!IsSelFieldName(field))
            throw ESelektionError(
                QStringLiteral("Ungültiger Feldname \"%1\" in der Sortierung \"%2\"").arg(field, line));
        return descending ? field + QStringLiteral(" DESC ") : field;
    });
}

// Names the direction every time, so a line without one reads "steigend".
QString TextOrderBy(const TSelTree& tree)
{
    return translateSort(tree, [](const QString& line) {
        bool descending = false;
        const QString field = sortField(line, descending);
        return field + (descending ? QStringLiteral(" fallend") : QStringLiteral(" steigend"));
    });
}
