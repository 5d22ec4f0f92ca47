#include "platform/report/model/ClassRegistry.h"

#include "platform/report/model/GenericObject.h"

namespace rpt {

ClassRegistry& ClassRegistry::global()
{
    static ClassRegistry registry = [] {
        ClassRegistry r;
        registerBuiltinClasses(r);
        return r;
    }();
    return registry;
}

void ClassRegistry::add(const QByteArray& elementName, ClassCategory category, Factory factory)
{
    m_entries.insert(elementName, Entry{elementName, category, std::move(factory)});
    m_lowerCase.insert(elementName.toLower(), elementName);
}

void ClassRegistry::remove(const QByteArray& elementName)
{
    m_entries.remove(elementName);
    m_lowerCase.remove(elementName.toLower());
}

const ClassRegistry::Entry* ClassRegistry::find(QByteArrayView elementName) const
{
    // A view of the caller's bytes serves as key without copying them.
    const QByteArray key = QByteArray::fromRawData(elementName.data(), elementName.size());
    auto it = m_entries.constFind(key);
    if (it != m_entries.constEnd())
        return &it.value();
    auto lower = m_lowerCase.constFind(key.toLower());
    if (lower == m_lowerCase.constEnd())
        return nullptr;
    it = m_entries.constFind(lower.value());
    return it == m_entries.constEnd() ? nullptr : &it.value();
}

Component* ClassRegistry::create(const QByteArray& elementName) const
{
    const Entry* entry = find(elementName);
    Component* object = entry ? entry->create() : new GenericObject();
    object->setElementName(elementName);
    return object;
}

QList<QByteArray> ClassRegistry::elementNames() const
{
    return m_entries.keys();
}

}  // namespace rpt
