#pragma once
// Resolves the names of a parsed program once, before it runs: variables to
// slots, constants to values, calls to the script's procedures or to
// registered functions (checking the number of arguments), class names to
// registered classes, the host's names to what its resolver answers, and
// replaces integer operations on integer operands by their fast nodes.
// Throws ps::ParseError for undeclared names and unknown classes, wrong
// argument counts and misplaced statements, and for constants and initial
// values that do not convert to their declared type.
//
// Internal to the script engine; hosts use Interpreter.h.

#include "platform/script/Ast.h"
#include "platform/script/ClassRegistry.h"
#include "platform/script/FunctionList.h"
#include "platform/script/HostNames.h"

#include <QHash>

namespace ps {

// A name the script declares (or True, False and Null).
struct Symbol {
    enum Kind { Var, Const, Proc } kind = Var;
    int slot = -1;
    bool global = false;
    VarType type = VarType::Variant;
    Value constValue;
    ProcDecl* proc = nullptr;
};
using Scope = QHash<QString, Symbol>;  // lower-case name

// What the host offers, in the order the binder asks.
struct BindContext {
    const QHash<QString, QObject*>* objects = nullptr;                                // lower-case name
    const QHash<QString, std::shared_ptr<const FunctionEntry>>* functions = nullptr;  // lower-case name
    const FunctionList* list = nullptr;
    const QHash<QString, std::shared_ptr<const ScriptClass>>* classes = nullptr;  // lower-case name
    const ClassRegistry* registry = nullptr;
    const NameResolver* resolver = nullptr;      // may be null or empty
    const CallResolver* callResolver = nullptr;  // may be null or empty
};

struct BindResult {
    std::vector<VarType> globalTypes;
    std::vector<Value> globalDefaults;
    QHash<QString, int> globalSlots;  // lower-case name of each declared global variable
    QHash<QString, ProcDecl*> procs;  // lower-case name
    Scope globals;                    // every global name, for expressions bound later
};

BindResult bindProgram(Program& program, const BindContext& context);

// Binds an expression in the context of a bound program's global names.
ExprPtr bindExpression(ExprPtr expression, const Scope& globals, const BindContext& context);

}  // namespace ps
