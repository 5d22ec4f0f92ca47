/*
 * Builds the syntax tree of a script by recursive descent. The constructor splits the whole source
 * into tokens; the parse methods then move one shared position forward, roughly one method per
 * grammar rule, and return the nodes they build. Operator precedence lies in the call chain from
 * parseExpression through parseSimpleExpression, parseTerm and parseFactor down to
 * parseDesignator. Names are only recorded, not resolved. The first error throws with the current
 * token's position, so there is no recovery, and DepthGuard bounds the depth of the tree on the
 * way.
 */
#include "platform/script/Parser.h"

#include "platform/script/Errors.h"

#include <algorithm>

namespace ps {

namespace {

// Deep enough for any real script, shallow enough for the C++ stack.
constexpr int kMaxDepth = 500;

struct TypeName {
    const char* name;
    VarType type;
};

// Names must be in lower case here, since builtinTypeName lowers only the name it is asked for.
// Integer types of any width become one Int, and all floating types one Double.
const TypeName kTypeNames[] = {
    {"integer", VarType::Int},        {"int64", VarType::Int},         {"longint", VarType::Int},
    {"cardinal", VarType::Int},       {"word", VarType::Int},          {"byte", VarType::Int},
    {"smallint", VarType::Int},       {"shortint", VarType::Int},      {"longword", VarType::Int},
    {"double", VarType::Double},      {"extended", VarType::Double},   {"currency", VarType::Double},
    {"single", VarType::Double},      {"real", VarType::Double},       {"float", VarType::Double},
    {"string", VarType::String},      {"ansistring", VarType::String}, {"widestring", VarType::String},
    {"shortstring", VarType::String}, {"char", VarType::Char},         {"widechar", VarType::Char},
    {"ansichar", VarType::Char},      {"boolean", VarType::Bool},      {"variant", VarType::Variant},
    {"olevariant", VarType::Variant}, {"tdatetime", VarType::Date},    {"tdate", VarType::Date},
    {"ttime", VarType::Date},
};

}  // namespace

// Leaves type untouched when it returns false; parseType then sets its own fallback.
bool builtinTypeName(const QString& name, VarType& type)
{
    const QString lower = name.toLower();
    for (const TypeName& t : kTypeNames)
        if (lower == QLatin1String(t.name)) {
            type = t.type;
            return true;
        }
    return false;
}

// The source is kept beside the tokens because parseDesignator cuts the text of call arguments out
// of it by token offsets. Errors of the Lexer leave from this constructor.
Parser::Parser(const QString& source) : m_source(source), m_tokens(Lexer(source).tokenize()) {}

// Entering a construct counts as one level; loops that lengthen a chain call step() again, and
// m_steps holds how many levels this guard has added.
Parser::DepthGuard::DepthGuard(Parser& p) : m_parser(p)
{
    step();
}

// Every nested construct and every operand of an operator chain ("a + b + c",
// "a.b.c") deepens the tree by one; the tree's depth is what later passes recurse on.
void Parser::DepthGuard::step()
{
    ++m_steps;
    // Level 500 still passes, 501 fails. A pair of round brackets costs five levels (expression,
    // simple expression, term, factor, designator), so somewhat under a hundred nested pairs fit.
    if (++m_parser.m_depth > kMaxDepth)
        m_parser.fail(QStringLiteral("Nesting too deep"));
}

const Token& Parser::peekToken(int ahead) const
{
    // Looking past the end yields the last token, which is End, so callers can look ahead without
    // a range check.
    size_t p = std::min(m_pos + static_cast<size_t>(ahead), m_tokens.size() - 1);
    return m_tokens[p];
}

// Moves on only if the current token has this kind; otherwise nothing changes, which lets callers
// use it to test for optional parts.
bool Parser::accept(Tok kind)
{
    if (!at(kind))
        return false;
    // The End token is never passed, so cur() stays valid. A loop that consumes tokens must
    // therefore test for End itself.
    if (m_pos + 1 < m_tokens.size())
        ++m_pos;
    return true;
}

void Parser::fail(const QString& message) const
{
    throw ParseError(message, cur().line, cur().column);
}

void Parser::failExpected(const QString& what) const
{
    fail(QStringLiteral("%1 expected").arg(what));
}

const Token& Parser::expect(Tok kind)
{
    if (!at(kind))
        failExpected(tokenName(kind));
    // The reference points into m_tokens and not at the position, so it still names the consumed
    // token after accept() has moved on.
    const Token& t = cur();
    accept(kind);
    return t;
}

void Parser::expectClosing(Tok kind, Tok opener, int openLine)
{
    if (at(kind)) {
        accept(kind);
        return;
    }
    if (cur().line == openLine)
        failExpected(tokenName(kind));
    fail(QStringLiteral("%1 expected (to close %2 at line %3)").arg(tokenName(kind), tokenName(opener)).arg(openLine));
}

QString Parser::expectIdent()
{
    if (!at(Tok::Ident))
        failExpected(QStringLiteral("Identifier"));
    QString name = cur().text;
    accept(Tok::Ident);
    return name;
}

// Takes its position from the current token, so it must be called before the construct's first
// token is consumed.
template <class T> std::unique_ptr<T> Parser::node() const
{
    auto n = std::make_unique<T>();
    n->line = cur().line;
    n->column = cur().column;
    return n;
}

// ---- declarations -------------------------------------------------------------

// program -> [PROGRAM ident ';'] [USES names ';'] {VAR vars | CONST consts | proc} [compound ['.']]
Program Parser::parseProgram()
{
    Program program;
    if (accept(Tok::KwProgram)) {
        expectIdent();
        expect(Tok::Semicolon);
    }
    if (accept(Tok::KwUses)) {
        // The unit names are skipped and not kept. The test for End is needed because accept()
        // does not move there and the loop would never finish.
        while (!at(Tok::Semicolon) && !at(Tok::End))
            accept(cur().kind);
        expect(Tok::Semicolon);
    }
    // Sections may come in any order and any number; each pass handles one keyword or procedure.
    for (;;) {
        if (accept(Tok::KwVar))
            parseVarSection(program.vars);
        else if (accept(Tok::KwConst))
            parseConstSection(program.consts);
        else if (at(Tok::KwProcedure) || at(Tok::KwFunction))
            program.procs.push_back(parseProc());
        else
            break;
    }
    // The main block is optional: a script of declarations alone is valid and leaves program.main
    // null.
    if (at(Tok::KwBegin)) {
        program.main = parseCompound();
        accept(Tok::Dot);
    }
    // Without a main block, the token that ended the declarations stands where 'begin' could have
    // been; with one, it is surplus text.
    if (!at(Tok::End))
        fail(program.main ? QStringLiteral("Unexpected text after the end of the program")
                          : QStringLiteral("'begin' expected"));
    return program;
}

// standalone -> expr END
ExprPtr Parser::parseStandaloneExpression()
{
    ExprPtr e = parseExpression();
    // The expression must use up the whole text: "1 2" fails at the 2.
    if (!at(Tok::End))
        fail(QStringLiteral("Unexpected text after the expression"));
    return e;
}

// vars -> {identlist ':' type ['=' expr] ';'}
void Parser::parseVarSection(std::vector<VarDecl>& out)
{
    do {
        // The type follows the names, so each name is kept with its own position until the type is
        // known.
        std::vector<std::pair<QString, std::pair<int, int>>> names;
        do {
            int line = cur().line, col = cur().column;
            names.push_back({expectIdent(), {line, col}});
        } while (accept(Tok::Comma));
        expect(Tok::Colon);
        std::shared_ptr<TypeSpec> type = parseType();
        ExprPtr init;
        if (accept(Tok::Equal)) {
            // An initial value belongs to exactly one name; this also means the move in the loop
            // below happens only once.
            if (names.size() != 1)
                fail(QStringLiteral("Only one variable can be initialized"));
            init = parseExpression();
        }
        expect(Tok::Semicolon);
        // "a, b: Integer" gives two declarations that share one TypeSpec.
        for (auto& [name, pos] : names) {
            VarDecl d;
            d.name = name;
            d.type = type;
            d.line = pos.first;
            d.column = pos.second;
            if (init)
                d.init = std::move(init);
            out.push_back(std::move(d));
        }
    } while (at(Tok::Ident));
}

// consts -> {ident [':' type] '=' (expr | arrayconst) ';'}
// (arrayconst only for a type with array bounds)
void Parser::parseConstSection(std::vector<ConstDecl>& out)
{
    do {
        ConstDecl d;
        d.line = cur().line;
        d.column = cur().column;
        d.name = expectIdent();
        if (accept(Tok::Colon))
            d.type = parseType();
        expect(Tok::Equal);
        // Only a type with bounds makes "(" the start of an array constant. Otherwise it opens an
        // ordinary expression such as (1 + 2) * 3.
        if (d.type && !d.type->bounds.empty() && at(Tok::LParen))
            d.values = parseArrayConstant(d.type->bounds.size());
        else
            d.value = parseExpression();
        expect(Tok::Semicolon);
        out.push_back(std::move(d));
    } while (at(Tok::Ident));
}

// arrayconst -> '(' item {',' item} ')'
// item -> expr in the last dimension, arrayconst in the others
std::unique_ptr<ArrayConstant> Parser::parseArrayConstant(size_t dimensions)
{
    DepthGuard guard(*this);
    auto group = node<ArrayConstant>();
    const int openLine = cur().line;
    expect(Tok::LParen);
    do {
        // Each bracket level uses up one dimension: with two, ((1, 2), (3, 4)) gives two groups of
        // two values. dimensions must be at least 1. The number of items is not compared with the
        // bounds here.
        if (dimensions > 1)
            group->groups.push_back(parseArrayConstant(dimensions - 1));
        else
            group->values.push_back(parseExpression());
    } while (accept(Tok::Comma));
    expectClosing(Tok::RParen, Tok::LParen, openLine);
    return group;
}

// type -> ARRAY ['[' low '..' high {',' low '..' high} ']'] OF type | ident
std::shared_ptr<TypeSpec> Parser::parseType()
{
    DepthGuard guard(*this);
    auto spec = std::make_shared<TypeSpec>();
    if (accept(Tok::KwArray)) {
        spec->type = VarType::Array;
        spec->name = QStringLiteral("array");
        if (accept(Tok::LBracket)) {
            do {
                // Bounds are stored as expressions; whether low lies below high is not looked at
                // here.
                ExprPtr low = parseSimpleExpression();
                expect(Tok::DotDot);
                ExprPtr high = parseSimpleExpression();
                spec->bounds.emplace_back(std::move(low), std::move(high));
            } while (accept(Tok::Comma));
            expect(Tok::RBracket);
        } else {
            spec->dynamicArray = true;
        }
        expect(Tok::KwOf);
        // Returns before an element type is read, so elementType keeps its default. With bounds,
        // "of const" is no type and fails in parseType.
        if (spec->dynamicArray && accept(Tok::KwConst))  // "array of const": values of any type
            return spec;
        std::shared_ptr<TypeSpec> element = parseType();
        // The element type is stored as a bare VarType, with no room for the inner array's bounds.
        // Further dimensions therefore go into one bounds list.
        if (element->type == VarType::Array)
            fail(QStringLiteral("Use 'array[a..b, c..d] of' for arrays of arrays"));
        spec->elementType = element->type;
        return spec;
    }
    spec->name = expectIdent();
    // The name is kept as written even when the type falls back to Variant, so an unknown type
    // name is no error here.
    if (!builtinTypeName(spec->name, spec->type))
        spec->type = VarType::Variant;  // classes of the host: any value
    return spec;
}

// heading -> (PROCEDURE | FUNCTION) ident ['(' params ')'] [':' type] ';'
std::unique_ptr<ProcDecl> Parser::parseProcHeading()
{
    // The caller has checked for 'procedure' or 'function'. The closing semicolon is left to the
    // caller as well: parseProc demands it, parsePrototype makes it optional.
    auto proc = std::make_unique<ProcDecl>();
    proc->line = cur().line;
    proc->column = cur().column;
    proc->isFunction = at(Tok::KwFunction);
    accept(cur().kind);
    proc->name = expectIdent();
    if (accept(Tok::LParen)) {
        if (!at(Tok::RParen))
            parseParams(*proc);
        expect(Tok::RParen);
    }
    if (proc->isFunction) {
        expect(Tok::Colon);
        proc->result = parseType();
    } else if (accept(Tok::Colon)) {
        fail(QStringLiteral("A procedure has no result type"));
    }
    return proc;
}

// params -> group {(';' | ',') group}; group -> [VAR|CONST|OUT] identlist [':' type] ['=' expr]
void Parser::parseParams(ProcDecl& proc)
{
    for (;;) {
        // "out" is no reserved word: only a name followed by a name marks it here.
        bool byRef = accept(Tok::KwVar);
        // In "out X: Integer" a name follows, so "out" is a marker; in "Out: Integer" a colon
        // follows, so it is the parameter's own name.
        if (!byRef && at(Tok::Ident) && cur().text.compare(QLatin1String("out"), Qt::CaseInsensitive) == 0 &&
            peekToken().kind == Tok::Ident) {
            accept(Tok::Ident);
            byRef = true;
        }
        // Accepted without effect: the ParamDecl records nothing of it.
        accept(Tok::KwConst);
        std::vector<QString> names{expectIdent()};
        while (accept(Tok::Comma))
            names.push_back(expectIdent());
        // A parameter without a type gets a default TypeSpec, so its type is never null, unlike
        // that of an untyped constant.
        std::shared_ptr<TypeSpec> type = accept(Tok::Colon) ? parseType() : std::make_shared<TypeSpec>();
        ExprPtr defaultValue;
        if (accept(Tok::Equal))
            defaultValue = parseExpression();
        for (size_t i = 0; i < names.size(); ++i) {
            ParamDecl p;
            p.name = names[i];
            p.type = type;
            p.byRef = byRef;
            // Only the last name of a group gets the default: in "a, b: Integer = 5" b may be left
            // out, a may not. The expression can also be moved only once.
            if (i + 1 == names.size())
                p.defaultValue = std::move(defaultValue);
            proc.params.push_back(std::move(p));
        }
        // A comma after a type continues the list, as some prototypes write it.
        if (!accept(Tok::Semicolon) && !accept(Tok::Comma))
            break;
    }
}

// proc -> heading {VAR vars | CONST consts} compound ';'
std::unique_ptr<ProcDecl> Parser::parseProc()
{
    std::unique_ptr<ProcDecl> proc = parseProcHeading();
    expect(Tok::Semicolon);
    // Only variables and constants may stand before the body; a nested procedure ends the loop and
    // fails at the check for 'begin'.
    for (;;) {
        if (accept(Tok::KwVar))
            parseVarSection(proc->vars);
        else if (accept(Tok::KwConst))
            parseConstSection(proc->consts);
        else
            break;
    }
    if (!at(Tok::KwBegin))
        failExpected(tokenName(Tok::KwBegin));
    proc->body = parseCompound();
    expect(Tok::Semicolon);
    return proc;
}

std::unique_ptr<ProcDecl> Parser::parsePrototype(const QString& prototype)
{
    // Uses a parser of its own, so the line and column of an error count within the prototype's
    // text.
    Parser p(prototype);
    if (!p.at(Tok::KwProcedure) && !p.at(Tok::KwFunction))
        p.failExpected(QStringLiteral("'procedure' or 'function'"));
    std::unique_ptr<ProcDecl> proc = p.parseProcHeading();
    p.accept(Tok::Semicolon);
    if (!p.at(Tok::End))
        p.fail(QStringLiteral("Unexpected text after the prototype"));
    return proc;
}

// ---- statements ---------------------------------------------------------------------

// compound -> BEGIN statements END
std::unique_ptr<CompoundStmt> Parser::parseCompound()
{
    auto block = node<CompoundStmt>();
    int openLine = cur().line;
    expect(Tok::KwBegin);
    parseStatementList(block->body, {Tok::KwEnd});
    expectClosing(Tok::KwEnd, Tok::KwBegin, openLine);
    return block;
}

// "(" is missing here because parseStatementList treats it apart: it may begin a statement, but
// after a finished one it does not lead to the message about a missing semicolon.
static bool startsStatement(Tok t)
{
    switch (t) {
    case Tok::Ident:
    case Tok::HostName:
    case Tok::KwBegin:
    case Tok::KwIf:
    case Tok::KwCase:
    case Tok::KwFor:
    case Tok::KwWhile:
    case Tok::KwRepeat:
    case Tok::KwTry:
    case Tok::KwWith:
    case Tok::KwBreak:
    case Tok::KwContinue:
    case Tok::KwExit:
    case Tok::KwRaise:
        return true;
    default:
        return false;
    }
}

// Stops in front of a terminator without consuming it, and also at the end of the text, so that
// the caller can report which closing word is missing. Each round either consumes a semicolon or
// returns, so the loop cannot stall.
void Parser::parseStatementList(std::vector<StmtPtr>& out, std::initializer_list<Tok> terminators)
{
    auto atTerminator = [&] {
        for (Tok t : terminators)
            if (at(t))
                return true;
        return at(Tok::End);
    };
    for (;;) {
        if (atTerminator() || (!startsStatement(cur().kind) && !at(Tok::Semicolon) && !at(Tok::LParen)))
            return;
        // An empty statement comes back as null and is dropped, so ";;" adds nothing to the list.
        if (StmtPtr s = parseStatement())
            out.push_back(std::move(s));
        if (accept(Tok::Semicolon))
            continue;
        // A statement follows without a separator: say so. Anything else ends
        // the list, and the caller names the word that should close it.
        if (startsStatement(cur().kind))
            failExpected(tokenName(Tok::Semicolon));
        return;
    }
}

// Returns null for an empty statement and leaves its semicolon to the caller. Code that walks the
// tree must expect this: "while x do ;" has a null body, and branches of if and case can be null
// too.
StmtPtr Parser::parseStatement()
{
    DepthGuard guard(*this);
    switch (cur().kind) {
    case Tok::Semicolon:
        return nullptr;
    case Tok::KwBegin:
        return parseCompound();
    case Tok::KwIf:
        return parseIf();
    case Tok::KwCase:
        return parseCase();
    case Tok::KwFor:
        return parseFor();
    case Tok::KwWhile:
        return parseWhile();
    case Tok::KwRepeat:
        return parseRepeat();
    case Tok::KwTry:
        return parseTry();
    case Tok::KwWith:
        return parseWith();
    case Tok::KwBreak:
    case Tok::KwContinue:
    case Tok::KwExit:
        return parseJump();
    case Tok::KwRaise:
        return parseRaise();
    default:
        return parseSimpleStatement();
    }
}

// simple -> designator [':=' expr]
StmtPtr Parser::parseSimpleStatement()
{
    // Taken up front, since only the token after the designator tells whether this is an
    // assignment or a call.
    int line = cur().line, col = cur().column;
    if (!at(Tok::Ident) && !at(Tok::HostName) && !at(Tok::LParen))
        fail(QStringLiteral("Statement expected but %1 found").arg(tokenName(cur().kind)));
    ExprPtr target = parseDesignator();
    if (accept(Tok::Assign)) {
        auto s = std::make_unique<AssignStmt>();
        s->line = line;
        s->column = col;
        s->target = std::move(target);
        s->value = parseExpression();
        return s;
    }
    // A designator stops before operators, so "x = 5" arrives here and is told that ':=' was
    // expected.
    if (at(Tok::Equal))
        failExpected(tokenName(Tok::Assign));
    // Whatever is not assigned counts as a call, even a bare name such as "Refresh;". Whether it
    // can be called is not decided here.
    auto s = std::make_unique<CallStmt>();
    s->line = line;
    s->column = col;
    s->call = std::move(target);
    return s;
}

// if -> IF expr THEN statement [ELSE statement]
StmtPtr Parser::parseIf()
{
    auto s = node<IfStmt>();
    int openLine = cur().line;
    expect(Tok::KwIf);
    s->condition = parseExpression();
    expectClosing(Tok::KwThen, Tok::KwIf, openLine);
    // "if a then else b" is allowed and leaves thenBranch null.
    if (!at(Tok::KwElse))
        s->thenBranch = parseStatement();
    // An inner if sees the word first, so in "if a then if b then x else y" the else belongs to b.
    // After a semicolon it no longer belongs to any if; inside a case it then starts the case's
    // own else part.
    if (accept(Tok::KwElse))
        s->elseBranch = parseStatement();
    return s;
}

// case -> CASE expr OF {labels ':' statement ';'} [ELSE statements] END
StmtPtr Parser::parseCase()
{
    auto s = node<CaseStmt>();
    int openLine = cur().line;
    expect(Tok::KwCase);
    s->selector = parseExpression();
    expect(Tok::KwOf);
    while (!at(Tok::KwElse) && !at(Tok::KwEnd)) {
        CaseStmt::Branch branch;
        // Labels are read like set items: "1, 3..5:" gives the value 1 and the range 3 to 5.
        branch.labels = parseSetItems(Tok::Colon);
        expect(Tok::Colon);
        branch.body = parseStatement();
        s->branches.push_back(std::move(branch));
        // The semicolon may be missing after the last branch; without one, only else or end can
        // follow.
        if (!accept(Tok::Semicolon))
            break;
    }
    if (accept(Tok::KwElse)) {
        // The else part needs no begin, so a block is made for its statements, placed at the first
        // token after the word.
        s->elseBranch = node<CompoundStmt>();
        parseStatementList(s->elseBranch->body, {Tok::KwEnd});
    }
    expectClosing(Tok::KwEnd, Tok::KwCase, openLine);
    return s;
}

// for -> FOR ident ':=' expr (TO | DOWNTO) expr DO statement
StmtPtr Parser::parseFor()
{
    auto s = node<ForStmt>();
    int openLine = cur().line;
    expect(Tok::KwFor);
    // The loop variable is a plain name: a field or an array element fails at the ':=' check.
    auto var = node<NameExpr>();
    var->name = expectIdent();
    s->variable = std::move(var);
    expect(Tok::Assign);
    s->from = parseExpression();
    if (accept(Tok::KwDownto))
        s->down = true;
    else if (!accept(Tok::KwTo))
        failExpected(QStringLiteral("'to' or 'downto'"));
    s->to = parseExpression();
    expectClosing(Tok::KwDo, Tok::KwFor, openLine);
    s->body = parseStatement();
    return s;
}

// while -> WHILE expr DO statement
StmtPtr Parser::parseWhile()
{
    auto s = node<WhileStmt>();
    int openLine = cur().line;
    expect(Tok::KwWhile);
    s->condition = parseExpression();
    expectClosing(Tok::KwDo, Tok::KwWhile, openLine);
    s->body = parseStatement();
    return s;
}

// repeat -> REPEAT statements UNTIL expr
StmtPtr Parser::parseRepeat()
{
    auto s = node<RepeatStmt>();
    int openLine = cur().line;
    expect(Tok::KwRepeat);
    // The words repeat and until enclose the list themselves, so several statements need no begin
    // and end.
    parseStatementList(s->body, {Tok::KwUntil});
    expectClosing(Tok::KwUntil, Tok::KwRepeat, openLine);
    s->condition = parseExpression();
    return s;
}

// try -> TRY statements (EXCEPT | FINALLY) statements END
StmtPtr Parser::parseTry()
{
    auto s = node<TryStmt>();
    int openLine = cur().line;
    expect(Tok::KwTry);
    parseStatementList(s->body, {Tok::KwExcept, Tok::KwFinally});
    // One of the two words must follow, and only one: a script that needs both handlers has to
    // nest two try statements. expectClosing cannot serve here, as it knows a single closing word.
    if (accept(Tok::KwFinally))
        s->isFinally = true;
    else if (!accept(Tok::KwExcept))
        fail(QStringLiteral("'except' or 'finally' expected (to close 'try' at line %1)").arg(openLine));
    parseStatementList(s->handler, {Tok::KwEnd});
    expectClosing(Tok::KwEnd, Tok::KwTry, openLine);
    return s;
}

// with -> WITH designator {',' designator} DO statement
StmtPtr Parser::parseWith()
{
    auto s = node<WithStmt>();
    int openLine = cur().line;
    expect(Tok::KwWith);
    // The objects stay in the order written, which the meaning of a name inside the body can
    // depend on.
    do
        s->objects.push_back(parseDesignator());
    while (accept(Tok::Comma));
    expectClosing(Tok::KwDo, Tok::KwWith, openLine);
    s->body = parseStatement();
    return s;
}

// jump -> BREAK | CONTINUE | EXIT ['(' [expr] ')']
StmtPtr Parser::parseJump()
{
    auto s = node<JumpStmt>();
    Tok kind = cur().kind;
    accept(kind);
    s->flow = kind == Tok::KwBreak ? Flow::Break : kind == Tok::KwContinue ? Flow::Continue : Flow::Exit;
    // Only exit takes brackets. "exit(5)" sets the value; "exit" and "exit()" both leave it null.
    if (kind == Tok::KwExit && accept(Tok::LParen)) {
        if (!at(Tok::RParen))
            s->value = parseExpression();
        expect(Tok::RParen);
    }
    return s;
}

// raise -> RAISE [expr]
StmtPtr Parser::parseRaise()
{
    auto s = node<RaiseStmt>();
    expect(Tok::KwRaise);
    // A bare raise is recognised by what follows it, since it has no mark of its own; message then
    // stays null.
    if (!at(Tok::Semicolon) && !at(Tok::KwEnd) && !at(Tok::KwElse) && !at(Tok::KwUntil) && !at(Tok::End))
        s->message = parseExpression();
    return s;
}

// ---- expressions ---------------------------------------------------------------------

static bool isRelation(Tok t)
{
    // As in Pascal, 'in' and 'is' rank with the comparisons, below all other binary operators.
    return t == Tok::Equal || t == Tok::NotEqual || t == Tok::Less || t == Tok::LessEqual || t == Tok::Greater ||
           t == Tok::GreaterEqual || t == Tok::KwIn || t == Tok::KwIs;
}

// The position passed in is the operator's, so errors about the operands point there and not at
// the start of the left side.
static ExprPtr makeBinary(Tok op, ExprPtr left, ExprPtr right, int line, int col)
{
    auto b = std::make_unique<BinaryExpr>();
    b->op = op;
    b->line = line;
    b->column = col;
    b->left = std::move(left);
    b->right = std::move(right);
    return b;
}

// expr -> simple [relop simple]
ExprPtr Parser::parseExpression()
{
    DepthGuard guard(*this);
    ExprPtr left = parseSimpleExpression();
    // An if and not a loop: one comparison per expression. As 'and' binds tighter, "a = 1 and b =
    // 2" reads as a = (1 and b) and leaves "= 2" over for the caller to reject; each comparison
    // needs its own brackets.
    if (isRelation(cur().kind)) {
        Tok op = cur().kind;
        int line = cur().line, col = cur().column;
        accept(op);
        left = makeBinary(op, std::move(left), parseSimpleExpression(), line, col);
    }
    return left;
}

// simple -> term {(+ | - | OR | XOR) term}
ExprPtr Parser::parseSimpleExpression()
{
    DepthGuard chain(*this);
    ExprPtr left = parseTerm();
    while (at(Tok::Plus) || at(Tok::Minus) || at(Tok::KwOr) || at(Tok::KwXor)) {
        // The loop does not recurse, but each operator puts the tree so far one level deeper, on
        // the left. A sum of more than 500 operands is therefore refused although it looks flat.
        chain.step();
        Tok op = cur().kind;
        int line = cur().line, col = cur().column;
        accept(op);
        // What has been read so far becomes the left operand, so chains group from the left: 10 -
        // 3 - 2 is (10 - 3) - 2 = 5.
        left = makeBinary(op, std::move(left), parseTerm(), line, col);
    }
    return left;
}

// term -> factor {(* | / | DIV | MOD | AND | SHL | SHR) factor}
ExprPtr Parser::parseTerm()
{
    // Binds tighter than parseSimpleExpression, which calls it for each operand: in 2 + 3 * 4 the
    // product is built first, giving 14. 'and' ranks with "*", so "a or b and c" is a or (b and
    // c).
    DepthGuard chain(*this);
    ExprPtr left = parseFactor();
    while (at(Tok::Star) || at(Tok::Slash) || at(Tok::KwDiv) || at(Tok::KwMod) || at(Tok::KwAnd) || at(Tok::KwShl) ||
           at(Tok::KwShr)) {
        chain.step();
        Tok op = cur().kind;
        int line = cur().line, col = cur().column;
        accept(op);
        left = makeBinary(op, std::move(left), parseFactor(), line, col);
    }
    return left;
}

// factor -> number | string | NIL | '(' expr ')' | (NOT | - | +) factor | '[' set ']' | designator
ExprPtr Parser::parseFactor()
{
    DepthGuard guard(*this);
    // Stays valid while tokens are accepted below, because accept() changes only the position.
    const Token& t = cur();
    switch (t.kind) {
    case Tok::Integer:
    case Tok::Float:
    case Tok::String:
    case Tok::KwNil: {
        Value v = t.kind == Tok::Integer  ? Value(t.intValue)
                  : t.kind == Tok::Float  ? Value(t.floatValue)
                  : t.kind == Tok::String ? Value(t.text)
                                          : Value::object(nullptr);
        auto lit = std::make_unique<LiteralExpr>(std::move(v));
        lit->line = t.line;
        lit->column = t.column;
        accept(t.kind);
        return lit;
    }
    case Tok::KwNot:
    case Tok::Minus:
    case Tok::Plus: {
        auto u = node<UnaryExpr>();
        u->op = t.kind;
        accept(t.kind);
        // The operand is a single factor, so a sign or 'not' binds before any binary operator:
        // "not a = b" is (not a) = b.
        u->operand = parseFactor();
        return u;
    }
    case Tok::LBracket: {
        int openLine = cur().line;
        accept(Tok::LBracket);
        std::unique_ptr<SetExpr> set = parseSetItems(Tok::RBracket);
        expectClosing(Tok::RBracket, Tok::LBracket, openLine);
        return set;
    }
    case Tok::Ident:
    case Tok::HostName:
    case Tok::LParen:
        return parseDesignator();
    case Tok::At:
        fail(QStringLiteral("Pointers are not supported"));
    default:
        failExpected(QStringLiteral("Expression"));
    }
}

// Shared by set literals and case labels, which differ only in the closing token; that token is
// left for the caller. An empty list is accepted.
std::unique_ptr<SetExpr> Parser::parseSetItems(Tok closing)
{
    auto set = node<SetExpr>();
    if (at(closing))
        return set;
    do {
        SetExpr::Item item;
        item.low = parseExpression();
        // high stays null for a single value, which is how an item is told from a range.
        if (accept(Tok::DotDot))
            item.high = parseExpression();
        set->items.push_back(std::move(item));
    } while (accept(Tok::Comma));
    return set;
}

std::vector<ExprPtr> Parser::parseArgs()
{
    std::vector<ExprPtr> args;
    int openLine = cur().line;
    expect(Tok::LParen);
    if (!at(Tok::RParen)) {
        do
            args.push_back(parseExpression());
        while (accept(Tok::Comma));
    }
    expectClosing(Tok::RParen, Tok::LParen, openLine);
    return args;
}

// designator -> (ident | hostname | '(' expr ')') {'.' ident | '[' exprs ']' | '(' args ')'}
ExprPtr Parser::parseDesignator()
{
    DepthGuard guard(*this);
    ExprPtr e;
    if (at(Tok::HostName)) {
        auto ref = node<HostRefExpr>();
        ref->ref.name = cur().text;
        ref->ref.field = cur().field;
        ref->ref.bracketed = cur().intValue != 0;
        accept(Tok::HostName);
        e = std::move(ref);
    } else if (at(Tok::LParen)) {
        int openLine = cur().line;
        accept(Tok::LParen);
        // Brackets leave no node of their own: the inner expression is returned as it is, and
        // suffixes attach to it.
        e = parseExpression();
        expectClosing(Tok::RParen, Tok::LParen, openLine);
    } else {
        auto name = node<NameExpr>();
        name->name = expectIdent();
        e = std::move(name);
    }
    // Each suffix wraps everything read before it: a.b[1](2) becomes a call whose callee is the
    // index into member b of a.
    for (;;) {
        // Also counts the last round, which finds no suffix, so a plain name takes two levels.
        guard.step();
        int line = cur().line, col = cur().column;
        if (accept(Tok::Dot)) {
            auto m = std::make_unique<MemberExpr>();
            m->line = line;
            m->column = col;
            m->base = std::move(e);
            m->name = expectIdent();
            e = std::move(m);
        } else if (at(Tok::LBracket)) {
            int openLine = cur().line;
            accept(Tok::LBracket);
            auto ix = std::make_unique<IndexExpr>();
            ix->line = line;
            ix->column = col;
            ix->base = std::move(e);
            // a[1, 2] is one node with two indexes, while a[1][2] nests two nodes.
            do
                ix->indexes.push_back(parseExpression());
            while (accept(Tok::Comma));
            expectClosing(Tok::RBracket, Tok::LBracket, openLine);
            e = std::move(ix);
        } else if (at(Tok::LParen)) {
            auto call = std::make_unique<CallExpr>();
            call->line = e->line;  // errors of a call point at its name
            call->column = e->column;
            // Must come after the position has been copied, since e is null from here until the
            // call takes its place.
            call->callee = std::move(e);
            const int textStart = cur().end;
            call->args = parseArgs();
            // parseArgs has just consumed the closing bracket, so it is the token before the
            // position. In "Sum(a, b)" the opening bracket ends at offset 4 and the closing one
            // starts at 8, which gives "a, b". The text is kept as written, with blanks and
            // comments.
            const int textEnd = m_tokens[m_pos - 1].offset;
            call->argumentText = m_source.mid(textStart, std::max(0, textEnd - textStart));
            e = std::move(call);
        } else {
            return e;
        }
    }
}

}  // namespace ps
