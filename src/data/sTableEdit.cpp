// TsCustomTable: writing changed rows back to the database: the parameters
// of a write, the uniqueness check of rows without key columns, the audit
// stamps and record kinds, the statement of a post (every column or the
// changed ones), one committed transaction per write, and the refusals
// before insert, edit and delete.
//
// Rows read with their RDB$DB_KEY (a column named DB_KEY) are written by
// that key: the parameter DB_KEY takes the key the row was read with. An
// insert into such a table asks the database for the new row's key, so the
// row can be edited and deleted at once; an update or delete by key that
// meets no row fails instead of reporting success.

#include "data/sBasis.h"
#include "data/sTable.h"
#include "data/sTableNames.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

using ds::FieldType;

namespace {

const QString kDbKey = QStringLiteral("DB_KEY");

bool IsDbKey(const QString& name)
{
    return name.compare(kDbKey, Qt::CaseInsensitive) == 0;
}

QString NonNullText(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// The value a write passes for a field ("no value" gives null).
QVariant WriteValue(const ds::Field& field)
{
    const QVariant value = field.Value();
    switch (field.DataType()) {
    case FieldType::String:
    case FieldType::FixedChar:
        return NonNullText(field.AsString());
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::LargeInt:
        return value.isValid() ? QVariant(value.toLongLong()) : QVariant(qint64(0));
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return value.isValid() ? QVariant(value.toDouble()) : QVariant(0.0);
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return value.toDouble() != 0 ? QVariant(value.toDouble()) : QVariant();
    case FieldType::Blob:
    case FieldType::Boolean:
        return value;
    case FieldType::Memo:
    case FieldType::FmtMemo:
        return NonNullText(field.AsString());
    case FieldType::Unknown:
        break;
    }
    return QVariant();
}

// The value a "P$W$" parameter passes: the field's value before the change
// (in insert state, where there is none, the new one), by the field's type.
// Numbers and dates go as they are rather than through their text, which
// would cut a double to 15 digits and a time stamp to whole seconds.
QVariant KeyValueBefore(const ds::Field& field, bool inserting)
{
    const QVariant old = inserting ? field.Value() : field.OldValue();
    const FieldType type = field.DataType();
    if (ds::IsTextType(type))
        return NonNullText(field.ValueText(old));
    if (ds::IsIntegerType(type))
        return old.isValid() ? QVariant(old.toLongLong()) : QVariant(qint64(0));
    if (ds::IsFloatType(type) || ds::IsDateType(type))
        return old.isValid() ? QVariant(old.toDouble()) : QVariant(0.0);
    return old;
}

// The row's database key as the server gave it: fixed-length text loses
// trailing blanks when it is read, so the key is padded to its size again.
QVariant DbKeyBytes(const ds::Field& field, bool editing)
{
    const QVariant key = editing ? field.OldValue() : field.Value();
    if (!key.isValid())
        return QVariant();
    QByteArray bytes = key.typeId() == QMetaType::QByteArray ? key.toByteArray() : key.toString().toLatin1();
    if (field.Size() > bytes.size())
        bytes = bytes.leftJustified(field.Size(), ' ');
    return bytes;
}

}  // namespace

// ---- refusals before an operation -----------------------------------------------

void TsCustomTable::RequireWritableNames()
{
    // The statements are built again from the table's current names, so a
    // name changed since the opening is checked before anything is written.
    if (m_sqlMode && m_writeOption)
        BuildModifyStatements();
}

void TsCustomTable::DoBeforeInsert()
{
    RequireWritableNames();
    if (m_sqlMode && m_writeOption && InsertSQL.isEmpty())
        throw ds::Error(QStringLiteral("Kein Einfügen möglich"));
    ds::MemTable::DoBeforeInsert();
}

void TsCustomTable::DoBeforeDelete()
{
    RequireWritableNames();
    if (m_sqlMode && m_writeOption && DeleteSQL.isEmpty())
        throw ds::Error(QStringLiteral("Kein Löschen möglich"));
    ds::MemTable::DoBeforeDelete();
}

void TsCustomTable::DoBeforeEdit()
{
    if (!m_sqlMode) {
        ds::MemTable::DoBeforeEdit();
        return;
    }
    if (!m_writeOption)
        throw ds::Error(QStringLiteral("Kein Ändern möglich"));
    RequireWritableNames();
    if (m_locking) {
        // A row without a reference is not locked: such a lock would cover
        // the whole table and never be released.
        LockRef = BuildLockRef();
        bool locked = false;
        try {
            locked = LockRef.isEmpty() || LockRecord(m_tablename.toUpper(), LockRef);
        } catch (...) {
            LockRef.clear();
            throw;
        }
        if (!locked) {
            // Nobody holds this lock for us: nothing to release later.
            LockRef.clear();
            throw ds::Abort();
        }
    }
    try {
        ds::MemTable::DoBeforeEdit();
    } catch (...) {
        // The edit does not start: the lock taken for it goes again.
        ReleaseRowLock();
        throw;
    }
}

// ---- parameters of a write ----------------------------------------------------------

void TsCustomTable::PrepareWork(const QString& sql)
{
    if (WorkQuery->isOpen())
        WorkQuery->close();
    if (!WorkQuery->isPrepared() || WorkQuery->sql() != sql)
        WorkQuery->prepare(sql);
}

void TsCustomTable::FinishWork()
{
    if (WorkQuery->isOpen())
        WorkQuery->close();
    if (WriteTransaction->isActive())
        WriteTransaction->commit();
}

void TsCustomTable::AbandonWork() noexcept
{
    // The failure being handled is the one to report: errors here are dropped.
    try {
        if (WorkQuery)
            WorkQuery->close();
        if (WriteTransaction && WriteTransaction->isActive())
            WriteTransaction->rollback();
    } catch (...) {
    }
}

void TsCustomTable::SetWriteParams()
{
    const bool inserting = State() == ds::DataSetState::Insert;
    const bool editing = State() == ds::DataSetState::Edit;
    for (const QString& name : WorkQuery->paramNames()) {
        fb::Param& param = WorkQuery->param(name);
        if (const ds::Param* kind = m_satzarten.FindParam(name)) {
            param.setValue(kind->value);
            continue;
        }
        const bool before = name.startsWith(QLatin1String("P$W$"), Qt::CaseInsensitive);
        const ds::Field* field = FindField(before ? name.mid(4) : name);
        if (!field)
            throw ds::Error(
                QStringLiteral("SQL Param Zuweisung: %1 ist weder eine Satzart noch ein Feld der Tabelle").arg(name));
        if (before)
            param.setValue(KeyValueBefore(*field, inserting));
        else if (IsDbKey(field->FieldName()))
            param.setValue(DbKeyBytes(*field, editing));
        else
            param.setValue(WriteValue(*field));
    }
}

// ---- posting ------------------------------------------------------------------------

void TsCustomTable::CheckUnique(bool inserting)
{
    if (!m_keyFields.isEmpty() || KeyWhere.isEmpty())
        return;
    EnsureConnection();
    int count = 0;
    try {
        if (WorkQuery->isOpen())
            WorkQuery->close();
        if (!WriteTransaction->isActive())
            WriteTransaction->start();
        PrepareWork(tsql::CountWhere(tsql::Name(m_tablename, tsql::NameKind::Table), KeyWhere));
        SetWriteParams();
        RunStatement(*WorkQuery);
        if (WorkQuery->fetch())
            count = WorkQuery->asInt(QStringLiteral("ANZAHL"));
        FinishWork();
    } catch (...) {
        // A check that cannot run counts as no row found.
        AbandonWork();
        count = 0;
    }
    // The row to change must be found exactly once; a new row must not be
    // there yet, or it could never be told apart from its twin.
    if (inserting ? count != 0 : count != 1)
        throw ds::Error(inserting ? QStringLiteral("Kein Einfügen möglich") : QStringLiteral("Kein Ändern möglich"));
}

void TsCustomTable::StampRow(bool inserting)
{
    const TDateTime now = sys::now();
    const QString bedName = BasisDef->GetValue(QStringLiteral("Bedname"));
    auto stamp = [this](const QString& name, const QVariant& value) {
        if (const ds::Field* field = FindField(name))
            SetBufferValue(field->Index(), field->Convert(value));
    };
    stamp(QStringLiteral("AENDBED"), bedName);
    stamp(QStringLiteral("AENDDATUM"), now);
    if (inserting) {
        stamp(QStringLiteral("CREATEBED"), bedName);
        stamp(QStringLiteral("CREATEDATUM"), now);
    }
    for (const ds::Param& kind : m_satzarten)
        stamp(kind.name, kind.value);
}

QString TsCustomTable::PostStatement(bool inserting)
{
    // Without a table name there is nothing to write to.
    if (m_tablename.isEmpty())
        return QString();
    BuildModifyStatements();
    if (!m_onlyModified)
        return inserting ? InsertSQL : UpdateSQL;
    QStringList keyColumns;
    for (const tsql::Name& key : tsql::Names(m_keyFields, tsql::NameKind::KeyField))
        keyColumns << key.text().toUpper();
    QList<tsql::Name> names;
    for (const tsql::Name& column : WritableColumns()) {
        const ds::Field* field = FindField(column.text());
        if (!field || IsDbKey(field->FieldName()))
            continue;
        bool take = FieldChanged(field->FieldNo()) || (field->IsBlob() && field->Value() != field->OldValue());
        if (inserting && !take)
            take = keyColumns.contains(field->FieldName().toUpper()) || m_satzarten.FindParam(field->FieldName());
        if (take)
            names.append(column);
    }
    if (names.isEmpty())
        return inserting ? InsertSQL : UpdateSQL;
    const tsql::Name table(m_tablename, tsql::NameKind::Table);
    if (inserting)
        return tsql::InsertInto(table, names, QStringLiteral(", "));
    return tsql::UpdateSet(table, names, QStringLiteral(", "), KeyWhere);
}

void TsCustomTable::WriteRow(const QString& statement, bool inserting)
{
    EnsureConnection();
    const ds::Field* dbKey = FindField(kDbKey);
    QString sql = statement;
    const bool insertStatement = sql.trimmed().startsWith(QLatin1String("insert"), Qt::CaseInsensitive);
    const bool keyBack =
        dbKey && inserting && insertStatement && !sql.contains(QLatin1String("returning"), Qt::CaseInsensitive);
    if (keyBack)
        sql += QStringLiteral(" returning RDB$DB_KEY");
    if (!WriteTransaction->isActive())
        WriteTransaction->start();
    try {
        PrepareWork(sql);
        SetWriteParams();
        RunStatement(*WorkQuery);
        if (keyBack && WorkQuery->fetch())
            SetBufferValue(dbKey->Index(), QString::fromLatin1(WorkQuery->asBytes(0)));
        else if (dbKey && !inserting && sql.contains(KeyWhere) && WorkQuery->rowsAffected() == 0)
            throw ds::Error(QStringLiteral("Kein Ändern möglich"));
        FinishWork();
    } catch (...) {
        AbandonWork();
        throw;
    }
}

void TsCustomTable::InternalPost()
{
    if (!m_sqlMode) {
        ds::MemTable::InternalPost();
        return;
    }
    const bool inserting = State() == ds::DataSetState::Insert;
    QString sql;
    if (m_writeOption) {
        CheckUnique(inserting);
        StampRow(inserting);
        sql = PostStatement(inserting);
    }
    if (OnPostSql)
        OnPostSql(*this, sql);
    // The row is stored in memory only after the database took it, so a
    // failed write leaves the edit as it was.
    if (m_writeOption && !sql.isEmpty())
        WriteRow(sql, inserting);
    ds::MemTable::InternalPost();
}

void TsCustomTable::InternalDelete()
{
    if (m_sqlMode && m_writeOption) {
        BuildModifyStatements();
        EnsureConnection();
        if (!WriteTransaction->isActive())
            WriteTransaction->start();
        try {
            PrepareWork(DeleteSQL);
            SetWriteParams();
            RunStatement(*WorkQuery);
            if (FindField(kDbKey) && WorkQuery->rowsAffected() == 0)
                throw ds::Error(QStringLiteral("Kein Löschen möglich"));
            WorkQuery->close();
            WriteTransaction->commitRetaining();
        } catch (...) {
            AbandonWork();
            throw;
        }
    }
    ds::MemTable::InternalDelete();
}
