#pragma once
// Finds the named parameters of an SQL text.
//
// A parameter is a colon followed by a name: a letter, "_" or "$", then
// letters, digits, "_" and "$" (":NR", ":P$O$NAME", ":P$$$0"). Nothing inside
// a string literal ('...', "..." and the q'{...}' form), a quoted identifier,
// a line comment (-- ...) or a block comment (/* ... */) is a parameter. A
// bare "?" is an unnamed parameter. Each parameter is replaced by "?" so the
// text can be prepared; the same name may occur any number of times.
//
// Unterminated literals and comments run to the end of the text (the server
// reports the syntax error when the statement is prepared).

#include <QString>
#include <QStringList>

namespace fb {

struct ScannedSql {
    QString sql;             // the text with every parameter replaced by "?"
    QStringList positions;   // the name at each "?" in order; empty for a bare "?"
};

ScannedSql scanParameters(const QString& sql);

}  // namespace fb
