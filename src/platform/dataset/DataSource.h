#pragma once
// Data sources and data links: how controls follow a dataset.
//
// A DataSource names one dataset (or none) and passes the dataset's
// notifications on to every DataLink attached to it. A control owns a
// DataLink subclass and overrides the notifications it cares about:
//
//   ActiveChanged     the dataset opened or closed (or the source was switched)
//   EditingChanged    the dataset entered or left the edit or insert state
//   DataSetChanged    anything may have changed (default: RecordChanged(nullptr))
//   DataSetScrolled   the current record moved (default: DataSetChanged)
//   LayoutChanged     the fields changed (default: DataSetChanged)
//   RecordChanged     the current record changed; Field: the one field, or nullptr for all
//   UpdateData        write pending input into the fields (before a post)
//   CheckBrowseMode   the dataset is about to leave the edit state
//   FocusControl      a control showing *field should take the focus; set it to nullptr when done
//   RowsChanging      the rows the dataset holds change (see ds::RowChange)
//
// Lifetime: destroying a dataset detaches its sources, destroying a source
// detaches its links, destroying a link detaches it from its source. Neither
// owns the other. UI thread only.

#include "platform/dataset/DataEvent.h"
#include "platform/dataset/Types.h"

#include <QObject>
#include <functional>
#include <vector>

namespace ds {

class DataSet;
class DataLink;

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    ~DataSource() override;

    ds::DataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(ds::DataSet* dataSet);
    // A disabled source tells its links that the dataset is inactive.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Typing into a control puts the dataset into edit state by itself.
    bool AutoEdit() const { return m_autoEdit; }
    void SetAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    DataSetState State() const { return m_state; }
    // Puts a browsing dataset into edit state when AutoEdit is set.
    void Edit();
    bool IsLinkedTo(const ds::DataSet* dataSet) const;
    const std::vector<DataLink*>& DataLinks() const { return m_links; }

    std::function<void(DataSource&)> OnStateChange;
    std::function<void(DataSource&, Field*)> OnDataChange;  // record change, scroll, dataset change
    std::function<void(DataSource&)> OnUpdateData;

private:
    friend class ds::DataSet;
    friend class DataLink;

    void DataEvent(ds::DataEvent& event);
    void NotifyLinks(ds::DataEvent& event);
    void UpdateState();

    ds::DataSet* m_dataSet = nullptr;
    std::vector<DataLink*> m_links;
    DataSetState m_state = DataSetState::Inactive;
    bool m_enabled = true;
    bool m_autoEdit = true;
};

class DataLink {
public:
    DataLink();
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    ds::DataSource* DataSource() const { return m_dataSource; }
    void SetDataSource(ds::DataSource* source);
    ds::DataSet* DataSet() const;
    // Open dataset behind an enabled source.
    bool Active() const { return m_active; }
    // Active, not read-only, and the dataset in edit or insert state.
    bool Editing() const { return m_editing; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    // Records the control shows at once (for datasets that size their memory by it).
    int BufferCount() const { return m_bufferCount; }
    void SetBufferCount(int count) { m_bufferCount = qMax(1, count); }
    // Asks the source to put the dataset into edit state; returns Editing().
    bool Edit();
    // Runs UpdateData without the record notifications it would cause.
    void UpdateRecord();

protected:
    virtual void ActiveChanged() {}
    virtual void EditingChanged() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int distance) { DataSetChanged(); }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(Field* field) {}
    virtual void UpdateData() {}
    virtual void CheckBrowseMode() {}
    virtual void FocusControl(Field*& field) {}
    virtual void RowsChanging(RowChange change, int first, int last) {}

private:
    friend class ds::DataSource;

    void DataEvent(ds::DataEvent& event);
    void UpdateState();

    ds::DataSource* m_dataSource = nullptr;
    bool m_active = false;
    bool m_editing = false;
    bool m_readOnly = false;
    bool m_updating = false;
    int m_bufferCount = 1;
};

}  // namespace ds
