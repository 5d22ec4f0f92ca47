/*
 * Lets scripts reach the properties, child objects and methods of a QObject by name at run time.
 * Reads and writes first resolve the name against the object's class through the caller's
 * MemberCache; children and dynamic properties belong to the single object and are searched anew
 * each time. Calls keep their method in the same kind of cache, under the argument count. Script
 * values go in through toMetaType, results come back through Value::fromVariant, and string list
 * properties are handed out as hostList values instead.
 */
#include "platform/script/ObjectBridge.h"

#include "platform/script/Errors.h"
#include "platform/script/StringLists.h"
#include "platform/system/DateTime.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <array>

namespace ps::bridge {

namespace {

// Kinds kept in MemberCache::kind by resolveMember. callMethod puts an argument count in the same
// field, so one cache must serve either reads and writes or calls: a count of 1 would be taken for
// Property.
enum MemberKind { None = 0, Property = 1, Child = 2, Method = 3, Dynamic = 4 };

bool sameName(const char* a, const QString& b)
{
    return b.compare(QLatin1String(a), Qt::CaseInsensitive) == 0;
}

int findProperty(const QMetaObject* mo, const QString& name)
{
    for (int i = 0; i < mo->propertyCount(); ++i)
        if (sameName(mo->property(i).name(), name))
            return i;
    return -1;
}

// Signals are public in Qt as well; the test of the method type keeps scripts from emitting them.
bool isCallable(const QMetaMethod& m)
{
    return m.access() == QMetaMethod::Public &&
           (m.methodType() == QMetaMethod::Method || m.methodType() == QMetaMethod::Slot);
}

// The method of that name taking argCount arguments; -1 if none. anyCount: any count.
int findMethod(const QMetaObject* mo, const QString& name, int argCount, bool* nameExists = nullptr)
{
    // Qt numbers the methods of base classes first, so going down from the last index finds a
    // derived class's method before the one it hides.
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        QMetaMethod m = mo->method(i);
        if (!isCallable(m) || !sameName(m.name().constData(), name))
            continue;
        // Set before the count is compared, so that a caller can tell a wrong argument count from
        // an unknown name. hasMember passes -1, which no method matches, and uses this flag alone.
        if (nameExists)
            *nameExists = true;
        if (m.parameterCount() == argCount)
            return i;
    }
    return -1;
}

// Direct children come before deeper ones, so a nested object is hidden by a direct child of the
// same name. Null if neither search finds one.
QObject* findChildNamed(QObject* object, const QString& name)
{
    for (QObject* child : object->children())
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    for (QObject* child : object->findChildren<QObject*>())
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    return nullptr;
}

[[noreturn]] void unknownMember(QObject* object, const QString& name)
{
    throw RuntimeError(
        QStringLiteral("Unknown member '%1' of %2").arg(name, QString::fromLatin1(object->metaObject()->className())));
}

// A script value as a QVariant of the type a property or parameter wants.
QVariant toMetaType(const Value& v, QMetaType type)
{
    switch (type.id()) {
    case QMetaType::QVariant:
        return v.toVariant();
    case QMetaType::Bool:
        return QVariant(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        // The variant must end up holding exactly the wanted type, not just a number that fits:
        // invoke passes the address of its data to the method as that type.
        QVariant r(static_cast<qlonglong>(v.toInt()));
        r.convert(type);
        return r;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        QVariant r(v.toDouble());
        r.convert(type);
        return r;
    }
    case QMetaType::QString:
        return QVariant(v.toString());
    case QMetaType::QStringList:
        if (v.type() == Type::List)
            return QVariant(v.listRaw()->get());
        return QVariant(splitLines(v.toString()));
    case QMetaType::QDateTime:
        return QVariant(sys::toDateTime(v.toDateTime()));
    case QMetaType::QDate:
        return QVariant(sys::toDate(v.toDateTime()));
    case QMetaType::QTime:
        return QVariant(sys::toTime(v.toDateTime()));
    default:
        break;
    }
    // A null object skips the class check and becomes a null pointer of the wanted type.
    if (type.flags() & QMetaType::PointerToQObject) {
        QObject* o = v.toObject();
        if (o) {
            const QMetaObject* wanted = type.metaObject();
            if (wanted && !o->metaObject()->inherits(wanted))
                throw RuntimeError(QStringLiteral("Incompatible types: '%1' and '%2'")
                                       .arg(QString::fromLatin1(wanted->className()),
                                            QString::fromLatin1(o->metaObject()->className())));
        }
        return QVariant(type, &o);
    }
    // What has no case above, enums for example, depends on QVariant's own conversions.
    QVariant r = v.toVariant();
    if (!r.convert(type))
        v.conversionError(type.name());
    return r;
}

Value readProperty(QObject* object, const QMetaProperty& p)
{
    // The list gets the object and the property's name instead of a copy of the strings, which is
    // what lets changes reach the property.
    if (p.metaType().id() == QMetaType::QStringList)
        return hostList(object, QByteArray(p.name()));
    return Value::fromVariant(p.read(object));
}

// Looks the name up among the class's properties and argument-free methods
// once per class; the cache remembers the answer for the next object.
void resolveMember(const QMetaObject* mo, const QString& name, MemberCache& cache)
{
    // A miss is remembered too, as None, so an unknown name costs one search per class. The caller
    // then still has to try what belongs to the object itself.
    if (cache.key == mo)
        return;
    cache.key = mo;
    cache.kind = None;
    if ((cache.index = findProperty(mo, name)) >= 0)
        cache.kind = Property;
    else if ((cache.index = findMethod(mo, name, 0)) >= 0)
        cache.kind = Method;
}

// The name of the object's dynamic property of that name (any case); empty if none.
QByteArray dynamicProperty(const QObject* object, const QString& name)
{
    // Returns the stored spelling, because QObject::property and setProperty respect case: writing
    // with the script's spelling would add a second property.
    for (const QByteArray& dyn : object->dynamicPropertyNames())
        if (sameName(dyn.constData(), name))
            return dyn;
    return QByteArray();
}

Value invoke(QObject* object, const QMetaMethod& m, const QString& name, Args args)
{
    constexpr int kMaxArgs = 10;
    if (args.size() > kMaxArgs)
        throw RuntimeError(QStringLiteral("Too many arguments for '%1'").arg(name));
    // The generic arguments hold only pointers into these variants, so both arrays must live until
    // the call returns. Slots past the given arguments stay empty, and Qt ignores them.
    std::array<QVariant, kMaxArgs> holders;
    std::array<QGenericArgument, kMaxArgs> generic;
    for (size_t i = 0; i < args.size(); ++i) {
        QMetaType type = m.parameterMetaType(static_cast<int>(i));
        holders[i] = toMetaType(args[i], type);
        // A parameter of type QVariant needs the address of the variant itself, any other type the
        // address of the value inside it.
        void* data = type.id() == QMetaType::QVariant ? static_cast<void*>(&holders[i]) : holders[i].data();
        generic[i] = QGenericArgument(type.name(), data);
    }
    QVariant result;
    QGenericReturnArgument ret;
    QMetaType rt = m.returnMetaType();
    if (rt.isValid() && rt.id() != QMetaType::Void) {
        // The method writes its result into this storage, so it must have the return type before
        // the call. For a void method ret stays empty and result invalid.
        result = QVariant(rt);
        void* data = rt.id() == QMetaType::QVariant ? static_cast<void*>(&result) : result.data();
        ret = QGenericReturnArgument(rt.name(), data);
    }
    // A direct connection runs the method on this thread before invoke returns; the local holders
    // and result depend on that.
    if (!m.invoke(object, Qt::DirectConnection, ret, generic[0], generic[1], generic[2], generic[3], generic[4],
                  generic[5], generic[6], generic[7], generic[8], generic[9]))
        throw RuntimeError(QStringLiteral("Could not call '%1'").arg(name));
    if (rt.id() == QMetaType::QVariant)
        return Value::fromVariant(result.value<QVariant>());
    return Value::fromVariant(result);
}

}  // namespace

Value readMember(QObject* object, const QString& name, MemberCache& cache)
{
    const QMetaObject* mo = object->metaObject();
    resolveMember(mo, name, cache);
    if (cache.kind == Property)
        return readProperty(object, mo->property(cache.index));
    // Comes before the cached method, so a child object named like an argument-free method wins
    // over it. Dynamic properties come last.
    if (QObject* child = findChildNamed(object, name))
        return Value::object(child);
    if (cache.kind == Method)
        return invoke(object, mo->method(cache.index), name, {});
    const QByteArray dyn = dynamicProperty(object, name);
    if (!dyn.isEmpty())
        return Value::fromVariant(object->property(dyn.constData()));
    unknownMember(object, name);
}

void writeMember(QObject* object, const QString& name, const Value& value, MemberCache& cache)
{
    const QMetaObject* mo = object->metaObject();
    resolveMember(mo, name, cache);
    // Only declared and existing dynamic properties can be assigned. A child's or method's name
    // ends in the unknown-member error, and a mistyped name creates no new property.
    if (cache.kind != Property) {
        const QByteArray dyn = dynamicProperty(object, name);
        if (dyn.isEmpty())
            unknownMember(object, name);
        object->setProperty(dyn.constData(), value.toVariant());
        return;
    }
    QMetaProperty p = mo->property(cache.index);
    if (!p.isWritable())
        throw RuntimeError(QStringLiteral("Property '%1' is read-only").arg(name));
    if (!p.write(object, toMetaType(value, p.metaType())))
        throw RuntimeError(QStringLiteral("Cannot assign to property '%1'").arg(name));
}

Value callMethod(QObject* object, const QString& name, Args args, MemberCache& cache)
{
    const QMetaObject* mo = object->metaObject();
    const int argCount = static_cast<int>(args.size());
    // A hit needs the same class and the same argument count: after a call with one argument, a
    // call with two searches again.
    if (cache.key != mo || cache.kind != argCount) {
        bool nameExists = false;
        const int index = findMethod(mo, name, argCount, &nameExists);
        if (index < 0) {
            if (nameExists)
                throw RuntimeError(QStringLiteral("Wrong number of arguments for '%1'").arg(name));
            unknownMember(object, name);
        }
        // Stored only after a successful search, so a failed call leaves the earlier entry intact.
        cache = {mo, argCount, index};
    }
    return invoke(object, mo->method(cache.index), name, args);
}

Value callMethod(QObject* object, const QString& name, Args args)
{
    MemberCache cache;
    return callMethod(object, name, args, cache);
}

namespace {

[[noreturn]] void notIndexable(QObject* object)
{
    throw RuntimeError(QStringLiteral("%1 has no default indexed property")
                           .arg(QString::fromLatin1(object->metaObject()->className())));
}

}  // namespace

Value readIndexed(QObject* object, const Value& index)
{
    // Asked first so that the message speaks of indexing and not of an unknown member 'Item'. An
    // Item with another number of parameters passes here and is reported by callMethod.
    if (!hasMember(object, QStringLiteral("Item"), true))
        notIndexable(object);
    Value args[] = {index};
    return callMethod(object, QStringLiteral("Item"), args);
}

void writeIndexed(QObject* object, const Value& index, const Value& value)
{
    if (!hasMember(object, QStringLiteral("SetItem"), true))
        notIndexable(object);
    // SetItem takes the index first, then the value.
    Value args[] = {index, value};
    callMethod(object, QStringLiteral("SetItem"), args);
}

// Looks only at names: a method counts whatever its number of parameters, so a later call can
// still fail on the argument count.
bool hasMember(QObject* object, const QString& name, bool forCall)
{
    const QMetaObject* mo = object->metaObject();
    bool methodExists = false;
    findMethod(mo, name, -1, &methodExists);
    if (forCall)
        return methodExists;
    return methodExists || findProperty(mo, name) >= 0 || findChildNamed(object, name) ||
           !dynamicProperty(object, name).isEmpty();
}

}  // namespace ps::bridge
