#pragma once
// Resolves the names of a parsed program once, before it runs: variables to
// slots, constants to values, calls to the script's procedures or to
// registered functions (checking the number of arguments), and replaces
// integer operations on integer operands by their fast nodes. Throws
// ps::ParseError for undeclared names, wrong argument counts and misplaced
// statements, and for constants and initial values that do not convert to
// their declared type.

#include "platform/script/Ast.h"
#include "platform/script/FunctionList.h"

#include <QHash>

namespace ps {

struct BindResult {
    std::vector<VarType> globalTypes;
    std::vector<Value> globalDefaults;
    QHash<QString, int> globalSlots;  // lower-case name of each declared global variable
    QHash<QString, ProcDecl*> procs;  // lower-case name
};

struct HostNames {
    const QHash<QString, QObject*>* objects = nullptr;                                // lower-case name
    const QHash<QString, std::shared_ptr<const FunctionEntry>>* functions = nullptr;  // lower-case name
    const FunctionList* list = nullptr;
};

BindResult bindProgram(Program& program, const HostNames& host);

}  // namespace ps
