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
    if (state == m_state) {
        // Switching between two datasets of the same state still changes what links show.
        NotifyLinks(ds::DataEvent::UpdateState, nullptr);
        return;
    }
    m_state = state;
    NotifyLinks(ds::DataEvent::UpdateState, nullptr);
    if (OnStateChange)
        OnStateChange(*this);
}

void DataSource::DataEvent(ds::DataEvent event, const void* info)
{
    if (event == ds::DataEvent::UpdateState) {
        UpdateState();
        return;
    }
    if (!m_enabled || m_state == DataSetState::Inactive)
        return;
    NotifyLinks(event, info);
    switch (event) {
    case ds::DataEvent::FieldChange:
        if (OnDataChange)
            OnDataChange(*this, *static_cast<Field* const*>(info));
        break;
    case ds::DataEvent::RecordChange:
    case ds::DataEvent::DataSetChange:
    case ds::DataEvent::DataSetScroll:
    case ds::DataEvent::LayoutChange:
        if (OnDataChange)
            OnDataChange(*this, nullptr);
        break;
    case ds::DataEvent::UpdateRecord:
        if (OnUpdateData)
            OnUpdateData(*this);
        break;
    default:
        break;
    }
}

void DataSource::NotifyLinks(ds::DataEvent event, const void* info)
{
    // A link may detach itself (or others) while being told; walk a copy and
    // skip links that left meanwhile.
    std::vector<DataLink*> links = m_links;
    for (DataLink* link : links)
        if (std::find(m_links.begin(), m_links.end(), link) != m_links.end())
            link->DataEvent(event, info);
}

// ---- DataLink ------------------------------------------------------------------

DataLink::DataLink() = default;

DataLink::~DataLink()
{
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
    return m_editing;
}

void DataLink::UpdateRecord()
{
    m_updating = true;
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
    DataSetState state = m_dataSource ? m_dataSource->State() : DataSetState::Inactive;
    bool editing = !m_readOnly && (state == DataSetState::Edit || state == DataSetState::Insert);
    if (editing != m_editing) {
        m_editing = editing;
        EditingChanged();
    }
}

void DataLink::DataEvent(ds::DataEvent event, const void* info)
{
    switch (event) {
    case ds::DataEvent::UpdateState:
        UpdateState();
        break;
    case ds::DataEvent::FieldChange:
        if (!m_updating)
            RecordChanged(*static_cast<Field* const*>(info));
        break;
    case ds::DataEvent::RecordChange:
        if (!m_updating)
            RecordChanged(nullptr);
        break;
    case ds::DataEvent::DataSetChange:
        DataSetChanged();
        break;
    case ds::DataEvent::DataSetScroll:
        DataSetScrolled(info ? *static_cast<const int*>(info) : 0);
        break;
    case ds::DataEvent::LayoutChange:
        LayoutChanged();
        break;
    case ds::DataEvent::UpdateRecord:
        UpdateRecord();
        break;
    case ds::DataEvent::CheckBrowseMode:
        CheckBrowseMode();
        break;
    case ds::DataEvent::FocusControl: {
        // The first link that takes the focus clears the request for the others.
        Field*& field = *static_cast<Field**>(const_cast<void*>(info));
        if (field)
            FocusControl(field);
        break;
    }
    case ds::DataEvent::RowsChange: {
        const auto* rows = static_cast<const RowsChangeInfo*>(info);
        RowsChanging(rows->change, rows->first, rows->last);
        break;
    }
    }
}

}  // namespace ds
