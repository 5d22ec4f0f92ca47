// TsCustomTable: life cycle, connection, properties with behaviour, named
// conditions, the master walk and the plain statement execution.

#include "data/sTable.h"

#include "data/sBasis.h"
#include "data/sTableImpl.h"
#include "data/sTableKeyCondition.h"
#include "data/sTableSql.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/ParamScanner.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QScopeGuard>

namespace {

// The table's rows come from a read statement, and other work runs on a second statement; each has
// its own transaction, and all four objects are bound to one connection. Opening prepares the
// statement, builds the conditions and copies the master's values before the cursor is placed;
// closing commits both transactions and leaves fresh statements on them. Filter, match code and
// master changes share one path: store the new state, then, on an open table, CursorToStart
// followed by RefreshView. Conditions live in a list of named texts that can be switched on and
// off singly.
const QStringList kReadParams = {QStringLiteral("rec_version"), QStringLiteral("nowait"),
                                 QStringLiteral("read_committed")};
const QStringList kWriteParams = {QStringLiteral("rec_version"), QStringLiteral("nowait"),
                                  QStringLiteral("read_committed"), QStringLiteral("write")};

}  // namespace

TsCustomTable::TsCustomTable(QObject* owner)
    : ds::MemTable(owner), m_keyColumns(std::make_unique<QList<tsql::KeyColumn>>())
{
}

TsCustomTable::~TsCustomTable()
{
    // Handlers belong to owners that are going away as well.
    BeforeClose = nullptr;
    AfterClose = nullptr;
    // InternalClose passes on the first failure it met, and an exception leaving a destructor
    // would end the program. Closing must happen here, because the overrides of this class are no
    // longer reached once the base destructor runs.
    try {
        Close();
    } catch (...) {
    }
    ReadQuery.reset();
    WorkQuery.reset();
    ReadTransaction.reset();
    WriteTransaction.reset();
}

// ---- properties with behaviour ------------------------------------------------

void TsCustomTable::SetSQL(const QStringList& lines)
{
    if (lines == m_sql)
        return;
    // Closing comes before the new text is stored, so a failing close leaves the old text in
    // place.
    Close();
    m_sql = lines;
    if (!Loading())
        RebuildParams();
}

void TsCustomTable::RebuildParams()
{
    QStringList names;
    // Names are compared without case and the first spelling stays: positions NR, nr, NAME give
    // the list NR, NAME. Unnamed positions get no parameter.
    for (const QString& name : fb::scanParameters(m_sql.join(QLatin1Char('\n'))).positions)
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names << name;
    m_params.Rebuild(names);
}

void TsCustomTable::Loaded()
{
    // SetSQL leaves the parameters alone while loading, so they are made here, before the base
    // class finishes its own loading.
    if (!m_sql.isEmpty())
        RebuildParams();
    ds::MemTable::Loaded();
}

void TsCustomTable::SetFilterText(const QString& text)
{
    if (text == Filter())
        return;
    RemoveCondition(QStringLiteral("FILTER"));
    // The condition is stored switched off, so ActiveConditions passes over it until it is
    // switched on.
    if (!text.isEmpty())
        SetCondition(QStringLiteral("FILTER"), text, false);
    ds::DataSet::SetFilterText(text);
    if (Active() && Filtered()) {
        CursorToStart();
        RefreshView();
    }
}

void TsCustomTable::SetFiltered(bool filtered)
{
    if (filtered == Filtered())
        return;
    ds::DataSet::SetFiltered(filtered);
    if (Active()) {
        CursorToStart();
        RefreshView();
    }
}

void TsCustomTable::SetMatchcode(const QString& fields, const QString& value, QChar fieldSeparator, QChar altSeparator)
{
    // An empty list keeps the fields set earlier, so a caller can change the value alone.
    if (!fields.isEmpty())
        m_matchcodeKeyfields = fields;
    FieldSeparator = fieldSeparator;
    AltSeparator = altSeparator;
    if (value == m_matchcodeValue)
        return;
    m_matchcodeValue = value;
    if (Active()) {
        // The order last used is passed again, so a new match code does not change the sorting.
        BuildConditions(m_orderText);
        CursorToStart();
        RefreshView();
    }
}

void TsCustomTable::Post()
{
    InInternalOp = true;
    // The guard clears the flag even when the base Post throws; otherwise the table would stay
    // marked as being inside its own operation.
    const auto done = qScopeGuard([this] { InInternalOp = false; });
    ds::MemTable::Post();
}

void TsCustomTable::RefreshView()
{
    InRefresh = true;
    const auto done = qScopeGuard([this] { InRefresh = false; });
    Refresh();
}

bool TsCustomTable::KeyFieldsExist(const QString& names) const
{
    // A closed table has no fields to check against, so every name passes.
    if (!Active())
        return true;
    for (const QString& name : names.split(QLatin1Char(';')))
        if (!FindField(name.trimmed()))
            return false;
    return true;
}

void TsCustomTable::GetFieldNames(QStringList& list)
{
    fb::Connection* connection = m_database ? m_database : (BasisDef ? BasisDef->DefaultDatabase : nullptr);
    // A closed table has no field definitions, since InternalClose clears them, so the statement
    // is prepared to get them. An open table is left out because preparing would disturb the
    // statement it reads from. Without a connection the list gets only the definitions already
    // there.
    if (connection && connection->isConnected() && !Active() && (!m_sql.isEmpty() || !m_tablename.isEmpty()))
        PrepareStatement();
    list << FieldDefs().Names();
}

// ---- connection and statements ----------------------------------------------------

void TsCustomTable::EnsureConnection()
{
    // The default is kept in m_database, so a later change of the environment's default does not
    // move this table.
    if (!m_database && BasisDef)
        m_database = BasisDef->DefaultDatabase;
    if (!m_database)
        throw ds::Error(QStringLiteral("Database nicht angeschlossen"));
    if (m_boundConnection == m_database && ReadQuery)
        return;
    // A new connection: the statements and transactions of the old one go.
    ReadQuery.reset();
    // Statements go before transactions, because they were constructed on them.
    WorkQuery.reset();
    ReadTransaction.reset();
    WriteTransaction.reset();
    ReadTransaction = std::make_unique<fb::Transaction>(*m_database, kReadParams);
    WriteTransaction = std::make_unique<fb::Transaction>(*m_database, kWriteParams);
    ReadQuery = std::make_unique<fb::Statement>(*m_database, *ReadTransaction);
    WorkQuery = std::make_unique<fb::Statement>(*m_database, *WriteTransaction);
    // Set last: when creating the objects for a new connection throws, the next call still sees a
    // different connection and builds them all again.
    m_boundConnection = m_database;
    Direction = -1;
}

void TsCustomTable::RunStatement(fb::Statement& query)
{
    WaitCursor wait;
    query.execute();
}

void TsCustomTable::ExecSQL()
{
    EnsureConnection();
    CloseRead();
    // The text is a command: for it the read transaction may write, as a
    // transaction without an access word does on the server.
    ReadTransaction->setParams(kReadParams + QStringList{QStringLiteral("write")});
    try {
        ReadTransaction->start();
        ReadQuery->prepare(m_sql.join(QLatin1Char('\n')));
        // A name without an entry in Params is passed over and its value is not set here.
        for (const QString& name : ReadQuery->paramNames())
            if (const ds::Param* param = m_params.FindParam(name))
                ReadQuery->param(name).setValue(param->value);
        RunStatement(*ReadQuery);
        ReadQuery->close();
        if (ReadTransaction->isActive())
            ReadTransaction->commit();
    } catch (...) {
        if (ReadTransaction->isActive())
            ReadTransaction->rollback();
        // The failure path must restore the parameters too, or the next read would run in a
        // writing transaction.
        ReadTransaction->setParams(kReadParams);
        throw;
    }
    ReadTransaction->setParams(kReadParams);
}

QString TsCustomTable::ReadSQL() const
{
    return ReadQuery ? ReadQuery->sql() : QString();
}

// ---- named conditions -------------------------------------------------------------

void TsCustomTable::SetCondition(const QString& name, const QString& text, bool on)
{
    for (NamedCondition& condition : m_conditions)
        if (condition.name == name) {
            // Replacing in place keeps each name unique and keeps its position, and with it the
            // order of ActiveConditions. Names are compared with case.
            condition.text = text;
            condition.on = on;
            return;
        }
    m_conditions.append(NamedCondition{name, text, on});
}

void TsCustomTable::RemoveCondition(const QString& name)
{
    m_conditions.removeIf([&name](const NamedCondition& condition) { return condition.name == name; });
}

void TsCustomTable::SwitchCondition(const QString& name, bool on)
{
    for (NamedCondition& condition : m_conditions)
        if (condition.name == name)
            condition.on = on;
}

QStringList TsCustomTable::ActiveConditions() const
{
    QStringList texts;
    // With FILTER "NR > 5" off, MATCHCODE "NAME >= 'A'" on and NEXTRECORD on but empty, only the
    // MATCHCODE text is returned.
    for (const NamedCondition& condition : m_conditions)
        if (condition.on && !condition.text.isEmpty())
            texts << condition.text;
    return texts;
}

QString TsCustomTable::ConditionText(const QString& name) const
{
    for (const NamedCondition& condition : m_conditions)
        if (condition.name == name)
            return condition.text;
    return QString();
}

bool TsCustomTable::ConditionOn(const QString& name) const
{
    for (const NamedCondition& condition : m_conditions)
        if (condition.name == name)
            return condition.on;
    // An absent condition and one switched off give the same answer.
    return false;
}

// ---- opening and closing ------------------------------------------------------------

void TsCustomTable::DoBeforeOpen()
{
    if (m_sqlMode) {
        // The order of these steps matters: preparing makes the base statement whose ORDER BY
        // feeds the conditions, and may set the key fields from the primary index, so LocateFields
        // is taken afterwards.
        PrepareStatement();
        BuildConditions(tsql::OrderByClause(m_baseSQL));
        LocateFields = m_keyFields;
        Opened = false;
        // The result is not needed: nothing has been read yet, the master's values only have to be
        // in the record kinds before the first read.
        WalkMaster();
    }
    ds::MemTable::DoBeforeOpen();
}

void TsCustomTable::DoAfterOpen()
{
    InRefresh = true;
    const auto done = qScopeGuard([this] { InRefresh = false; });
    TryBuildModifyStatements();
    // From here on, with both end flags false, HeldRowsAtStart and HeldRowsAtEnd answer false in
    // SQL mode, so the window does not count as the whole table when the cursor is placed below.
    Opened = true;
    DbEof = DbBof = false;
    if (ds::Field* dbKey = FindField(QStringLiteral("DB_KEY")))
        dbKey->SetVisible(false);
    // Locating needs fields to search and an order to search in, and reading from the end needs an
    // order to reverse. The fallback changes the property itself, so later openings start at the
    // first row too.
    if (m_openOption == poLocate && (OpenLocateFields.isEmpty() || m_orderFields.isEmpty()))
        m_openOption = poFirst;
    if (m_openOption == poLast && m_orderFields.isEmpty())
        m_openOption = poFirst;
    switch (m_openOption) {
    case poLocate:
        Locate(OpenLocateFields, OpenLocateValues, LocateOptions);
        break;
    case poLast:
        Last();
        break;
    case poFirst:
        First();
        break;
    }
    // The after-open event sees the table on its first row.
    ds::MemTable::DoAfterOpen();
}

void TsCustomTable::InternalClose()
{
    // Every step runs even when an earlier one fails; the first failure is passed on.
    std::exception_ptr failure;
    auto step = [&failure](const std::function<void()>& work) {
        try {
            work();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    };
    step([this] {
        if (ReadTransaction && ReadTransaction->isActive())
            ReadTransaction->commit();
    });
    step([this] { ReadQuery.reset(); });
    step([this] {
        if (WriteTransaction && WriteTransaction->isActive())
            WriteTransaction->commit();
    });
    step([this] { WorkQuery.reset(); });
    // The transactions are kept and only the statements are new, so EnsureConnection finds the
    // same connection with a read statement and returns at once.
    if (m_boundConnection) {
        // Closed and unprepared: fresh statements are made at the next use.
        ReadQuery = std::make_unique<fb::Statement>(*m_boundConnection, *ReadTransaction);
        WorkQuery = std::make_unique<fb::Statement>(*m_boundConnection, *WriteTransaction);
    }
    Opened = false;
    Direction = -1;
    ds::MemTable::InternalClose();
    FieldDefs().Clear();
    // Passed on last, so the table is already closed when the caller sees the failure.
    if (failure)
        std::rethrow_exception(failure);
}

// ---- master and detail ----------------------------------------------------------------

void TsCustomTable::MasterChanged()
{
    // WalkMaster stands first so that a closed table takes over the master's values as well. When
    // no value changed, nothing is read again.
    if (WalkMaster() && Active()) {
        CursorToStart();
        RefreshView();
    }
}

bool TsCustomTable::WalkMaster()
{
    ds::DataSet* master = MasterDataSet();
    if (!master || MasterFields().isEmpty() || m_detailfields.isEmpty())
        return false;
    // Split once: this runs at every step of the master.
    QStringList masterNames, detailNames;
    SplitText(MasterFields(), masterNames, QLatin1Char(';'), true);
    SplitText(m_detailfields, detailNames, QLatin1Char(';'), true);
    bool changed = false;
    // Names are paired by position, at most eleven pairs (0 to 10). With MasterFields "KDNR;ART"
    // and Detailfields "KUNDE;TYP", the master's KDNR goes to the record kind KUNDE and ART to
    // TYP.
    for (int i = 0; i <= 10 && i < masterNames.size(); ++i) {
        const QString& masterName = masterNames[i];
        if (masterName.isEmpty())
            break;
        ds::Field* masterField = master->FindField(masterName);
        // An unknown field skips only its own pair, while an empty name above ends the walk.
        if (!masterField)
            continue;
        // A detail list shorter than the master list gives an empty name here instead of an index
        // out of range.
        const QString detailName = detailNames.value(i);
        ds::Param* param = detailName.isEmpty() ? nullptr : m_satzarten.FindParam(detailName);
        // A null master value leaves the parameter as it was and does not count as a change.
        if (!param || masterField->IsNull())
            continue;
        // Compared as text but stored as the field's own value: a parameter "7" and a numeric 7
        // are equal, so no new read follows.
        if (param->AsString() != masterField->AsString()) {
            param->value = masterField->Value();
            changed = true;
        }
    }
    return changed;
}
