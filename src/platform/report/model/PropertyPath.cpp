/*
 * Resolves dotted names through Qt's meta-objects: walk() follows the group objects to the one
 * holding the last part, then findProperty() looks that part up for reading or writing.
 */
#include "platform/report/model/PropertyPath.h"

#include <QMetaProperty>

namespace rpt {

namespace {

QMetaProperty findProperty(const QObject* object, QStringView name)
{
    const QMetaObject* meta = object->metaObject();
    int index = meta->indexOfProperty(name.toUtf8().constData());
    // Of several names that differ only in case, the one with the lowest index wins, so base class
    // properties come first.
    if (index < 0)
        for (int i = 0; i < meta->propertyCount(); ++i)
            if (name.compare(QLatin1String(meta->property(i).name()), Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
    return index < 0 ? QMetaProperty() : meta->property(index);
}

// The object that holds the last part of the path, and that part.
std::pair<QObject*, QStringView> walk(const QObject* object, QStringView path)
{
    // The const is dropped because reading and writing share this walk; readProperty() only reads
    // from the result.
    QObject* current = const_cast<QObject*>(object);
    for (;;) {
        qsizetype dot = path.indexOf(u'.');
        // For "ReportOptions.Description.Text" two rounds step through the groups, and the third
        // returns the TextGroup with "Text". The returned name is a view into the caller's path.
        if (dot < 0)
            return {current, path};
        QMetaProperty property = findProperty(current, path.left(dot));
        if (!property.isValid())
            return {nullptr, {}};
        // Null for a property that holds no object, so "Version.Text" on a report fails here.
        QObject* next = property.read(current).value<QObject*>();
        if (!next)
            return {nullptr, {}};
        current = next;
        path = path.mid(dot + 1);
    }
}

}  // namespace

QVariant readProperty(const QObject* object, QStringView path)
{
    auto [holder, name] = walk(object, path);
    if (!holder)
        return {};
    QMetaProperty property = findProperty(holder, name);
    return property.isValid() ? property.read(holder) : QVariant();
}

bool writeProperty(QObject* object, QStringView path, const QVariant& value)
{
    auto [holder, name] = walk(object, path);
    if (!holder)
        return false;
    QMetaProperty property = findProperty(holder, name);
    if (!property.isValid() || !property.isWritable())
        return false;
    QVariant converted = value;
    // Enum names are turned into numbers here so that an unknown name fails before the write;
    // other values go on unchanged.
    if (property.isEnumType() && value.typeId() == QMetaType::QString) {
        bool ok = false;
        int number = property.enumerator().keyToValue(value.toString().toUtf8().constData(), &ok);
        if (!ok)
            return false;
        converted = number;
    }
    return property.write(holder, converted);
}

}  // namespace rpt
