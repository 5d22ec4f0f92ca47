// TSession: what the session offers to reports (the job table, the host's
// tables and queries, the connections by name) and the default connection.
#include "app/session/Session.h"
#include "data/sBasis.h"
#include "data/sTable.h"
#include "platform/dataset/MemTable.h"
#include "platform/embedded/Query.h"
#include "platform/report/Error.h"

#include <QPointer>

namespace {

const QString JobTableName = QStringLiteral("FR_BELEGdruck_intern");
const QString FibMainName = QStringLiteral("FIB_Main");
const QString IbMainName = QStringLiteral("IB_Main");

[[noreturn]] void notConnected(const QString& name)
{
    throw rpt::Error(QStringLiteral("Die Datenbankverbindung %1 ist nicht geöffnet").arg(name));
}

// Statements on a Firebird connection become SQL-backed tables over it.
rpt::DataConnection firebirdConnection(TSession* owner, fb::Connection* connection, const QString& name)
{
    // connection points to a member of the session, so session is tested before it: once the
    // session is gone, the short circuit keeps the pointer from being followed.
    const QPointer<TSession> session(owner);
    rpt::DataConnection result;
    result.isConnected = [session, connection] { return session && connection->isConnected(); };
    result.createQuery = [session, connection, name](const QString& sql) -> std::unique_ptr<ds::DataSet> {
        if (!session || !connection->isConnected())
            notConnected(name);
        auto table = std::make_unique<TsTable>();
        table->SetDatabase(connection);
        table->SetSQL({sql});
        return table;
    };
    return result;
}

// Statements on the embedded database become read-only datasets over it.
rpt::DataConnection embeddedConnection(TSession* owner, emb::Database* database)
{
    const QPointer<TSession> session(owner);
    rpt::DataConnection result;
    result.isConnected = [session, database] { return session && database->isOpen(); };
    result.createQuery = [session, database](const QString& sql) -> std::unique_ptr<ds::DataSet> {
        if (!session || !database->isOpen())
            notConnected(database->databaseName());
        return std::make_unique<emb::Query>(*database, sql);
    };
    return result;
}

}  // namespace

// The connections may still be closed here: the callbacks ask for the state at each call, so a
// later connect or disconnect needs no new registration.
void TSession::OfferDatasets()
{
    FDatasets.add(JobTableName, TA_Belegdruck_intern);
    FDatasets.addConnection(FibMainName, firebirdConnection(this, &FIB_Main, FibMainName));
    FDatasets.addConnection(IbMainName, firebirdConnection(this, &IB_Main, IbMainName));
    // UpdateDefaultConnection reads this name again, so it must still be the same string for the
    // default to be found.
    FDatasets.addConnection(ABSDatabase.databaseName(), embeddedConnection(this, &ABSDatabase));
}

// Keeps two defaults in step: BasisDef->DefaultDatabase, which takes only FIB_Main here, and the
// named one in FDatasets that AddQuery uses. It has to run after each change of a connection, as
// the scope guards in ConnectDatabase, DisconnectAll and CloseConnections see to.
void TSession::UpdateDefaultConnection()
{
    // Cleared only when it points at FIB_Main, so a default set elsewhere stays.
    if (FIB_Main.isConnected())
        BasisDef->DefaultDatabase = &FIB_Main;
    else if (BasisDef->DefaultDatabase == &FIB_Main)
        BasisDef->DefaultDatabase = nullptr;

    // FIB_Main wins over ABSDatabase when both are open; IB_Main alone does not become the
    // default.
    if (FIB_Main.isConnected())
        FDatasets.setDefaultConnection(FibMainName);
    else if (ABSDatabase.isOpen())
        FDatasets.setDefaultConnection(ABSDatabase.databaseName());
    else
        FDatasets.setDefaultConnection(QString());
}

void TSession::AddTable(const QString& userName, ds::DataSet* table)
{
    FDatasets.add(userName, table);
}

// FQueries owns the query. The returned pointer ends when a query of the same name, case aside, is
// added: after "Kunden", adding "KUNDEN" destroys the first.
ds::DataSet* TSession::AddQuery(const QString& userName, const QString& sql)
{
    const rpt::DataConnection* connection = FDatasets.connection();
    if (!connection || !connection->isConnected())
        throw rpt::Error(QStringLiteral("Keine Datenbank verbunden für %1").arg(userName));
    // Created before the old one is removed, so an exception here leaves the earlier query in
    // place.
    std::unique_ptr<ds::DataSet> query = connection->createQuery(sql);
    query->setObjectName(userName);
    // A query offered under that name before goes.
    std::erase_if(FQueries,
                  [&userName](const auto& q) { return q->objectName().compare(userName, Qt::CaseInsensitive) == 0; });
    FQueries.push_back(std::move(query));
    FDatasets.add(userName, FQueries.back().get());
    return FQueries.back().get();
}
