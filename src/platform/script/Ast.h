#pragma once
// The syntax tree of a script. The parser builds it with names unresolved;
// the binder (Binder.h) then replaces name, call and operator nodes by
// nodes that know their slot, procedure or registered function, so running a
// script never looks up a name. Evaluation lives in Evaluator.cpp and
// Statements.cpp.
//
// Internal to the script engine; hosts use Interpreter.h.

#include "platform/script/HostNames.h"
#include "platform/script/Lexer.h"
#include "platform/script/Value.h"

#include <QString>
#include <QVarLengthArray>
#include <memory>
#include <vector>

namespace ps {

struct Runtime;

// What a running statement hands back to its enclosing statement.
enum class Flow : quint8 { Normal, Break, Continue, Exit };

// The withSlots of the running procedure and the run-wide state.
struct Frame {
    Value* locals;
    Runtime* rt;
};

// Remembers where a member was found on the last object's class.
struct MemberCache {
    const void* key = nullptr;  // the QMetaObject
    int kind = 0;
    int index = -1;
};

struct Node {
    int line = 0;
    int column = 0;
    virtual ~Node() = default;
};

// ---- expressions ----------------------------------------------------------------

enum class ExprKind : quint8 {
    Literal,
    Name,
    Member,
    Index,
    Call,
    Unary,
    Binary,
    Set,      // built by the parser
    HostRef,  // built by the parser: <Line#>, <Dataset."Field">, Dataset."Field"
    Bound,    // built by the binder
};

struct Expr : Node {
    // Declared type of the value where the binder knows it (Variant when not).
    VarType staticType = VarType::Variant;

    virtual ExprKind kind() const { return ExprKind::Bound; }
    virtual Value eval(Frame& f) const;
    // Fast paths; the defaults convert eval()'s result.
    virtual qint64 evalInt(Frame& f) const;
    virtual double evalDouble(Frame& f) const;
    virtual bool evalBool(Frame& f) const;
    // Writes a value to the place the expression names; throws when it names none.
    virtual void assign(Frame& f, Value v) const;
    // The storage the expression names, if it is a variable or an element of one.
    virtual Value* ref(Frame& f) const;
    // True if assign() works.
    virtual bool assignable() const { return false; }
};
using ExprPtr = std::unique_ptr<Expr>;

struct LiteralExpr : Expr {
    Value value;
    explicit LiteralExpr(Value v);
    ExprKind kind() const override { return ExprKind::Literal; }
    Value eval(Frame&) const override { return value; }
    qint64 evalInt(Frame& f) const override;
};

struct NameExpr : Expr {
    QString name;
    ExprKind kind() const override { return ExprKind::Name; }
    bool assignable() const override { return true; }
};

// A name of the host written in its own form; the binder asks the host for it.
struct HostRefExpr : Expr {
    HostName ref;
    ExprKind kind() const override { return ExprKind::HostRef; }
};

// base.name: a property, child object or argument-free method of a host object,
// or a member of a string list.
struct MemberExpr : Expr {
    ExprPtr base;
    QString name;
    mutable MemberCache cache;
    ExprKind kind() const override { return ExprKind::Member; }
    Value eval(Frame& f) const override;
    // The member of b, the value of base.
    Value readOf(const Value& b) const;
    void assign(Frame& f, Value v) const override;
    bool assignable() const override { return true; }
};

// base[i, j]: array elements, characters of a string, lines of a string list.
struct IndexExpr : Expr {
    ExprPtr base;
    std::vector<ExprPtr> indexes;
    ExprKind kind() const override { return ExprKind::Index; }
    Value eval(Frame& f) const override;
    // Writes the element; a value for a typed array is converted to its element type.
    void assign(Frame& f, Value v) const override;
    Value* ref(Frame& f) const override;
    bool assignable() const override { return true; }

private:
    using Positions = QVarLengthArray<qint64, 4>;
    Positions positions(Frame& f) const;
    // base as list.Values, list.Objects, ... (an indexed member of string
    // lists); null for any other base.
    const MemberExpr* listMemberBase() const;
    mutable qint8 m_listMember = -1;  // listMemberBase() known: 0 no, 1 yes
};

struct CallExpr : Expr {
    ExprPtr callee;  // NameExpr or MemberExpr
    std::vector<ExprPtr> args;
    QString argumentText;  // between the parentheses, as written (for the host's calls)
    ExprKind kind() const override { return ExprKind::Call; }
};

struct UnaryExpr : Expr {
    Tok op;  // Minus, Plus, KwNot
    ExprPtr operand;
    ExprKind kind() const override { return ExprKind::Unary; }
    Value eval(Frame& f) const override;
};

struct BinaryExpr : Expr {
    Tok op;
    ExprPtr left;
    ExprPtr right;
    ExprKind kind() const override { return ExprKind::Binary; }
    Value eval(Frame& f) const override;
    bool evalBool(Frame& f) const override;
};

// [a, b, c..d]: a set for "in", or an array of values ("Format('%d', [x])").
struct SetExpr : Expr {
    struct Item {
        ExprPtr low;
        ExprPtr high;  // null for a single value
    };
    std::vector<Item> items;
    ExprKind kind() const override { return ExprKind::Set; }
    Value eval(Frame& f) const override;
    bool contains(Frame& f, const Value& v) const;
};

// ---- statements ------------------------------------------------------------------

enum class StmtKind : quint8 {
    Compound,
    Assign,
    Call,
    If,
    Case,
    For,
    While,
    Repeat,
    Jump,
    Try,
    With,
    Raise,
    Bound,  // built by the binder
};

struct Stmt : Node {
    virtual StmtKind kind() const = 0;
    virtual Flow exec(Frame& f) const = 0;
};
using StmtPtr = std::unique_ptr<Stmt>;

struct CompoundStmt : Stmt {
    std::vector<StmtPtr> body;
    StmtKind kind() const override { return StmtKind::Compound; }
    Flow exec(Frame& f) const override;
};

struct AssignStmt : Stmt {
    ExprPtr target;
    ExprPtr value;
    StmtKind kind() const override { return StmtKind::Assign; }
    Flow exec(Frame& f) const override;
};

struct CallStmt : Stmt {
    ExprPtr call;
    StmtKind kind() const override { return StmtKind::Call; }
    Flow exec(Frame& f) const override;
};

struct IfStmt : Stmt {
    ExprPtr condition;
    StmtPtr thenBranch;
    StmtPtr elseBranch;
    StmtKind kind() const override { return StmtKind::If; }
    Flow exec(Frame& f) const override;
};

struct CaseStmt : Stmt {
    struct Branch {
        std::unique_ptr<SetExpr> labels;
        StmtPtr body;
    };
    ExprPtr selector;
    std::vector<Branch> branches;
    std::unique_ptr<CompoundStmt> elseBranch;
    StmtKind kind() const override { return StmtKind::Case; }
    Flow exec(Frame& f) const override;
};

struct ForStmt : Stmt {
    ExprPtr variable;
    ExprPtr from;
    ExprPtr to;
    bool down = false;
    StmtPtr body;
    StmtKind kind() const override { return StmtKind::For; }
    Flow exec(Frame& f) const override;
};

struct WhileStmt : Stmt {
    ExprPtr condition;
    StmtPtr body;
    StmtKind kind() const override { return StmtKind::While; }
    Flow exec(Frame& f) const override;
};

struct RepeatStmt : Stmt {
    std::vector<StmtPtr> body;
    ExprPtr condition;
    StmtKind kind() const override { return StmtKind::Repeat; }
    Flow exec(Frame& f) const override;
};

struct JumpStmt : Stmt {
    Flow flow = Flow::Break;
    ExprPtr value;  // Exit(value) of a function; bound to an assignment of the result
    std::unique_ptr<Stmt> setResult;
    StmtKind kind() const override { return StmtKind::Jump; }
    Flow exec(Frame& f) const override;
};

struct TryStmt : Stmt {
    std::vector<StmtPtr> body;
    std::vector<StmtPtr> handler;
    bool isFinally = false;
    StmtKind kind() const override { return StmtKind::Try; }
    Flow exec(Frame& f) const override;
};

struct WithStmt : Stmt {
    std::vector<ExprPtr> objects;
    std::vector<int> withSlots;  // local withSlots that hold the objects while the body runs
    bool globalSlots = false;
    StmtPtr body;
    StmtKind kind() const override { return StmtKind::With; }
    Flow exec(Frame& f) const override;
};

struct RaiseStmt : Stmt {
    ExprPtr message;  // null: raise the error being handled again
    StmtKind kind() const override { return StmtKind::Raise; }
    Flow exec(Frame& f) const override;
};

// ---- declarations -----------------------------------------------------------------

struct TypeSpec {
    VarType type = VarType::Variant;
    QString name;  // as written, for casts and messages
    // Arrays: one bounds pair per dimension; empty bounds for "array of T".
    std::vector<std::pair<ExprPtr, ExprPtr>> bounds;
    bool dynamicArray = false;
    VarType elementType = VarType::Variant;
};

struct VarDecl {
    QString name;
    std::shared_ptr<TypeSpec> type;  // shared by "a, b: Integer"
    ExprPtr init;
    int line = 0;
    int column = 0;
};

// The values of a typed array constant, "(1, 2, 3)"; for more dimensions one
// group per row, "((1, 2), (3, 4))".
struct ArrayConstant : Node {
    std::vector<ExprPtr> values;                         // of the last dimension
    std::vector<std::unique_ptr<ArrayConstant>> groups;  // of the others
};

struct ConstDecl {
    QString name;
    ExprPtr value;                          // null for an array constant
    std::unique_ptr<ArrayConstant> values;  // an array constant's
    std::shared_ptr<TypeSpec> type;         // typed constant, may be null
    int line = 0;
    int column = 0;
};

struct ParamDecl {
    QString name;
    std::shared_ptr<TypeSpec> type;
    bool byRef = false;
    ExprPtr defaultValue;
};

struct ProcDecl {
    QString name;
    bool isFunction = false;
    std::vector<ParamDecl> params;
    std::shared_ptr<TypeSpec> result;
    std::vector<VarDecl> vars;
    std::vector<ConstDecl> consts;
    std::unique_ptr<CompoundStmt> body;
    int line = 0;
    int column = 0;

    // Filled by the binder: withSlots are params, then the result, then locals.
    int frameSize = 0;
    int resultSlot = -1;
    std::vector<VarType> slotTypes;
    std::vector<Value> slotDefaults;  // initial values (typed zeros, sized arrays)
    std::vector<Value> argDefaults;   // per parameter; Empty where none
    int minArgs = 0;
};

struct Program {
    std::vector<VarDecl> vars;
    std::vector<ConstDecl> consts;
    std::vector<std::unique_ptr<ProcDecl>> procs;
    std::unique_ptr<CompoundStmt> main;  // may be null: a script of declarations only
};

}  // namespace ps
