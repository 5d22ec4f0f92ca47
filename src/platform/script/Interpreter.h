#pragma once
// Runs the PascalScript of a report.
//
//   ps::Interpreter script;
//   script.addObject("Query1", query);             // host objects, before compile
//   script.compile(text);                          // throws ps::ParseError
//   script.run();                                  // the main block; throws ps::RuntimeError
//   script.call("Memo1OnBeforePrint", {Value::object(memo)});   // events
//
// Names are case-insensitive. They are resolved once, when the script is
// compiled: local variables, then global variables, constants and the
// script's procedures, then host objects, then the interpreter's own
// functions, then the global function list (FunctionList::global()). Inside
// "with" the members of the with-objects come first and are looked up when
// the statement runs.
//
// Host objects are reached through Qt's meta-object system: properties read
// and written by name (case-insensitive), Q_INVOKABLE methods, child objects
// by objectName, QStringList properties as string lists (Query1.SQL.Text,
// Memo1.Lines[0], SQL.Add('...')). The host keeps its objects alive while
// the script runs.
//
// Errors: ps::ParseError from compile(); ps::RuntimeError from run() and
// call(), whose line is that of the failing statement. UI thread only; one
// run at a time per interpreter.

#include "platform/script/FunctionList.h"
#include "platform/script/Value.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <memory>

namespace ps {

struct Program;
struct ProcDecl;
struct Runtime;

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

    // Parses and binds the script and sets the global variables to their
    // initial values. Replaces a script compiled before.
    void compile(const QString& source);
    bool isCompiled() const { return m_program != nullptr; }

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

private:
    ProcDecl* findProc(const QString& name) const;
    int findGlobal(const QString& name) const;

    QHash<QString, QObject*> m_objects;  // lower-case name
    QHash<QString, std::shared_ptr<const FunctionEntry>> m_ownFunctions;
    const FunctionList* m_functions;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<Runtime> m_runtime;
    QHash<QString, int> m_globalSlots;  // lower-case name
    std::vector<VarType> m_globalTypes;
    QHash<QString, ProcDecl*> m_procs;  // lower-case name
};

}  // namespace ps
