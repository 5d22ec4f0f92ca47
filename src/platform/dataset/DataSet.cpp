/*
 * Runs a dataset's life on top of storage reached through the Internal and Cursor methods:
 * opening, moving, editing and telling the controls. Moves and edits first settle a pending edit
 * through CheckBrowseMode or the edit state, then run the before event, the storage step and the
 * after event. Edited values live in m_buffer until Post hands them on, and FieldValue reads from
 * there meanwhile. News goes through DataEvent to the attached sources, or is reduced to one
 * remembered event while controls are disabled.
 */
#include "platform/dataset/DataSet.h"

#include "platform/dataset/DataSource.h"

#include <algorithm>

namespace ds {

DataSet::DataSet(QObject* parent) : FieldObjectHost(parent) {}

// The loop takes a copy of the list because a source that lets go may call DetachSource, which
// erases from m_dataSources.
DataSet::~DataSet()
{
    // Subclasses free their storage in their own destructors; here only the
    // sources are let go so that no control keeps a dangling dataset.
    for (DataSource* source : std::vector<DataSource*>(m_dataSources))
        source->SetDataSet(nullptr);
}

void DataSet::Loaded()
{
    // Cleared first, since Open would otherwise only note the wish again.
    m_loading = false;
    if (m_streamedActive) {
        m_streamedActive = false;
        Open();
    }
}

// ---- opening and closing -----------------------------------------------------

void DataSet::Open()
{
    if (Active())
        return;
    // While loading, the dataset only remembers that it is to be open; Loaded opens it, and the
    // before-open event waits until then.
    if (m_loading) {
        m_streamedActive = true;
        return;
    }
    DoBeforeOpen();
    CreateFields();
    try {
        InternalOpen();
        // Both flags true means no rows. A first row found by CursorNext clears m_eof and leaves
        // the cursor at the beginning.
        m_bof = true;
        m_eof = true;
        CursorToStart();
        if (CursorNext())
            m_eof = false;
    } catch (...) {
        // A second error while cleaning up is swallowed so that the caller gets the one that made
        // opening fail. The state has not been changed yet.
        try {
            InternalClose();
        } catch (...) {
        }
        DestroyFields();
        throw;
    }
    SetState(DataSetState::Browse);
    DoAfterOpen();
}

void DataSet::Close()
{
    if (!Active())
        return;
    DoBeforeClose();
    // Values still in the buffer are dropped here, not posted.
    ClearEditState();
    // Announced while the fields still exist, so that receivers can react before DestroyFields
    // frees them.
    SetState(DataSetState::Inactive);
    try {
        InternalClose();
    } catch (...) {
        // A storage that fails to close still leaves the dataset inactive and without fields; the
        // after-close event is then not run.
        DestroyFields();
        throw;
    }
    DestroyFields();
    m_bof = m_eof = true;
    DoAfterClose();
}

void DataSet::CheckActive() const
{
    if (!Active())
        throw Error(QStringLiteral("%1: Operation bei geschlossener Datenmenge nicht ausführbar").arg(objectName()));
}

void DataSet::CheckInactive() const
{
    if (Active())
        throw Error(QStringLiteral("%1: Operation bei geöffneter Datenmenge nicht ausführbar").arg(objectName()));
}

void DataSet::CreateFields()
{
    // Frees the old Field objects, so pointers to them end here. The position in m_fieldDefs
    // becomes the field's index, which also addresses m_buffer and the values of a row.
    m_fields.clear();
    for (int i = 0; i < m_fieldDefs.Count(); ++i)
        m_fields.push_back(std::make_unique<Field>(*this, m_fieldDefs.At(i), i));
    FieldsRemade();
}

void DataSet::DestroyFields()
{
    m_fields.clear();
    FieldsRemade();
}

// ---- fields --------------------------------------------------------------------

Field* DataSet::FindField(const QString& name) const
{
    for (const auto& field : m_fields)
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

Field& DataSet::FieldByName(const QString& name) const
{
    Field* field = FindField(name);
    if (!field)
        throw Error(QStringLiteral("%1: Feld '%2' nicht gefunden").arg(objectName(), name));
    return *field;
}

// Adds to the list without clearing it. A closed dataset has no fields, so the names then come
// from the definitions.
void DataSet::GetFieldNames(QStringList& list)
{
    if (Active()) {
        for (const auto& field : m_fields)
            list << field->FieldName();
    } else {
        list << m_fieldDefs.Names();
    }
}

QVariant DataSet::FieldValue(int index) const
{
    // The order matters: a record under inspection goes before the edit buffer, and the buffer
    // before the stored row. A record with fewer values than fields gives null for the rest.
    if (m_inspected)
        return index < m_inspected->size() ? m_inspected->at(index) : QVariant();
    if (IsEditing())
        return index < m_buffer.size() ? m_buffer.at(index) : QVariant();
    const QVector<QVariant>* values = Active() ? CurrentValues() : nullptr;
    return values && index < values->size() ? values->at(index) : QVariant();
}

// During an edit this is the value from before it, a new record has no old values, and otherwise
// old and current value are the same.
QVariant DataSet::FieldOldValue(int index) const
{
    if (m_state == DataSetState::Edit)
        return index < m_oldValues.size() ? m_oldValues.at(index) : QVariant();
    if (m_state == DataSetState::Insert)
        return QVariant();
    return FieldValue(index);
}

void DataSet::SetFieldValue(Field& field, const QVariant& value)
{
    if (!IsEditing())
        throw Error(QStringLiteral("%1: Datenmenge nicht im Bearbeitungs- oder Einfügemodus").arg(objectName()));
    if (field.ReadOnly())
        throw Error(QStringLiteral("Feld '%1' kann nicht modifiziert werden").arg(field.FieldName()));
    // Only the buffer changes; the storage sees the value when Post runs.
    SetBufferValue(field.Index(), value);
    m_modified = true;
    DataEvent(FieldChangeEvent{&field});
    // Runs after the controls have been told. A handler that sets a field comes back through this
    // method, so one that sets its own field must stop by itself.
    if (field.OnChange)
        field.OnChange(field);
}

void DataSet::SetBufferValue(int fieldIndex, const QVariant& value)
{
    // An index outside the buffer is ignored, which covers the time when no edit is going on and
    // the buffer is empty. m_modified and the events are left to the caller.
    if (fieldIndex < 0 || fieldIndex >= m_buffer.size())
        return;
    m_buffer[fieldIndex] = value;
    m_changed.setBit(fieldIndex);
}

bool DataSet::FieldChanged(int fieldNo) const
{
    // Field numbers count from 1, the bits from 0: field 3 is bit 2.
    int index = fieldNo - 1;
    return IsEditing() && index >= 0 && index < m_changed.size() && m_changed.testBit(index);
}

// ---- navigation ------------------------------------------------------------------

bool DataSet::IsEmpty() const
{
    return !Active() || (m_bof && m_eof);
}

void DataSet::First()
{
    CheckActive();
    CheckBrowseMode();
    DoBeforeScroll();
    CursorToStart();
    // CursorToStart stands before the first row. When the step onto it fails there are no rows,
    // and both flags together make IsEmpty true.
    m_eof = !CursorNext();
    m_bof = true;
    DataEvent(DataSetChangeEvent{});
    DoAfterScroll();
}

void DataSet::Last()
{
    CheckActive();
    CheckBrowseMode();
    DoBeforeScroll();
    CursorToEnd();
    m_bof = !CursorPrior();
    m_eof = true;
    DataEvent(DataSetChangeEvent{});
    DoAfterScroll();
}

void DataSet::Next()
{
    MoveBy(1);
}

void DataSet::Prior()
{
    MoveBy(-1);
}

int DataSet::MoveBy(int distance)
{
    CheckActive();
    CheckBrowseMode();
    DoBeforeScroll();
    int moved = 0;
    // At the end in the wanted direction nothing moves and 0 is returned, but the scroll events
    // still run.
    if ((distance > 0 && !m_eof) || (distance < 0 && !m_bof)) {
        m_bof = false;
        m_eof = false;
        while (distance > 0) {
            // Running out of rows sets the flag and ends the move early: from row 8 of 10,
            // MoveBy(5) makes two steps, sets m_eof and returns 2.
            if (!CursorNext()) {
                m_eof = true;
                break;
            }
            ++moved;
            --distance;
        }
        while (distance < 0) {
            if (!CursorPrior()) {
                m_bof = true;
                break;
            }
            --moved;
            ++distance;
        }
        // Carries the steps really made, not the distance asked for.
        if (moved != 0)
            DataEvent(DataSetScrollEvent{moved});
    }
    DoAfterScroll();
    return moved;
}

int DataSet::RecNo() const
{
    // Here only the presence of a current row is known, so the number is 1 or 0. SetRecNo reckons
    // its distance from it.
    return CurrentValues() ? 1 : 0;
}

void DataSet::SetRecNo(int recNo)
{
    CheckActive();
    int current = RecNo();
    // An absolute number becomes a relative move: from 3 to 10 is MoveBy(7). Without a current
    // row, or for a number below 1, nothing happens.
    if (current > 0 && recNo > 0 && recNo != current)
        MoveBy(recNo - current);
}

int DataSet::RecordCount() const
{
    return Active() && CurrentValues() ? 1 : 0;
}

void DataSet::Resync()
{
    // Tries the current row, then the next, then the one before, and stops at the first that
    // exists. After the last row is deleted this falls back to its predecessor.
    if (!CurrentValues() && !CursorNext() && !CursorPrior()) {
        m_bof = m_eof = true;
    } else {
        // Both are cleared even on the first or last row; a flag is set again when a later move
        // runs into that end.
        m_bof = m_eof = false;
    }
    DataEvent(DataSetChangeEvent{});
}

// ---- bookmarks -----------------------------------------------------------------

Bookmark DataSet::GetBookmark() const
{
    return Active() && CurrentValues() ? InternalGetBookmark() : Bookmark(0);
}

void DataSet::GotoBookmark(Bookmark bookmark)
{
    CheckActive();
    CheckBrowseMode();
    DoBeforeScroll();
    // Bookmark 0 stands for no row, as GetBookmark returns it for an empty or closed dataset.
    if (bookmark == 0 || !InternalGotoBookmark(bookmark))
        throw Error(QStringLiteral("%1: Datensatz nicht gefunden").arg(objectName()));
    Resync();
    DoAfterScroll();
}

bool DataSet::BookmarkValid(Bookmark bookmark) const
{
    // Without further knowledge of the storage, only the bookmark of the current row counts as
    // valid.
    return bookmark != 0 && bookmark == GetBookmark();
}

// ---- editing -------------------------------------------------------------------

void DataSet::CheckOperation(const std::function<void()>& operation, const ErrorEvent& errorEvent)
{
    // Repeats the operation until it succeeds or the error handler gives up, so the operation must
    // bear being run again after a failure.
    for (;;) {
        try {
            operation();
            return;
        } catch (const Abort&) {
            // Caught before the general case so that an Abort is passed on without asking the
            // error handler.
            throw;
        } catch (const std::exception& error) {
            // Fail is preset, so without a handler, or with one that leaves the action alone, the
            // original error goes on to the caller.
            DataAction action = DataAction::Fail;
            if (errorEvent)
                errorEvent(*this, error, action);
            if (action == DataAction::Fail)
                throw;
            if (action == DataAction::Abort)
                throw Abort();
        }
    }
}

void DataSet::Edit()
{
    if (IsEditing())
        return;
    CheckActive();
    // There is no row to edit, so editing an empty dataset starts a new record.
    if (IsEmpty()) {
        Insert();
        return;
    }
    CheckBrowseMode();
    if (!GetCanModify())
        throw Error(QStringLiteral("%1: Schreibgeschützte Datenmenge kann nicht geändert werden").arg(objectName()));
    DoBeforeEdit();
    CheckOperation(
        [this] {
            const QVector<QVariant>* values = CurrentValues();
            m_buffer = values ? *values : QVector<QVariant>(FieldCount());
            // A row may hold fewer values than there are fields; the missing ones are filled with
            // null so that SetBufferValue can reach each field.
            m_buffer.resize(FieldCount());
            m_oldValues = m_buffer;
        },
        OnEditError);
    m_changed = QBitArray(FieldCount());
    m_modified = false;
    // Set only after the buffer is filled, because receivers of the state event may read fields,
    // and FieldValue then looks in the buffer.
    SetState(DataSetState::Edit);
    DataEvent(RecordChangeEvent{});
    DoAfterEdit();
}

void DataSet::BeginInsertAppend(bool append)
{
    CheckActive();
    CheckBrowseMode();
    if (!GetCanModify())
        throw Error(QStringLiteral("%1: Schreibgeschützte Datenmenge kann nicht geändert werden").arg(objectName()));
    DoBeforeInsert();
    DoBeforeScroll();
    m_buffer = QVector<QVariant>(FieldCount());
    m_oldValues = m_buffer;
    m_changed = QBitArray(FieldCount());
    InternalInsert(append);
    // The new record counts as a row, so IsEmpty is false even when the storage holds none.
    m_bof = m_eof = false;
    SetState(DataSetState::Insert);
    try {
        // Needs the Insert state set above, since SetFieldValue refuses values outside an edit.
        // Bits the handler sets in m_changed stay set, although m_modified is cleared afterwards.
        DoOnNewRecord();
    } catch (...) {
        // A failing handler takes the insert back completely and leaves the dataset browsing.
        InternalCancel();
        ClearEditState();
        SetState(DataSetState::Browse);
        Resync();
        throw;
    }
    // Values set by the new-record event do not count as the user's changes.
    m_modified = false;
    DataEvent(DataSetChangeEvent{});
    DoAfterInsert();
    DoAfterScroll();
}

void DataSet::Insert()
{
    BeginInsertAppend(false);
}

void DataSet::Append()
{
    BeginInsertAppend(true);
}

void DataSet::Post()
{
    CheckActive();
    // Lets controls write their pending text into the buffer before it is stored.
    UpdateRecord();
    if (!IsEditing())
        return;
    DataEvent(CheckBrowseModeEvent{});
    DoBeforePost();
    // An error leaves the method here, with state and buffer untouched, so the user's input is
    // still there to be corrected and posted again.
    CheckOperation([this] { InternalPost(); }, OnPostError);
    // Comes after InternalPost, so that the edited values are still there while it runs, and
    // before the state event, so that receivers read the stored row.
    ClearEditState();
    SetState(DataSetState::Browse);
    Resync();
    DoAfterPost();
}

void DataSet::Cancel()
{
    if (!IsEditing())
        return;
    DataEvent(CheckBrowseModeEvent{});
    DoBeforeCancel();
    InternalCancel();
    ClearEditState();
    SetState(DataSetState::Browse);
    Resync();
    DoAfterCancel();
}

void DataSet::Delete()
{
    CheckActive();
    // A record still being inserted is not in the storage yet, so deleting it means cancelling it,
    // and the delete events do not run.
    if (m_state == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (IsEmpty() || !CurrentValues())
        throw Error(QStringLiteral("%1: Operation bei leerer Datenmenge nicht ausführbar").arg(objectName()));
    if (!GetCanModify())
        throw Error(QStringLiteral("%1: Schreibgeschützte Datenmenge kann nicht geändert werden").arg(objectName()));
    DataEvent(CheckBrowseModeEvent{});
    DoBeforeDelete();
    DoBeforeScroll();
    CheckOperation([this] { InternalDelete(); }, OnDeleteError);
    // Changes to a row that was being edited are dropped together with the row.
    ClearEditState();
    SetState(DataSetState::Browse);
    Resync();
    DoAfterDelete();
    DoAfterScroll();
}

void DataSet::Refresh()
{
    CheckActive();
    CheckBrowseMode();
    DoBeforeRefresh();
    InternalRefresh();
    Resync();
    DoAfterRefresh();
}

void DataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(CheckBrowseModeEvent{});
    // Asked after the event, as a receiver may have ended the edit already.
    if (!IsEditing())
        return;
    // Must come before m_modified is read: text still waiting in a control may be the only change.
    // An edit without changes is cancelled, so an untouched new record is not stored.
    UpdateRecord();
    if (m_modified)
        Post();
    else
        Cancel();
}

void DataSet::UpdateRecord()
{
    if (!IsEditing())
        return;
    DataEvent(UpdateRecordEvent{});
}

void DataSet::ClearEditState()
{
    m_buffer.clear();
    m_oldValues.clear();
    m_changed.clear();
    m_modified = false;
}

// ---- searching -------------------------------------------------------------------

bool DataSet::Locate(const QString&, const QVariant&, LocateOptions)
{
    return false;
}

QVariant DataSet::Lookup(const QString&, const QVariant&, const QString&)
{
    return QVariant();
}

void DataSet::SetFiltered(bool filtered)
{
    // Only remembers the setting; no rows are skipped here.
    m_filtered = filtered;
}

void DataSet::SetFilterText(const QString& text)
{
    m_filterText = text;
}

// ---- held rows -------------------------------------------------------------------

int DataSet::HeldRowCount() const
{
    return Active() && CurrentValues() ? 1 : 0;
}

int DataSet::HeldCurrentRow() const
{
    return HeldRowCount() > 0 ? 0 : -1;
}

QVariant DataSet::HeldValue(int row, int fieldIndex) const
{
    // The one held row is the current one. Its values come through FieldValue, so during an edit
    // they are those of the buffer.
    return row == 0 ? FieldValue(fieldIndex) : QVariant();
}

// ---- controls and notifications --------------------------------------------------

void DataSet::DisableControls()
{
    // Calls nest. Only the outermost one notes the state and presets the event that EnableControls
    // sends at the end.
    if (m_disableCount++ == 0) {
        m_disableState = m_state;
        m_enableEvent = DataSetChangeEvent{};
    }
}

void DataSet::EnableControls()
{
    // A surplus call is ignored, and only the call that brings the count to 0 sends anything.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    if (m_disableState != m_state)
        DataEvent(UpdateStateEvent{});
    // Sent after the state event, and only if the dataset was open both before and after; opening
    // or closing is told by the state event alone.
    if (m_disableState != DataSetState::Inactive && m_state != DataSetState::Inactive)
        DataEvent(m_enableEvent);
}

int DataSet::BufferCount() const
{
    // The link that asks for the most rows decides, and the result is at least 1.
    int count = 1;
    for (DataSource* source : m_dataSources)
        for (DataLink* link : source->DataLinks())
            count = std::max(count, link->BufferCount());
    return count;
}

void DataSet::SetState(DataSetState state)
{
    if (m_state == state)
        return;
    // Set before the event goes out, so that receivers see the new state.
    m_state = state;
    DataEvent(UpdateStateEvent{});
}

void DataSet::DataEvent(ds::DataEvent event)
{
    if (m_disableCount == 0) {
        NotifySources(event);
        return;
    }
    // Other events are dropped while controls are disabled. Closing or a layout change is kept,
    // because fields may have been remade, and re-reading the values would not be enough after a
    // reopening.
    if ((std::holds_alternative<UpdateStateEvent>(event) && m_state == DataSetState::Inactive) ||
        std::holds_alternative<LayoutChangeEvent>(event))
        m_enableEvent = LayoutChangeEvent{};
}

void DataSet::RowsEvent(RowChange change, int first, int last)
{
    ds::DataEvent event = RowsChangeEvent{change, first, last};
    NotifySources(event);
}

void DataSet::NotifySources(ds::DataEvent& event)
{
    // A receiver may attach or detach sources during the round. The loop therefore runs over a
    // copy and looks each source up in the live list, comparing pointers only, before calling it;
    // a source attached meanwhile waits for the next event.
    std::vector<DataSource*> sources = m_dataSources;
    for (DataSource* source : sources)
        if (std::find(m_dataSources.begin(), m_dataSources.end(), source) != m_dataSources.end())
            source->DataEvent(event);
}

void DataSet::AttachSource(DataSource* source)
{
    m_dataSources.push_back(source);
}

void DataSet::DetachSource(DataSource* source)
{
    std::erase(m_dataSources, source);
}

}  // namespace ds
