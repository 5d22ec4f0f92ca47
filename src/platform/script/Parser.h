#pragma once
// Recursive-descent parser for PascalScript: builds the syntax tree of
// Ast.h with names unresolved. Throws ps::ParseError at the first error with
// its line and column and what was expected, naming the construct that a
// missing closing word belongs to ("'end' expected (to close 'begin' at
// line 3)").

#include "platform/script/Ast.h"

namespace ps {

// The built-in type names (Integer, Double, String, TDateTime, ...): true and
// the type if name is one of them.
bool builtinTypeName(const QString& name, VarType& type);

class Parser {
public:
    explicit Parser(const QString& source);
    Program parseProgram();
    // Parses the whole text as one expression (a memo slot, a condition).
    ExprPtr parseStandaloneExpression();

    // Parses a prototype text of the function list ("function Copy(S: String;
    // Index, Count: Integer): String"); used to check calls of registered functions.
    static std::unique_ptr<ProcDecl> parsePrototype(const QString& prototype);

private:
    // declarations
    void parseVarSection(std::vector<VarDecl>& out);
    void parseConstSection(std::vector<ConstDecl>& out);
    std::unique_ptr<ArrayConstant> parseArrayConstant(size_t dimensions);
    std::unique_ptr<ProcDecl> parseProcHeading();
    std::unique_ptr<ProcDecl> parseProc();
    void parseParams(ProcDecl& proc);
    std::shared_ptr<TypeSpec> parseType();
    // statements
    std::unique_ptr<CompoundStmt> parseCompound();
    void parseStatementList(std::vector<StmtPtr>& out, std::initializer_list<Tok> terminators);
    StmtPtr parseStatement();
    StmtPtr parseIf();
    StmtPtr parseCase();
    StmtPtr parseFor();
    StmtPtr parseWhile();
    StmtPtr parseRepeat();
    StmtPtr parseTry();
    StmtPtr parseWith();
    StmtPtr parseJump();
    StmtPtr parseRaise();
    StmtPtr parseSimpleStatement();
    // expressions
    ExprPtr parseExpression();
    ExprPtr parseSimpleExpression();
    ExprPtr parseTerm();
    ExprPtr parseFactor();
    ExprPtr parseDesignator();
    std::unique_ptr<SetExpr> parseSetItems(Tok closing);
    std::vector<ExprPtr> parseArgs();

    // tokens
    const Token& cur() const { return m_tokens[m_pos]; }
    const Token& peekToken(int ahead = 1) const;
    bool at(Tok kind) const { return cur().kind == kind; }
    bool accept(Tok kind);
    const Token& expect(Tok kind);
    // Expects the word that closes a construct opened at openLine.
    void expectClosing(Tok kind, Tok opener, int openLine);
    QString expectIdent();
    [[noreturn]] void fail(const QString& message) const;
    [[noreturn]] void failExpected(const QString& what) const;
    template <class T> std::unique_ptr<T> node() const;

    struct DepthGuard {
        explicit DepthGuard(Parser& p);
        ~DepthGuard() { m_parser.m_depth -= m_steps; }
        void step();
        Parser& m_parser;
        int m_steps = 0;
    };

    QString m_source;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    int m_depth = 0;
};

}  // namespace ps
