#include "platform/report/expr/ScriptAdapter.h"

#include "platform/script/Errors.h"
#include "platform/script/Parser.h"

namespace rpt::expr {

struct ScriptTree {
    ps::Program program;  // holds the expression as the value of one constant
};

namespace {

// The expression becomes the value of a constant on a line of its own, so
// the parser reads exactly one expression and its lines keep their numbers
// (shifted by one) and their columns.
const QString kPrefix = QStringLiteral("const _Expression =\n");
const QString kSuffix = QStringLiteral("\n;");

}  // namespace

std::variant<ParsedExpression, ParseFailure> parseExpression(const QString& text)
{
    if (text.trimmed().isEmpty())
        return ParseFailure{QStringLiteral("empty expression"), 1, 1};
    const int lines = int(text.count(u'\n')) + 1;
    try {
        ps::Parser parser(kPrefix + text + kSuffix);
        auto tree = std::make_shared<ScriptTree>();
        tree->program = parser.parseProgram();
        const ps::Program& program = tree->program;
        if (program.consts.size() != 1 || !program.vars.empty() || !program.procs.empty() || program.main)
            return ParseFailure{QStringLiteral("an expression must stand alone"), 1, 1};
        return ParsedExpression(std::move(tree));
    } catch (const ps::ParseError& e) {
        ParseFailure failure{e.message(), e.line() - 1, e.column()};
        if (failure.line > lines) {
            failure.line = lines;
            failure.column = int(text.size() - text.lastIndexOf(u'\n'));  // just past the end
        }
        failure.line = std::max(failure.line, 1);
        return failure;
    }
}

}  // namespace rpt::expr
