#pragma once
// What a compiled expression holds. Internal to the script engine.

#include "platform/script/CompiledExpression.h"
#include "platform/script/CompiledScript.h"

namespace ps {

struct CompiledExpression::Data {
    QString text;
    std::shared_ptr<CompiledScript> script;  // the globals and procedures the tree refers to
    ExprPtr root;
};

}  // namespace ps
