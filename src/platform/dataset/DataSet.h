#pragma once
// The dataset: a table-shaped set of records with a cursor, typed fields,
// the states browse, edit and insert, events before and after every
// operation, and notifications to the data sources that show it.
//
// Cursor model. A subclass keeps its records and a position in them and
// implements four cursor hooks: CursorToStart (before the first record),
// CursorToEnd (past the last), CursorNext and CursorPrior (step; false and
// the position unchanged when there is no record in that direction).
// First, Last, Next, Prior, MoveBy, Resync and opening are written in terms
// of these hooks, so a subclass that holds only part of its records can
// fetch more inside them.
//
// Editing. Edit copies the current record into an edit buffer and keeps the
// values it had (Field::OldValue); Insert and Append start an empty buffer.
// Fields read and write the buffer while editing; Post hands it to
// InternalPost, Cancel drops it. The dataset notes which fields were set in
// this edit (FieldChanged, by field number). Moving away from an edited
// record posts it when something was changed and cancels it otherwise.
//
// Controls. DisableControls/EnableControls keep a counter; while it is above
// zero no notification (DataEvent.h) reaches the data sources, except
// RowsChangeEvent, which row-mirroring adapters need to stay consistent; and
// EnableControls sends one DataSetChangeEvent (or UpdateStateEvent /
// LayoutChangeEvent) when it reaches zero.
//
// Scripts. The meta-object system shows scripts the properties Active,
// Bof, Eof, RecordCount and RecNo, the methods Open, Close, First, Last,
// Next, Prior, MoveBy, Locate (key fields and values, no options), Edit,
// Insert, Append, Post, Cancel, Delete and Refresh, and FieldByName, which
// hands scripts a FieldObject (FieldObject.h) where C++ gets the Field.
//
// Errors are ds::Error (messages in German, as the program shows them);
// ds::Abort ends an operation silently. Events may throw; an exception from
// a Before* event cancels the operation. UI thread only.

#include "platform/dataset/DataEvent.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldObject.h"
#include "platform/dataset/Types.h"

#include <QBitArray>
#include <QObject>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

namespace ds {

class DataSource;
class DataLink;

class DataSet : public FieldObjectHost {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(bool Bof READ Bof)
    Q_PROPERTY(bool Eof READ Eof)
    Q_PROPERTY(int RecordCount READ RecordCount)
    Q_PROPERTY(int RecNo READ RecNo WRITE SetRecNo)
public:
    using Event = std::function<void(DataSet&)>;
    using ErrorEvent = std::function<void(DataSet&, const std::exception&, DataAction&)>;

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // ---- opening and closing
    Q_INVOKABLE void Open();
    Q_INVOKABLE void Close();
    bool Active() const { return m_state != DataSetState::Inactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    DataSetState State() const { return m_state; }
    bool IsEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }

    // Streaming support: while loading, a subclass may defer work; Loaded ends
    // the loading and opens the dataset when SetActive(true) came meanwhile.
    void BeginLoading() { m_loading = true; }
    bool Loading() const { return m_loading; }
    virtual void Loaded();

    // ---- fields
    ds::FieldDefList& FieldDefs() { return m_fieldDefs; }
    const ds::FieldDefList& FieldDefs() const { return m_fieldDefs; }
    int FieldCount() const { return int(m_fields.size()); }
    ds::Field* Fields(int index) const { return m_fields.at(size_t(index)).get(); }
    ds::Field* FindField(const QString& name) const;    // nullptr when there is none
    ds::Field& FieldByName(const QString& name) const;  // ds::Error when there is none
    // Field names of an open dataset, else the names of its definitions.
    virtual void GetFieldNames(QStringList& list);

    // ---- navigation
    Q_INVOKABLE void First();
    Q_INVOKABLE void Last();
    Q_INVOKABLE void Next();
    Q_INVOKABLE void Prior();
    // Steps Distance records (negative: backward); returns the signed count moved.
    Q_INVOKABLE int MoveBy(int distance);
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    bool IsEmpty() const;
    // Position of the current record from 1 (0 when there is none), and the
    // number of records; for a dataset holding only part of its records both
    // refer to the held ones.
    virtual int RecNo() const;
    virtual void SetRecNo(int recNo);
    virtual int RecordCount() const;
    virtual bool IsSequenced() const { return true; }

    // ---- bookmarks
    Bookmark GetBookmark() const;
    void GotoBookmark(Bookmark bookmark);  // ds::Error when the record is gone
    virtual bool BookmarkValid(Bookmark bookmark) const;

    // ---- editing
    Q_INVOKABLE void Edit();
    Q_INVOKABLE void Insert();
    Q_INVOKABLE void Append();
    Q_INVOKABLE virtual void Post();
    Q_INVOKABLE void Cancel();
    Q_INVOKABLE void Delete();
    Q_INVOKABLE void Refresh();
    bool Modified() const { return m_modified; }
    bool CanModify() { return GetCanModify(); }
    // Posts a modified record, cancels an unmodified one; nothing in browse state.
    void CheckBrowseMode();
    // Asks the controls to write their pending texts into the fields.
    void UpdateRecord();
    // True when the field (numbered from 1) got a value in the current edit.
    bool FieldChanged(int fieldNo) const;

    // ---- searching (records in memory; subclasses may search elsewhere)
    // KeyFields: names separated by ";"; KeyValues: one value, or a list with
    // one value per name. Locate moves to the first matching record.
    virtual bool Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options);
    // The same without options, as scripts call it.
    Q_INVOKABLE bool Locate(const QString& keyFields, const QVariant& keyValues)
    {
        return Locate(keyFields, keyValues, LocateOptions());
    }
    // The values of ResultFields (one value, or a list for several names) in
    // the first matching record, without moving; null when none matches.
    virtual QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);

    // ---- filter
    bool Filtered() const { return m_filtered; }
    virtual void SetFiltered(bool filtered);
    const QString& Filter() const { return m_filterText; }
    virtual void SetFilterText(const QString& text);

    // ---- controls
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    // The largest number of records that an attached control shows at once.
    int BufferCount() const;
    const std::vector<DataSource*>& DataSources() const { return m_dataSources; }

    // ---- records held in memory, for grids
    // A dataset holds some or all of its records in memory, in order; a grid
    // shows those. HeldCurrentRow is the current record's row (-1: none).
    virtual int HeldRowCount() const;
    virtual int HeldCurrentRow() const;
    // The value of a held row; for the current row while editing, the edit buffer's.
    virtual QVariant HeldValue(int row, int fieldIndex) const;
    // Whether the database has no further records before / after the held ones.
    virtual bool HeldRowsAtStart() const { return true; }
    virtual bool HeldRowsAtEnd() const { return true; }

    // ---- events
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost, BeforeCancel, AfterCancel;
    Event BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    Event BeforeRefresh, AfterRefresh, OnNewRecord;
    ErrorEvent OnDeleteError, OnEditError, OnPostError;

protected:
    // ---- the steps of the operations, for subclasses to extend
    virtual void DoBeforeOpen() { Fire(BeforeOpen); }
    virtual void DoAfterOpen() { Fire(AfterOpen); }
    virtual void DoBeforeClose() { Fire(BeforeClose); }
    virtual void DoAfterClose() { Fire(AfterClose); }
    virtual void DoBeforeInsert() { Fire(BeforeInsert); }
    virtual void DoAfterInsert() { Fire(AfterInsert); }
    virtual void DoBeforeEdit() { Fire(BeforeEdit); }
    virtual void DoAfterEdit() { Fire(AfterEdit); }
    virtual void DoBeforePost() { Fire(BeforePost); }
    virtual void DoAfterPost() { Fire(AfterPost); }
    virtual void DoBeforeCancel() { Fire(BeforeCancel); }
    virtual void DoAfterCancel() { Fire(AfterCancel); }
    virtual void DoBeforeDelete() { Fire(BeforeDelete); }
    virtual void DoAfterDelete() { Fire(AfterDelete); }
    virtual void DoBeforeScroll() { Fire(BeforeScroll); }
    virtual void DoAfterScroll() { Fire(AfterScroll); }
    virtual void DoBeforeRefresh() { Fire(BeforeRefresh); }
    virtual void DoAfterRefresh() { Fire(AfterRefresh); }
    virtual void DoOnNewRecord() { Fire(OnNewRecord); }
    virtual bool GetCanModify() { return true; }

    // ---- storage and cursor, implemented by subclasses
    // InternalOpen makes the storage (CreateFields has run); InternalClose frees it.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual void CursorToStart() = 0;
    virtual void CursorToEnd() = 0;
    virtual bool CursorNext() = 0;
    virtual bool CursorPrior() = 0;
    // The values of the record at the cursor; nullptr when it stands on none.
    virtual const QVector<QVariant>* CurrentValues() const = 0;
    // Begins an insert before the current record (Append: after the last);
    // the edit buffer is already empty.
    virtual void InternalInsert(bool append) = 0;
    // Stores the edit buffer (EditBuffer()) as the current record; in insert
    // state as a new record, which becomes the current one.
    virtual void InternalPost() = 0;
    // Drops an insert begun by InternalInsert; nothing for an edit by default.
    virtual void InternalCancel() {}
    virtual void InternalDelete() = 0;
    virtual void InternalRefresh() {}
    virtual Bookmark InternalGetBookmark() const = 0;
    // Moves the cursor to the record; false when it is not held.
    virtual bool InternalGotoBookmark(Bookmark bookmark) = 0;

    // ---- helpers for subclasses
    void Fire(const Event& event)
    {
        if (event)
            event(*this);
    }
    void CheckActive() const;
    void CheckInactive() const;
    void SetState(DataSetState state);
    // Sends the event to the data sources (see DisableControls).
    void DataEvent(ds::DataEvent event);
    // Sends a change of the held rows to the data links (see RowChange).
    void RowsEvent(RowChange change, int first, int last);
    // Makes the current record valid again after the records changed under
    // the cursor: the record at the cursor, else the next, else the prior;
    // sets Bof/Eof and sends DataSetChangeEvent.
    void Resync();
    // Runs an internal operation with the error event's retry and abort rules.
    void CheckOperation(const std::function<void()>& operation, const ErrorEvent& errorEvent);
    void SetBof(bool bof) { m_bof = bof; }
    void SetEof(bool eof) { m_eof = eof; }
    QVector<QVariant>& EditBuffer() { return m_buffer; }
    const QVector<QVariant>& EditBuffer() const { return m_buffer; }
    // Sets a field's value in the edit buffer without the read-only check and
    // without notification (used when a subclass fills or stamps a record).
    void SetBufferValue(int fieldIndex, const QVariant& value);
    void CreateFields();
    void DestroyFields();
    ds::Field& FieldNamed(const QString& name) const override { return FieldByName(name); }
    // The values a filter or search looks at instead of the current record
    // while it is set (nullptr: the current record).
    void SetInspectedRecord(const QVector<QVariant>* values) { m_inspected = values; }

private:
    friend class Field;
    friend class DataSource;

    QVariant FieldValue(int index) const;
    QVariant FieldOldValue(int index) const;
    void SetFieldValue(Field& field, const QVariant& value);
    void BeginInsertAppend(bool append);
    void ClearEditState();
    void NotifySources(ds::DataEvent& event);
    void AttachSource(DataSource* source);
    void DetachSource(DataSource* source);

    DataSetState m_state = DataSetState::Inactive;
    ds::FieldDefList m_fieldDefs;
    std::vector<std::unique_ptr<ds::Field>> m_fields;
    std::vector<DataSource*> m_dataSources;
    QVector<QVariant> m_buffer;
    QVector<QVariant> m_oldValues;
    QBitArray m_changed;
    const QVector<QVariant>* m_inspected = nullptr;
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    bool m_filtered = false;
    QString m_filterText;
    bool m_loading = false;
    bool m_streamedActive = false;
    int m_disableCount = 0;
    DataSetState m_disableState = DataSetState::Inactive;
    ds::DataEvent m_enableEvent = DataSetChangeEvent{};
};

// Disables a dataset's controls for its lifetime: enabled again however the
// scope is left.
class ControlsDisabled {
public:
    explicit ControlsDisabled(DataSet& dataSet) : m_dataSet(dataSet) { m_dataSet.DisableControls(); }
    ~ControlsDisabled() { m_dataSet.EnableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    DataSet& m_dataSet;
};

}  // namespace ds
