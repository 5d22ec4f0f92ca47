// TSession: connecting the data path, the toggle of the indicator and the
// end. The resolution of Firebird paths is in SessionResolve.cpp, the default
// connection in SessionDatasets.cpp.
#include "app/session/DataPath.h"
#include "app/session/Session.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <exception>

// Keeps only the first reason: later calls return early until FConnectFailure is cleared, as
// RunPrintSection does before each attempt. With FConnectTimeout at 10, a wait of 9900 ms or more
// counts as timed out.
void TSession::NoteConnectFailure(const QString& where, const QString& message, qint64 waitedMilliseconds)
{
    if (!FConnectFailure.isEmpty())
        return;
    FConnectFailure = where + QStringLiteral(": ") + message.simplified();
    // The client library's text does not say that the time ran out.
    if (waitedMilliseconds >= FConnectTimeout * 1000LL - 100)
        FConnectFailure +=
            QStringLiteral(" (keine Antwort in ") + QString::number(FConnectTimeout) + QStringLiteral(" s)");
}

bool TSession::ConnectDatabase()
{
    if (FDataPath.trimmed().isEmpty())
        return false;
    // Declared before the try block, so it runs on each exit below, after the catch branch too,
    // and the default follows what is really open.
    const auto updateDefault = qScopeGuard([this] { UpdateDefaultConnection(); });
    try {
        ABSDatabase.close();
        IB_Main.disconnect();
        FIB_Main.disconnect();
        if (IsFirebirdPath(FDataPath)) {
            // The resolved string replaces the path as given; an empty one means the resolution
            // failed.
            FDataPath = ResolveDatabasePath(FDataPath);
            if (FDataPath.isEmpty())
                return false;
            IB_Main.setDatabaseName(FDataPath);
            IB_Main.connect();
            FIB_Main.setDatabaseName(FDataPath);
            FIB_Main.connect();
            return IB_Main.isConnected() && FIB_Main.isConnected();
        }
        ABSDatabase.setDatabaseFileName(FDataPath);
        // A missing file is not opened: the result is false, without an exception or a noted
        // reason.
        if (QFileInfo(FDataPath).isFile())
            ABSDatabase.open();
        return ABSDatabase.isOpen();
    } catch (const std::exception& e) {
        NoteConnectFailure(FDataPath, QString::fromStdString(e.what()));
        ShowError(QString::fromStdString(e.what()));
        return false;
    }
}

bool TSession::AnyConnected() const
{
    return IB_Main.isConnected() || FIB_Main.isConnected() || ABSDatabase.isOpen();
}

void TSession::DisconnectAll()
{
    const auto updateDefault = qScopeGuard([this] { UpdateDefaultConnection(); });
    IB_Main.disconnect();
    FIB_Main.disconnect();
    ABSDatabase.close();
}

void TSession::ToggleConnection()
{
    // One open connection is enough to disconnect, so a half-open state is closed first and the
    // next toggle connects.
    if (AnyConnected())
        DisconnectAll();
    else
        ConnectDatabase();
}

// Rolls active transactions back while their connections still exist. ABSDatabase is left as it is
// and, if open, becomes the default in FDatasets.
void TSession::CloseConnections()
{
    const auto updateDefault = qScopeGuard([this] { UpdateDefaultConnection(); });
    if (TR_IBMain.isActive())
        TR_IBMain.rollback();
    if (TR_FIBMain.isActive())
        TR_FIBMain.rollback();
    FIB_Main.disconnect();
    IB_Main.disconnect();
}
