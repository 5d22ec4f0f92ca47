/*
 * Maps element names to factories and makes report objects from them. add() fills two maps, one by
 * exact name and one from the lower-case name to the exact one; find() tries them in that order,
 * and create() builds on find().
 */
#include "platform/report/model/ClassRegistry.h"

#include "platform/report/model/GenericObject.h"

namespace rpt {

ClassRegistry& ClassRegistry::global()
{
    // Built on the first call, so it does not depend on the order of static initialisation.
    static ClassRegistry registry = [] {
        ClassRegistry r;
        registerBuiltinClasses(r);
        return r;
    }();
    return registry;
}

namespace {

std::string_view view(QByteArrayView bytes)
{
    return {bytes.data(), size_t(bytes.size())};
}

}  // namespace

void ClassRegistry::add(const QByteArray& elementName, ClassCategory category, Factory factory)
{
    const std::string name = elementName.toStdString();
    m_entries.insert_or_assign(name, Entry{elementName, category, std::move(factory)});
    m_lowerCase.insert_or_assign(elementName.toLower().toStdString(), name);
}

void ClassRegistry::remove(const QByteArray& elementName)
{
    m_entries.erase(elementName.toStdString());
    m_lowerCase.erase(elementName.toLower().toStdString());
}

const ClassRegistry::Entry* ClassRegistry::find(QByteArrayView elementName) const
{
    auto it = m_entries.find(view(elementName));
    if (it != m_entries.end())
        return &it->second;
    // For "TFRXCHILD" the exact search fails; "tfrxchild" then leads to the entry "TfrxChild".
    const QByteArray lower = elementName.toByteArray().toLower();
    auto registered = m_lowerCase.find(view(lower));
    if (registered == m_lowerCase.end())
        return nullptr;
    it = m_entries.find(registered->second);
    return it == m_entries.end() ? nullptr : &it->second;
}

Component* ClassRegistry::create(const QByteArray& elementName) const
{
    const Entry* entry = find(elementName);
    Component* object = entry ? entry->create() : new GenericObject();
    // Sets the spelling passed in, not the registered one, on known and generic objects alike.
    object->setElementName(elementName);
    return object;
}

QList<QByteArray> ClassRegistry::elementNames() const
{
    QList<QByteArray> names;
    // The order is that of the hash map, so callers cannot rely on it.
    for (const auto& [name, entry] : m_entries)
        names.push_back(entry.elementName);
    return names;
}

}  // namespace rpt
