// Expressions: operators on values, variables, members and indexes.

#include "platform/script/Nodes.h"
#include "platform/script/ObjectBridge.h"
#include "platform/script/StringLists.h"

#include <cmath>

namespace ps {

namespace {

[[noreturn]] void divisionByZero()
{
    // Thrown without a line, since operators do not know where they stand; for a compiled
    // expression the guard in CompiledExpression.cpp adds it.
    throw RuntimeError(QStringLiteral("Division by zero"));
}

[[noreturn]] void invalidOperands(Tok op, const Value& a, const Value& b)
{
    throw RuntimeError(QStringLiteral("Operator %1 not applicable to %2 and %3")
                           .arg(tokenName(op), Value::typeName(a.type()), Value::typeName(b.type())));
}

// Integer arithmetic wraps like the classic compiler without overflow checks.
qint64 wrapAdd(qint64 a, qint64 b)
{
    // Signed overflow is undefined in C++, so the sum is formed in quint64, where it wraps: the
    // largest qint64 plus 1 gives the smallest.
    return static_cast<qint64>(static_cast<quint64>(a) + static_cast<quint64>(b));
}
qint64 wrapSub(qint64 a, qint64 b)
{
    return static_cast<qint64>(static_cast<quint64>(a) - static_cast<quint64>(b));
}
qint64 wrapMul(qint64 a, qint64 b)
{
    return static_cast<qint64>(static_cast<quint64>(a) * static_cast<quint64>(b));
}

// Shared by binaryOp() and IntBinary, so the general and the integer-only path give the same
// results. An operator without a case here yields 0, so callers must pass only those listed.
qint64 intOp(Tok op, qint64 a, qint64 b)
{
    switch (op) {
    case Tok::Plus:
        return wrapAdd(a, b);
    case Tok::Minus:
        return wrapSub(a, b);
    case Tok::Star:
        return wrapMul(a, b);
    case Tok::KwDiv:
        if (b == 0)
            divisionByZero();
        // The smallest qint64 has no positive counterpart, so dividing it by -1 would overflow;
        // the wrapping negation returns it unchanged. Other quotients are cut toward zero: -7 div
        // 2 gives -3.
        return b == -1 ? wrapSub(0, a) : a / b;
    case Tok::KwMod:
        if (b == 0)
            divisionByZero();
        // The remainder by -1 is 0 for every a, and computing it could overflow like the division.
        // Otherwise the sign follows the left operand: -7 mod 2 gives -1.
        return b == -1 ? 0 : a % b;
    case Tok::KwAnd:
        return a & b;
    case Tok::KwOr:
        return a | b;
    case Tok::KwXor:
        return a ^ b;
    case Tok::KwShl:
        // C++ leaves shifts of a 64-bit value by a negative count or by 64 and more undefined, so
        // these counts are caught first and give 0.
        return (b < 0 || b > 63) ? 0 : static_cast<qint64>(static_cast<quint64>(a) << b);
    case Tok::KwShr:
        // The shift is done unsigned, so zeros come in from the left and the sign is not kept: -1
        // shr 63 gives 1.
        return (b < 0 || b > 63) ? 0 : static_cast<qint64>(static_cast<quint64>(a) >> b);
    default:
        return 0;
    }
}

bool isIntegral(const Value& v)
{
    // An unassigned value counts as an integer here, so two unassigned operands, or one beside an
    // integer, take the integer path of binaryOp().
    return v.type() == Type::Int || v.type() == Type::Empty;
}

}  // namespace

// ---- operators -------------------------------------------------------------------

int compareValues(const Value& a, const Value& b)
{
    if (a.type() == Type::Int && b.type() == Type::Int)
        return a.intRaw() < b.intRaw() ? -1 : a.intRaw() > b.intRaw() ? 1 : 0;
    if (a.type() == Type::String && b.type() == Type::String) {
        // Texts are ordered by character code, with case counting and no regard to language: 'B'
        // (66) comes before 'a' (97).
        int c = a.stringRaw().compare(b.stringRaw());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // These types have no order, so they are refused before the conversions below. equalValues()
    // handles objects itself and does not get here with one.
    if (a.type() == Type::Object || b.type() == Type::Object || a.type() == Type::Array || b.type() == Type::Array ||
        a.type() == Type::List || b.type() == Type::List)
        throw RuntimeError(QStringLiteral("Values of type %1 and %2 cannot be compared")
                               .arg(Value::typeName(a.type()), Value::typeName(b.type())));
    if ((a.type() == Type::String || a.type() == Type::Empty) && (b.type() == Type::String || b.type() == Type::Empty))
        return a.toString().compare(b.toString()) < 0 ? -1 : a.toString() == b.toString() ? 0 : 1;
    // Any other pair is compared as numbers, so a text beside a number must convert to one. Two
    // large integers never come this way, where double would lose their last digits.
    double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : x > y ? 1 : 0;
}

bool equalValues(const Value& a, const Value& b)
{
    if (a.type() == Type::Int && b.type() == Type::Int)
        return a.intRaw() == b.intRaw();
    // Null has to be settled before the comparison by conversion: it equals another Null and
    // nothing else, not even 0 or an empty text.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // Objects are equal when they are the same instance; their contents are not looked at.
    if (a.type() == Type::Object || b.type() == Type::Object)
        return a.toObject() == b.toObject();
    return compareValues(a, b) == 0;
}

Value binaryOp(Tok op, const Value& a, const Value& b)
{
    // The order of the steps in this function matters: integers first, then comparisons, which
    // give a Boolean even for Null, then Null operands, and only then the operators that depend on
    // the operand types.
    if (isIntegral(a) && isIntegral(b)) {
        const qint64 x = a.intRaw(), y = b.intRaw();
        switch (op) {
        case Tok::Slash:
            if (y == 0)
                divisionByZero();
            // The slash gives a double even for two integers: 7 / 2 is 3.5, while 7 div 2 is 3.
            return Value(static_cast<double>(x) / static_cast<double>(y));
        case Tok::Equal:
            return Value(x == y);
        case Tok::NotEqual:
            return Value(x != y);
        case Tok::Less:
            return Value(x < y);
        case Tok::LessEqual:
            return Value(x <= y);
        case Tok::Greater:
            return Value(x > y);
        case Tok::GreaterEqual:
            return Value(x >= y);
        default:
            return Value(intOp(op, x, y));
        }
    }
    // Comparisons give a Boolean also for Null: it equals only Null and is
    // ordered as an unassigned value (0, the empty text).
    switch (op) {
    case Tok::Equal:
        return Value(equalValues(a, b));
    case Tok::NotEqual:
        return Value(!equalValues(a, b));
    case Tok::Less:
    case Tok::LessEqual:
    case Tok::Greater:
    case Tok::GreaterEqual: {
        const int c = compareValues(a.isNull() ? Value() : a, b.isNull() ? Value() : b);
        return Value(op == Tok::Less ? c < 0 : op == Tok::LessEqual ? c <= 0 : op == Tok::Greater ? c > 0 : c >= 0);
    }
    default:
        break;
    }
    // Null spreads through all that is not a comparison, text joining and logic included: Null and
    // False gives Null when it arrives here.
    if (a.isNull() || b.isNull())
        return Value::null();
    switch (op) {
    case Tok::Plus:
        // One text operand is enough to make plus a joining of texts: 'No. ' + 5 gives 'No. 5'.
        if (a.type() == Type::String || b.type() == Type::String) {
            const QString left = a.toString();
            const QString right = b.toString();
            // The sizes are added as qint64 and checked before the joined text is allocated.
            checkTextLength(qint64(left.size()) + right.size());
            return Value(left + right);
        }
        [[fallthrough]];
    case Tok::Minus:
    case Tok::Star: {
        // One numeric operand is enough; the other is then converted to a double, which fails for
        // a text that is no number. Two texts cannot be subtracted or multiplied.
        if (!a.isNumeric() && !b.isNumeric())
            invalidOperands(op, a, b);
        double x = a.toDouble(), y = b.toDouble();
        double r = op == Tok::Plus ? x + y : op == Tok::Minus ? x - y : x * y;
        // Date plus or minus days stays a date; the difference of two dates is a number.
        bool date = op != Tok::Star && (a.type() == Type::Date) != (b.type() == Type::Date);
        // With dates held as day numbers, date 45000 plus 7 is date 45007, and date 45007 minus
        // date 45000 is the plain number 7.
        return date ? Value::date(r) : Value(r);
    }
    case Tok::Slash: {
        double y = b.toDouble();
        if (y == 0.0)
            divisionByZero();
        return Value(a.toDouble() / y);
    }
    case Tok::KwAnd:
    case Tok::KwOr:
    case Tok::KwXor:
        // One Boolean makes the operation logical and converts the other side. Without one it
        // works on bits: 6 and 3 gives 2.
        if (a.type() == Type::Bool || b.type() == Type::Bool) {
            bool x = a.toBool(), y = b.toBool();
            return Value(op == Tok::KwAnd ? x && y : op == Tok::KwOr ? x || y : x != y);
        }
        return Value(intOp(op, a.toInt(), b.toInt()));
    case Tok::KwDiv:
    case Tok::KwMod:
    case Tok::KwShl:
    case Tok::KwShr:
        // Doubles are refused rather than rounded, so 7.5 div 2 is an error. Other types go
        // through toInt().
        if (a.type() == Type::Double || b.type() == Type::Double)
            invalidOperands(op, a, b);
        return Value(intOp(op, a.toInt(), b.toInt()));
    default:
        invalidOperands(op, a, b);
    }
}

Value unaryOp(Tok op, const Value& a)
{
    switch (op) {
    case Tok::Minus:
        if (a.type() == Type::Int)
            return Value(wrapSub(0, a.intRaw()));
        if (a.isNull())
            return a;
        return a.type() == Type::Date ? Value::date(-a.toDouble()) : Value(-a.toDouble());
    case Tok::Plus:
        if (!a.isNumeric())
            a.conversionError("Double");
        return a;
    case Tok::KwNot:
        // For an integer every bit is flipped, so not 5 gives -6; other types are converted to
        // Boolean and negated.
        if (a.type() == Type::Int)
            return Value(~a.intRaw());
        return Value(!a.toBool());
    default:
        throw RuntimeError(QStringLiteral("Invalid operator"));
    }
}

// ---- expression defaults -------------------------------------------------------------

Value Expr::eval(Frame&) const
{
    // The defaults from here on let a node override only what it needs: the typed variants convert
    // the result of eval(), so a node with eval() alone already works. A node overrides them to
    // save building a Value.
    throw RuntimeError(QStringLiteral("Internal error: unbound expression"));
}
qint64 Expr::evalInt(Frame& f) const
{
    return eval(f).toInt();
}
double Expr::evalDouble(Frame& f) const
{
    return eval(f).toDouble();
}
bool Expr::evalBool(Frame& f) const
{
    return eval(f).toBool();
}
void Expr::assign(Frame&, Value) const
{
    // Also called on purpose by HostPlace and HostReader, to report a host value that is
    // read-only.
    throw RuntimeError(QStringLiteral("Left side cannot be assigned to"));
}
Value* Expr::ref(Frame&) const
{
    // A null pointer means that the expression names no variable that could be changed in place;
    // IndexExpr::assign() then works on a copy.
    return nullptr;
}

LiteralExpr::LiteralExpr(Value v) : value(std::move(v))
{
    // The literal's type is made known to the binder through staticType; types without a case keep
    // the initial staticType.
    switch (value.type()) {
    case Type::Int:
        staticType = VarType::Int;
        break;
    case Type::Double:
        staticType = VarType::Double;
        break;
    case Type::String:
        staticType = VarType::String;
        break;
    case Type::Bool:
        staticType = VarType::Bool;
        break;
    default:
        break;
    }
}

qint64 LiteralExpr::evalInt(Frame&) const
{
    return value.isInt() ? value.intRaw() : value.toInt();
}

Value UnaryExpr::eval(Frame& f) const
{
    return unaryOp(op, operand->eval(f));
}

Value BinaryExpr::eval(Frame& f) const
{
    if (op == Tok::KwAnd || op == Tok::KwOr) {
        Value a = left->eval(f);
        if (a.type() == Type::Bool) {  // short-circuit, as the classic compiler does
            // Leaves when the left side alone decides. For False and x: true != false, so False is
            // returned; for True or x: false != true, so True is returned. For True and x both
            // sides are true, and x has to be evaluated.
            if ((op == Tok::KwAnd) != (a.intRaw() != 0))
                return a;
            // The left side has no more influence, so the right side is the result, converted to
            // Boolean.
            return Value(right->evalBool(f));
        }
        // A left side that is no Boolean may mean bit arithmetic, so both sides are needed.
        return binaryOp(op, a, right->eval(f));
    }
    if (op == Tok::KwIn) {
        Value a = left->eval(f);
        // A set written in place is tested item by item, without building the array that eval()
        // would return.
        if (right->kind() == ExprKind::Set)
            return Value(static_cast<const SetExpr*>(right.get())->contains(f, a));
        Value set = right->eval(f);
        if (set.type() != Type::Array)
            set.conversionError("Set");
        for (const Value& item : set.arrayRaw()->items)
            if (equalValues(a, item))
                return Value(true);
        return Value(false);
    }
    return binaryOp(op, left->eval(f), right->eval(f));
}

bool BinaryExpr::evalBool(Frame& f) const
{
    return eval(f).toBool();
}

Value SetExpr::eval(Frame& f) const
{
    std::vector<Value> values;
    for (const Item& item : items) {
        Value low = item.low->eval(f);
        if (!item.high) {
            values.push_back(std::move(low));
            continue;
        }
        Value high = item.high->eval(f);
        bool chars = low.isString() && high.isString();
        // A range of texts runs over the code of each bound's first character: 'a'..'c' becomes
        // 97..99 and yields 'a', 'b' and 'c'. An empty bound counts as code 0.
        qint64 a = chars ? (low.stringRaw().isEmpty() ? 0 : low.stringRaw().at(0).unicode()) : low.toInt();
        qint64 b = chars ? (high.stringRaw().isEmpty() ? 0 : high.stringRaw().at(0).unicode()) : high.toInt();
        if (b - a > 65535)
            throw RuntimeError(QStringLiteral("Set range too large"));
        // Both bounds belong to the range, and one whose upper bound is below the lower adds
        // nothing.
        for (qint64 i = a; i <= b; ++i)
            values.push_back(chars ? Value(QString(QChar(static_cast<char16_t>(i)))) : Value(i));
    }
    return Value::arrayOf(std::move(values));
}

bool SetExpr::contains(Frame& f, const Value& v) const
{
    // Stops at the first match, so later items are not evaluated, and an upper bound is evaluated
    // only when the value reaches the lower one. Ranges are compared by their bounds and not
    // listed, so the size limit of eval() does not apply.
    for (const Item& item : items) {
        Value low = item.low->eval(f);
        if (!item.high) {
            if (equalValues(v, low))
                return true;
        } else if (compareValues(v, low) >= 0 && compareValues(v, item.high->eval(f)) <= 0) {
            return true;
        }
    }
    return false;
}

// ---- variables ---------------------------------------------------------------------

qint64 LocalVar::evalInt(Frame& f) const
{
    // Read through a reference, so an integer variable is fetched without copying a Value.
    const Value& v = f.locals[slot];
    return v.isInt() ? v.intRaw() : v.toInt();
}

// Stores into a variable of a declared type, converting where needed.
static void storeTyped(Value& target, VarType type, Value v)
{
    // The frequent case of an integer stored over an integer only replaces the number. A Variant
    // target takes the value with its type; all others convert it first, so a failed conversion
    // leaves the old value in place.
    if (type == VarType::Int && v.isInt() && target.isInt())
        target.setIntRaw(v.intRaw());
    else
        target = type == VarType::Variant ? std::move(v) : v.convertedTo(type);
}

void LocalVar::assign(Frame& f, Value v) const
{
    storeTyped(f.locals[slot], type, std::move(v));
}

qint64 GlobalVar::evalInt(Frame& f) const
{
    const Value& v = f.rt->globals[slot];
    return v.isInt() ? v.intRaw() : v.toInt();
}

void GlobalVar::assign(Frame& f, Value v) const
{
    storeTyped(f.rt->globals[slot], type, std::move(v));
}

// Host values: a declared type (HostBinding::typed) is the binder's staticType.
Value HostPlace::eval(Frame&) const
{
    return staticType == VarType::Variant ? *place : place->convertedTo(staticType);
}

qint64 HostPlace::evalInt(Frame&) const
{
    return place->isInt() ? place->intRaw() : place->toInt();
}

void HostPlace::assign(Frame& f, Value v) const
{
    // Without a target the host value is read-only. Expr::assign() throws, so the store below is
    // not reached with a null pointer.
    if (!target)
        Expr::assign(f, std::move(v));
    storeTyped(*target, staticType, std::move(v));
}

Value HostReader::eval(Frame&) const
{
    // The host's reader runs at each evaluation, and its result is converted to the declared type
    // if there is one.
    Value v = read();
    return staticType == VarType::Variant ? v : v.convertedTo(staticType);
}

void HostReader::assign(Frame& f, Value v) const
{
    // As in HostPlace, the base method throws here, so an empty writer is not called.
    if (!write)
        Expr::assign(f, std::move(v));
    write(staticType == VarType::Variant ? v : v.convertedTo(staticType));
}

IntBinary::IntBinary(Tok o, ExprPtr l, ExprPtr r) : op(o), left(std::move(l)), right(std::move(r))
{
    staticType = VarType::Int;
}

qint64 IntBinary::evalInt(Frame& f) const
{
    // The left side goes into a local first because C++ does not fix the order in which function
    // arguments are evaluated, and operands may call script code.
    qint64 a = left->evalInt(f);
    return intOp(op, a, right->evalInt(f));
}

IntCompare::IntCompare(Tok o, ExprPtr l, ExprPtr r) : op(o), left(std::move(l)), right(std::move(r))
{
    staticType = VarType::Bool;
}

bool IntCompare::evalBool(Frame& f) const
{
    qint64 a = left->evalInt(f);
    qint64 b = right->evalInt(f);
    switch (op) {
    case Tok::Equal:
        return a == b;
    case Tok::NotEqual:
        return a != b;
    case Tok::Less:
        return a < b;
    case Tok::LessEqual:
        return a <= b;
    case Tok::Greater:
        return a > b;
    // Stands for GreaterEqual, so this node must be built for the six comparison operators only.
    default:
        return a >= b;
    }
}

// ---- members and indexes ------------------------------------------------------------

static QObject* requireObject(const Value& base, const QString& member)
{
    QObject* object = base.toObject();
    if (!object)
        throw RuntimeError(QStringLiteral("Object is nil (reading '%1')").arg(member));
    return object;
}

Value MemberExpr::eval(Frame& f) const
{
    return readOf(base->eval(f));
}

// Separate from eval() so that IndexExpr can read the member of an owner it has already evaluated,
// without evaluating that owner twice.
Value MemberExpr::readOf(const Value& b) const
{
    if (b.type() == Type::List)
        return bridge::readListMember(b, name, cache);
    return bridge::readMember(requireObject(b, name), name, cache);
}

void MemberExpr::assign(Frame& f, Value v) const
{
    Value b = base->eval(f);
    if (b.type() == Type::List)
        return bridge::writeListMember(b, name, v, cache);
    bridge::writeMember(requireObject(b, name), name, v, cache);
}

static QChar charAt(const QString& s, qint64 index)
{
    // Script indexes start at 1: in 'abc' index 3 is valid and reads position 2 of the QString,
    // while 0 and 4 are errors.
    if (index < 1 || index > s.size())
        throw RuntimeError(QStringLiteral("String index %1 out of range 1..%2").arg(index).arg(s.size()));
    return s.at(index - 1);
}

const MemberExpr* IndexExpr::listMemberBase() const
{
    // A negative value means not yet decided. The answer depends only on the shape of the tree, so
    // it is worked out once and kept as 0 or 1.
    if (m_listMember < 0)
        m_listMember = base->kind() == ExprKind::Member && indexes.size() == 1 &&
                       bridge::isIndexedListMember(static_cast<const MemberExpr&>(*base).name);
    return m_listMember ? static_cast<const MemberExpr*>(base.get()) : nullptr;
}

Value IndexExpr::eval(Frame& f) const
{
    Value v;
    if (const MemberExpr* member = listMemberBase()) {
        // list.Values['Name']: the member's base is read once either way.
        Value owner = member->base->eval(f);
        // Only now is it known whether the owner is a list; for any other owner the member is read
        // normally and indexed in the loop below.
        if (owner.type() == Type::List)
            return bridge::readListIndexed(owner, member->name, indexes.front()->eval(f));
        v = member->readOf(owner);
    } else {
        v = base->eval(f);
    }
    for (const ExprPtr& ix : indexes) {
        // Each index applies to the result of the one before it. An object takes the index as a
        // Value, since its key may be a text, while the other types need an integer.
        if (v.type() == Type::Object) {
            QObject* object = requireObject(v, QStringLiteral("[]"));
            v = bridge::readIndexed(object, ix->eval(f));
            continue;
        }
        qint64 i = ix->evalInt(f);
        switch (v.type()) {
        case Type::Array: {
            // The element is held in a local before v, which holds its array, is overwritten.
            Value element = v.element(i);
            v = std::move(element);
            break;
        }
        case Type::String:
            v = Value(QString(charAt(v.stringRaw(), i)));
            break;
        case Type::List:
            v = Value(bridge::listItem(v, i));
            break;
        default:
            v.conversionError("Array");
        }
    }
    return v;
}

// Index values are all computed before any element is reached: an index
// expression may call script code that resizes or replaces the array, which
// would leave a pointer to one of its elements dangling.
IndexExpr::Positions IndexExpr::positions(Frame& f) const
{
    Positions at;
    for (const ExprPtr& ix : indexes)
        at.append(ix->evalInt(f));
    return at;
}

// Finds the variable or array element that the expression stands for. The result is null when the
// base has no place or a step meets something other than an array, such as a character of a text.
Value* IndexExpr::ref(Frame& f) const
{
    const Positions at = positions(f);
    Value* place = base->ref(f);
    for (qsizetype k = 0; place && k < at.size(); ++k)
        place = place->type() == Type::Array ? place->mutableElement(at[k]) : nullptr;
    return place;
}

void IndexExpr::assign(Frame& f, Value v) const
{
    // An object's default indexed property (Report.Variables['Jahr'] := ...).
    // Its base is read before the index; reading a base that is not itself an
    // indexed element has no side effects on the script's values.
    Value copy;
    // Remembers that the base was already read, so the steps below do not evaluate it a second
    // time.
    bool haveCopy = false;
    if (const MemberExpr* member = listMemberBase()) {
        Value owner = member->base->eval(f);
        if (owner.type() == Type::List)
            return bridge::writeListIndexed(owner, member->name, indexes.front()->eval(f), v);
        copy = member->readOf(owner);
        haveCopy = true;
    }
    // Objects are handled before positions() is called, because that converts each index to an
    // integer and a property key may be a text.
    if (indexes.size() == 1 && base->kind() != ExprKind::Index) {
        const Value* variable = base->ref(f);
        if (!variable && !haveCopy) {
            copy = base->eval(f);
            haveCopy = true;
        }
        const Value& b = variable ? *variable : copy;
        if (b.type() == Type::Object) {
            bridge::writeIndexed(requireObject(b, QStringLiteral("[]")), indexes.front()->eval(f), v);
            return;
        }
    }
    // The place is looked up only after all indexes are computed, and no script code may run
    // between here and the store.
    const Positions at = positions(f);
    Value* place = base->ref(f);
    // A base that is no variable (a string property) is changed as a copy and
    // written back; arrays inside it cannot be reached that way.
    const bool byCopy = !place;
    if (byCopy) {
        if (at.size() > 1)
            throw RuntimeError(QStringLiteral("Left side cannot be assigned to"));
        if (!haveCopy)
            copy = base->eval(f);
        place = &copy;
    }
    // Walks to the holder of the last index and leaves that index for the switch. For a[2][5] it
    // steps once, to a[2], and 5 is used below.
    for (qsizetype k = 0; k + 1 < at.size(); ++k) {
        if (place->type() != Type::Array)
            throw RuntimeError(QStringLiteral("Left side cannot be assigned to"));
        place = place->mutableElement(at[k]);
    }
    const qint64 i = at.back();
    switch (place->type()) {
    case Type::Array: {
        // The element has to take the array's declared element type, so the value is converted
        // unless that is Variant.
        Value* element = place->mutableElement(i);
        VarType et = place->arrayRaw()->elementType;
        *element = et == VarType::Variant ? std::move(v) : v.convertedTo(et);
        break;
    }
    case Type::String: {
        // Called only for its range check; the character it returns is not needed.
        charAt(place->stringRaw(), i);
        QString text = v.toString();
        // A position holds exactly one character, so an empty text is refused as well as a longer
        // one.
        if (text.size() != 1)
            throw RuntimeError(QStringLiteral("Incompatible types: 'Char' and 'String'"));
        place->stringRef()[i - 1] = text.at(0);
        break;
    }
    case Type::List:
        // The list item is set through the bridge, and returning here skips the write-back below.
        bridge::setListItem(*place, i, v.toString());
        return;
    default:
        place->conversionError("Array");
    }
    // The changes so far are only in the local copy; assigning it to the base carries them to the
    // property.
    if (byCopy)
        base->assign(f, std::move(copy));
}

}  // namespace ps
