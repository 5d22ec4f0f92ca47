#pragma once
// The report's script for one run: one interpreter, compiled once, that
// knows every report object by name, the Engine and Report objects, the
// datasets, the engine's constants (clRed, ftLeft, fsBold, haCenter, ...)
// and the names only the run knows (report variables, system values such as
// Line# and Page#, data references <DS."Field">, aggregates), which it
// answers once at compile time with a place or a reader. Expressions are
// compiled against the compiled script, so they see its variables and
// procedures.
//
// Errors become rpt::Error naming the object, the event or expression, and
// the line and column; the run stops with them. UI thread only.

#include "platform/report/Error.h"
#include "platform/script/Errors.h"
#include "platform/script/Interpreter.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <optional>

namespace rpt::engine {

class ScriptRuntime {
public:
    // Answers the names of data references (<DS."Field">) and the names in
    // angle brackets the runtime does not know itself.
    using Resolver = std::function<std::optional<ps::HostBinding>(const ps::HostName& name)>;

    ScriptRuntime();

    void setResolver(Resolver resolver) { m_resolver = std::move(resolver); }
    void addObject(const QString& name, QObject* object);
    bool hasName(const QString& name) const;
    // A name whose value the host keeps or computes (a report variable, an aggregate).
    void addHostName(const QString& name, ps::HostBinding binding);

    // Compiles the script; its errors throw rpt::Error ("script: line 3, column 5: ...").
    void compile(const QString& scriptText);
    // An expression against the compiled script; throws ps::ParseError.
    ps::CompiledExpression compileExpression(const QString& text);

    void runMain();
    bool hasProcedure(const QString& name) const { return m_interpreter.hasProcedure(name); }
    // Calls an event handler with Sender; errors name the object and the event.
    void callEvent(const QString& procedure, QObject* sender, const QString& objectName, const QString& event);
    ps::Interpreter& interpreter() { return m_interpreter; }

    // The constants of the engine (colours, frame sides, font styles, alignments, ...).
    static const QHash<QString, qint64>& constants();

private:
    std::optional<ps::HostBinding> resolve(const ps::HostName& name);

    ps::Interpreter m_interpreter;
    // The error of an event called from inside another event's code (through
    // Engine.ShowBand, say): it passes the outer events unchanged.
    std::optional<Error> m_nestedError;
    int m_eventDepth = 0;
    QSet<QString> m_names;                        // lower-case names of objects
    QHash<QString, ps::HostBinding> m_hostNames;  // lower-case
    Resolver m_resolver;
};

// A script error as the run reports it: "<object>: <event>: line L, column C: message".
Error scriptError(const ps::Error& error, const QString& objectName, const QString& what);

}  // namespace rpt::engine
