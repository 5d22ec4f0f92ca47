#pragma once
// Named entries with owners, as the function list and the class registry
// keep them: found by name without regard to case; of several with one name
// the one added last counts, and removing it brings the earlier one back; a
// library removes all it added by its owner mark. Internal to the script
// engine. Costs: add and find O(1), removeOwned O(n).

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace ps {

// Entry has the members name (QString) and owner (const void*).
template <class Entry> class OwnedEntries {
public:
    using Ptr = std::shared_ptr<const Entry>;

    void add(Ptr entry)
    {
        m_byName[entry->name.toLower()].push_back(entry);
        m_entries.push_back(std::move(entry));
    }

    void removeOwned(const void* owner)
    {
        if (!owner)
            return;
        std::erase_if(m_entries, [owner](const Ptr& e) { return e->owner == owner; });
        for (auto it = m_byName.begin(); it != m_byName.end();) {
            std::erase_if(it.value(), [owner](const Ptr& e) { return e->owner == owner; });
            it = it.value().empty() ? m_byName.erase(it) : std::next(it);
        }
    }

    Ptr find(const QString& name) const
    {
        auto it = m_byName.constFind(name.toLower());
        return it == m_byName.constEnd() || it.value().empty() ? nullptr : it.value().back();
    }

    // In the order they were added.
    const std::vector<Ptr>& entries() const { return m_entries; }

private:
    std::vector<Ptr> m_entries;
    QHash<QString, std::vector<Ptr>> m_byName;  // lower-case name
};

}  // namespace ps
