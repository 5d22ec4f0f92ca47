/*
 * Keeps datasets and connections under lower-case names, each beside a list that preserves the
 * order of offering. The registry owns the Dataset views, not what they show. A view is replaced
 * rather than updated, so a pointer from find or forObject ends with the next add or remove of its
 * name, and the generation number tells caches about that.
 */
#include "platform/report/data/DatasetRegistry.h"

#include "platform/report/io/ReportLists.h"
#include "platform/report/model/Component.h"

namespace rpt {

void DatasetRegistry::add(const QString& userName, ds::DataSet* dataSet)
{
    // Removing first keeps one view per name and moves a replaced name to the end of names().
    remove(userName);
    ++m_generation;
    m_datasets.push_back(std::make_unique<Dataset>(userName, dataSet));
    m_byName.insert(userName.toLower(), m_datasets.back().get());
}

void DatasetRegistry::remove(const QString& userName)
{
    Dataset* existing = m_byName.take(userName.toLower());
    // Counts even when the name was not offered, so one add raises the number by two; callers
    // compare for difference, not distance.
    ++m_generation;
    if (existing)
        std::erase_if(m_datasets, [existing](const auto& d) { return d.get() == existing; });
}

void DatasetRegistry::clear()
{
    ++m_generation;
    m_byName.clear();
    m_datasets.clear();
    m_connectionNames.clear();
    m_connections.clear();
    m_defaultConnection.clear();
}

const Dataset* DatasetRegistry::find(const QString& userName) const
{
    return m_byName.value(userName.toLower(), nullptr);
}

QStringList DatasetRegistry::names() const
{
    QStringList result;
    for (const auto& d : m_datasets)
        result.push_back(d->userName());
    return result;
}

const Dataset* DatasetRegistry::forObject(const Component& object, const Report& report) const
{
    const QString userName = object.attrText("DataSetName");
    // A DataSetName under which nothing is offered does not end the search; DataSet is tried next.
    if (!userName.isEmpty())
        if (const Dataset* found = find(userName))
            return found;
    const QString component = object.attrText("DataSet");
    if (component.isEmpty())
        return nullptr;
    const QString mapped = datasetUserName(reportDatasets(report), component);
    return mapped.isEmpty() ? nullptr : find(mapped);
}

void DatasetRegistry::addConnection(const QString& name, DataConnection connection)
{
    removeConnection(name);
    m_connectionNames.push_back(name);
    m_connections.insert(name.toLower(), std::move(connection));
}

void DatasetRegistry::removeConnection(const QString& name)
{
    if (m_connections.remove(name.toLower()))
        m_connectionNames.removeIf([&name](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
}

const DataConnection* DatasetRegistry::connection(const QString& name) const
{
    const QString wanted = name.isEmpty() ? m_defaultConnection : name;
    if (wanted.isEmpty())
        return nullptr;
    const auto found = m_connections.constFind(wanted.toLower());
    // The pointer leads into the hash, so it must not be kept across a change of the connections.
    return found == m_connections.constEnd() ? nullptr : &found.value();
}

QStringList DatasetRegistry::connectionNames() const
{
    return m_connectionNames;
}

}  // namespace rpt
