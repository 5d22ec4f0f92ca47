/*
 * Resolves the expressions of a script against the script's own symbols, the host's objects and
 * answers, and the registered functions and classes. bind takes ownership of a node, dispatches on
 * its kind, and returns either that node with its children bound or a new node that stands in its
 * place, so callers must store the result. bindTarget does the same for places that may be
 * written. The outcome depends on shared binder state: m_locals and m_globals for names, m_proc
 * for the running procedure, and m_withs for the open "with" blocks, which must be set up before
 * an expression is bound. Mistakes in the script go to fail with the node they concern.
 */
#include "platform/script/BinderImpl.h"
#include "platform/script/Parser.h"

// Names, calls, classes and the host's names; operators on their operands.
//
// A plain name is, in this order: a local of the running procedure, a
// global name of the script (variable, constant, procedure), a host object
// of addObject(), a registered function, ExceptionMessage, and last what the
// host's resolver answers. A one-argument call of a built-in type name or a
// registered class is a cast; Name.Create of a registered class makes an
// object of it. A call of a name that is no procedure of the script and no
// cast is first offered to the host's call resolver, then bound to a
// registered function.

namespace ps {

namespace {

// The operators for which bindBinary builds an IntBinary. An operator not listed here keeps its
// general BinaryExpr even when both operands are integers.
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

bool isCreate(const QString& member)
{
    return member.compare(QLatin1String("Create"), Qt::CaseInsensitive) == 0;
}

// The interpreter's own entry of that name, else the one of the shared list.
template <class Entry, class Shared>
std::shared_ptr<const Entry> ownOrShared(const QHash<QString, std::shared_ptr<const Entry>>* own, const Shared* shared,
                                         const QString& name)
{
    // The interpreter's table is keyed by lower-case names, so an entry stored under mixed case
    // would not be found here. Either source may be null, and the result is null when neither has
    // the name.
    if (own) {
        auto it = own->constFind(name.toLower());
        if (it != own->constEnd())
            return it.value();
    }
    return shared ? shared->find(name) : nullptr;
}

template <class T> std::unique_ptr<T> nodeAt(const Node& at)
{
    // Copies the position of the parsed node to the one that replaces it, so later errors still
    // point at the script text.
    auto n = std::make_unique<T>();
    n->line = at.line;
    n->column = at.column;
    return n;
}

}  // namespace

// ---- names -------------------------------------------------------------------------

const Symbol* Binder::lookup(const QString& name) const
{
    // Both tables are searched with a lower-case key, which makes script names case-insensitive
    // and lets a local hide a global. m_locals is null when there is no local scope. The result
    // points into the hash, so it must not be kept across an insertion into that table.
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
    return ownOrShared(m_context.functions, m_context.list, name);
}

QObject* Binder::findObject(const QString& name) const
{
    return m_context.objects ? m_context.objects->value(name.toLower(), nullptr) : nullptr;
}

ExprPtr Binder::bindSymbol(const Symbol& s, const Node& at, const QString& name, bool asTarget)
{
    // Three outcomes: a variable becomes a slot access, a constant becomes a literal, and a
    // procedure named without parentheses becomes a call with no arguments. That last call still
    // goes through callArgs, so it takes default values and fails if the procedure has a required
    // parameter.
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
    // Walks both levels backwards, since later blocks and later objects in one block are the inner
    // ones. For "with A, B do with C do" m_withs holds [A, B] and [C], and the result is C, B, A.
    std::vector<WithName::Slot> innermostFirst;
    for (auto it = m_withs.rbegin(); it != m_withs.rend(); ++it)
        for (auto slot = it->rbegin(); slot != it->rend(); ++slot)
            innermostFirst.push_back(*slot);
    return innermostFirst;
}

ExprPtr Binder::withWrapped(ExprPtr bound, const QString& name, const Node& at)
{
    // Which members a with-object has is not settled while binding, so the name is kept together
    // with the ordinary binding as its fallback. bound may be null here: inside "with" an
    // otherwise unknown name is no binding error.
    if (m_withs.empty())
        return bound;
    auto w = nodeAt<WithName>(at);
    w->name = name;
    w->withSlots = withSlotsInnermostFirst();
    w->fallback = std::move(bound);
    return w;
}

ExprPtr Binder::bindName(NameExpr& n, bool asTarget)
{
    // Stays null if nothing below knows the name. Outside "with" that is an error, inside it the
    // WithName is left without a fallback.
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
        // A function named without parentheses is called with no arguments, so one with required
        // parameters fails here.
        bound = nativeCall(std::move(entry), {}, n);
    } else if (n.name.compare(QLatin1String("ExceptionMessage"), Qt::CaseInsensitive) == 0) {
        bound = std::make_unique<ExceptionMessageExpr>();
    } else if (auto binding = askHost(HostName{n.name, {}, false}, n)) {
        // Inside "with" a member of the with-objects comes first, so the
        // host value is only the fallback and is assigned to only there.
        bound = hostValue(*binding, n, asTarget && m_withs.empty());
    } else if (m_withs.empty()) {
        fail(n, QStringLiteral("Undeclared identifier: '%1'").arg(n.name));
    }
    return withWrapped(std::move(bound), n.name, n);
}

// ---- the host's names ------------------------------------------------------------

std::optional<HostBinding> Binder::askHost(const HostName& name, const Node& at)
{
    // The first test is for no resolver at all, the second for an empty std::function, which would
    // throw if called.
    if (!m_context.resolver || !*m_context.resolver)
        return std::nullopt;
    // An answer is asked for once per written name, ignoring case, and "not known" is remembered
    // too. createdClass relies on this: it may ask about a name that bindName asks about again a
    // moment later. A resolver that throws leaves nothing in the cache.
    const QString key = name.written().toLower();
    auto known = m_hostAnswers.constFind(key);
    if (known != m_hostAnswers.constEnd())
        return known.value();
    std::optional<HostBinding> answer;
    try {
        answer = (*m_context.resolver)(name);
    } catch (const FunctionError& e) {
        fail(at, e.message());
    }
    m_hostAnswers.insert(key, answer);
    return answer;
}

ExprPtr Binder::hostValue(const HostBinding& binding, const Node& at, bool asTarget)
{
    if (asTarget && !binding.writable())
        fail(at, QStringLiteral("Left side cannot be assigned to"));
    switch (binding.kind()) {
    case HostBinding::Kind::Constant: {
        const VarType type = binding.type();
        // The conversion is done once, while binding, and the result is a plain literal. A binding
        // of type Variant keeps its value as the host gave it.
        return literal(type == VarType::Variant ? binding.value() : binding.value().convertedTo(type), at);
    }
    case HostBinding::Kind::Place: {
        auto place = nodeAt<HostPlace>(at);
        place->place = binding.place();
        // The writable side is stored even when asTarget is false. An expression bound for reading
        // can so still turn out to be assignable when callArgs or bindAssign checks it later.
        place->target = binding.writablePlace();
        place->staticType = binding.type();
        return place;
    }
    case HostBinding::Kind::Reader: {
        auto reader = nodeAt<HostReader>(at);
        reader->read = binding.read();
        reader->write = binding.write();
        reader->staticType = binding.type();
        return reader;
    }
    }
    fail(at, QStringLiteral("Internal error: unknown host binding"));
}

ExprPtr Binder::bindHostRef(HostRefExpr& r, bool asTarget)
{
    auto binding = askHost(r.ref, r);
    if (!binding)
        fail(r, QStringLiteral("Undeclared identifier: '%1'").arg(r.ref.written()));
    return hostValue(*binding, r, asTarget);
}

// ---- classes ----------------------------------------------------------------------

std::shared_ptr<const ScriptClass> Binder::findClass(const QString& name) const
{
    return ownOrShared(m_context.classes, m_context.registry, name);
}

std::shared_ptr<const ScriptClass> Binder::createdClass(const MemberExpr& m)
{
    // Recognises Name.Create where Name is neither a script symbol nor a host object; those hide a
    // class of the same name, and their Create is then an ordinary member. Null means "bind this
    // as a normal member", and m is left untouched in that case.
    auto* cls = as<NameExpr>(m.base, ExprKind::Name);
    if (!cls || !isCreate(m.name) || lookup(cls->name) || findObject(cls->name))
        return nullptr;
    if (auto found = findClass(cls->name))
        return found;
    // A name of the host, or inside "with" a member of a with-object, may
    // have a method Create; anything else names a class.
    if (!askHost(HostName{cls->name, {}, false}, *cls) && m_withs.empty())
        fail(*cls, QStringLiteral("Unknown class: '%1'").arg(cls->name));
    return nullptr;
}

ExprPtr Binder::bindCreate(std::shared_ptr<const ScriptClass> cls, std::vector<ExprPtr> args, const Node& at)
{
    // Unlike callArgs, this fills in no defaults: the arguments written are passed on as they are,
    // and their number must lie between minArgs and maxArgs.
    if (!cls->create)
        fail(at, QStringLiteral("Objects of class '%1' cannot be created").arg(cls->name));
    if (static_cast<int>(args.size()) > cls->maxArgs)
        fail(at, QStringLiteral("Too many actual parameters"));
    if (static_cast<int>(args.size()) < cls->minArgs)
        fail(at, QStringLiteral("Not enough actual parameters"));
    auto create = nodeAt<CreateExpr>(at);
    create->cls = std::move(cls);
    create->call.args = std::move(args);
    // One flag per argument, all false, so constructor arguments are not passed by reference.
    create->call.byRef.assign(create->call.args.size(), false);
    return create;
}

// ---- calls ------------------------------------------------------------------------

// The arguments of a call, completed with the defaults of the parameters
// left out; an argument for a var parameter must be assignable.
CallArgs Binder::callArgs(std::vector<ExprPtr> args, int minArgs, const std::vector<Value>& defaults,
                          const std::function<bool(size_t)>& byRef, const Node& at) const
{
    // defaults has one entry per parameter, so its size is the largest argument count allowed.
    // This check must come first, because the loop below runs over the parameters and would miss
    // surplus arguments.
    if (args.size() > defaults.size())
        fail(at, QStringLiteral("Too many actual parameters"));
    if (static_cast<int>(args.size()) < minArgs)
        fail(at, QStringLiteral("Not enough actual parameters"));
    CallArgs call;
    // With three parameters, minArgs 1 and two arguments written, i = 0 and 1 check the given ones
    // and i = 2 appends defaults[2], which gives three arguments and three flags. Parameters below
    // minArgs never take a default, because the check above has already failed.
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
    auto call = nodeAt<ScriptCall>(at);
    // The call keeps a plain pointer, so the ProcDecl must outlive the bound tree. Its minArgs and
    // argDefaults must be filled in before a call to it is bound, since they are read here.
    call->proc = proc;
    if (proc->isFunction)
        call->staticType = proc->result->type;
    call->call = callArgs(
        std::move(args), proc->minArgs, proc->argDefaults, [proc](size_t i) { return proc->params[i].byRef; }, at);
    return call;
}

ExprPtr Binder::nativeCall(std::shared_ptr<const FunctionEntry> entry, std::vector<ExprPtr> args, const Node& at)
{
    auto call = nodeAt<NativeCall>(at);
    call->call = callArgs(
        std::move(args), entry->minArgs, entry->defaults, [&entry](size_t i) { return entry->byRef[i]; }, at);
    // Moved last on purpose: the defaults and the lambda above refer to what entry points to, and
    // moving it earlier would leave entry null while callArgs runs.
    call->entry = std::move(entry);
    return call;
}

ExprPtr Binder::bindMethodCall(MemberExpr& m, std::vector<ExprPtr> args, const Node& at)
{
    // Must come before the base is bound, because a class name is not a value and bind would
    // report it as an undeclared identifier.
    if (auto cls = createdClass(m))
        return bindCreate(std::move(cls), std::move(args), *m.base);  // errors point at the class
    auto call = nodeAt<MethodCall>(at);
    call->base = bind(std::move(m.base));
    call->name = m.name;
    call->call.args = std::move(args);
    call->call.byRef.assign(call->call.args.size(), false);
    // A string list's Find(S, var Index); host methods take no var arguments.
    if (call->call.args.size() == 2 && call->call.args[1]->assignable() &&
        m.name.compare(QLatin1String("Find"), Qt::CaseInsensitive) == 0)
        call->call.byRef[1] = true;
    return call;
}

std::vector<ExprPtr> Binder::bindArgs(std::vector<ExprPtr>& args)
{
    // Moves the expressions out, leaving null pointers in args, so a list can be bound only once.
    std::vector<ExprPtr> bound;
    for (ExprPtr& a : args) {
        // Arguments for var parameters are bound as assignment targets.
        bound.push_back(a->kind() == ExprKind::Name ? bindTarget(std::move(a)) : bind(std::move(a)));
    }
    return bound;
}

bool Binder::isCast(const CallExpr& c, const NameExpr& n) const
{
    VarType type = VarType::Variant;
    return c.args.size() == 1 && (builtinTypeName(n.name, type) || findClass(n.name));
}

// A call the host claims: its answer stands for the call. Inside "with" a
// method of the with-objects of that name comes first.
ExprPtr Binder::bindHostCall(CallExpr& c, const NameExpr& n)
{
    // A procedure, variable or constant of the script and a cast are not offered to the host. Null
    // means the host did not claim the call, and c.args is then still unbound for bindCall to use.
    if (!m_context.callResolver || !*m_context.callResolver || lookup(n.name) || isCast(c, n))
        return nullptr;
    std::optional<HostBinding> answer;
    try {
        answer = (*m_context.callResolver)(HostCall{n.name, c.argumentText, m_proc ? m_proc->name : QString()});
    } catch (const FunctionError& e) {
        fail(c, e.message());
    }
    if (!answer)
        return nullptr;
    ExprPtr value = hostValue(*answer, c, false);
    // Outside "with" the answer replaces the whole call and the arguments are dropped unbound. The
    // host has received them as written text, so names in them need not exist in the script.
    if (m_withs.empty())
        return value;
    auto w = nodeAt<WithName>(c);
    w->name = n.name;
    w->isCall = true;
    w->withSlots = withSlotsInnermostFirst();
    w->call.args = bindArgs(c.args);
    w->call.byRef.assign(w->call.args.size(), false);
    w->fallback = std::move(value);
    return w;
}

ExprPtr Binder::bindCall(CallExpr& c)
{
    if (auto* n = as<NameExpr>(c.callee, ExprKind::Name))
        if (ExprPtr claimed = bindHostCall(c, *n))
            return claimed;
    std::vector<ExprPtr> args = bindArgs(c.args);
    if (auto* m = as<MemberExpr>(c.callee, ExprKind::Member))
        return bindMethodCall(*m, std::move(args), c);
    auto* n = as<NameExpr>(c.callee, ExprKind::Name);
    if (!n)
        fail(c, QStringLiteral("Not a procedure or function"));
    // A script symbol hides casts and registered functions of the same name. If a variable is
    // called Length, Length(s) is an error and does not fall through to a function Length.
    const Symbol* s = lookup(n->name);
    // Within a function its own name may be found as a variable, and the parentheses tell a call
    // from a use of that variable.
    if (s && s->kind == Symbol::Var && m_proc && m_proc->isFunction &&
        n->name.compare(m_proc->name, Qt::CaseInsensitive) == 0)
        return scriptCall(m_proc, std::move(args), c);  // recursion through the function's name
    if (s && s->kind == Symbol::Proc)
        return scriptCall(s->proc, std::move(args), c);
    if (s)
        fail(c, QStringLiteral("'%1' is not a procedure or function").arg(n->name));
    VarType castType = VarType::Variant;
    if (args.size() == 1 && (builtinTypeName(n->name, castType) || findClass(n->name))) {
        auto cast = nodeAt<CastExpr>(c);
        cast->type = castType;  // a class: the value unchanged
        cast->staticType = castType;
        cast->operand = std::move(args[0]);
        return cast;
    }
    if (auto entry = findFunction(n->name))
        return nativeCall(std::move(entry), std::move(args), c);
    // Nothing else knows the name, so it is left to the with-objects at run time. There is no
    // fallback here, unlike in bindHostCall.
    if (!m_withs.empty()) {
        auto w = nodeAt<WithName>(c);
        w->name = n->name;
        w->isCall = true;
        w->withSlots = withSlotsInnermostFirst();
        w->call.args = std::move(args);
        w->call.byRef.assign(w->call.args.size(), false);
        return w;
    }
    fail(c, QStringLiteral("Undeclared identifier: '%1'").arg(n->name));
}

// ---- operators ----------------------------------------------------------------------

ExprPtr Binder::bindIs(BinaryExpr& b)
{
    auto* typeName = as<NameExpr>(b.right, ExprKind::Name);
    if (!typeName)
        fail(b, QStringLiteral("Class name expected after 'is'"));
    auto is = nodeAt<IsExpr>(b);
    is->cls = findClass(typeName->name);
    if (!is->cls)
        fail(*typeName, QStringLiteral("Unknown class: '%1'").arg(typeName->name));
    is->operand = std::move(b.left);
    is->staticType = VarType::Bool;
    return is;
}

ExprPtr Binder::bindBinary(std::unique_ptr<BinaryExpr> b)
{
    // The right side waits until "is" has been ruled out: there it is a class name, which bindIs
    // needs as an unbound NameExpr.
    b->left = bind(std::move(b->left));
    if (b->op == Tok::KwIs)
        return bindIs(*b);
    b->right = bind(std::move(b->right));
    // Both types must be known as Int while binding. A Variant that happens to hold an integer at
    // run time takes the general node.
    const bool ints = b->left->staticType == VarType::Int && b->right->staticType == VarType::Int;
    ExprPtr fast;
    if (ints && isIntOp(b->op))
        fast = std::make_unique<IntBinary>(b->op, std::move(b->left), std::move(b->right));
    else if (ints && isComparison(b->op))
        fast = std::make_unique<IntCompare>(b->op, std::move(b->left), std::move(b->right));
    if (fast) {
        fast->line = b->line;
        fast->column = b->column;
        return fast;
    }
    if (isComparison(b->op) || b->op == Tok::KwIn)
        b->staticType = VarType::Bool;
    return b;
}

void Binder::bindSetItems(SetExpr& set)
{
    // Works in place rather than through an ExprPtr, because bindCase also calls it for branch
    // labels, which are held as a SetExpr.
    for (SetExpr::Item& item : set.items) {
        item.low = bind(std::move(item.low));
        if (item.high)
            item.high = bind(std::move(item.high));
    }
}

ExprPtr Binder::bind(ExprPtr e)
{
    switch (e->kind()) {
    case ExprKind::Name:
        return bindName(static_cast<NameExpr&>(*e), false);
    case ExprKind::HostRef:
        return bindHostRef(static_cast<HostRefExpr&>(*e), false);
    case ExprKind::Call:
        return bindCall(static_cast<CallExpr&>(*e));
    case ExprKind::Member: {
        auto* m = static_cast<MemberExpr*>(e.get());
        // Name.Create without parentheses makes an object too, with an empty argument list; it
        // fails if the class needs arguments.
        if (auto cls = createdClass(*m))
            return bindCreate(std::move(cls), {}, *m->base);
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
        // A sign before a literal is worked out now: -5 becomes the literal -5, and with a
        // constant Max = 10 outside "with", -Max becomes -10. An operand that cannot take the sign
        // is therefore reported while binding, not when the script runs.
        if (u->operand->kind() == ExprKind::Literal && u->op != Tok::KwNot) {
            // LiteralExpr::eval ignores its frame, so null pointers will do.
            Frame none{nullptr, nullptr};
            try {
                return literal(unaryOp(u->op, u->operand->eval(none)), *u);
            } catch (const RuntimeError& err) {
                fail(*u, err.message());
            }
        }
        // Passing the type on lets -i + j, with two Integer variables, still reach the integer
        // fast path in bindBinary.
        u->staticType = u->operand->staticType;
        return e;
    }
    case ExprKind::Binary:
        // release hands the node to bindBinary, which may keep it or take it apart for a faster
        // node.
        return bindBinary(std::unique_ptr<BinaryExpr>(static_cast<BinaryExpr*>(e.release())));
    case ExprKind::Set:
        bindSetItems(static_cast<SetExpr&>(*e));
        return e;
    case ExprKind::Literal:
    case ExprKind::Bound:
        return e;
    }
    return e;
}

// An expression on the left of ":=" or passed to a var parameter.
ExprPtr Binder::bindTarget(ExprPtr e)
{
    // A host name that cannot be written fails right here, whereas a plain name is judged later by
    // the caller through assignable().
    if (e->kind() == ExprKind::HostRef)
        return bindHostRef(static_cast<HostRefExpr&>(*e), true);
    if (e->kind() == ExprKind::Name) {
        auto* n = static_cast<NameExpr*>(e.get());
        const Symbol* s = lookup(n->name);
        if (s && s->kind == Symbol::Var)
            return withWrapped(bindSymbol(*s, *n, n->name, true), n->name, *n);
        // Anything else is assignable only if the host says so (the caller
        // checks); as a call argument it is passed by value.
        return bindName(*n, false);
    }
    return bind(std::move(e));
}

}  // namespace ps
