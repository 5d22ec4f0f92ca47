#pragma once
// Nodes that the binder puts in place of names, calls and operators: each
// knows its slot, procedure, registered function or operand types, so that
// running them needs no look-up by name. Internal to the script engine.

#include "platform/script/Ast.h"
#include "platform/script/ClassRegistry.h"
#include "platform/script/Errors.h"
#include "platform/script/FunctionList.h"

namespace ps {

struct Runtime {
    std::vector<Value> globals;
    int depth = 0;
    // The host's checks (Interpreter::setInterruptCheck, setMemoryCheck),
    // asked every kInterruptRounds rounds of any loop; the memory check also
    // when a large value is made or kept.
    std::function<bool()> interrupt;
    std::function<void(qint64)> memoryCheck;
    unsigned rounds = 0;
    // The error being handled by an except block (ExceptionMessage, "raise;").
    std::vector<RuntimeError> handling;
};

constexpr unsigned kInterruptRounds = 1024;

// One round of a loop: now and then asks the host whether to stop.
inline void loopRound(Frame& f)
{
    Runtime* rt = f.rt;
    if (++rt->rounds % kInterruptRounds != 0)
        return;
    if (rt->interrupt && rt->interrupt())
        throw Interrupted();
    if (rt->memoryCheck)
        rt->memoryCheck(0);
}

// A value the script keeps (assigned, passed): a large one is weighed
// against the host's memory budget.
inline void keepValue(Frame& f, const Value& value)
{
    if (f.rt->memoryCheck && valueBytes(value) >= kLargeValueBytes)
        f.rt->memoryCheck(0);
}

namespace detail {
extern thread_local const std::function<void(qint64)>* t_memoryCheck;
}

// While script code runs on this thread, checkMemory() asks this runtime's check.
class MemoryCheckScope {
public:
    explicit MemoryCheckScope(const Runtime& runtime) : m_previous(detail::t_memoryCheck)
    {
        detail::t_memoryCheck = &runtime.memoryCheck;
    }
    ~MemoryCheckScope() { detail::t_memoryCheck = m_previous; }
    MemoryCheckScope(const MemoryCheckScope&) = delete;
    MemoryCheckScope& operator=(const MemoryCheckScope&) = delete;

private:
    const std::function<void(qint64)>* m_previous;
};

// Runs one statement; an error without a line gets the statement's line.
Flow execStmt(const Stmt& s, Frame& f);

// Operators on values (Evaluator.cpp).
Value binaryOp(Tok op, const Value& a, const Value& b);
Value unaryOp(Tok op, const Value& a);
int compareValues(const Value& a, const Value& b);  // <0, 0, >0; throws for values without an order
bool equalValues(const Value& a, const Value& b);

struct LocalVar : Expr {
    int slot;
    VarType type;
    LocalVar(int s, VarType t) : slot(s), type(t) { staticType = t; }
    Value eval(Frame& f) const override { return f.locals[slot]; }
    qint64 evalInt(Frame& f) const override;
    void assign(Frame& f, Value v) const override;
    Value* ref(Frame& f) const override { return &f.locals[slot]; }
    bool assignable() const override { return true; }
};

struct GlobalVar : Expr {
    int slot;
    VarType type;
    GlobalVar(int s, VarType t) : slot(s), type(t) { staticType = t; }
    Value eval(Frame& f) const override { return f.rt->globals[slot]; }
    qint64 evalInt(Frame& f) const override;
    void assign(Frame& f, Value v) const override;
    Value* ref(Frame& f) const override { return &f.rt->globals[slot]; }
    bool assignable() const override { return true; }
};

// Integer operators on operands known to be integers.
struct IntBinary : Expr {
    Tok op;
    ExprPtr left;
    ExprPtr right;
    IntBinary(Tok o, ExprPtr l, ExprPtr r);
    Value eval(Frame& f) const override { return Value(evalInt(f)); }
    qint64 evalInt(Frame& f) const override;
};

struct IntCompare : Expr {
    Tok op;
    ExprPtr left;
    ExprPtr right;
    IntCompare(Tok o, ExprPtr l, ExprPtr r);
    Value eval(Frame& f) const override { return Value(evalBool(f)); }
    bool evalBool(Frame& f) const override;
};

// Argument passing shared by the call nodes: "var" arguments are written back
// after the call.
struct CallArgs {
    std::vector<ExprPtr> args;
    std::vector<bool> byRef;
    void writeBack(Frame& f, Args values) const;
};

struct ScriptCall : Expr {
    ProcDecl* proc = nullptr;
    CallArgs call;
    Value eval(Frame& f) const override;
};

struct NativeCall : Expr {
    std::shared_ptr<const FunctionEntry> entry;
    CallArgs call;
    Value eval(Frame& f) const override;
};

// obj.Method(args) on a host object or a string list.
struct MethodCall : Expr {
    ExprPtr base;
    QString name;
    CallArgs call;
    mutable MemberCache cache;  // the method found on the last object's class
    Value eval(Frame& f) const override;
};

// A name inside "with": a member of a with-object if it has one, else the
// name's binding outside (fallback; null when there is none).
struct WithName : Expr {
    struct Slot {
        int index;
        bool global;
    };
    std::vector<Slot> withSlots;  // innermost first
    QString name;
    ExprPtr fallback;
    CallArgs call;  // arguments when the name is called
    bool isCall = false;
    Value eval(Frame& f) const override;
    void assign(Frame& f, Value v) const override;
    bool assignable() const override { return true; }

private:
    static const Value& slotValue(Frame& f, const Slot& s);
    // The innermost with-object that has the member (a method, when forCall).
    QObject* owner(Frame& f, bool forCall) const;
    // The innermost with-value that is a string list; null if none.
    const Value* listWith(Frame& f) const;
};

// Integer(x), String(x), TfrxMemoView(Sender): conversions and class casts.
struct CastExpr : Expr {
    VarType type;
    ExprPtr operand;
    Value eval(Frame& f) const override;
};

// obj is TClassName
struct IsExpr : Expr {
    ExprPtr operand;
    std::shared_ptr<const ScriptClass> cls;
    Value eval(Frame& f) const override;
};

// TClassName.Create(args)
struct CreateExpr : Expr {
    std::shared_ptr<const ScriptClass> cls;
    CallArgs call;
    Value eval(Frame& f) const override;
};

// A host value read where the host keeps it (HostBinding::at, writableAt).
struct HostPlace : Expr {
    const Value* place = nullptr;
    Value* target = nullptr;  // null: read-only
    Value eval(Frame&) const override;
    qint64 evalInt(Frame&) const override;
    void assign(Frame& f, Value v) const override;
    bool assignable() const override { return target != nullptr; }
};

// A host value the host computes at every read (HostBinding::reader).
struct HostReader : Expr {
    HostBinding::Reader read;
    HostBinding::Writer write;  // empty: read-only
    Value eval(Frame&) const override;
    void assign(Frame& f, Value v) const override;
    bool assignable() const override { return static_cast<bool>(write); }
};

struct ExceptionMessageExpr : Expr {
    Value eval(Frame& f) const override;
};

// s := s + x on a string variable: appends in place.
struct AppendStmt : Stmt {
    ExprPtr target;  // LocalVar or GlobalVar of type String
    ExprPtr value;
    StmtKind kind() const override { return StmtKind::Bound; }
    Flow exec(Frame& f) const override;
};

}  // namespace ps
