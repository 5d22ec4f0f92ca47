#pragma once
// The one place where report expressions meet the script interpreter
// (platform/script): an expression text is parsed into the interpreter's
// syntax tree once and kept; compiling it against a running report's names
// comes with the engine. Nothing else in the report library includes the
// interpreter's headers for expressions.

#include <QString>
#include <memory>
#include <variant>

namespace rpt::expr {

struct ScriptTree;  // the interpreter's tree of one expression

class ParsedExpression {
public:
    ParsedExpression() = default;
    explicit ParsedExpression(std::shared_ptr<const ScriptTree> tree) : m_tree(std::move(tree)) {}
    bool isValid() const { return m_tree != nullptr; }
    const ScriptTree* tree() const { return m_tree.get(); }

private:
    std::shared_ptr<const ScriptTree> m_tree;
};

struct ParseFailure {
    QString message;  // the interpreter's, without the position
    int line = 0;     // 1-based within the expression text
    int column = 0;
};

// Parses one expression (no statements, no trailing text). O(length).
std::variant<ParsedExpression, ParseFailure> parseExpression(const QString& text);

}  // namespace rpt::expr
