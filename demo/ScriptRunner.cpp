/*
 * Cuts a script into statements and runs them one after another. splitScript walks the text once,
 * tracking the current terminator and line number; runScript then skips isql's own commands and
 * gives each other statement its own transaction. Both use head to look past leading comments,
 * which the stored statement text keeps.
 */
#include "ScriptRunner.h"

#include "platform/firebird/Connection.h"
#include "platform/firebird/Error.h"
#include "platform/firebird/Transaction.h"

#include <QRegularExpression>

namespace demo {

namespace {

// The statement without leading blanks and comments, upper-cased: enough to
// recognise isql's own commands.
QString head(const QString& text)
{
    // Blanks and comments may alternate, so the loop repeats until neither is found. An unclosed
    // comment takes the rest of the text and gives an empty result.
    qsizetype i = 0;
    const qsizetype n = text.size();
    for (;;) {
        while (i < n && text[i].isSpace())
            ++i;
        if (text.mid(i, 2) == QLatin1String("--")) {
            qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return text.mid(i).simplified().toUpper();
}

}  // namespace

QList<ScriptStatement> splitScript(const QString& script)
{
    QList<ScriptStatement> statements;
    QString terminator = QStringLiteral(";");
    const qsizetype n = script.size();
    qsizetype start = 0;
    qsizetype i = 0;
    int line = 1;
    int startLine = 1;
    auto advance = [&](qsizetype to) {
        for (; i < to && i < n; ++i)
            if (script[i] == QLatin1Char('\n'))
                ++line;
    };
    // Quotes and comments are tested before the terminator, so that one inside them is stepped
    // over.
    while (i < n) {
        QChar c = script[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            // A doubled quote stands for one quote character and is skipped as a pair: in 'it''s;'
            // the scan jumps over the middle two and stops at the last, past the semicolon.
            while (j < n && !(script[j] == c && (j + 1 >= n || script[j + 1] != c)))
                j += script[j] == c ? 2 : 1;
            advance(j + 1);
        } else if (script.mid(i, 2) == QLatin1String("--")) {
            qsizetype end = script.indexOf(QLatin1Char('\n'), i);
            advance(end < 0 ? n : end + 1);
        } else if (script.mid(i, 2) == QLatin1String("/*")) {
            qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            advance(end < 0 ? n : end + 2);
        } else if (script.mid(i, terminator.size()) == terminator) {
            QString text = script.mid(start, i - start);
            advance(i + terminator.size());
            QString command = head(text);
            if (command.startsWith(QLatin1String("SET TERM "))) {
                // Handled here because it changes how the rest is cut. "SET TERM ^ ;" arrives
                // without its ";" as "SET TERM ^", and what follows the first 9 characters, "^",
                // takes over.
                terminator = command.mid(9).trimmed();
            } else if (!command.isEmpty()) {
                statements << ScriptStatement{text.trimmed(), startLine};
            }
            start = i;
            startLine = line;
            // The next statement starts at its first non-blank line.
            while (start < n && script[start].isSpace()) {
                if (script[start] == QLatin1Char('\n'))
                    ++startLine;
                ++start;
            }
        } else {
            advance(i + 1);
        }
    }
    // The last statement needs no terminator; trailing blanks or comments alone add nothing.
    if (!head(script.mid(start)).isEmpty())
        statements << ScriptStatement{script.mid(start).trimmed(), startLine};
    return statements;
}

void runScript(fb::Connection& connection, const QString& script, const QString& sourceName)
{
    static const QRegularExpression commit(QStringLiteral("^COMMIT( WORK)?$"));
    fb::Transaction transaction(connection, {QStringLiteral("write"), QStringLiteral("concurrency"),
                                             QStringLiteral("wait")});
    for (const ScriptStatement& statement : splitScript(script)) {
        QString command = head(statement.text);
        if (command.startsWith(QLatin1String("SET ")) || commit.match(command).hasMatch())
            continue;
        try {
            // Committed singly so that later statements can use what this one creates; after a
            // failure the earlier ones stay in the database.
            transaction.start();
            connection.executeImmediate(transaction, statement.text);
            transaction.commit();
        } catch (const fb::Error& e) {
            // The start itself may have failed, leaving nothing to roll back.
            if (transaction.isActive())
                transaction.rollback();
            throw fb::Error(QStringLiteral("%1:%2: %3").arg(sourceName, QString::number(statement.line), e.message()),
                            e.sqlCode(), e.statusCode());
        }
    }
}

}  // namespace demo
