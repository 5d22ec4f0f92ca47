/*
 * Builds the text of a where condition that admits the rows following a key in reading order.
 * KeyCondition writes one alternative per key column: that column lies beyond the key while the
 * columns before it are equal. Compare supplies the first half and Equal the second, and both name
 * their parameters prefix plus column, so the caller must bind values under those names.
 */
#include "data/sTableKeyCondition.h"

namespace tsql {

namespace {

// A comparison that may also be always or never true.
struct Term {
    enum Kind { Text, Always, Never } kind = Text;
    QString text;
};

Term Compare(const KeyColumn& key, bool nullValue, bool reverse, bool strict, const QString& prefix)
{
    const QString& column = key.column.text();
    // Reading upward: the values grow along the reading order, NULL first.
    const bool upward = key.descending == reverse;
    if (nullValue) {
        // Read downward, NULL comes last, so nothing can follow it.
        if (strict)
            return upward ? Term{Term::Text, column + QStringLiteral(" is not null")} : Term{Term::Never, {}};
        return upward ? Term{Term::Always, {}} : Term{Term::Text, column + QStringLiteral(" is null")};
    }
    const char* op = upward ? (strict ? ">" : ">=") : (strict ? "<" : "<=");
    QString text = column + QLatin1Char(' ') + QLatin1String(op) + QStringLiteral("  :") + prefix + column;
    // Downward, the NULL rows still lie ahead, but a plain "<" would drop them. Upward they are
    // already passed, and ">" rightly leaves them out.
    if (!upward && key.nullable)
        text = QStringLiteral("(") + text + QStringLiteral(" or ") + column + QStringLiteral(" is null)");
    return {Term::Text, text};
}

QString Equal(const KeyColumn& key, bool nullValue, const QString& prefix)
{
    const QString& column = key.column.text();
    return nullValue ? column + QStringLiteral(" is null") : column + QStringLiteral(" =  :") + prefix + column;
}

}  // namespace

QString KeyCondition(const QList<KeyColumn>& columns, const QList<bool>& nullValues, bool reverse, KeyBound bound,
                     const QString& paramPrefix)
{
    QStringList alternatives;
    for (int i = 0; i < columns.size(); ++i) {
        const bool last = i == columns.size() - 1;
        const Term term =
            Compare(columns[i], nullValues.value(i), reverse, !last || bound == KeyBound::After, paramPrefix);
        if (term.kind == Term::Never)
            continue;
        QStringList parts;
        if (term.kind == Term::Text)
            parts << term.text;
        for (int j = i - 1; j >= 0; --j)
            parts << Equal(columns[j], nullValues.value(j), paramPrefix);
        // Happens only for a single-column key that is NULL, read upward with AtOrAfter: every row
        // qualifies.
        if (parts.isEmpty())
            return QString();
        alternatives << QStringLiteral("(") + parts.join(QStringLiteral(" and ")) + QStringLiteral(")");
    }
    return alternatives.isEmpty() ? QStringLiteral("1 = 0") : alternatives.join(QStringLiteral(" or "));
}

}  // namespace tsql
