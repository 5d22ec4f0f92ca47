// TSession: turning a Firebird data path into a verified connection string.
// The server is asked through its services manager where its security
// database is, and, on a probe connection to that database, what the path
// is called on the server (the server functions of the module zam_udf).
#include "app/session/DataPath.h"
#include "app/session/Session.h"
#include "app/session/TerminationSignals.h"
#include "data/sBasis.h"
#include "data/sTable.h"
#include "platform/firebird/Error.h"
#include "platform/firebird/ServiceManager.h"
#include "platform/firebird/Statement.h"
#include "platform/system/Questions.h"

#include <QElapsedTimer>

namespace {

const QString LoginCaption = QStringLiteral("Database login");

// A connection of the resolution; it is closed with the object. When it
// does not open, failure says why.
std::unique_ptr<fb::Connection> openQuietly(const QString& name, int dialect, const QString& user,
                                            const QString& password, int connectTimeout, QString& failure)
{
    auto connection = std::make_unique<fb::Connection>();
    connection->setDatabaseName(name);
    connection->setDialect(dialect);
    connection->setConnectTimeout(connectTimeout);
    connection->setUserName(user);
    connection->setPassword(password);
    try {
        connection->connect();
    } catch (const std::exception& e) {
        // A connection that does not open is the answer, not an error.
        failure = QString::fromStdString(e.what());
    }
    return connection;
}

}  // namespace

QString TSession::ResolveDatabasePath(const QString& path)
{
    const QString defaultPort = StandardPorts.value(0);
    TDataPathParts parts = SplitDataPath(path, defaultPort, MountTable);
    const QString computer = BasisDef->GetValue(QStringLiteral("RechnerName"));
    if (parts.Host.isEmpty())
        parts.Host = computer;
    FLoginPassword = FAccount.Password;
    FConnectFailure.clear();

    fb::ServiceManager service;
    service.setUserName(FAccount.UserName);
    service.setPassword(FLoginPassword);
    service.setConnectTimeout(FConnectTimeout);
    const bool thisComputer = parts.Host.compare(computer, Qt::CaseInsensitive) == 0;
    service.setServerName(thisComputer ? QString() : BuildServerName(parts.Host, parts.Port, QString()));
    if (AttachServiceWithLogin(service))
        return QString();
    for (const QString& port : StandardPorts) {
        if (service.isAttached() || TerminationSignal())
            break;
        parts.Port = port;
        service.setServerName(BuildServerName(parts.Host, port, QString()));
        if (AttachServiceWithLogin(service))
            return QString();
    }
    if (!service.isAttached())
        return QString();

    const QString server = service.serverName();
    const bool local = service.isLocal();
    const QString securityDb = service.userDbPath();
    service.detach();

    QString failure;
    auto probe = openQuietly(local ? securityDb : server + u':' + securityDb, 3, FAccount.UserName, FLoginPassword,
                             FConnectTimeout, failure);
    if (!probe->isConnected()) {
        NoteConnectFailure(probe->databaseName(), failure);
        return QString();
    }
    // The path goes to the server as a parameter, never as statement text.
    const bool unc = parts.UncPath.startsWith(QLatin1String("\\\\"));
    const QString sql = QStringLiteral("select first 1 VERSION('FileVersion') as Version, %1(:Pfad) as Pfad from Users")
                            .arg(unc ? QStringLiteral("GETFILEPATH") : QStringLiteral("GETUNCPATH"));
    QVariant row;
    {
        TsTable probeTable;
        probeTable.SetDatabase(probe.get());
        row = QueryWithUdfRetry(probeTable, sql, QStringLiteral("Pfad"), unc ? parts.UncPath : parts.LocalPath);
    }
    QString translated = NamedItem(row, QStringLiteral("Pfad")).toString();
    if (translated.startsWith(u'1'))
        translated.remove(0, 1);
    if (unc)
        parts.LocalPath = translated;
    else
        parts.UncPath = translated;  // only a check that the functions answer
    probe.reset();

    if (parts.LocalPath.isEmpty()) {
        NoteConnectFailure(path, QStringLiteral("der Server kennt keinen Pfad dazu"));
        return QString();
    }
    const QString name = local ? parts.LocalPath : server + u':' + parts.LocalPath;
    auto test = openQuietly(name, 1, FAccount.UserName, FLoginPassword, FConnectTimeout, failure);
    if (!test->isConnected())
        NoteConnectFailure(name, failure);
    return test->isConnected() ? test->databaseName() : QString();
}

bool TSession::AttachServiceWithLogin(fb::ServiceManager& service)
{
    for (;;) {
        QElapsedTimer waited;
        waited.start();
        try {
            service.attach();
            return false;
        } catch (const fb::Error& e) {
            if (!e.isServerError())
                throw;
            if (e.sqlCode() != -902 || e.statusCode() != fb::kLoginRejected) {
                NoteConnectFailure(service.isLocal() ? QStringLiteral("service_mgr")
                                                     : service.serverName() + QStringLiteral(":service_mgr"),
                                   e.message(), waited.elapsed());
                return false;
            }
        }
        sys::LoginRequest request;
        request.caption = LoginCaption;
        request.databaseName = service.serverName().isEmpty() ? QStringLiteral("service_mgr")
                                                              : service.serverName() + QStringLiteral(":service_mgr");
        request.userName = FAccount.UserName;
        request.password = FLoginPassword;
        if (!sys::questions().login(request))
            return true;
        FLoginPassword = request.password;
        service.setPassword(FLoginPassword);
    }
}

QVariant TSession::QueryWithUdfRetry(TsTable& table, const QString& sql, const QString& paramNames,
                                     const QVariant& paramValues)
{
    QVariant row;
    try {
        table.ExecQueryRow(sql, paramNames, paramValues, row);
        return row;
    } catch (const std::exception&) {
        // Most often the functions are not declared in this database yet.
    }
    if (!DeclareUdfs(table))
        return QString();
    try {
        table.ExecQueryRow(sql, paramNames, paramValues, row);
        return row;
    } catch (const fb::Error& e) {
        // The server accepts a declaration whose module it does not have and
        // fails only at the call: that is a failed declaration too.
        if (e.hasStatus(fb::kModuleNotFound))
            return QString();
        throw;
    }
}

bool TSession::DeclareUdfs(TsTable& table)
{
    for (const char* name : {"Version", "GetUNCPath", "GetFilePath"})
        if (!DeclareUdf(QLatin1String(name), table))
            return false;
    return true;
}

bool TSession::DeclareUdf(const QString& name, TsTable& table)
{
    QVariant none;
    try {
        QVariant found;
        table.ExecQueryRow(
            QStringLiteral("select rdb$function_name Name from rdb$functions  where upper(rdb$function_name) = "
                           "upper(:Fkt)"),
            QStringLiteral("Fkt"), name, found);
        if (found.typeId() == QMetaType::QVariantList) {
            try {
                table.ExecQueryRow(QStringLiteral("Drop External Function ") + name, QString(), QString(), none);
            } catch (const std::exception&) {
                // The declaration below tells whether the name is usable.
            }
        }
        table.ExecQueryRow(QStringLiteral("DECLARE EXTERNAL FUNCTION ") + name + QStringLiteral(" cstring(255) ") +
                               QStringLiteral(" RETURNS cstring(255) free_it ") +
                               QStringLiteral(" ENTRY_POINT 'fn_Version' module_name 'zam_udf'"),
                           QString(), QString(), none);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
