#pragma once
// The datasets a host program offers to its reports, by user name: the job
// table of the job mode, memory tables, the SQL-backed tables and the tables
// of the report data components. Layouts name datasets by user name
// (DataSetName) or by the name of a data component (DataSet) that the
// report's dataset list maps to a user name; both are resolved here.
//
// Beside the datasets, the host offers its database connections by name
// (DataConnection.h), one of them the default for queries that name none.
//
// Names compare without regard to case. The registry does not own the
// datasets. Costs: find and connection O(1); add, remove, names() and
// connectionNames() O(n). UI thread only.

#include "platform/report/data/DataConnection.h"
#include "platform/report/data/Dataset.h"

#include <QHash>
#include <QStringList>
#include <memory>

namespace rpt {

class Report;
class Component;

class DatasetRegistry {
public:
    // Offers dataSet under userName, replacing what was offered under that name.
    void add(const QString& userName, ds::DataSet* dataSet);
    void remove(const QString& userName);
    // Removes every dataset and connection.
    void clear();

    // The dataset of that user name; nullptr when none was offered.
    const Dataset* find(const QString& userName) const;
    // The user names in the order they were offered.
    QStringList names() const;
    // Grows with every add, remove and clear: a cache of looked-up datasets
    // (DatasetBindings) is stale when it changed. O(1).
    quint64 generation() const { return m_generation; }

    // The dataset an object (a data band, a view bound to a field) runs over:
    // its DataSetName, else its DataSet mapped through the report's dataset
    // list. nullptr when none is offered (the object then prints nothing).
    // Cost: O(1) by DataSetName; by DataSet the report's list is decoded
    // (from the root's PropData in older files): O(size of the list). A run
    // asks through DatasetBindings, which keeps the answer.
    const Dataset* forObject(const Component& object, const Report& report) const;

    // ---- connections
    // Offers a connection under name, replacing one of that name.
    void addConnection(const QString& name, DataConnection connection);
    void removeConnection(const QString& name);
    // The connection of that name; an empty name gives the default
    // connection. nullptr when there is none.
    const DataConnection* connection(const QString& name = QString()) const;
    // Names the default connection (empty: none).
    void setDefaultConnection(const QString& name) { m_defaultConnection = name; }
    const QString& defaultConnection() const { return m_defaultConnection; }
    // The names of the connections in the order they were offered.
    QStringList connectionNames() const;

private:
    std::vector<std::unique_ptr<Dataset>> m_datasets;
    QHash<QString, Dataset*> m_byName;  // lower-case user name
    QStringList m_connectionNames;
    QHash<QString, DataConnection> m_connections;  // by lower-case name
    QString m_defaultConnection;
    quint64 m_generation = 0;
};

}  // namespace rpt
