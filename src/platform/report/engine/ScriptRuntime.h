#pragma once
// The report's script for one run: one interpreter, compiled once, that
// knows every report object by name, the Engine and Report objects, the
// datasets, the engine's constants (clRed, ftLeft, fsBold, haCenter, ...),
// host values (report variables, system values, data references) and the
// report's expressions, which are compiled with the script so they see its
// variables and procedures.
//
// Errors become rpt::Error naming the object, the event or expression, and
// the line and column; the run stops with them. UI thread only.

#include "platform/report/Error.h"
#include "platform/script/Errors.h"
#include "platform/script/Interpreter.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <vector>

namespace rpt::engine {

class ScriptRuntime {
public:
    ScriptRuntime();

    // ---- before compile()
    void addObject(const QString& name, QObject* object);
    bool hasName(const QString& name) const;
    // A name whose value the host gives at every read (a report variable, a data reference).
    void addHostValue(const QString& name, std::function<ps::Value()> read);
    // An expression to compile with the script; returns its number.
    int addExpression(const QString& scriptText);

    // Compiles the script with the expressions. An expression that does not
    // compile is dropped (expressionError() tells why); an error of the
    // script itself throws rpt::Error ("script: line 3, column 5: ...").
    void compile(const QString& scriptText);
    bool isCompiled() const { return m_interpreter.isCompiled(); }
    QString expressionError(int id) const { return m_expressionErrors.value(id); }

    // ---- running
    void runMain();
    ps::Value evaluate(int expression);
    bool hasProcedure(const QString& name) const { return m_interpreter.hasProcedure(name); }
    // Calls an event handler with Sender; errors name the object and the event.
    void callEvent(const QString& procedure, QObject* sender, const QString& objectName, const QString& event);
    ps::Interpreter& interpreter() { return m_interpreter; }

    // The constants of the engine (colours, frame sides, font styles, alignments, ...).
    static const QHash<QString, qint64>& constants();

private:
    QString generatedCode(const QSet<int>& skip, std::vector<std::pair<qsizetype, int>>& spans) const;

    ps::Interpreter m_interpreter;
    QSet<QString> m_names;  // lower-case names known to the script
    std::vector<QString> m_expressions;
    QHash<int, QString> m_expressionErrors;
};

// A script error as the run reports it: "<object>: <event>: line L, column C: message".
Error scriptError(const ps::Error& error, const QString& objectName, const QString& what);

}  // namespace rpt::engine
