/*
 * Walks the statements of a script, binds the expressions they hold and recurses into nested
 * bodies. bindStmt takes the owning pointer by reference, because an assignment may be replaced by
 * a different statement; the other kinds are bound in place. Along the way the code maintains
 * m_loopDepth, which decides whether Break and Continue are allowed, and m_withs, which the name
 * binding reads to find the enclosing with-objects. Both must be raised before a body is bound and
 * restored after it.
 */
#include "platform/script/BinderImpl.h"

// Statements: one binding step per kind of statement.

namespace ps {

namespace {

// True if both expressions are the same script variable.
bool sameVariable(const Expr* a, const Expr* b)
{
    // Slots are numbered separately for locals and globals, so local 2 and global 2 differ and the
    // kinds are compared first. Any other node gives false, including a variable wrapped in a
    // WithName.
    auto* la = dynamic_cast<const LocalVar*>(a);
    auto* lb = dynamic_cast<const LocalVar*>(b);
    if (la || lb)
        return la && lb && la->slot == lb->slot;
    auto* ga = dynamic_cast<const GlobalVar*>(a);
    auto* gb = dynamic_cast<const GlobalVar*>(b);
    return ga && gb && ga->slot == gb->slot;
}

}  // namespace

void Binder::bindList(std::vector<StmtPtr>& list)
{
    for (StmtPtr& s : list)
        bindStmt(s);
}

void Binder::bindStmt(StmtPtr& stmt)
{
    // Branches may be missing, such as the else of an "if", so null is accepted and left alone.
    if (!stmt)
        return;
    Stmt& s = *stmt;
    switch (s.kind()) {
    case StmtKind::Assign:
        return bindAssign(stmt);
    case StmtKind::Call: {
        auto& call = static_cast<CallStmt&>(s);
        call.call = bind(std::move(call.call));
        return;
    }
    case StmtKind::Compound:
        return bindList(static_cast<CompoundStmt&>(s).body);
    case StmtKind::If:
        return bindIf(static_cast<IfStmt&>(s));
    case StmtKind::Case:
        return bindCase(static_cast<CaseStmt&>(s));
    case StmtKind::For:
        return bindFor(static_cast<ForStmt&>(s));
    case StmtKind::While:
        return bindWhile(static_cast<WhileStmt&>(s));
    case StmtKind::Repeat:
        return bindRepeat(static_cast<RepeatStmt&>(s));
    case StmtKind::Jump:
        return bindJump(static_cast<JumpStmt&>(s));
    case StmtKind::Try: {
        auto& t = static_cast<TryStmt&>(s);
        bindList(t.body);
        return bindList(t.handler);
    }
    case StmtKind::With:
        return bindWith(static_cast<WithStmt&>(s));
    case StmtKind::Raise:
        return bindRaise(static_cast<RaiseStmt&>(s));
    case StmtKind::Bound:
        return;
    }
}

// s := s + x on a string variable becomes an append in place.
void Binder::bindAssign(StmtPtr& stmt)
{
    auto& a = static_cast<AssignStmt&>(*stmt);
    a.target = bindTarget(std::move(a.target));
    if (!a.target->assignable())
        fail(a, QStringLiteral("Left side cannot be assigned to"));
    a.value = bind(std::move(a.value));
    auto* plus = as<BinaryExpr>(a.value, ExprKind::Binary);
    // The left operand must be the target itself. Inside "with" both sides are wrapped in WithName
    // nodes, so sameVariable says no and the plain assignment stays.
    if (!plus || plus->op != Tok::Plus || a.target->staticType != VarType::String ||
        !sameVariable(a.target.get(), plus->left.get()))
        return;
    auto append = std::make_unique<AppendStmt>();
    append->line = a.line;
    append->column = a.column;
    append->target = std::move(a.target);
    append->value = std::move(plus->right);
    // This destroys the AssignStmt that a and plus refer to, so it has to be the last step.
    stmt = std::move(append);
}

void Binder::bindIf(IfStmt& s)
{
    s.condition = bind(std::move(s.condition));
    bindStmt(s.thenBranch);
    bindStmt(s.elseBranch);
}

void Binder::bindCase(CaseStmt& s)
{
    s.selector = bind(std::move(s.selector));
    for (CaseStmt::Branch& b : s.branches) {
        bindSetItems(*b.labels);
        bindStmt(b.body);
    }
    if (s.elseBranch)
        bindList(s.elseBranch->body);
}

void Binder::bindFor(ForStmt& s)
{
    // The cast is unchecked and relies on the loop variable arriving as a NameExpr.
    auto* n = static_cast<NameExpr*>(s.variable.get());
    const Symbol* sym = lookup(n->name);
    if (!sym || sym->kind != Symbol::Var)
        fail(*s.variable, QStringLiteral("For loop control variable must be a variable: '%1'").arg(n->name));
    if (sym->type != VarType::Int && sym->type != VarType::Variant)
        fail(*s.variable, QStringLiteral("For loop control variable must have an ordinal type"));
    // Bound straight from the symbol and not through bindTarget, so inside "with" the loop counts
    // in the script's variable and not in a member of a with-object.
    s.variable = bindSymbol(*sym, *n, n->name, true);
    s.from = bind(std::move(s.from));
    s.to = bind(std::move(s.to));
    ++m_loopDepth;
    bindStmt(s.body);
    --m_loopDepth;
}

void Binder::bindWhile(WhileStmt& s)
{
    s.condition = bind(std::move(s.condition));
    ++m_loopDepth;
    bindStmt(s.body);
    --m_loopDepth;
}

void Binder::bindRepeat(RepeatStmt& s)
{
    ++m_loopDepth;
    bindList(s.body);
    --m_loopDepth;
    s.condition = bind(std::move(s.condition));
}

// Exit(value) becomes an assignment of the function's result and the exit.
void Binder::bindJump(JumpStmt& s)
{
    // Exit is allowed anywhere; Break and Continue need an enclosing loop.
    if (s.flow != Flow::Exit && m_loopDepth == 0)
        fail(s, s.flow == Flow::Break ? QStringLiteral("BREAK outside a loop")
                                      : QStringLiteral("CONTINUE outside a loop"));
    if (!s.value)
        return;
    if (!m_proc || !m_proc->isFunction)
        fail(s, QStringLiteral("Exit with a value is only allowed in a function"));
    auto set = std::make_unique<AssignStmt>();
    set->line = s.line;
    set->column = s.column;
    // Aims at the result slot directly instead of looking up the function's name, so no
    // with-object member can take its place.
    set->target = std::make_unique<LocalVar>(m_proc->resultSlot, m_proc->result->type);
    set->value = bind(std::move(s.value));
    s.setResult = std::move(set);
}

// "with A, B do" is "with A do with B do": B is seen inside A.
void Binder::bindWith(WithStmt& s)
{
    // The block is opened before its objects are bound, and each object's slot is added only after
    // that object is bound. In "with A, B do", A is looked up in the outer blocks alone, while B
    // also sees A.
    m_withs.emplace_back();
    for (ExprPtr& o : s.objects) {
        o = bind(std::move(o));
        s.withSlots.push_back(newWithSlot());
        // The flag beside the slot tells a global slot from a local one: outside a procedure there
        // is no frame of locals to hold the object.
        m_withs.back().push_back({s.withSlots.back(), m_proc == nullptr});
    }
    s.globalSlots = m_proc == nullptr;
    bindStmt(s.body);
    m_withs.pop_back();
}

// raise Exception.Create('text'): the registered class gives the message.
void Binder::bindRaise(RaiseStmt& s)
{
    if (s.message)
        s.message = bind(std::move(s.message));
}

}  // namespace ps
