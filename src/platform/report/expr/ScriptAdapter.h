#pragma once
// The script interpreter's lexer and parser (platform/script) as expr/ uses
// them: the slot parser (Slot.h) reads an expression's tokens here and
// parses the text it hands to the interpreter here, with the very parser
// that the interpreter compiles that text with (engine/ScriptRuntime.h
// compileExpression). So whatever parses here compiles there as far as its
// form goes; only names (an undeclared identifier) are left to the
// compiler. Inside expr/ nothing else includes the interpreter's headers.

#include <QString>
#include <memory>
#include <variant>
#include <vector>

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
    // "column 9: expression expected", or "line 2, column 3: ..." on a later line.
    QString describe() const;
};

// Parses one expression (no statements, no trailing text), as
// ps::Interpreter::compileExpression does. O(length).
std::variant<ParsedExpression, ParseFailure> parseExpression(const QString& text);

// A token of an expression, as far as the slot parser tells them apart.
struct ScriptToken {
    enum class Kind {
        Name,       // an identifier; Page# and Line# end in "#"
        Reference,  // Dataset."Field", <Name>, <Dataset."Field">, <Dataset.Field>
        OpenParen,
        CloseParen,
        OpenBracket,
        CloseBracket,
        Comma,
        Dot,
        Other,  // numbers, strings, operators, key words
    };
    Kind kind = Kind::Other;
    QString text;            // Name: as written; Reference: the name or the dataset
    QString field;           // Reference: the field; empty for a name
    bool bracketed = false;  // Reference: written in angle brackets
    int line = 1;            // of the first character, 1-based
    int column = 1;
};

// The tokens of an expression up to its end; a text the interpreter's lexer
// refuses (an open string, a character that starts no token) fails. O(length).
std::variant<std::vector<ScriptToken>, ParseFailure> tokenizeExpression(const QString& text);

}  // namespace rpt::expr
