// Calls of script procedures, registered functions and host methods; names
// inside "with"; casts.

#include "platform/script/Nodes.h"
#include "platform/script/ObjectBridge.h"
#include "platform/script/StringLists.h"

#include <QScopeGuard>

namespace ps {

namespace {

// Deep enough for recursive scripts, shallow enough for the C++ stack.
constexpr int kMaxCallDepth = 400;

// Argument values: on the stack for the usual few, on the heap beyond. Only
// the values in use are constructed.
class ArgBuffer {
public:
    // Up to 8 values are built in the raw inline storage, a ninth moves all of them to the vector.
    // The destructor repeats the test on m_size, which must not change in between, to destroy
    // exactly what was built here.
    explicit ArgBuffer(size_t n) : m_size(n)
    {
        if (n > kInline)
            m_heap.resize(n);
        else
            for (size_t i = 0; i < n; ++i)
                new (&inlineData()[i]) Value();
    }
    ~ArgBuffer()
    {
        if (m_size <= kInline)
            for (size_t i = 0; i < m_size; ++i)
                inlineData()[i].~Value();
    }
    // A copy of the raw bytes would lead to the same values being destroyed twice.
    ArgBuffer(const ArgBuffer&) = delete;
    ArgBuffer& operator=(const ArgBuffer&) = delete;
    Value* data() { return m_size > kInline ? m_heap.data() : inlineData(); }
    Args args() { return Args(data(), m_size); }

private:
    static constexpr size_t kInline = 8;
    Value* inlineData() { return reinterpret_cast<Value*>(m_inline); }
    size_t m_size;
    alignas(Value) unsigned char m_inline[kInline * sizeof(Value)];
    std::vector<Value> m_heap;
};

// Evaluates the arguments of a call into the buffer, in order.
void evaluate(const CallArgs& call, Frame& f, ArgBuffer& values)
{
    Value* argv = values.data();
    for (size_t i = 0; i < call.args.size(); ++i)
        argv[i] = call.args[i]->eval(f);
}

// Calls code of the host: its errors become runtime errors of the script,
// those of the parser-error kind with their text unchanged.
template <class Call> Value hostCall(Call&& call)
{
    // The specific handlers have to stand before std::exception, which would otherwise also catch
    // those types derived from it and rewrap them.
    try {
        return call();
    } catch (const RuntimeError&) {
        throw;
    } catch (const FunctionError& e) {
        throw RuntimeError(e.message(), 0, true);
    } catch (const Fatal&) {
        throw;
    } catch (const std::exception& e) {
        throw RuntimeError(QString::fromUtf8(e.what()));
    }
}

}  // namespace

// Assigns in the caller's frame, from left to right, so a variable passed twice ends up with the
// later value.
void CallArgs::writeBack(Frame& f, Args values) const
{
    for (size_t i = 0; i < byRef.size(); ++i)
        if (byRef[i])
            args[i]->assign(f, values[i]);
}

// Arguments are evaluated in the caller's frame and placed straight into the slots of the new one.
// Parameters by reference are copied in and copied back: the caller's variable keeps its old value
// while the body runs, and also when the body throws, since writeBack is then skipped.
Value ScriptCall::eval(Frame& f) const
{
    const ProcDecl& p = *proc;
    Runtime* rt = f.rt;
    // Tested before the frame is built: a call made while 400 are already running throws.
    if (rt->depth >= kMaxCallDepth)
        throw RuntimeError(QStringLiteral("Stack overflow"));
    ArgBuffer frameSlots(static_cast<size_t>(p.frameSize));
    Value* locals = frameSlots.data();
    const size_t n = call.args.size();
    for (size_t i = 0; i < n; ++i) {
        VarType type = p.slotTypes[i];
        Value v = call.args[i]->eval(f);
        keepValue(f, v);
        locals[i] = type == VarType::Variant ? std::move(v) : v.convertedTo(type);
    }
    // Slots past the arguments are reset from their defaults, so locals keep nothing from an
    // earlier call.
    for (size_t i = n; i < static_cast<size_t>(p.frameSize); ++i)
        locals[i] = p.slotDefaults[i];
    Frame inner{locals, rt};
    ++rt->depth;
    // Lowers the depth even when the body throws; otherwise each error a script handles would use
    // up part of the limit for good.
    auto restore = qScopeGuard([rt] { --rt->depth; });
    p.body->exec(inner);
    call.writeBack(f, frameSlots.args().first(n));
    return p.resultSlot >= 0 ? std::move(locals[p.resultSlot]) : Value();
}

Value NativeCall::eval(Frame& f) const
{
    ArgBuffer values(call.args.size());
    evaluate(call, f, values);
    Value result = hostCall([&] { return entry->handler(entry->upperName, values.args()); });
    call.writeBack(f, values.args());
    return result;
}

// Whether the target is a string list or a host object is known only now, from its value. Target
// and arguments are evaluated before the nil test, so their side effects happen even if the call
// then fails. Arguments are written back for list methods only.
Value MethodCall::eval(Frame& f) const
{
    Value target = base->eval(f);
    ArgBuffer values(call.args.size());
    evaluate(call, f, values);
    if (target.type() == Type::List) {
        Value result = bridge::callListMethod(target, name, values.args(), cache);
        call.writeBack(f, values.args());  // Find(S, var Index)
        return result;
    }
    QObject* object = target.toObject();
    if (!object)
        throw RuntimeError(QStringLiteral("Object is nil (calling '%1')").arg(name));
    return bridge::callMethod(object, name, values.args(), cache);
}

const Value& WithName::slotValue(Frame& f, const Slot& s)
{
    return s.global ? f.rt->globals[s.index] : f.locals[s.index];
}

// Returns the first list among the with targets without asking whether it knows the name, which is
// why callers try it last.
const Value* WithName::listWith(Frame& f) const
{
    for (const Slot& s : withSlots)
        if (slotValue(f, s).type() == Type::List)
            return &slotValue(f, s);
    return nullptr;
}

// Finds the first with target that has the member, passing over nil objects and values that are
// not objects. If the first target lacks Caption and the second has it, the second is used.
QObject* WithName::owner(Frame& f, bool forCall) const
{
    for (const Slot& s : withSlots) {
        const Value& v = slotValue(f, s);
        if (v.type() != Type::Object)
            continue;
        QObject* object = v.toObject();
        if (object && bridge::hasMember(object, name, forCall))
            return object;
    }
    return nullptr;
}

// Objects are asked first, then the fallback, then a string list. A list put before the fallback
// would hide it, because listWith accepts any name. In a call the owner is settled before the
// arguments are evaluated, so that they are not evaluated here and again by the fallback.
Value WithName::eval(Frame& f) const
{
    if (isCall) {
        QObject* object = owner(f, true);
        if (!object && fallback)
            return fallback->eval(f);  // the host's call, whose arguments are its own
        ArgBuffer values(call.args.size());
        evaluate(call, f, values);
        if (object)
            return bridge::callMethod(object, name, values.args());
        if (const Value* list = listWith(f)) {  // string lists have their methods too
            MemberCache cache;
            return bridge::callListMethod(*list, name, values.args(), cache);
        }
        throw RuntimeError(QStringLiteral("Undeclared identifier: '%1'").arg(name));
    }
    if (QObject* object = owner(f, false)) {
        MemberCache cache;
        return bridge::readMember(object, name, cache);
    }
    if (fallback)
        return fallback->eval(f);
    if (const Value* list = listWith(f)) {
        MemberCache cache;
        return bridge::readListMember(*list, name, cache);
    }
    throw RuntimeError(QStringLiteral("Undeclared identifier: '%1'").arg(name));
}

// Follows the order of eval, except that a fallback which cannot be assigned is passed over and a
// list gets its chance.
void WithName::assign(Frame& f, Value v) const
{
    if (QObject* object = owner(f, false)) {
        MemberCache cache;
        bridge::writeMember(object, name, v, cache);
        return;
    }
    if (fallback && fallback->assignable()) {
        fallback->assign(f, std::move(v));
        return;
    }
    if (const Value* list = listWith(f)) {
        MemberCache cache;
        bridge::writeListMember(*list, name, v, cache);
        return;
    }
    throw RuntimeError(QStringLiteral("Undeclared identifier: '%1'").arg(name));
}

Value CastExpr::eval(Frame& f) const
{
    Value v = operand->eval(f);
    return type == VarType::Variant ? v : v.convertedTo(type);
}

Value IsExpr::eval(Frame& f) const
{
    return Value(cls->hasInstance(operand->eval(f)));
}

// The arguments are evaluated outside hostCall; only the constructor's own exceptions are
// translated.
Value CreateExpr::eval(Frame& f) const
{
    ArgBuffer values(call.args.size());
    evaluate(call, f, values);
    return hostCall([&] { return cls->create(values.args()); });
}

// The last entry of handling is the error handled innermost. With none being handled the message
// is an empty string.
Value ExceptionMessageExpr::eval(Frame& f) const
{
    return f.rt->handling.empty() ? Value(QString()) : Value(f.rt->handling.back().message());
}

}  // namespace ps
