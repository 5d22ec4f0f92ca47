#pragma once
// The datasets a host program offers to its reports, by user name: the job
// table of the job mode, memory tables, the SQL-backed tables and the tables
// of the report data components. Layouts name datasets by user name
// (DataSetName) or by the name of a data component (DataSet) that the
// report's dataset list maps to a user name; both are resolved here.
//
// Names compare without regard to case. The registry does not own the
// datasets. Costs: find O(1); add, remove and names() O(n). UI thread only.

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
    void clear();

    // The dataset of that user name; nullptr when none was offered.
    const Dataset* find(const QString& userName) const;
    // The user names in the order they were offered.
    QStringList names() const;

    // The dataset an object (a data band, a view bound to a field) runs over:
    // its DataSetName, else its DataSet mapped through the report's dataset
    // list. nullptr when none is offered (the object then prints nothing).
    const Dataset* forObject(const Component& object, const Report& report) const;

private:
    std::vector<std::unique_ptr<Dataset>> m_datasets;
    QHash<QString, Dataset*> m_byName;  // lower-case user name
};

}  // namespace rpt
