#pragma once
// Clause surgery on SELECT texts for the SQL-backed table: finding and
// replacing the ORDER BY clause and narrowing the WHERE clause. Only the
// statement's own top level counts: string literals ('...' and "..."),
// comments and anything inside parentheses are never taken for a clause, so
// values such as "x order by y" stay what they are.

#include <QString>
#include <QStringList>

namespace tsql {

// The text of the top-level ORDER BY clause (trimmed), empty when there is none.
QString OrderByClause(const QString& sql);

// The statement with its ORDER BY clause replaced by OrderText (added when
// there is none; removed when OrderText is empty).
QString ReplaceOrderBy(const QString& sql, const QString& orderText);

// The statement narrowed by every condition: each in parentheses, joined by
// " and ", after the statement's own WHERE condition (itself put in
// parentheses so that an OR in it keeps its meaning) or as a new WHERE.
QString AddConditions(const QString& sql, const QStringList& conditions);

// The text as a double-quoted SQL string literal (embedded quotes doubled).
QString QuotedLiteral(const QString& text);

}  // namespace tsql
