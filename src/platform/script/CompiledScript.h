#pragma once
// A bound program with its run-time state; shared by the interpreter and the
// expressions compiled against it, so that an expression keeps what it reads
// alive. Internal to the script engine.

#include "platform/script/Binder.h"
#include "platform/script/Nodes.h"

namespace ps {

struct CompiledScript {
    Program program;
    Runtime runtime;
    Scope globals;                     // for expressions compiled later
    QHash<QString, int> globalSlots;   // lower-case name
    std::vector<VarType> globalTypes;  // per slot
    QHash<QString, ProcDecl*> procs;   // lower-case name
};

}  // namespace ps
