#include "platform/script/ObjectBridge.h"

#include "platform/script/Errors.h"
#include "platform/system/DateTime.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <array>

namespace ps::bridge {

namespace {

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

bool isCallable(const QMetaMethod& m)
{
    return m.access() == QMetaMethod::Public &&
           (m.methodType() == QMetaMethod::Method || m.methodType() == QMetaMethod::Slot);
}

// The method of that name taking argCount arguments; -1 if none. anyCount: any count.
int findMethod(const QMetaObject* mo, const QString& name, int argCount, bool* nameExists = nullptr)
{
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        QMetaMethod m = mo->method(i);
        if (!isCallable(m) || !sameName(m.name().constData(), name))
            continue;
        if (nameExists)
            *nameExists = true;
        if (m.parameterCount() == argCount)
            return i;
    }
    return -1;
}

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
    QVariant r = v.toVariant();
    if (!r.convert(type))
        v.conversionError(type.name());
    return r;
}

Value readProperty(QObject* object, const QMetaProperty& p)
{
    if (p.metaType().id() == QMetaType::QStringList)
        return Value::list(object, QByteArray(p.name()));
    return Value::fromVariant(p.read(object));
}

// Looks the name up among the class's properties and argument-free methods
// once per class; the cache remembers the answer for the next object.
void resolveMember(const QMetaObject* mo, const QString& name, MemberCache& cache)
{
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
    std::array<QVariant, kMaxArgs> holders;
    std::array<QGenericArgument, kMaxArgs> generic;
    for (size_t i = 0; i < args.size(); ++i) {
        QMetaType type = m.parameterMetaType(static_cast<int>(i));
        holders[i] = toMetaType(args[i], type);
        void* data = type.id() == QMetaType::QVariant ? static_cast<void*>(&holders[i]) : holders[i].data();
        generic[i] = QGenericArgument(type.name(), data);
    }
    QVariant result;
    QGenericReturnArgument ret;
    QMetaType rt = m.returnMetaType();
    if (rt.isValid() && rt.id() != QMetaType::Void) {
        result = QVariant(rt);
        void* data = rt.id() == QMetaType::QVariant ? static_cast<void*>(&result) : result.data();
        ret = QGenericReturnArgument(rt.name(), data);
    }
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
    if (cache.key != mo || cache.kind != argCount) {
        bool nameExists = false;
        const int index = findMethod(mo, name, argCount, &nameExists);
        if (index < 0) {
            if (nameExists)
                throw RuntimeError(QStringLiteral("Wrong number of arguments for '%1'").arg(name));
            unknownMember(object, name);
        }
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
    if (!hasMember(object, QStringLiteral("Item"), true))
        notIndexable(object);
    Value args[] = {index};
    return callMethod(object, QStringLiteral("Item"), args);
}

void writeIndexed(QObject* object, const Value& index, const Value& value)
{
    if (!hasMember(object, QStringLiteral("SetItem"), true))
        notIndexable(object);
    Value args[] = {index, value};
    callMethod(object, QStringLiteral("SetItem"), args);
}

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

// ---- string lists --------------------------------------------------------------------

namespace {

bool is(const QString& name, const char* member)
{
    return sameName(member, name);
}

qint64 checkedIndex(const QStringList& lines, qint64 index)
{
    if (index < 0 || index >= lines.size())
        throw RuntimeError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return index;
}

QString commaText(const QStringList& lines)
{
    QStringList parts;
    for (const QString& line : lines) {
        bool quote = line.isEmpty() || line.contains(QLatin1Char(',')) || line.contains(QLatin1Char(' ')) ||
                     line.contains(QLatin1Char('"'));
        parts.append(quote ? QLatin1Char('"') + QString(line).replace(QLatin1String("\""), QLatin1String("\"\"")) +
                                 QLatin1Char('"')
                           : line);
    }
    return parts.join(QLatin1Char(','));
}

QStringList fromCommaText(const QString& text)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char(',')))
            ++i;
        if (i >= n)
            break;
        QString item;
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        } else {
            while (i < n && text.at(i) != QLatin1Char(',') && text.at(i) != QLatin1Char(' '))
                item += text.at(i++);
        }
        items.append(item);
    }
    return items;
}

}  // namespace

namespace {

// A list past the limits of Value.h is refused before it is stored.
const QStringList& checkedList(const QStringList& lines)
{
    if (lines.size() > kMaxListLines)
        throw RuntimeError(QStringLiteral("List too long: more than %1 lines").arg(kMaxListLines));
    qint64 characters = 0;
    for (const QString& line : lines)
        characters += line.size();
    if (characters > kMaxTextLength)
        throw RuntimeError(QStringLiteral("List too long: more than %1 characters").arg(kMaxTextLength));
    return lines;
}

QStringList checkedLines(const QString& text)
{
    // Splitting a text of a hundred million line ends would take gigabytes.
    if (text.count(u'\n') > kMaxListLines || text.count(u'\r') > kMaxListLines)
        throw RuntimeError(QStringLiteral("List too long: more than %1 lines").arg(kMaxListLines));
    QStringList lines = splitLines(text);
    checkedList(lines);
    return lines;
}

}  // namespace

Value readListMember(const Value& list, const QString& name)
{
    ListData* data = list.listRaw();
    if (is(name, "Text"))
        return Value(joinLines(data->get()));
    if (is(name, "Count"))
        return Value(static_cast<qint64>(data->get().size()));
    if (is(name, "CommaText"))
        return Value(commaText(data->get()));
    if (is(name, "Strings"))
        return list;
    return callListMethod(list, name, {});
}

void writeListMember(const Value& list, const QString& name, const Value& value)
{
    ListData* data = list.listRaw();
    if (is(name, "Text"))
        data->set(checkedLines(value.toString()));
    else if (is(name, "CommaText"))
        data->set(checkedList(fromCommaText(value.toString())));
    else
        throw RuntimeError(QStringLiteral("Unknown member '%1' of TStrings").arg(name));
}

Value callListMethod(const Value& list, const QString& name, Args args)
{
    ListData* data = list.listRaw();
    auto need = [&](size_t n) {
        if (args.size() != n)
            throw RuntimeError(QStringLiteral("Wrong number of arguments for '%1'").arg(name));
    };
    QStringList lines = data->get();
    if (is(name, "Add")) {
        need(1);
        lines.append(args[0].toString());
        data->set(checkedList(lines));
        return Value(static_cast<qint64>(lines.size() - 1));
    }
    if (is(name, "Insert")) {
        need(2);
        qint64 i = args[0].toInt();
        if (i < 0 || i > lines.size())
            throw RuntimeError(QStringLiteral("List index out of bounds (%1)").arg(i));
        lines.insert(i, args[1].toString());
        data->set(checkedList(lines));
        return Value();
    }
    if (is(name, "Delete")) {
        need(1);
        lines.removeAt(checkedIndex(lines, args[0].toInt()));
        data->set(lines);
        return Value();
    }
    if (is(name, "Clear")) {
        need(0);
        data->set({});
        return Value();
    }
    if (is(name, "IndexOf")) {
        need(1);
        const QString s = args[0].toString();
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].compare(s, Qt::CaseInsensitive) == 0)
                return Value(static_cast<qint64>(i));
        return Value(qint64(-1));
    }
    if (is(name, "Free")) {
        need(0);
        return Value();
    }
    throw RuntimeError(QStringLiteral("Unknown member '%1' of TStrings").arg(name));
}

QString listItem(const Value& list, qint64 index)
{
    QStringList lines = list.listRaw()->get();
    return lines.at(checkedIndex(lines, index));
}

void setListItem(const Value& list, qint64 index, const QString& text)
{
    QStringList lines = list.listRaw()->get();
    lines[checkedIndex(lines, index)] = text;
    list.listRaw()->set(lines);
}

}  // namespace ps::bridge
