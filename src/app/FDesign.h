#pragma once
// TMainform, the workbench's main window: start-up (settings file and command
// line), the deferred first scan of the report folder, the database
// connection (FDesignConnect.cpp, FDesignResolve.cpp), the document print job
// (FDesignJob.cpp), the error log (FDesignErrors.cpp) and the orderly end.
//
// The report catalogue and the report preview hang off this form through the
// virtual operations under "later parts" below; until those parts are built
// in they do nothing. Tests override the virtual operations to see that
// start-up calls them.
//
// Every question and message goes through the questions seam
// (platform/system/Questions.h), so an unattended job never waits.
//
// UI thread only.

#include "data/DbAccount.h"
#include "platform/embedded/Database.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Transaction.h"
#include "platform/system/Questions.h"
#include "platform/system/UncPath.h"

#include <QHash>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
class TsTable;

namespace ds {
class MemTable;
}
namespace fb {
class ServiceManager;
}
namespace sys {
class WindowMessage;
}

// The application title set by main().
inline const QString ApplicationTitle = QStringLiteral("ZAM - Layomat 3.0");

// The deferred scan of the report folder: message number and its wParam.
constexpr int WM_READREPORTDIR = 0x47B;
constexpr int READREPORTDIR_PARAM = 0x47C;

class TMainform : public QMainWindow {
    Q_OBJECT
public:
    // programFolder: where "RUVivoro.ini" lives (the program's own folder);
    // arguments: the command line without the program itself.
    TMainform(const QString& programFolder, const QStringList& arguments, QWidget* parent = nullptr);
    ~TMainform() override;

    // Runs once when the window is first shown (queued from the show event):
    // LoadSettings, the command-line dispatch, then, unless the window is
    // closing already, posts the deferred-scan message to itself.
    void FormShow();
    // Reads "RUVivoro.ini" when it exists: data path and report folder.
    void LoadSettings();
    // Writes data path and report folder into "RUVivoro.ini", keeping its
    // other lines. Throws sys::FileWriteError when the file cannot be written
    // (the old file then stays as it was).
    void SaveSettings();
    // Whether the window has closed (the application is ending).
    bool Ending() const { return FEnding; }

    // ---- database connection --------------------------------------------
    // (Re)connects from FDatenpfad: a ".GDB"/".FDB" path through
    // ResolveDatabasePath and then IB_Main and FIB_Main, any other path as
    // the embedded database ABSDatabase (opened only when the file exists).
    // True when connected. An empty path does nothing. Errors are shown in a
    // message box and give false. Leaves the indicator alone.
    bool ConnectDatabase();
    // The connection string for a Firebird data path, verified with a test
    // connection; empty when it cannot be resolved or the user cancels the
    // login. Asks the server's services manager (at the path's port, then
    // the standard ports) and the server functions of zam_udf on a probe
    // connection to the security database. Throws on errors that are no
    // server errors and on errors of the translation's second run.
    QString ResolveDatabasePath(const QString& path);
    // Attaches the service, asking for the password again (login dialog)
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
    // The indicator's click: disconnects all three connections when one is
    // connected, else ConnectDatabase; then lime when one is connected, red otherwise.
    void LA_AnzeigeClick();
    // Data path dialogs: SB_OpenDBClick sets up the file dialog (title and
    // filter) and asks; ABSDatenbank1Click asks with the dialog as it was
    // last set up. A chosen file becomes the data path; the indicator turns red.
    void SB_OpenDBClick();
    void ABSDatenbank1Click();

    // ---- document print job and error log --------------------------------
    // Adds message under header in the error table (one row per header,
    // messages separated by CR LF; headers are cut to 50 characters). O(1)
    // for the header's row (plus the length of its messages).
    void AddError(const QString& header, const QString& message);
    // Writes the error table to the log file: the job text's "ErrorFilename"
    // (surrounding blanks removed), else "FORMWERK.ER3" in the program
    // folder; windows-1252, CR LF, through sys::writeFileAtomically. Throws
    // sys::FileWriteError when the file cannot be written (an old log then
    // stays as it was).
    void WriteErrorLog();
    // The error log's file name for the current job text.
    QString ErrorLogFileName() const;
    // Runs the section in FSectionLines: connects its data path and lists
    // its documents in TA_Belegdruck_intern, one row per copy; a failed
    // connection is added to the error table under the section's header.
    void RunPrintSection();

    QLineEdit* ED_Datenpfad = nullptr;
    QLabel* LA_Anzeige = nullptr;
    QToolBar* PN_Btn1 = nullptr;
    QToolButton* SB_OpenDB = nullptr;
    QMenu* Datenbank1 = nullptr;
    QAction* acBeenden = nullptr;
    QAction* Datenpfad = nullptr;      // "Datenpfad": SB_OpenDBClick
    QAction* ABSDatenbank1 = nullptr;  // "ABS-Datenbank": ABSDatenbank1Click

    // The three connections. FIB_Main: dialect 1, WIN1252, the account,
    // default transaction TR_FIBMain (rolled back on time-out); IB_Main:
    // dialect 3, the account, WIN1252, TR_IBMain (read_committed,
    // rec_version, nowait); ABSDatabase: the embedded database "ABS" of
    // session "Default", multi-user, not exclusive.
    fb::Connection FIB_Main;
    fb::Transaction TR_FIBMain{FIB_Main};
    fb::Connection IB_Main;
    fb::Transaction TR_IBMain{
        IB_Main, {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")}};
    emb::Database ABSDatabase;

    // The job table (open from the start; reports see it as
    // "FR_BELEGdruck_intern") and the error table (closed at start). Owned by the form.
    ds::MemTable* TA_Belegdruck_intern = nullptr;
    ds::MemTable* TA_Errors = nullptr;

signals:
    // After the close has run FormClose; main() ends the event loop on it.
    void Closed();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    // ---- later parts ---------------------------------------------------
    // Report catalogue: make folder the root of the folder tree.
    virtual void SetReportRoot(const QString& folder);
    // Report catalogue: scan FReportPfad (the program folder when empty),
    // fill the list, select FReportName, set the caption.
    virtual void ReadReportDir();
    // Report preview of a report file (an empty report when it is missing).
    virtual void PreviewReportFile(const QString& fileName);

    // ---- built-in parts that tests may replace ----------------------------
    // Print job: runs every section of FJobLines, then writes the error log
    // (which throws when the file cannot be written). A job file that could
    // not be read (FJobReadError) is the log's one entry.
    virtual void RunPrintJobs();
    // At close: rolls back TR_IBMain and TR_FIBMain when active, disconnects
    // FIB_Main and IB_Main; the first error stops and is thrown.
    virtual void CloseConnections();

    // The account of every connection; applies it to FIB_Main and IB_Main.
    void SetAccount(const TDbAccount& account);
    // How long every connection and services-manager attachment waits for a
    // server's answer (seconds); applies it to FIB_Main and IB_Main.
    void SetConnectTimeout(int seconds);

    // The connection indicator: lime when connected, red otherwise.
    void SetConnected(bool connected);
    bool Connected() const { return FConnected; }

    // ---- state -----------------------------------------------------------
    QString FReportPfad;
    QString FDatenpfad;
    QString FReportName;
    QStringList FJobLines;
    QStringList FSectionLines;
    int FUpdateCount = 0;
    QString FProgramFolder;
    QStringList FArguments;
    QString FSectionKopf;
    // Why the job file could not be read (empty when it could): the job's
    // log then holds this under "[Auftragsdatei]".
    QString FJobReadError;
    TDbAccount FAccount;
    int FConnectTimeout = DefaultConnectTimeout;
    // Why the last connection attempt failed (the server's message, with the
    // server it came from); empty when it did not fail or no reason is known.
    QString FConnectFailure;
    // The server ports tried after the path's own: 23050, then 3050. The
    // first is also the port of a path that names none.
    QStringList FStandardPorts{QStringLiteral("23050"), QStringLiteral("3050")};
    // Where this computer's network mounts are listed.
    QString FMountTable = sys::DefaultMountTable;
    // The file dialog of the data path, as last set up.
    sys::FileRequest FOpenDialog;

private:
    void FormCreate();
    void DispatchCommandLine();
    void TakeClipboardJob();
    void FormClose();
    // Runs the print job of FJobLines; its errors are shown.
    void RunJob();
    // A failure at close goes to standard error and, after a job, into its log.
    void ReportCloseFailure(const QString& text);
    void WMReadReportDir(const sys::WindowMessage& message);
    void ED_DatenpfadChange(const QString& text);
    void acBeendenExecute();
    void ShowError(const QString& text);
    // The record number of the error table's row of header, 0 when none.
    int ErrorRow(const QString& header);
    // Keeps the first reason of a failed attempt in FConnectFailure: where
    // (the server or database), the message in one line, and whether the
    // attempt ran out of time.
    void NoteConnectFailure(const QString& where, const QString& message, qint64 waitedMilliseconds = 0);
    // Runs step; an exception it throws is shown (ShowError) and goes no further.
    void ShowingErrors(const std::function<void()>& step);
    void CreateDatabaseMenu();
    void CreateTables();
    bool AnyConnected() const;
    void DisconnectAll();
    void ChooseDataPath();

    // The error table's rows by header (record numbers; the table has no
    // index), and how many rows it has seen: a table changed otherwise (emptied)
    // has another count, which renews the index.
    QHash<QString, int> FErrorRows;
    int FErrorRowCount = 0;
    static constexpr int ErrorHeaderSize = 50;
    // The password of the resolution in progress (the login dialog may change it).
    QString FLoginPassword;

    bool FShown = false;
    bool FSettingsLoaded = false;
    bool FEnding = false;
    bool FJobRan = false;
    bool FConnected = false;
};
