#pragma once
// The binder's state and steps, shared by its three parts: declarations
// (Binder.cpp), names and expressions (BindNames.cpp) and statements
// (BindStatements.cpp). Internal to the script engine.

#include "platform/script/Binder.h"
#include "platform/script/Nodes.h"

#include <functional>
#include <optional>

namespace ps {

template <class T> T* as(const ExprPtr& e, ExprKind kind)
{
    return e && e->kind() == kind ? static_cast<T*>(e.get()) : nullptr;
}

// A literal at the position of at.
ExprPtr literal(Value v, const Node& at);

class Binder {
public:
    Binder(Program* program, const BindContext& context) : m_program(program), m_context(context) {}
    Binder(const Scope& globals, const BindContext& context) : m_program(nullptr), m_context(context)
    {
        m_globals = globals;
    }
    BindResult run();
    // A standalone expression in the context of the globals.
    ExprPtr bindStandalone(ExprPtr e) { return bind(std::move(e)); }

private:
    [[noreturn]] void fail(const Node& at, const QString& message) const
    {
        throw ParseError(message, at.line, at.column);
    }
    [[noreturn]] void fail(int line, int column, const QString& message) const
    {
        throw ParseError(message, line, column);
    }

    // declarations (Binder.cpp)
    void declare(Scope& scope, const QString& name, Symbol symbol, int line, int column);
    Value constantOf(ExprPtr& e, VarType type = VarType::Variant);
    Value defaultOf(const TypeSpec& type, int line, int column);
    Value arrayDefault(const TypeSpec& type, int line, int column);
    void declareConst(Scope& scope, ConstDecl& c);
    void fillArray(Value& array, ArrayConstant& group, VarType elementType);
    void declareProc(ProcDecl& proc);
    void bindProc(ProcDecl& proc);
    int newWithSlot();

    // names and expressions (BindNames.cpp)
    const Symbol* lookup(const QString& name) const;
    ExprPtr bind(ExprPtr e);
    ExprPtr bindName(NameExpr& n, bool asTarget);
    ExprPtr bindSymbol(const Symbol& s, const Node& at, const QString& name, bool asTarget);
    ExprPtr bindCall(CallExpr& c);
    std::vector<ExprPtr> bindArgs(std::vector<ExprPtr>& args);
    bool isCast(const CallExpr& c, const NameExpr& n) const;
    // The host's answer for a call it claims (HostCall); null when it claims none.
    ExprPtr bindHostCall(CallExpr& c, const NameExpr& n);
    ExprPtr bindMethodCall(MemberExpr& m, std::vector<ExprPtr> args, const Node& at);
    ExprPtr bindBinary(std::unique_ptr<BinaryExpr> b);
    ExprPtr bindIs(BinaryExpr& b);
    ExprPtr bindTarget(ExprPtr e);
    ExprPtr scriptCall(ProcDecl* proc, std::vector<ExprPtr> args, const Node& at);
    ExprPtr nativeCall(std::shared_ptr<const FunctionEntry> entry, std::vector<ExprPtr> args, const Node& at);
    CallArgs callArgs(std::vector<ExprPtr> args, int minArgs, const std::vector<Value>& defaults,
                      const std::function<bool(size_t)>& byRef, const Node& at) const;
    std::vector<WithName::Slot> withSlotsInnermostFirst() const;
    std::shared_ptr<const FunctionEntry> findFunction(const QString& name) const;
    QObject* findObject(const QString& name) const;
    ExprPtr withWrapped(ExprPtr bound, const QString& name, const Node& at);

    // classes and the host's names (BindNames.cpp)
    std::shared_ptr<const ScriptClass> findClass(const QString& name) const;
    // The class a Name.Create names, when Name is no name of the script or the host's objects.
    std::shared_ptr<const ScriptClass> createdClass(const MemberExpr& m);
    ExprPtr bindCreate(std::shared_ptr<const ScriptClass> cls, std::vector<ExprPtr> args, const Node& at);
    // The host's answer for name (asked once per compile); nullopt when it has none.
    std::optional<HostBinding> askHost(const HostName& name, const Node& at);
    ExprPtr hostValue(const HostBinding& binding, const Node& at, bool asTarget);
    ExprPtr bindHostRef(HostRefExpr& r, bool asTarget);

    // statements (BindStatements.cpp)
    void bindStmt(StmtPtr& s);
    void bindList(std::vector<StmtPtr>& list);
    void bindAssign(StmtPtr& stmt);
    void bindIf(IfStmt& s);
    void bindCase(CaseStmt& s);
    void bindFor(ForStmt& s);
    void bindWhile(WhileStmt& s);
    void bindRepeat(RepeatStmt& s);
    void bindJump(JumpStmt& s);
    void bindWith(WithStmt& s);
    void bindRaise(RaiseStmt& s);
    void bindSetItems(SetExpr& set);

    Program* m_program;
    const BindContext& m_context;
    BindResult m_result;
    Scope m_globals;
    Scope* m_locals = nullptr;
    ProcDecl* m_proc = nullptr;
    std::vector<std::vector<WithName::Slot>> m_withs;
    int m_loopDepth = 0;
    qint64 m_arrayElements = 0;                                // in the defaults of all static arrays so far
    QHash<QString, std::optional<HostBinding>> m_hostAnswers;  // by HostName::written(), lower case
};

}  // namespace ps
