#pragma once
// An expression compiled once in the context of a script and evaluated many
// times: memo slots ([<Rows."Betrag"> * 2], [Page#] of [TotalPages#]),
// highlight and group conditions.
//
//   ps::CompiledExpression total = script.compileExpression("FormatFloat('#,##0.00', <Rows.\"Betrag\">)");
//   for (each row) memo.setText(total.evaluate().toString());
//
// Interpreter::compileExpression() parses and binds the text once (throws
// ps::ParseError with line and column within the text): it sees the
// compiled script's global variables, constants, procedures and functions,
// the host objects, the registered functions and classes, and the names the
// host's resolver answers (HostNames.h), which it asks at that moment. Without
// a compiled script it sees all but the script's names.
//
// Evaluating parses nothing and looks no name up: it walks the bound tree,
// reads host values where the host keeps them or through the reader the host
// gave, and calls functions directly (a small arithmetic expression over a
// host value costs well under a microsecond; bench_script_expression
// measures it). Errors: ps::RuntimeError, "Line 1: Division by zero" with the
// line within the text (errors inside script procedures keep their own line);
// ps::FunctionError texts unchanged, as in scripts.
//
// An expression keeps the script it was compiled against alive: after
// Interpreter::compile() of another script it still reads the old script's
// globals, so compile the expressions again. Copies share the compiled tree.
// UI thread only; an expression may be evaluated while the script runs (from
// a handler the script called).

#include "platform/script/Value.h"

#include <memory>

namespace ps {

class CompiledExpression {
public:
    CompiledExpression() = default;  // no expression: evaluate() throws ps::RuntimeError

    bool isValid() const { return m_data != nullptr; }
    const QString& text() const;

    Value evaluate() const;
    // The value as a condition (a highlight): converted to Boolean.
    bool evaluateBool() const;

    struct Data;  // internal to the script engine

private:
    friend class Interpreter;
    explicit CompiledExpression(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}
    std::shared_ptr<const Data> m_data;
};

}  // namespace ps
