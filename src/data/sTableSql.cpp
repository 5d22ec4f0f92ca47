/*
 * Cuts SELECT texts at clause borders without parsing the whole grammar. TopLevelWords scans the
 * text once and gives the keywords with their offsets; FindPair and NextClause search that list,
 * and the public functions slice the original string at the offsets found. Everything outside the
 * cut therefore keeps its spelling and layout. Offsets belong to the string that was scanned, so a
 * changed text has to be scanned again. Append and EndsInLineComment keep added text from landing
 * behind a "--".
 */
#include "data/sTableSql.h"

#include <QRegularExpression>
#include <QVector>

namespace tsql {

namespace {

// Offsets into the scanned text, with end exclusive: sql.left(start) stops before the word and
// sql.mid(end) begins after it. The upper-case copy lets keywords be compared in any spelling.
struct Word {
    int start;
    int end;
    QString upper;
};

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The words of the statement's top level, in order; LineComment tells
// whether the text ends inside a "--" comment.
QVector<Word> TopLevelWords(const QString& sql, bool* lineComment = nullptr)
{
    QVector<Word> words;
    if (lineComment)
        *lineComment = false;
    // Words are collected only at depth 0, so the ORDER BY of a subselect or of "over (order by
    // x)" is not seen.
    int depth = 0;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal ends at a quote that is not doubled.
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // Steps over the closing quote. An unclosed literal makes i = n + 1, which still ends
            // the outer loop.
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            // Reached only when no line break follows the "--", so text appended here would become
            // part of the comment.
            if (i >= n && lineComment)
                *lineComment = true;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int close = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment takes in the rest of the text.
            i = close < 0 ? n : close + 2;
        } else if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            // A surplus ")" must not push the depth below 0, or the words after it would no longer
            // count as top level.
            depth = qMax(0, depth - 1);
            ++i;
        } else if (IsWordChar(c)) {
            int start = i;
            while (i < n && IsWordChar(sql[i]))
                ++i;
            if (depth == 0)
                words.append(Word{start, i, sql.mid(start, i - start).toUpper()});
        } else {
            ++i;
        }
    }
    return words;
}

// Index of the first top-level word, from From on, that starts ROWS, FOR
// UPDATE or WITH LOCK (the clauses after ORDER BY), or with WithBody also
// GROUP BY, ORDER BY or a keyword of Ends; -1 when there is none.
int NextClause(const QVector<Word>& words, int from, const QStringList& ends, bool withBody = true)
{
    auto pair = [&words](int k, const char* first, const char* second) {
        return k + 1 < words.size() && words[k].upper == QLatin1String(first) &&
               words[k + 1].upper == QLatin1String(second);
    };
    for (int k = from; k < words.size(); ++k) {
        if (words[k].upper == QLatin1String("ROWS") || pair(k, "FOR", "UPDATE") || pair(k, "WITH", "LOCK"))
            return k;
        // Without withBody the ends list is ignored, which is why the ORDER BY functions pass an
        // empty one.
        if (withBody && (ends.contains(words[k].upper) || pair(k, "GROUP", "BY") || pair(k, "ORDER", "BY")))
            return k;
    }
    return -1;
}

int FindPair(const QVector<Word>& words, const char* first, const char* second)
{
    for (int k = 0; k + 1 < words.size(); ++k)
        if (words[k].upper == QLatin1String(first) && words[k + 1].upper == QLatin1String(second))
            return k;
    return -1;
}

bool EndsInLineComment(const QString& text)
{
    bool lineComment = false;
    TopLevelWords(text, &lineComment);
    return lineComment;
}

// Head followed by Piece (which starts with a blank): trailing blanks of the
// head go, a line break stays, and a head ending in a line comment gets one.
QString Append(QString head, const QString& piece)
{
    while (head.endsWith(QLatin1Char(' ')) || head.endsWith(QLatin1Char('\t')))
        head.chop(1);
    // The line break already separates the two, so the leading blank of the piece is dropped.
    if (head.endsWith(QLatin1Char('\n')) || head.endsWith(QLatin1Char('\r')))
        return head + piece.mid(1);
    // In "from t -- note" a clause joined by a blank would belong to the comment; the line break
    // ends the comment first.
    if (EndsInLineComment(head))
        return head + QLatin1Char('\n') + piece.mid(1);
    return head + piece;
}

// A clause added behind the ";" would lie outside the statement. Trimming can also remove the line
// break that closed a "--" comment, so callers check for that afterwards.
QString WithoutTerminator(QString text)
{
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    return text;
}

const QStringList kAfterWhere = {QStringLiteral("HAVING"), QStringLiteral("PLAN"), QStringLiteral("ROWS"),
                                 QStringLiteral("UNION")};

}  // namespace

QString OrderByClause(const QString& sql)
{
    QVector<Word> words = TopLevelWords(sql);
    int order = FindPair(words, "ORDER", "BY");
    if (order < 0)
        return QString();
    int start = words[order + 1].end;
    // Starts behind BY: "order by a rows 5" ends at ROWS and yields "a".
    int next = NextClause(words, order + 2, {}, false);
    int end = next < 0 ? sql.size() : words[next].start;
    return sql.mid(start, end - start).trimmed();
}

QString ReplaceOrderBy(const QString& sql, const QString& orderText)
{
    QVector<Word> words = TopLevelWords(sql);
    int order = FindPair(words, "ORDER", "BY");
    QString clause = orderText.trimmed().isEmpty() ? QString() : QStringLiteral(" order by ") + orderText.trimmed();
    // Without an ORDER BY the search runs from the first word, so the new clause still lands
    // before ROWS, FOR UPDATE or WITH LOCK.
    int next = NextClause(words, order >= 0 ? order + 2 : 0, {}, false);
    // With an ORDER BY the head stops before it and the old clause is dropped up to the next one:
    // "select a from t order by b rows 5" with "c" gives "select a from t order by c rows 5".
    QString head =
        order >= 0 ? sql.left(words[order].start) : (next < 0 ? WithoutTerminator(sql) : sql.left(words[next].start));
    QString tail = next < 0 ? QString() : QStringLiteral(" ") + sql.mid(words[next].start);
    return Append(head, clause + tail);
}

QString AddConditions(const QString& sql, const QStringList& conditions)
{
    if (conditions.isEmpty())
        return sql;
    QStringList parts;
    // A condition ending in a "--" comment gets a line break first, as its closing parenthesis
    // would otherwise be commented out.
    for (const QString& condition : conditions)
        parts << QStringLiteral("(") + condition +
                     (EndsInLineComment(condition) ? QStringLiteral("\n)") : QStringLiteral(")"));
    QString added = parts.join(QStringLiteral(" and "));

    QVector<Word> words = TopLevelWords(sql);
    int where = -1;
    for (int k = 0; k < words.size(); ++k) {
        if (words[k].upper == QLatin1String("WHERE")) {
            where = k;
            break;
        }
        // A WHERE behind UNION belongs to another select and must not be taken for the first
        // one's.
        if (words[k].upper == QLatin1String("UNION"))
            break;
    }
    // "where a=1 or b=2 order by c" with the condition "d=3" becomes "where (a=1 or b=2) and (d=3)
    // order by c". Without the first parentheses, AND would bind tighter and d=3 would restrict
    // only b=2.
    if (where >= 0) {
        int next = NextClause(words, where + 1, kAfterWhere);
        int end = next < 0 ? sql.size() : words[next].start;
        QString own = WithoutTerminator(sql.mid(words[where].end, end - words[where].end));
        if (EndsInLineComment(own))
            own += QLatin1Char('\n');
        QString tail = next < 0 ? QString() : QStringLiteral(" ") + sql.mid(end);
        return sql.left(words[where].end) + QStringLiteral(" (") + own + QStringLiteral(") and ") + added + tail;
    }
    // A new WHERE goes after FROM ... and before the first clause that follows it.
    int from = -1;
    // Searching behind FROM keeps words of the select list from being taken for a following
    // clause.
    for (int k = 0; k < words.size() && from < 0; ++k)
        if (words[k].upper == QLatin1String("FROM"))
            from = k;
    int next = NextClause(words, from < 0 ? 0 : from + 1, kAfterWhere);
    QString head = next < 0 ? WithoutTerminator(sql) : sql.left(words[next].start);
    QString tail = next < 0 ? QString() : QStringLiteral(" ") + sql.mid(words[next].start);
    return Append(head, QStringLiteral(" where ") + added + tail);
}

// Turns a"b into "a""b", the doubling that TopLevelWords skips inside a literal.
QString QuotedLiteral(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

}  // namespace tsql
