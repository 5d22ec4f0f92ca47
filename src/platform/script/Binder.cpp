/*
 * Runs the binder from start to end: run() fills the global scope with built-in names, then
 * constants, variables and procedure headers, and only then binds the procedure bodies and the
 * main block. Each declaration is entered after its own value has been evaluated, so that value
 * can use earlier names but not its own. Constant values come from constantOf, which binds an
 * expression and evaluates it without any running script. Variables become indexes into two
 * parallel vectors, types and defaults, which must grow together. Errors in the script leave as
 * ParseError.
 */
#include "platform/script/BinderImpl.h"

// Declarations: constants, variables with their defaults, procedures and
// their frames; the program's entry points.

namespace ps {

ExprPtr literal(Value v, const Node& at)
{
    auto lit = std::make_unique<LiteralExpr>(std::move(v));
    lit->line = at.line;
    lit->column = at.column;
    return lit;
}

// ---- declarations -----------------------------------------------------------------

void Binder::declare(Scope& scope, const QString& name, Symbol symbol, int line, int column)
{
    // Only the given scope is checked, so a local may reuse the name of a global. The message
    // keeps the spelling of the script while the key is lower case.
    QString key = name.toLower();
    if (scope.contains(key))
        fail(line, column, QStringLiteral("Identifier redeclared: '%1'").arg(name));
    scope.insert(key, std::move(symbol));
}

// Constant expressions: literals, constants and operators on them.
namespace {

// Examines the tree after bind, which is why the fast integer nodes are accepted beside
// BinaryExpr. Node kinds not listed here, such as calls, make the whole expression non-constant.
bool isConstant(const Expr* e)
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

}  // namespace

// The value of a constant expression converted to type; a value that does
// not convert ("const M: array[1..3] of Integer = 3;") is a parse error at
// the expression, as is an operation that fails on constants.
Value Binder::constantOf(ExprPtr& e, VarType type)
{
    // The position is saved first because bind takes the expression over and may return another
    // node in its place.
    int line = e->line, column = e->column;
    e = bind(std::move(e));
    if (!isConstant(e.get()))
        fail(line, column, QStringLiteral("Constant expression expected"));
    // This frame has neither slots nor a runtime. Nodes such as ScriptCall read f.rt, so the
    // isConstant test must come before the evaluation.
    Frame none{nullptr, nullptr};
    try {
        return e->eval(none).convertedTo(type);
    } catch (const RuntimeError& err) {
        fail(line, column, err.message());
    }
}

namespace {

// One dimension of a static array: its low bound and its number of elements.
struct Dimension {
    qint64 low;
    qint64 count;
};

// Builds dimension d and, below it, a separate row for each element. For [1..2, 0..2] the outer
// array has low bound 1 and two elements of type Array, each a row with low bound 0 and three
// elements of elementType. A dimension with count 0 gets no rows.
Value buildArray(const std::vector<Dimension>& dims, size_t d, VarType elementType)
{
    const bool last = d + 1 == dims.size();
    Value array = Value::array(dims[d].low, dims[d].count, last ? elementType : VarType::Array);
    if (!last)
        for (qint64 i = 0; i < dims[d].count; ++i)
            *array.mutableElement(dims[d].low + i) = buildArray(dims, d + 1, elementType);
    return array;
}

}  // namespace

Value Binder::arrayDefault(const TypeSpec& type, int line, int column)
{
    std::vector<Dimension> dims;
    qint64 total = 1;
    // constantOf replaces each bound by its bound form in place, hence the const_cast.
    for (auto& bounds : const_cast<TypeSpec&>(type).bounds) {
        const qint64 low = constantOf(bounds.first, VarType::Int).intRaw();
        const qint64 high = constantOf(bounds.second, VarType::Int).intRaw();
        // The distance of any two bounds fits an unsigned 64-bit number.
        const bool empty = high < low;
        // Worked in unsigned arithmetic because high - low can overflow qint64. 1..3 gives span 2
        // and count 3; 1..0 is empty with span 1 and count 0; 1..-1 has span 2 and is refused. The
        // largest spans are refused before count is computed, so the + 1 there cannot overflow.
        const quint64 span = empty ? quint64(low) - quint64(high) : quint64(high) - quint64(low);
        if (empty ? span != 1 : span >= quint64(kMaxArrayElements))
            fail(line, column, QStringLiteral("Invalid array bounds %1..%2").arg(low).arg(high));
        const qint64 count = empty ? 0 : qint64(span) + 1;
        // An empty dimension counts as 1, otherwise total would become 0 and the dimensions after
        // it would escape the limit. Testing after every factor keeps both operands of the next
        // product within kMaxArrayElements.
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

// A dynamic array starts with no elements and low bound 0 and does not count towards
// m_arrayElements. The position serves error messages only.
Value Binder::defaultOf(const TypeSpec& type, int line, int column)
{
    if (type.type != VarType::Array)
        return Value::defaultOf(type.type);
    if (type.dynamicArray)
        return Value::array(0, 0, type.elementType);
    // Bounds are evaluated once per declaration and kept as literals.
    return arrayDefault(type, line, column);
}

// Enters the header only; run() does this for all procedures before it binds a body, so procedures
// can call each other in whatever order they are written. argDefaults gets one entry per
// parameter, an empty one where no default is given. For (a; b = 1; c = 2) minArgs starts at 3 and
// drops to 1, the index of the first default; (a = 1; b) is an error.
void Binder::declareProc(ProcDecl& proc)
{
    Symbol s;
    s.kind = Symbol::Proc;
    // The symbol and m_result.procs point into the program, which therefore has to outlive the
    // BindResult.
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

// Lays out the frame while binding the body. Parameters come first because ScriptCall::eval stores
// argument i in slot i; then follow the result, the variables and the slots that newWithSlot adds.
// A function with two parameters and one variable uses slots 0 and 1, 2 for the result and 3 for
// the variable.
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
        // Both names share one slot, so assigning to either sets the returned value. insert skips
        // the redeclaration check here, but a later local constant or variable called Result still
        // fails in declare.
        locals.insert(QStringLiteral("result"), s);
        locals.insert(proc.name.toLower(), s);
    }
    // Constants precede the variables so that array bounds and initial values can use them.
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
    // Taken only after bindList, since statements in the body can still add slots through
    // newWithSlot.
    proc.frameSize = static_cast<int>(proc.slotTypes.size());
    m_locals = nullptr;
    m_proc = nullptr;
}

// Fills a static array (or one row of it) with the values of an array
// constant; each group must give exactly one value per element.
void Binder::fillArray(Value& array, ArrayConstant& group, VarType elementType)
{
    const ArrayData* data = array.arrayRaw();
    const size_t count = data->items.size();
    const bool rows = data->elementType == VarType::Array;
    // A group holds either rows or values. For an array [1..2, 1..2], ((1, 2), (3)) passes the
    // outer test with two rows and fails in the second row, which gives 1 value instead of 2. A
    // flat list where rows are expected counts as 0 rows.
    const size_t given = rows ? group.groups.size() : group.values.size();
    if (given != count)
        fail(group, QStringLiteral("Number of elements (%1) differs from declaration (%2)").arg(given).arg(count));
    const qint64 low = data->lowBound;
    for (size_t i = 0; i < count; ++i) {
        Value* element = array.mutableElement(low + static_cast<qint64>(i));
        if (rows)
            fillArray(*element, *group.groups[i], elementType);
        else
            *element = constantOf(group.values[i], elementType);
    }
}

// Constants take no slot; the value is stored in the symbol itself. Without a declared type the
// value is kept as a Variant.
void Binder::declareConst(Scope& scope, ConstDecl& c)
{
    Symbol s;
    s.kind = Symbol::Const;
    if (c.values) {
        s.constValue = arrayDefault(*c.type, c.line, c.column);
        fillArray(s.constValue, *c.values, c.type->elementType);
    } else {
        s.constValue = constantOf(c.value, c.type ? c.type->type : VarType::Variant);
    }
    declare(scope, c.name, s, c.line, c.column);
}

// Appends an unnamed Variant slot to the procedure being bound, or to the globals when m_proc is
// null. The index alone does not tell which, so the user of the slot has to record that as well.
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
    // Entered like script constants, so a global declaration of one of these names, in whatever
    // case, fails as redeclared.
    const std::pair<const char*, Value> builtins[] = {
        {"true", Value(true)},
        {"false", Value(false)},
        {"null", Value::null()},
        {"unassigned", Value()},  // the empty variant
        {"dupignore", Value(static_cast<qint64>(Duplicates::Ignore))},
        {"dupaccept", Value(static_cast<qint64>(Duplicates::Accept))},
        {"duperror", Value(static_cast<qint64>(Duplicates::Error))},
    };
    for (const auto& [name, value] : builtins) {
        Symbol s;
        s.kind = Symbol::Const;
        s.constValue = value;
        m_globals.insert(QLatin1String(name), s);
    }

    for (ConstDecl& c : m_program->consts)
        declareConst(m_globals, c);
    for (VarDecl& v : m_program->vars) {
        Symbol s;
        s.global = true;
        s.type = v.type->type;
        // The index is the size before the push, so types and defaults must be appended right
        // here, once each, before another slot can be added.
        s.slot = static_cast<int>(m_result.globalTypes.size());
        m_result.globalTypes.push_back(s.type);
        m_result.globalDefaults.push_back(defaultOf(*v.type, v.line, v.column));
        if (v.init)
            m_result.globalDefaults.back() = constantOf(v.init, s.type);
        declare(m_globals, v.name, s, v.line, v.column);
        m_result.globalSlots.insert(v.name.toLower(), s.slot);
    }
    for (auto& proc : m_program->procs)
        declareProc(*proc);
    // A second loop, because a body may call a procedure declared further down.
    for (auto& proc : m_program->procs)
        bindProc(*proc);
    // m_proc is null again at this point, so slots added by the main block become global ones.
    if (m_program->main)
        bindList(m_program->main->body);
    m_result.globals = m_globals;
    return std::move(m_result);
}

BindResult bindProgram(Program& program, const BindContext& context)
{
    return Binder(&program, context).run();
}

// Works on a copy of the globals and without a program, so run() must not be called on this
// binder.
ExprPtr bindExpression(ExprPtr expression, const Scope& globals, const BindContext& context)
{
    return Binder(globals, context).bindStandalone(std::move(expression));
}

}  // namespace ps
