/*
 * Wraps the script interpreter's lexer and parser so that their errors come back as values.
 * parseExpression() and tokenizeExpression() do not depend on each other; both catch ps::Error and
 * pass it through failureOf(), which fits the position to the text. Exceptions of other types go
 * on to the caller.
 */
#include "platform/report/expr/ScriptAdapter.h"

#include "platform/script/Errors.h"
#include "platform/script/Lexer.h"
#include "platform/script/Parser.h"

namespace rpt::expr {

// Completed here, so users of the header can hold a tree through its shared_ptr without seeing ps
// types.
struct ScriptTree {
    ps::ExprPtr expression;
};

QString ParseFailure::describe() const
{
    const QString position =
        line > 1 ? QStringLiteral("line %1, column %2").arg(line).arg(column) : QStringLiteral("column %1").arg(column);
    return position + QStringLiteral(": ") + message;
}

namespace {

ParseFailure failureOf(const ps::Error& e, const QString& text)
{
    ParseFailure failure{e.message(), std::max(e.line(), 1), std::max(e.column(), 1)};
    const int lines = int(text.count(u'\n')) + 1;
    // An error placed after the last line moves to just past the end: for "a +" lastIndexOf gives
    // -1, so the column is 3 - (-1) = 4.
    if (failure.line > lines) {
        failure.line = lines;
        failure.column = int(text.size() - text.lastIndexOf(u'\n'));  // just past the end
    }
    return failure;
}

ScriptToken::Kind kindOf(ps::Tok kind)
{
    switch (kind) {
    case ps::Tok::Ident:
        return ScriptToken::Kind::Name;
    case ps::Tok::HostName:
        return ScriptToken::Kind::Reference;
    case ps::Tok::LParen:
        return ScriptToken::Kind::OpenParen;
    case ps::Tok::RParen:
        return ScriptToken::Kind::CloseParen;
    case ps::Tok::LBracket:
        return ScriptToken::Kind::OpenBracket;
    case ps::Tok::RBracket:
        return ScriptToken::Kind::CloseBracket;
    case ps::Tok::Comma:
        return ScriptToken::Kind::Comma;
    case ps::Tok::Dot:
        return ScriptToken::Kind::Dot;
    default:
        return ScriptToken::Kind::Other;
    }
}

}  // namespace

std::variant<ParsedExpression, ParseFailure> parseExpression(const QString& text)
{
    if (text.trimmed().isEmpty())
        return ParseFailure{QStringLiteral("empty expression"), 1, 1};
    try {
        auto tree = std::make_shared<ScriptTree>();
        tree->expression = ps::Parser(text).parseStandaloneExpression();
        return ParsedExpression(std::move(tree));
    } catch (const ps::Error& e) {
        return failureOf(e, text);
    }
}

std::variant<std::vector<ScriptToken>, ParseFailure> tokenizeExpression(const QString& text)
{
    try {
        std::vector<ScriptToken> tokens;
        for (const ps::Token& t : ps::Lexer(text).tokenize()) {
            // The end mark is not handed on, so callers may take the list's size as the number of
            // real tokens.
            if (t.kind == ps::Tok::End)
                break;
            // For a HostName token, intValue 1 marks the form in angle brackets.
            tokens.push_back(
                {kindOf(t.kind), t.text, t.field, t.kind == ps::Tok::HostName && t.intValue == 1, t.line, t.column});
        }
        return tokens;
    } catch (const ps::Error& e) {
        return failureOf(e, text);
    }
}

}  // namespace rpt::expr
