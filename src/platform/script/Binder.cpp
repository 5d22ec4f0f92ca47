#include "platform/script/Binder.h"

#include "platform/script/Nodes.h"
#include "platform/script/Parser.h"

#include <functional>

namespace ps {

namespace {

struct Symbol {
    enum Kind { Var, Const, Proc } kind = Var;
    int slot = -1;
    bool global = false;
    VarType type = VarType::Variant;
    Value constValue;
    ProcDecl* proc = nullptr;
};
using Scope = QHash<QString, Symbol>;

bool isIntOp(Tok op)
{
    switch (op) {
    case Tok::Plus:
    case Tok::Minus:
    case Tok::Star:
    case Tok::KwDiv:
    case Tok::KwMod:
    case Tok::KwAnd:
    case Tok::KwOr:
    case Tok::KwXor:
    case Tok::KwShl:
    case Tok::KwShr:
        return true;
    default:
        return false;
    }
}

bool isComparison(Tok op)
{
    return op == Tok::Equal || op == Tok::NotEqual || op == Tok::Less || op == Tok::LessEqual || op == Tok::Greater ||
           op == Tok::GreaterEqual;
}

template <class T> T* as(const ExprPtr& e, ExprKind kind)
{
    return e && e->kind() == kind ? static_cast<T*>(e.get()) : nullptr;
}

ExprPtr literal(Value v, const Node& at)
{
    auto lit = std::make_unique<LiteralExpr>(std::move(v));
    lit->line = at.line;
    lit->column = at.column;
    return lit;
}

class Binder {
public:
    Binder(Program& program, const HostNames& host) : m_program(program), m_host(host) {}
    BindResult run();

private:
    [[noreturn]] void fail(const Node& at, const QString& message) const
    {
        throw ParseError(message, at.line, at.column);
    }
    [[noreturn]] void fail(int line, int column, const QString& message) const
    {
        throw ParseError(message, line, column);
    }

    // declarations
    void declare(Scope& scope, const QString& name, Symbol symbol, int line, int column);
    Value constantOf(ExprPtr& e, VarType type = VarType::Variant);
    Value defaultOf(const TypeSpec& type, int line, int column);
    Value arrayDefault(const TypeSpec& type, int line, int column);
    void declareConst(Scope& scope, ConstDecl& c);
    void declareProc(ProcDecl& proc);
    void bindProc(ProcDecl& proc);
    int newWithSlot();

    // expressions
    const Symbol* lookup(const QString& name) const;
    ExprPtr bind(ExprPtr e);
    ExprPtr bindName(NameExpr& n, bool asTarget);
    ExprPtr bindSymbol(const Symbol& s, const Node& at, const QString& name, bool asTarget);
    ExprPtr bindCall(CallExpr& c);
    ExprPtr bindBinary(std::unique_ptr<BinaryExpr> b);
    ExprPtr bindTarget(ExprPtr e);
    ExprPtr scriptCall(ProcDecl* proc, std::vector<ExprPtr> args, const Node& at);
    ExprPtr nativeCall(std::shared_ptr<const FunctionEntry> entry, std::vector<ExprPtr> args, const Node& at);
    CallArgs callArgs(std::vector<ExprPtr> args, int minArgs, const std::vector<Value>& defaults,
                      const std::function<bool(size_t)>& byRef, const Node& at) const;
    bool isNewList(const MemberExpr& m) const;
    std::vector<WithName::Slot> withSlotsInnermostFirst() const;
    std::shared_ptr<const FunctionEntry> findFunction(const QString& name) const;
    QObject* findObject(const QString& name) const;
    bool isClassName(const QString& name) const;
    ExprPtr withWrapped(ExprPtr bound, const QString& name, const Node& at);

    // statements
    void bindStmt(StmtPtr& s);
    void bindList(std::vector<StmtPtr>& list);

    Program& m_program;
    const HostNames& m_host;
    BindResult m_result;
    Scope m_globals;
    Scope* m_locals = nullptr;
    ProcDecl* m_proc = nullptr;
    std::vector<std::vector<WithName::Slot>> m_withs;
    int m_loopDepth = 0;
    qint64 m_arrayElements = 0;  // in the defaults of all static arrays so far
};

// ---- declarations -----------------------------------------------------------------

void Binder::declare(Scope& scope, const QString& name, Symbol symbol, int line, int column)
{
    QString key = name.toLower();
    if (scope.contains(key))
        fail(line, column, QStringLiteral("Identifier redeclared: '%1'").arg(name));
    scope.insert(key, std::move(symbol));
}

// Constant expressions: literals, constants and operators on them.
static bool isConstant(const Expr* e)
{
    if (auto* lit = dynamic_cast<const LiteralExpr*>(e))
        return lit->value.type() != Type::Object;
    if (auto* u = dynamic_cast<const UnaryExpr*>(e))
        return isConstant(u->operand.get());
    if (auto* b = dynamic_cast<const BinaryExpr*>(e))
        return b->op != Tok::KwIn && b->op != Tok::KwIs && isConstant(b->left.get()) && isConstant(b->right.get());
    if (auto* b = dynamic_cast<const IntBinary*>(e))
        return isConstant(b->left.get()) && isConstant(b->right.get());
    if (auto* b = dynamic_cast<const IntCompare*>(e))
        return isConstant(b->left.get()) && isConstant(b->right.get());
    return false;
}

// The value of a constant expression converted to type; a value that does
// not convert ("const M: array[1..3] of Integer = 3;") is a parse error at
// the expression, as is an operation that fails on constants.
Value Binder::constantOf(ExprPtr& e, VarType type)
{
    int line = e->line, column = e->column;
    e = bind(std::move(e));
    if (!isConstant(e.get()))
        fail(line, column, QStringLiteral("Constant expression expected"));
    Frame none{nullptr, nullptr};
    try {
        return e->eval(none).convertedTo(type);
    } catch (const RuntimeError& err) {
        fail(line, column, err.message());
    }
}

// One dimension of a static array: its low bound and its number of elements.
struct Dimension {
    qint64 low;
    qint64 count;
};

static Value buildArray(const std::vector<Dimension>& dims, size_t d, VarType elementType)
{
    const bool last = d + 1 == dims.size();
    Value array = Value::array(dims[d].low, dims[d].count, last ? elementType : VarType::Array);
    if (!last)
        for (qint64 i = 0; i < dims[d].count; ++i)
            *array.mutableElement(dims[d].low + i) = buildArray(dims, d + 1, elementType);
    return array;
}

Value Binder::arrayDefault(const TypeSpec& type, int line, int column)
{
    std::vector<Dimension> dims;
    qint64 total = 1;
    for (auto& bounds : const_cast<TypeSpec&>(type).bounds) {
        const qint64 low = constantOf(bounds.first, VarType::Int).intRaw();
        const qint64 high = constantOf(bounds.second, VarType::Int).intRaw();
        // The distance of any two bounds fits an unsigned 64-bit number.
        const bool empty = high < low;
        const quint64 span = empty ? quint64(low) - quint64(high) : quint64(high) - quint64(low);
        if (empty ? span != 1 : span >= quint64(kMaxArrayElements))
            fail(line, column, QStringLiteral("Invalid array bounds %1..%2").arg(low).arg(high));
        const qint64 count = empty ? 0 : qint64(span) + 1;
        total *= std::max<qint64>(count, 1);
        if (total > kMaxArrayElements)
            fail(line, column, QStringLiteral("Array too large"));
        dims.push_back({low, count});
    }
    // The defaults of all declarations together are limited as well, so that
    // many declarations cannot exhaust the memory either.
    m_arrayElements += total;
    if (m_arrayElements > kMaxArrayElements)
        fail(line, column, QStringLiteral("Arrays too large in total"));
    return buildArray(dims, 0, type.elementType);
}

Value Binder::defaultOf(const TypeSpec& type, int line, int column)
{
    if (type.type != VarType::Array)
        return Value::defaultOf(type.type);
    if (type.dynamicArray)
        return Value::array(0, 0, type.elementType);
    // Bounds are evaluated once per declaration and kept as literals.
    return arrayDefault(type, line, column);
}

void Binder::declareProc(ProcDecl& proc)
{
    Symbol s;
    s.kind = Symbol::Proc;
    s.proc = &proc;
    declare(m_globals, proc.name, s, proc.line, proc.column);
    m_result.procs.insert(proc.name.toLower(), &proc);
    proc.minArgs = static_cast<int>(proc.params.size());
    bool seenDefault = false;
    for (size_t i = 0; i < proc.params.size(); ++i) {
        ParamDecl& p = proc.params[i];
        if (p.defaultValue) {
            if (!seenDefault)
                proc.minArgs = static_cast<int>(i);
            seenDefault = true;
            proc.argDefaults.push_back(constantOf(p.defaultValue));
        } else {
            if (seenDefault)
                fail(proc.line, proc.column, QStringLiteral("Default value expected for '%1'").arg(p.name));
            proc.argDefaults.emplace_back();
        }
    }
}

void Binder::bindProc(ProcDecl& proc)
{
    Scope locals;
    m_locals = &locals;
    m_proc = &proc;
    auto addSlot = [&](VarType type, Value initial) {
        proc.slotTypes.push_back(type);
        proc.slotDefaults.push_back(std::move(initial));
        return static_cast<int>(proc.slotTypes.size()) - 1;
    };
    for (ParamDecl& p : proc.params) {
        Symbol s;
        s.type = p.type->type;
        s.slot = addSlot(s.type, Value());
        declare(locals, p.name, s, proc.line, proc.column);
    }
    if (proc.isFunction) {
        Symbol s;
        s.type = proc.result->type;
        s.slot = proc.resultSlot = addSlot(s.type, defaultOf(*proc.result, proc.line, proc.column));
        locals.insert(QStringLiteral("result"), s);
        locals.insert(proc.name.toLower(), s);
    }
    for (ConstDecl& c : proc.consts)
        declareConst(locals, c);
    for (VarDecl& v : proc.vars) {
        Symbol s;
        s.type = v.type->type;
        Value initial = defaultOf(*v.type, v.line, v.column);
        if (v.init)
            initial = constantOf(v.init, s.type);
        s.slot = addSlot(s.type, std::move(initial));
        declare(locals, v.name, s, v.line, v.column);
    }
    bindList(proc.body->body);
    proc.frameSize = static_cast<int>(proc.slotTypes.size());
    m_locals = nullptr;
    m_proc = nullptr;
}

void Binder::declareConst(Scope& scope, ConstDecl& c)
{
    Symbol s;
    s.kind = Symbol::Const;
    s.constValue = constantOf(c.value, c.type ? c.type->type : VarType::Variant);
    declare(scope, c.name, s, c.line, c.column);
}

int Binder::newWithSlot()
{
    if (m_proc) {
        m_proc->slotTypes.push_back(VarType::Variant);
        m_proc->slotDefaults.emplace_back();
        return static_cast<int>(m_proc->slotTypes.size()) - 1;
    }
    m_result.globalTypes.push_back(VarType::Variant);
    m_result.globalDefaults.emplace_back();
    return static_cast<int>(m_result.globalTypes.size()) - 1;
}

BindResult Binder::run()
{
    for (const char* name : {"True", "False"}) {
        Symbol s;
        s.kind = Symbol::Const;
        s.constValue = Value(QLatin1String(name) == QLatin1String("True"));
        m_globals.insert(QString::fromLatin1(name).toLower(), s);
    }
    Symbol nullSymbol;
    nullSymbol.kind = Symbol::Const;
    nullSymbol.constValue = Value::null();
    m_globals.insert(QStringLiteral("null"), nullSymbol);

    for (ConstDecl& c : m_program.consts)
        declareConst(m_globals, c);
    for (VarDecl& v : m_program.vars) {
        Symbol s;
        s.global = true;
        s.type = v.type->type;
        s.slot = static_cast<int>(m_result.globalTypes.size());
        m_result.globalTypes.push_back(s.type);
        m_result.globalDefaults.push_back(defaultOf(*v.type, v.line, v.column));
        if (v.init)
            m_result.globalDefaults.back() = constantOf(v.init, s.type);
        declare(m_globals, v.name, s, v.line, v.column);
        m_result.globalSlots.insert(v.name.toLower(), s.slot);
    }
    for (auto& proc : m_program.procs)
        declareProc(*proc);
    for (auto& proc : m_program.procs)
        bindProc(*proc);
    if (m_program.main)
        bindList(m_program.main->body);
    return std::move(m_result);
}

// ---- names and calls -----------------------------------------------------------------

const Symbol* Binder::lookup(const QString& name) const
{
    const QString key = name.toLower();
    if (m_locals) {
        auto it = m_locals->constFind(key);
        if (it != m_locals->constEnd())
            return &it.value();
    }
    auto it = m_globals.constFind(key);
    return it != m_globals.constEnd() ? &it.value() : nullptr;
}

std::shared_ptr<const FunctionEntry> Binder::findFunction(const QString& name) const
{
    if (m_host.functions) {
        auto it = m_host.functions->constFind(name.toLower());
        if (it != m_host.functions->constEnd())
            return it.value();
    }
    return m_host.list ? m_host.list->find(name) : nullptr;
}

QObject* Binder::findObject(const QString& name) const
{
    return m_host.objects ? m_host.objects->value(name.toLower(), nullptr) : nullptr;
}

// Class names of the host ("TfrxMemoView"), used in casts and "is".
bool Binder::isClassName(const QString& name) const
{
    return name.size() > 1 && (name.at(0) == QLatin1Char('T') || name.at(0) == QLatin1Char('t')) && !lookup(name) &&
           !findFunction(name) && !findObject(name);
}

ExprPtr Binder::bindSymbol(const Symbol& s, const Node& at, const QString& name, bool asTarget)
{
    switch (s.kind) {
    case Symbol::Var: {
        ExprPtr e = s.global ? ExprPtr(std::make_unique<GlobalVar>(s.slot, s.type))
                             : ExprPtr(std::make_unique<LocalVar>(s.slot, s.type));
        e->line = at.line;
        e->column = at.column;
        return e;
    }
    case Symbol::Const:
        if (asTarget)
            fail(at, QStringLiteral("Left side cannot be assigned to"));
        return literal(s.constValue, at);
    case Symbol::Proc:
        if (asTarget)
            fail(at, QStringLiteral("Left side cannot be assigned to"));
        return scriptCall(s.proc, {}, at);
    }
    fail(at, QStringLiteral("Undeclared identifier: '%1'").arg(name));
}

std::vector<WithName::Slot> Binder::withSlotsInnermostFirst() const
{
    std::vector<WithName::Slot> innermostFirst;
    for (auto it = m_withs.rbegin(); it != m_withs.rend(); ++it)
        for (auto slot = it->rbegin(); slot != it->rend(); ++slot)
            innermostFirst.push_back(*slot);
    return innermostFirst;
}

ExprPtr Binder::withWrapped(ExprPtr bound, const QString& name, const Node& at)
{
    if (m_withs.empty())
        return bound;
    auto w = std::make_unique<WithName>();
    w->line = at.line;
    w->column = at.column;
    w->name = name;
    w->withSlots = withSlotsInnermostFirst();
    w->fallback = std::move(bound);
    return w;
}

ExprPtr Binder::bindName(NameExpr& n, bool asTarget)
{
    ExprPtr bound;
    if (const Symbol* s = lookup(n.name)) {
        bound = bindSymbol(*s, n, n.name, asTarget);
    } else if (QObject* object = findObject(n.name)) {
        if (asTarget)
            fail(n, QStringLiteral("Left side cannot be assigned to"));
        bound = literal(Value::object(object), n);
    } else if (auto entry = findFunction(n.name)) {
        if (asTarget)
            fail(n, QStringLiteral("Left side cannot be assigned to"));
        bound = nativeCall(std::move(entry), {}, n);
    } else if (n.name.compare(QLatin1String("ExceptionMessage"), Qt::CaseInsensitive) == 0) {
        bound = std::make_unique<ExceptionMessageExpr>();
    } else if (m_withs.empty()) {
        fail(n, QStringLiteral("Undeclared identifier: '%1'").arg(n.name));
    }
    return withWrapped(std::move(bound), n.name, n);
}

// The arguments of a call, completed with the defaults of the parameters
// left out; an argument for a var parameter must be assignable.
CallArgs Binder::callArgs(std::vector<ExprPtr> args, int minArgs, const std::vector<Value>& defaults,
                          const std::function<bool(size_t)>& byRef, const Node& at) const
{
    if (args.size() > defaults.size())
        fail(at, QStringLiteral("Too many actual parameters"));
    if (static_cast<int>(args.size()) < minArgs)
        fail(at, QStringLiteral("Not enough actual parameters"));
    CallArgs call;
    for (size_t i = 0; i < defaults.size(); ++i) {
        const bool ref = byRef(i);
        if (i >= args.size())
            args.push_back(literal(defaults[i], at));
        else if (ref && !args[i]->assignable())
            fail(*args[i], QStringLiteral("Variable required"));
        call.byRef.push_back(ref);
    }
    call.args = std::move(args);
    return call;
}

ExprPtr Binder::scriptCall(ProcDecl* proc, std::vector<ExprPtr> args, const Node& at)
{
    auto call = std::make_unique<ScriptCall>();
    call->line = at.line;
    call->column = at.column;
    call->proc = proc;
    if (proc->isFunction)
        call->staticType = proc->result->type;
    call->call = callArgs(
        std::move(args), proc->minArgs, proc->argDefaults, [proc](size_t i) { return proc->params[i].byRef; }, at);
    return call;
}

ExprPtr Binder::nativeCall(std::shared_ptr<const FunctionEntry> entry, std::vector<ExprPtr> args, const Node& at)
{
    auto call = std::make_unique<NativeCall>();
    call->line = at.line;
    call->column = at.column;
    call->call = callArgs(
        std::move(args), entry->minArgs, entry->defaults, [&entry](size_t i) { return entry->byRef[i]; }, at);
    call->entry = std::move(entry);
    return call;
}

// TStringList.Create (or TStrings.Create) makes a string list of the script's
// own, unless the name is one of the script's or the host's.
bool Binder::isNewList(const MemberExpr& m) const
{
    auto* cls = as<NameExpr>(m.base, ExprKind::Name);
    return cls && m.name.compare(QLatin1String("Create"), Qt::CaseInsensitive) == 0 &&
           (cls->name.compare(QLatin1String("TStringList"), Qt::CaseInsensitive) == 0 ||
            cls->name.compare(QLatin1String("TStrings"), Qt::CaseInsensitive) == 0) &&
           !lookup(cls->name) && !findObject(cls->name);
}

ExprPtr Binder::bindCall(CallExpr& c)
{
    std::vector<ExprPtr> args;
    for (ExprPtr& a : c.args) {
        // Arguments for var parameters are bound as assignment targets.
        args.push_back(a->kind() == ExprKind::Name ? bindTarget(std::move(a)) : bind(std::move(a)));
    }
    if (auto* m = as<MemberExpr>(c.callee, ExprKind::Member)) {
        if (isNewList(*m))
            return std::make_unique<NewListExpr>();
        auto call = std::make_unique<MethodCall>();
        call->line = c.line;
        call->column = c.column;
        call->base = bind(std::move(m->base));
        call->name = m->name;
        call->call.args = std::move(args);
        call->call.byRef.assign(call->call.args.size(), false);
        return call;
    }
    auto* n = as<NameExpr>(c.callee, ExprKind::Name);
    if (!n)
        fail(c, QStringLiteral("Not a procedure or function"));
    const Symbol* s = lookup(n->name);
    if (s && s->kind == Symbol::Var && m_proc && m_proc->isFunction &&
        n->name.compare(m_proc->name, Qt::CaseInsensitive) == 0)
        return scriptCall(m_proc, std::move(args), c);  // recursion through the function's name
    if (s && s->kind == Symbol::Proc)
        return scriptCall(s->proc, std::move(args), c);
    if (s)
        fail(c, QStringLiteral("'%1' is not a procedure or function").arg(n->name));
    VarType castType;
    if (args.size() == 1 && (builtinTypeName(n->name, castType) || isClassName(n->name))) {
        auto cast = std::make_unique<CastExpr>();
        cast->line = c.line;
        cast->column = c.column;
        cast->type = builtinTypeName(n->name, castType) ? castType : VarType::Variant;
        cast->staticType = cast->type;
        cast->operand = std::move(args[0]);
        return cast;
    }
    if (auto entry = findFunction(n->name))
        return nativeCall(std::move(entry), std::move(args), c);
    if (!m_withs.empty()) {
        auto w = std::make_unique<WithName>();
        w->line = c.line;
        w->column = c.column;
        w->name = n->name;
        w->isCall = true;
        w->withSlots = withSlotsInnermostFirst();
        w->call.args = std::move(args);
        w->call.byRef.assign(w->call.args.size(), false);
        return w;
    }
    fail(c, QStringLiteral("Undeclared identifier: '%1'").arg(n->name));
}

ExprPtr Binder::bindBinary(std::unique_ptr<BinaryExpr> b)
{
    b->left = bind(std::move(b->left));
    if (b->op == Tok::KwIs) {
        auto* typeName = as<NameExpr>(b->right, ExprKind::Name);
        if (!typeName)
            fail(*b, QStringLiteral("Class name expected after 'is'"));
        auto is = std::make_unique<IsExpr>();
        is->line = b->line;
        is->column = b->column;
        is->operand = std::move(b->left);
        is->className = typeName->name.toLatin1();
        is->staticType = VarType::Bool;
        return is;
    }
    b->right = bind(std::move(b->right));
    const bool ints = b->left->staticType == VarType::Int && b->right->staticType == VarType::Int;
    if (ints && isIntOp(b->op))
        return std::make_unique<IntBinary>(b->op, std::move(b->left), std::move(b->right));
    if (ints && isComparison(b->op))
        return std::make_unique<IntCompare>(b->op, std::move(b->left), std::move(b->right));
    if (isComparison(b->op) || b->op == Tok::KwIn)
        b->staticType = VarType::Bool;
    return b;
}

ExprPtr Binder::bind(ExprPtr e)
{
    switch (e->kind()) {
    case ExprKind::Name:
        return bindName(static_cast<NameExpr&>(*e), false);
    case ExprKind::Call:
        return bindCall(static_cast<CallExpr&>(*e));
    case ExprKind::Member: {
        auto* m = static_cast<MemberExpr*>(e.get());
        if (isNewList(*m))
            return std::make_unique<NewListExpr>();
        m->base = bind(std::move(m->base));
        return e;
    }
    case ExprKind::Index: {
        auto* ix = static_cast<IndexExpr*>(e.get());
        ix->base = ix->base->kind() == ExprKind::Name ? bindTarget(std::move(ix->base)) : bind(std::move(ix->base));
        for (ExprPtr& i : ix->indexes)
            i = bind(std::move(i));
        return e;
    }
    case ExprKind::Unary: {
        auto* u = static_cast<UnaryExpr*>(e.get());
        u->operand = bind(std::move(u->operand));
        if (u->operand->kind() == ExprKind::Literal && u->op != Tok::KwNot) {
            Frame none{nullptr, nullptr};
            try {
                return literal(unaryOp(u->op, u->operand->eval(none)), *u);
            } catch (const RuntimeError& err) {
                fail(*u, err.message());
            }
        }
        u->staticType = u->operand->staticType;
        return e;
    }
    case ExprKind::Binary:
        return bindBinary(std::unique_ptr<BinaryExpr>(static_cast<BinaryExpr*>(e.release())));
    case ExprKind::Set: {
        auto* set = static_cast<SetExpr*>(e.get());
        for (SetExpr::Item& item : set->items) {
            item.low = bind(std::move(item.low));
            if (item.high)
                item.high = bind(std::move(item.high));
        }
        return e;
    }
    case ExprKind::Literal:
    case ExprKind::Bound:
        return e;
    }
    return e;
}

// An expression on the left of ":=" or passed to a var parameter.
ExprPtr Binder::bindTarget(ExprPtr e)
{
    if (e->kind() == ExprKind::Name) {
        auto* n = static_cast<NameExpr*>(e.get());
        const Symbol* s = lookup(n->name);
        if (s && s->kind == Symbol::Var)
            return withWrapped(bindSymbol(*s, *n, n->name, true), n->name, *n);
        // Anything else is not assignable (the caller checks); as a call
        // argument it is passed by value.
        return bindName(*n, false);
    }
    return bind(std::move(e));
}

// ---- statements --------------------------------------------------------------------

void Binder::bindList(std::vector<StmtPtr>& list)
{
    for (StmtPtr& s : list)
        bindStmt(s);
}

void Binder::bindStmt(StmtPtr& stmt)
{
    if (!stmt)
        return;
    Stmt* s = stmt.get();
    if (auto* a = dynamic_cast<AssignStmt*>(s)) {
        a->target = bindTarget(std::move(a->target));
        if (!a->target->assignable())
            fail(*a, QStringLiteral("Left side cannot be assigned to"));
        a->value = bind(std::move(a->value));
        // s := s + x on a string variable appends in place.
        auto* plus = dynamic_cast<BinaryExpr*>(a->value.get());
        if (plus && plus->op == Tok::Plus && a->target->staticType == VarType::String) {
            auto* lv = dynamic_cast<LocalVar*>(a->target.get());
            auto* gv = dynamic_cast<GlobalVar*>(a->target.get());
            auto* llv = dynamic_cast<LocalVar*>(plus->left.get());
            auto* lgv = dynamic_cast<GlobalVar*>(plus->left.get());
            if ((lv && llv && lv->slot == llv->slot) || (gv && lgv && gv->slot == lgv->slot)) {
                auto append = std::make_unique<AppendStmt>();
                append->line = a->line;
                append->column = a->column;
                append->target = std::move(a->target);
                append->value = std::move(plus->right);
                stmt = std::move(append);
            }
        }
    } else if (auto* c = dynamic_cast<CallStmt*>(s)) {
        c->call = bind(std::move(c->call));
    } else if (auto* block = dynamic_cast<CompoundStmt*>(s)) {
        bindList(block->body);
    } else if (auto* i = dynamic_cast<IfStmt*>(s)) {
        i->condition = bind(std::move(i->condition));
        bindStmt(i->thenBranch);
        bindStmt(i->elseBranch);
    } else if (auto* cs = dynamic_cast<CaseStmt*>(s)) {
        cs->selector = bind(std::move(cs->selector));
        for (CaseStmt::Branch& b : cs->branches) {
            for (SetExpr::Item& item : b.labels->items) {
                item.low = bind(std::move(item.low));
                if (item.high)
                    item.high = bind(std::move(item.high));
            }
            bindStmt(b.body);
        }
        if (cs->elseBranch)
            bindList(cs->elseBranch->body);
    } else if (auto* f = dynamic_cast<ForStmt*>(s)) {
        auto* n = static_cast<NameExpr*>(f->variable.get());
        const Symbol* sym = lookup(n->name);
        if (!sym || sym->kind != Symbol::Var)
            fail(*f->variable, QStringLiteral("For loop control variable must be a variable: '%1'").arg(n->name));
        if (sym->type != VarType::Int && sym->type != VarType::Variant)
            fail(*f->variable, QStringLiteral("For loop control variable must have an ordinal type"));
        f->variable = bindSymbol(*sym, *n, n->name, true);
        f->from = bind(std::move(f->from));
        f->to = bind(std::move(f->to));
        ++m_loopDepth;
        bindStmt(f->body);
        --m_loopDepth;
    } else if (auto* w = dynamic_cast<WhileStmt*>(s)) {
        w->condition = bind(std::move(w->condition));
        ++m_loopDepth;
        bindStmt(w->body);
        --m_loopDepth;
    } else if (auto* r = dynamic_cast<RepeatStmt*>(s)) {
        ++m_loopDepth;
        bindList(r->body);
        --m_loopDepth;
        r->condition = bind(std::move(r->condition));
    } else if (auto* j = dynamic_cast<JumpStmt*>(s)) {
        if (j->flow != Flow::Exit && m_loopDepth == 0)
            fail(*j, j->flow == Flow::Break ? QStringLiteral("BREAK outside a loop")
                                            : QStringLiteral("CONTINUE outside a loop"));
        if (j->value) {
            if (!m_proc || !m_proc->isFunction)
                fail(*j, QStringLiteral("Exit with a value is only allowed in a function"));
            auto set = std::make_unique<AssignStmt>();
            set->line = j->line;
            set->column = j->column;
            set->target = std::make_unique<LocalVar>(m_proc->resultSlot, m_proc->result->type);
            set->value = bind(std::move(j->value));
            j->setResult = std::move(set);
        }
    } else if (auto* t = dynamic_cast<TryStmt*>(s)) {
        bindList(t->body);
        bindList(t->handler);
    } else if (auto* ws = dynamic_cast<WithStmt*>(s)) {
        // "with A, B do" is "with A do with B do": B is seen inside A.
        m_withs.emplace_back();
        for (ExprPtr& o : ws->objects) {
            o = bind(std::move(o));
            ws->withSlots.push_back(newWithSlot());
            m_withs.back().push_back({ws->withSlots.back(), m_proc == nullptr});
        }
        ws->globalSlots = m_proc == nullptr;
        bindStmt(ws->body);
        m_withs.pop_back();
    } else if (auto* rs = dynamic_cast<RaiseStmt*>(s)) {
        if (!rs->message)
            return;
        // raise Exception.Create('text'): the text is the message.
        auto* call = as<CallExpr>(rs->message, ExprKind::Call);
        auto* member = call ? as<MemberExpr>(call->callee, ExprKind::Member) : nullptr;
        auto* cls = member ? as<NameExpr>(member->base, ExprKind::Name) : nullptr;
        if (cls && !lookup(cls->name) && !findObject(cls->name) &&
            member->name.compare(QLatin1String("Create"), Qt::CaseInsensitive) == 0) {
            rs->message = call->args.empty() ? literal(Value(cls->name), *cls) : bind(std::move(call->args[0]));
            return;
        }
        rs->message = bind(std::move(rs->message));
    }
}

}  // namespace

BindResult bindProgram(Program& program, const HostNames& host)
{
    return Binder(program, host).run();
}

}  // namespace ps
