// TSession: construction, account and waiting time, the end, and sessions
// for batch programs.
#include "app/session/Session.h"

#include "app/session/DataPath.h"
#include "data/sBasis.h"
#include "platform/dataset/MemTable.h"

#include <QFileInfo>

TSession::TSession(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Session"));
    FIB_Main.setDialect(1);
    FIB_Main.setCharacterSet(QStringLiteral("WIN1252"));
    FIB_Main.setDatabaseName(QStringLiteral("ZAM.GDB"));
    IB_Main.setDialect(3);
    IB_Main.setCharacterSet(QStringLiteral("WIN1252"));
    // Going through the setters keeps the stored values and both Firebird connections the same
    // from the start.
    SetAccount(DatabaseAccount());
    SetConnectTimeout(DatabaseConnectTimeout());
    ABSDatabase.setDatabaseName(QStringLiteral("ABS"));
    ABSDatabase.setSessionName(QStringLiteral("Default"));
    ABSDatabase.setMultiUser(true);
    ABSDatabase.setExclusive(false);
    // The tables must exist before OfferDatasets, which registers the job table.
    CreateTables();
    OfferDatasets();
}

TSession::~TSession()
{
    // The tables and queries go before the connections they read.
    FDatasets.clear();
    // Cleared after the registry, which offers these queries without owning them.
    FQueries.clear();
    // Another connection may have become the default since; only this session's own is withdrawn,
    // so no pointer to a destroyed member stays behind.
    if (BasisDef->DefaultDatabase == &FIB_Main)
        BasisDef->DefaultDatabase = nullptr;
}

void TSession::SetAccount(const TDbAccount& account)
{
    FAccount = account;
    for (fb::Connection* connection : {&FIB_Main, &IB_Main}) {
        connection->setUserName(account.UserName);
        connection->setPassword(account.Password);
    }
}

void TSession::SetConnectTimeout(int seconds)
{
    FConnectTimeout = seconds;
    FIB_Main.setConnectTimeout(seconds);
    IB_Main.setConnectTimeout(seconds);
}

void TSession::ShowError(const QString& text)
{
    Meldung(QStringLiteral("X"), ApplicationTitle, text);
}

std::unique_ptr<TSession> OpenSession(const QString& dataPath, QString& failure)
{
    auto session = std::make_unique<TSession>();
    failure.clear();
    // Trimming serves this test alone; a path with surrounding blanks is passed on as it stands.
    if (dataPath.trimmed().isEmpty())
        return session;
    session->SetDataPath(dataPath);
    if (session->ConnectDatabase())
        return session;
    // The noted reason comes first because it is the most precise. The file check is limited to
    // paths that are not Firebird's, since those may name a file on a server that this computer
    // cannot see. Each branch sets a text, so a null result comes with a reason.
    if (!session->ConnectFailure().isEmpty())
        failure = session->ConnectFailure();
    else if (!IsFirebirdPath(dataPath) && !QFileInfo(dataPath).isFile())
        failure = dataPath + QStringLiteral(": die Datei gibt es nicht");
    else
        failure = dataPath + QStringLiteral(": Datenbankverbindung ist fehlgeschlagen");
    return nullptr;
}
