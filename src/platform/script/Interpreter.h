#pragma once
// Runs the PascalScript of a report.
//
//   ps::Interpreter script;
//   script.addObject("Query1", query);             // host objects, before compile
//   script.setNameResolver(resolver);              // names known at run time (HostNames.h)
//   script.compile(text);                          // throws ps::ParseError
//   script.run();                                  // the main block; throws ps::RuntimeError
//   script.call("Memo1OnBeforePrint", {Value::object(memo)});   // events
//   auto slot = script.compileExpression("<Rows.\"Betrag\"> * 2");  // memo slots, conditions
//   slot.evaluate();                               // per row (CompiledExpression.h)
//
// Names are case-insensitive. They are resolved once, when the script is
// compiled: local variables, then global variables, constants and the
// script's procedures, then host objects, then the interpreter's own
// functions, then the global function list (FunctionList::global()), then
// the host's resolver. Inside "with" the members of the with-objects come
// first and are looked up when the statement runs. Names in angle brackets
// (<Line#>) and data references (<Rows."Betrag">, Rows."Betrag") always go
// to the resolver. A call of a name that is no procedure of the script and
// no cast goes to the host's call resolver first (HostNames.h: HostCall),
// then to the functions. Class names in casts, after "is" and before ".Create"
// are the interpreter's own classes, then those of the class registry
// (ClassRegistry::global()); an unknown one is a parse error.
//
// Host objects are reached through Qt's meta-object system: properties read
// and written by name (case-insensitive), Q_INVOKABLE methods, child objects
// by objectName, QStringList properties as string lists (Query1.SQL.Text,
// Memo1.Lines[0], SQL.Add('...')). Each member and method is found once per
// call site and class of object. The host keeps its objects alive while the
// script runs.
//
// Errors: ps::ParseError from compile() and compileExpression();
// ps::RuntimeError from run(), call() and evaluating, whose line is that of
// the failing statement. UI thread only; one run at a time per interpreter.

#include "platform/script/ClassRegistry.h"
#include "platform/script/CompiledExpression.h"
#include "platform/script/FunctionList.h"
#include "platform/script/HostNames.h"
#include "platform/script/Value.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <memory>

namespace ps {

struct BindContext;
struct CompiledScript;
struct ProcDecl;

class Interpreter {
public:
    Interpreter();
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // Makes an object known to scripts under name (before compile()).
    void addObject(const QString& name, QObject* object);
    // A function for this interpreter only, ahead of the global list.
    void addFunction(const QString& prototype, FunctionHandler handler);
    // The list registered functions are taken from (default: the global list).
    void setFunctionList(const FunctionList* list) { m_functions = list; }
    // A class for this interpreter only, ahead of the registry (a class whose
    // constructor needs this run's state).
    void addClass(ScriptClass cls);
    // The registry classes are taken from (default: the global registry).
    void setClassRegistry(const ClassRegistry* registry) { m_classes = registry; }
    // The host's resolver for the names it knows only at run time (HostNames.h);
    // asked by later compile() and compileExpression() calls.
    void setNameResolver(NameResolver resolver) { m_resolver = std::move(resolver); }
    // The host's resolver for the calls it claims (HostNames.h: HostCall).
    void setCallResolver(CallResolver resolver) { m_callResolver = std::move(resolver); }

    // Parses and binds the script and sets the global variables to their
    // initial values. Replaces a script compiled before.
    void compile(const QString& source);
    bool isCompiled() const { return m_script != nullptr; }

    // Runs the main block (nothing when the script has none).
    void run();

    // Calls a procedure or function of the script by name; the result of a
    // function, Empty for a procedure. Arguments are converted to the declared
    // parameter types; "var" parameters are passed by value.
    bool hasProcedure(const QString& name) const;
    Value call(const QString& name, std::vector<Value> args = {});
    QVariant call(const QString& name, const QVariantList& args);

    // Global variables of the script, by name.
    bool hasVariable(const QString& name) const;
    Value variable(const QString& name) const;
    void setVariable(const QString& name, const Value& value);

    // Compiles one expression in the context of the compiled script (its
    // globals and procedures; without one, the host's names only), to be
    // evaluated many times (CompiledExpression.h). Throws ps::ParseError with
    // line and column within text. Costs: parsing and binding once, O(length).
    CompiledExpression compileExpression(const QString& text);

    // A check asked every 1024 rounds of any loop while the script runs (in
    // run(), call() and expressions that call the script's functions); when
    // it returns true the run ends with ps::Interrupted, which the script
    // cannot catch. Empty: never asked. Costs a counter per loop round.
    void setInterruptCheck(std::function<bool()> check);

    // The host's memory budget: asked with the bytes a large value is about
    // to take (a text of a million characters or more, a large array) and
    // with 0 when a large value is kept (assigned, passed to a procedure) and
    // every 1024 rounds of any loop. It throws an error of the host derived
    // from ps::Fatal to end the run; no except block catches it. Empty:
    // never asked.
    void setMemoryCheck(std::function<void(qint64)> check);

private:
    ProcDecl* findProc(const QString& name) const;
    int findGlobal(const QString& name) const;
    BindContext context() const;

    QHash<QString, QObject*> m_objects;  // lower-case name
    QHash<QString, std::shared_ptr<const FunctionEntry>> m_ownFunctions;
    const FunctionList* m_functions;
    QHash<QString, std::shared_ptr<const ScriptClass>> m_ownClasses;  // lower-case name
    const ClassRegistry* m_classes;
    NameResolver m_resolver;
    CallResolver m_callResolver;
    std::shared_ptr<CompiledScript> m_script;
    std::shared_ptr<CompiledScript> m_noScript;  // the context of expressions before compile()
    std::function<bool()> m_interrupt;
    std::function<void(qint64)> m_memoryCheck;
};

}  // namespace ps
