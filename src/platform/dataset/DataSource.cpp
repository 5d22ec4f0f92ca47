/*
 * Relays a dataset's notifications to the attached links and turns them into the hooks that
 * controls override. A source caches a state, Inactive while it is disabled or has no dataset, and
 * its links derive their active and editing flags from that cache. An event reaches the links
 * first and the source's own handlers after them. Source and link hold plain pointers to each
 * other, so attaching, detaching and destruction must keep both sides in step.
 */
#include "platform/dataset/DataSource.h"

#include "platform/dataset/DataSet.h"

#include <QScopeGuard>
#include <algorithm>

namespace ds {

// ---- DataSource --------------------------------------------------------------

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::~DataSource()
{
    // The owner whose handlers these are is usually being destroyed as well.
    OnStateChange = nullptr;
    OnDataChange = nullptr;
    OnUpdateData = nullptr;
    // Runs UpdateState while the links are still attached, so they go inactive here. The loop
    // below walks a copy because SetDataSource(nullptr) erases the link from m_links.
    SetDataSet(nullptr);
    // Links outlive their source only detached.
    for (DataLink* link : std::vector<DataLink*>(m_links))
        link->SetDataSource(nullptr);
}

void DataSource::SetDataSet(ds::DataSet* dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        m_dataSet->DetachSource(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->AttachSource(this);
    UpdateState();
}

void DataSource::SetEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    UpdateState();
}

void DataSource::Edit()
{
    // Tests the cached state, so a disabled source starts no edit.
    if (m_autoEdit && m_state == DataSetState::Browse && m_dataSet)
        m_dataSet->Edit();
}

bool DataSource::IsLinkedTo(const ds::DataSet* dataSet) const
{
    // A dataset is linked to this source when it is the source's dataset or,
    // through master links, depends on it; only the direct case exists here.
    return dataSet && m_dataSet == dataSet;
}

void DataSource::UpdateState()
{
    DataSetState state = m_enabled && m_dataSet ? m_dataSet->State() : DataSetState::Inactive;
    ds::DataEvent event = UpdateStateEvent{};
    // Switching between two datasets of the same state still changes what links show.
    const bool changed = state != m_state;
    // Stored before the links are told, because they read State() while handling the event.
    m_state = state;
    NotifyLinks(event);
    if (changed && OnStateChange)
        OnStateChange(*this);
}

void DataSource::DataEvent(ds::DataEvent& event)
{
    // Must precede the inactive check, which would otherwise drop the very event that can take the
    // source out of Inactive.
    if (std::holds_alternative<UpdateStateEvent>(event)) {
        UpdateState();
        return;
    }
    if (!m_enabled || m_state == DataSetState::Inactive)
        return;
    NotifyLinks(event);
    auto dataChange = [this](Field* field) {
        if (OnDataChange)
            OnDataChange(*this, field);
    };
    std::visit(Overloaded{
                   [&](const FieldChangeEvent& e) { dataChange(e.field); },
                   [&](const RecordChangeEvent&) { dataChange(nullptr); },
                   [&](const DataSetChangeEvent&) { dataChange(nullptr); },
                   [&](const DataSetScrollEvent&) { dataChange(nullptr); },
                   [&](const LayoutChangeEvent&) { dataChange(nullptr); },
                   [this](const UpdateRecordEvent&) {
                       if (OnUpdateData)
                           OnUpdateData(*this);
                   },
                   [](const auto&) {},
               },
               event);
}

void DataSource::NotifyLinks(ds::DataEvent& event)
{
    // A link may detach itself (or others) while being told; walk a copy and
    // skip links that left meanwhile.
    std::vector<DataLink*> links = m_links;
    // The search compares pointers only, so a link destroyed during the walk is not dereferenced.
    // With links A, B and C, if A's handler destroys B, B is skipped and C still gets the event. A
    // link attached meanwhile misses this event.
    for (DataLink* link : links)
        if (std::find(m_links.begin(), m_links.end(), link) != m_links.end())
            link->DataEvent(event);
}

// ---- DataLink ------------------------------------------------------------------

DataLink::DataLink() = default;

DataLink::~DataLink()
{
    // Sends no UpdateState: the derived part is already destroyed, so its overrides could not be
    // reached.
    if (m_dataSource)
        std::erase(m_dataSource->m_links, this);
}

void DataLink::SetDataSource(ds::DataSource* source)
{
    if (m_dataSource == source)
        return;
    if (m_dataSource)
        std::erase(m_dataSource->m_links, this);
    m_dataSource = source;
    if (m_dataSource)
        m_dataSource->m_links.push_back(this);
    UpdateState();
}

ds::DataSet* DataLink::DataSet() const
{
    return m_dataSource ? m_dataSource->DataSet() : nullptr;
}

void DataLink::SetReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    UpdateState();
}

bool DataLink::Edit()
{
    if (!m_readOnly && m_dataSource)
        m_dataSource->Edit();
    // Only UpdateState sets m_editing, so this is true only if the new state reached the link
    // during the call above, or it was editing already.
    return m_editing;
}

void DataLink::UpdateRecord()
{
    m_updating = true;
    // Clears the flag even when UpdateData throws; left set, it would go on suppressing
    // RecordChanged.
    const auto done = qScopeGuard([this] { m_updating = false; });
    UpdateData();
}

void DataLink::UpdateState()
{
    bool active = m_dataSource && m_dataSource->State() != DataSetState::Inactive;
    if (active != m_active) {
        m_active = active;
        ActiveChanged();
    }
    // Read again because ActiveChanged may have altered the source. Going from Browse to Insert
    // fires only EditingChanged, and Edit to Insert fires nothing. On a close from Edit,
    // ActiveChanged comes first and still sees Editing() true.
    DataSetState state = m_dataSource ? m_dataSource->State() : DataSetState::Inactive;
    bool editing = !m_readOnly && (state == DataSetState::Edit || state == DataSetState::Insert);
    if (editing != m_editing) {
        m_editing = editing;
        EditingChanged();
    }
}

void DataLink::DataEvent(ds::DataEvent& event)
{
    std::visit(Overloaded{
                   [this](UpdateStateEvent&) { UpdateState(); },
                   [this](FieldChangeEvent& e) {
                       if (!m_updating)
                           RecordChanged(e.field);
                   },
                   [this](RecordChangeEvent&) {
                       if (!m_updating)
                           RecordChanged(nullptr);
                   },
                   [this](DataSetChangeEvent&) { DataSetChanged(); },
                   [this](DataSetScrollEvent& e) { DataSetScrolled(e.distance); },
                   [this](LayoutChangeEvent&) { LayoutChanged(); },
                   [this](UpdateRecordEvent&) { UpdateRecord(); },
                   [this](CheckBrowseModeEvent&) { CheckBrowseMode(); },
                   [this](FocusControlEvent& e) {
                       // The first link that takes the focus clears the request for the others.
                       if (e.field)
                           FocusControl(e.field);
                   },
                   [this](RowsChangeEvent& e) { RowsChanging(e.change, e.first, e.last); },
               },
               event);
}

}  // namespace ds
