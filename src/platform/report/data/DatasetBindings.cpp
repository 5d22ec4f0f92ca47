/*
 * Answers from an entry per object while its stamps still match, and asks the registry otherwise.
 */
#include "platform/report/data/DatasetBindings.h"

#include "platform/report/model/Report.h"

namespace rpt {

const Dataset* DatasetBindings::of(const Component& object)
{
    Entry& entry = m_entries[&object];
    if (entry.object == &object && entry.stamp == object.changeStamp() && entry.reportStamp == m_report.changeStamp() &&
        entry.generation == m_registry.generation())
        return entry.dataset;
    entry.dataset = m_registry.forObject(object, m_report);
    // Written after forObject has returned: if it throws, the old stamps stay and the next ask
    // resolves again.
    entry.object = &object;
    entry.stamp = object.changeStamp();
    entry.reportStamp = m_report.changeStamp();
    entry.generation = m_registry.generation();
    return entry.dataset;
}

}  // namespace rpt
