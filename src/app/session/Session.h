#pragma once
// TSession: the workbench's connection to the company database, its job
// table and error table, and the document print job, without any window.
// The main window (app/FDesign.h) holds one and hands its commands on to it;
// formwerk-export and the tests use it on its own (OpenSession below).
//
// Connections. FIB_Main (dialect 1, WIN1252, default transaction TR_FIBMain,
// rolled back on time-out), IB_Main (dialect 3, WIN1252, TR_IBMain:
// read_committed, rec_version, nowait) and ABSDatabase (the embedded database
// "ABS" of session "Default", multi-user, not exclusive). ConnectDatabase
// connects the data path: a ".GDB"/".FDB" path after ResolveDatabasePath as
// IB_Main and FIB_Main, any other path as ABSDatabase (opened only when the
// file exists). While FIB_Main is connected it is the environment's default
// connection (BasisDef->DefaultDatabase), which the SQL-backed tables use
// when they have none of their own; the session clears it again when FIB_Main
// disconnects or the session ends.
//
// Reports. Datasets() is the registry the report engine takes its datasets
// and connections from: the job table as "FR_BELEGdruck_intern", the tables
// the host adds (AddTable, AddQuery), and the connections "FIB_Main",
// "IB_Main" and "ABS", the default being the one the data path connected
// (FIB_Main, or ABS for an embedded path; none while nothing is connected).
//
// Every question and message goes through the questions seam
// (platform/system/Questions.h), so an unattended run never waits.
//
// UI thread only. Not copyable.

#include "data/DbAccount.h"
#include "platform/embedded/Database.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Transaction.h"
#include "platform/report/data/DatasetRegistry.h"
#include "platform/system/UncPath.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class TsTable;

namespace ds {
class DataSet;
class MemTable;
}  // namespace ds
namespace fb {
class ServiceManager;
}

// The application title, the caption of the program's messages.
inline const QString ApplicationTitle = QStringLiteral("ZAM - Layomat 3.0");

class TSession : public QObject {
    Q_OBJECT
public:
    // Sets up the connections with the account and the waiting time of the
    // settings (data/DbAccount.h) and makes the job table (open) and the error
    // table (closed).
    explicit TSession(QObject* parent = nullptr);
    ~TSession() override;

    // ---- data path, account and servers ------------------------------------
    // The data path that ConnectDatabase connects; ConnectDatabase replaces a
    // Firebird path by its resolved connection string (empty when it cannot
    // be resolved).
    const QString& DataPath() const { return FDataPath; }
    void SetDataPath(const QString& path) { FDataPath = path; }
    // The account of every connection; applies it to FIB_Main and IB_Main.
    const TDbAccount& Account() const { return FAccount; }
    void SetAccount(const TDbAccount& account);
    // How long every connection and services-manager attachment waits for a
    // server's answer (seconds); applies it to FIB_Main and IB_Main.
    int ConnectTimeout() const { return FConnectTimeout; }
    void SetConnectTimeout(int seconds);
    // Why the last connection attempt failed (the server's message, with the
    // server it came from); empty when it did not fail or no reason is known.
    const QString& ConnectFailure() const { return FConnectFailure; }
    void ClearConnectFailure() { FConnectFailure.clear(); }

    // The server ports tried after the path's own: 23050, then 3050. The
    // first is also the port of a path that names none.
    QStringList StandardPorts{QStringLiteral("23050"), QStringLiteral("3050")};
    // Where this computer's network mounts are listed.
    QString MountTable = sys::DefaultMountTable;

    // ---- connecting ----------------------------------------------------------
    // (Re)connects from DataPath(): closes all three connections, then a
    // ".GDB"/".FDB" path through ResolveDatabasePath as IB_Main and FIB_Main,
    // any other path as ABSDatabase (opened only when the file exists). True
    // when connected. An empty path does nothing. Errors are shown as a
    // message (questions seam), noted in ConnectFailure() and give false.
    bool ConnectDatabase();
    // The connection string for a Firebird data path, verified with a test
    // connection; empty when it cannot be resolved or the user cancels the
    // login. Asks the server's services manager (at the path's port, then
    // the standard ports) and the server functions of zam_udf on a probe
    // connection to the security database. Throws on errors that are no
    // server errors and on errors of the translation's second run.
    QString ResolveDatabasePath(const QString& path);
    // Attaches the service, asking for the password again (login question)
    // while the server rejects it. True when the user cancelled. Another
    // server error leaves the service detached (false); other errors throw.
    bool AttachServiceWithLogin(fb::ServiceManager& service);
    // Runs a one-row statement (ExecQueryRow) through a table on the probe
    // connection; when that fails, declares the server functions
    // (DeclareUdfs) and runs it once more. A failed declaration, or a second
    // run that cannot find the function module, gives the empty row. Other
    // errors of the second run throw.
    QVariant QueryWithUdfRetry(TsTable& table, const QString& sql, const QString& paramNames,
                               const QVariant& paramValues);
    // Declares "Version", "GetUNCPath" and "GetFilePath"; stops at the first
    // that fails. True when all three were declared.
    bool DeclareUdfs(TsTable& table);
    // Drops a function of that name when there is one, then declares it
    // with entry point fn_Version of module zam_udf. True on success.
    bool DeclareUdf(const QString& name, TsTable& table);

    // Whether one of the three connections is open.
    bool AnyConnected() const;
    // Closes all three connections.
    void DisconnectAll();
    // The indicator's toggle: disconnects all three when one is connected,
    // else ConnectDatabase. Errors of the disconnection throw.
    void ToggleConnection();
    // At the end: rolls back TR_IBMain and TR_FIBMain when active,
    // disconnects FIB_Main and IB_Main; the first error stops and is thrown.
    void CloseConnections();

    fb::Connection FIB_Main;
    fb::Transaction TR_FIBMain{FIB_Main};
    fb::Connection IB_Main;
    fb::Transaction TR_IBMain{
        IB_Main, {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")}};
    emb::Database ABSDatabase;

    // ---- the job and its error log -------------------------------------------
    // The job table (open from the start; reports see it as
    // "FR_BELEGdruck_intern") and the error table (closed at start). Owned by
    // the session.
    ds::MemTable* TA_Belegdruck_intern = nullptr;
    ds::MemTable* TA_Errors = nullptr;

    // Adds message under header in the error table (one row per header,
    // messages separated by CR LF; headers are cut to 50 characters). O(1)
    // for the header's row (plus the length of its messages).
    void AddError(const QString& header, const QString& message);
    // Writes the error table to fileName: for each header an empty line, the
    // header, its messages; windows-1252, CR LF, through
    // sys::writeFileAtomically. Throws sys::FileWriteError when the file cannot
    // be written (an old log then stays as it was).
    void WriteErrorLog(const QString& fileName);
    // The error log's file name for a job text: its "ErrorFilename"
    // (surrounding blanks removed), else "FORMWERK.ER3" in the program folder.
    static QString ErrorLogFileName(const QStringList& jobLines);

    // Runs every section of the job text (SplitJobSections; the lines before
    // the first header that hold nothing to do are skipped) with
    // RunPrintSection, then writes the error log (which throws when the file
    // cannot be written). The error table is emptied first; a job file that
    // could not be read (jobReadError) is its first entry, under
    // "[Auftragsdatei]". A termination signal ends the job after the running
    // section, with an entry under its header.
    void RunPrintJobs(const QStringList& jobLines, const QString& jobReadError = QString());
    // Runs one section: connects its data path and lists its documents in
    // TA_Belegdruck_intern, one row per copy; a failed connection is added
    // to the error table under the section's header.
    void RunPrintSection(const QStringList& sectionLines);
    // The section being run and its header; empty outside a run.
    const QStringList& SectionLines() const { return FSectionLines; }
    const QString& SectionKopf() const { return FSectionKopf; }

    // ---- datasets and connections for reports --------------------------------
    rpt::DatasetRegistry& Datasets() { return FDatasets; }
    const rpt::DatasetRegistry& Datasets() const { return FDatasets; }
    // Offers a dataset of the host (a memory table, a TsTable) under its user
    // name, replacing what was offered under that name. Not owned.
    void AddTable(const QString& userName, ds::DataSet* table);
    // Makes a read-only dataset over sql on the default connection (see
    // above), owned by the session, and offers it under userName; it opens
    // when a report or the host opens it. Throws rpt::Error when nothing is
    // connected.
    ds::DataSet* AddQuery(const QString& userName, const QString& sql);

private:
    void CreateTables();
    // Offers the job table and the three connections to Datasets().
    void OfferDatasets();
    // Makes FIB_Main the default connection while it is connected, and the
    // registry's default the connection the data path opened.
    void UpdateDefaultConnection();
    void ShowError(const QString& text);
    // The record number of the error table's row of header, 0 when none.
    int ErrorRow(const QString& header);
    // Keeps the first reason of a failed attempt in FConnectFailure: where
    // (the server or database), the message in one line, and whether the
    // attempt ran out of time.
    void NoteConnectFailure(const QString& where, const QString& message, qint64 waitedMilliseconds = 0);

    QString FDataPath;
    TDbAccount FAccount;
    int FConnectTimeout = DefaultConnectTimeout;
    QString FConnectFailure;
    // The password of the resolution in progress (the login question may change it).
    QString FLoginPassword;

    QStringList FSectionLines;
    QString FSectionKopf;
    // The error table's rows by header (record numbers; the table has no
    // index), and how many rows it has seen: a table changed otherwise (emptied)
    // has another count, which renews the index.
    QHash<QString, int> FErrorRows;
    int FErrorRowCount = 0;
    static constexpr int ErrorHeaderSize = 50;

    rpt::DatasetRegistry FDatasets;
    std::vector<std::unique_ptr<ds::DataSet>> FQueries;
};

// A session for a batch program: connects dataPath (see ConnectDatabase)
// with the account of the settings. On failure returns nullptr and sets
// failure to the reason ("<data path>: ...", the server's message where one
// is known). An empty data path gives a session without a connection.
std::unique_ptr<TSession> OpenSession(const QString& dataPath, QString& failure);
