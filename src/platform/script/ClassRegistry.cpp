/*
 * Answers whether a value belongs to a script class and fills registries with the built-in ones.
 * The global registry is filled on first use, and each class added is marked with the owner set at
 * that moment, so setOwner has to precede add for removeOwned to find it.
 */
#include "platform/script/ClassRegistry.h"

#include <QObject>

namespace ps {

bool ScriptClass::hasInstance(const Value& v) const
{
    // A class's own test replaces the metaObject one entirely. Otherwise nil and non-object values
    // belong to no class.
    if (isInstance)
        return isInstance(v);
    if (v.type() != Type::Object || !metaObject)
        return false;
    const QObject* object = v.toObject();
    return object && object->metaObject()->inherits(metaObject);
}

ClassRegistry& ClassRegistry::global()
{
    static ClassRegistry registry;
    // Fills the registry once. registerStandardClasses gets it as an argument because calling
    // global() from there would re-enter this unfinished initialisation.
    static const bool initialised = [] {
        registerStandardClasses(registry);
        return true;
    }();
    (void)initialised;
    return registry;
}

void ClassRegistry::add(ScriptClass cls)
{
    cls.owner = m_owner;
    m_classes.add(std::make_shared<const ScriptClass>(std::move(cls)));
}

void registerStandardClasses(ClassRegistry& registry)
{
    for (const char* name : {"TObject", "TPersistent", "TComponent"})
        registry.add(ScriptClass(QString::fromLatin1(name), &QObject::staticMetaObject));
    for (const char* name : {"TStrings", "TStringList"}) {
        ScriptClass list(QString::fromLatin1(name), nullptr, [](Args) { return Value::ownList(); });
        list.isInstance = [](const Value& v) { return v.type() == Type::List; };
        registry.add(std::move(list));
    }
    // Exception.Create('text') stands for its message; without one the
    // message is the class name, as the classic language shows it.
    registry.add(ScriptClass(
        QStringLiteral("Exception"), nullptr,
        [](Args a) { return a.empty() ? Value(QStringLiteral("Exception")) : Value(a[0].toString()); }, 0, 1));
}

}  // namespace ps
