#pragma once
// The datasets that the objects of one run are bound to (data bands, memos
// bound to a field), resolved through the registry once per object rather
// than on every ask: DatasetRegistry::forObject decodes the report's dataset
// list for an object bound by DataSet, and older files keep that list in the
// root's hex PropData blob, while a detail band asks once per master row.
//
// An object is resolved again when it changed since (a script set its
// DataSet or DataSetName: its change stamp), when the report's own
// attributes changed (the PropData blob), when the registry offered or
// removed a dataset, or when the object was destroyed (a new object at the
// same address is a new object). A change of a <Datasets> element's items
// alone is not seen; nothing changes them while a report runs.
//
// Errors: what DatasetRegistry::forObject throws (a damaged PropData blob);
// nothing is kept then. Cost: O(1) per ask once resolved (a hash lookup),
// the registry's forObject otherwise. The registry and the report must
// outlive the bindings. UI thread only.

#include "platform/report/data/DatasetRegistry.h"

#include <QPointer>
#include <unordered_map>

namespace rpt {

class DatasetBindings {
public:
    DatasetBindings(const DatasetRegistry& registry, const Report& report) : m_registry(registry), m_report(report) {}

    // The dataset object is bound to; nullptr when none is offered.
    const Dataset* of(const Component& object);

private:
    struct Entry {
        QPointer<const Component> object;
        quint64 stamp = 0;
        quint64 reportStamp = 0;
        quint64 generation = 0;
        const Dataset* dataset = nullptr;
    };

    const DatasetRegistry& m_registry;
    const Report& m_report;
    std::unordered_map<const Component*, Entry> m_entries;
};

}  // namespace rpt
