#pragma once
// Runs isql-style SQL scripts through the fb layer, so that the demo/ schema
// files work both with isql-fb and from the program.
//
// Understood: statements ended by the current terminator (";" until a
// "SET TERM x ;" changes it), comments (-- and /* */), string literals and
// quoted identifiers (a terminator inside them does not count), COMMIT.
// Ignored: SET SQL DIALECT, SET NAMES, SET AUTODDL and other SET lines.
// Every other statement runs on its own and is committed at once, like
// isql with AUTODDL on.

#include <QList>
#include <QString>

namespace fb {
class Connection;
}

namespace demo {

struct ScriptStatement {
    QString text;  // without the terminator
    int line = 0;  // 1-based line where the statement starts
};

QList<ScriptStatement> splitScript(const QString& script);

// Throws fb::Error whose message starts with "<sourceName>:<line>: ".
void runScript(fb::Connection& connection, const QString& script, const QString& sourceName);

}  // namespace demo
