#pragma once
// TMainform, the workbench's main window: start-up (settings file and command
// line), the deferred first scan of the report folder, the data path edit,
// its dialogs and the connection indicator (FDesignConnect.cpp), and the
// orderly end. The connections, the job and error tables, the print job and
// the error log belong to the window's session (app/session/Session.h); the
// window's commands of those names hand on to it (FDesignSession.cpp) and
// keep the window's data path in step with the session's.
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

#include "app/session/Session.h"
#include "platform/system/Questions.h"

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

namespace sys {
class WindowMessage;
}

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

    // ---- database connection (handed on to the session) ------------------
    // Connects FDatenpfad (TSession::ConnectDatabase), which then holds the
    // resolved connection string. Leaves the indicator alone.
    bool ConnectDatabase();
    QString ResolveDatabasePath(const QString& path) { return FSession.ResolveDatabasePath(path); }
    bool AttachServiceWithLogin(fb::ServiceManager& service) { return FSession.AttachServiceWithLogin(service); }
    QVariant QueryWithUdfRetry(TsTable& table, const QString& sql, const QString& paramNames,
                               const QVariant& paramValues)
    {
        return FSession.QueryWithUdfRetry(table, sql, paramNames, paramValues);
    }
    bool DeclareUdfs(TsTable& table) { return FSession.DeclareUdfs(table); }
    bool DeclareUdf(const QString& name, TsTable& table) { return FSession.DeclareUdf(name, table); }
    // The indicator's click: disconnects all three connections when one is
    // connected, else ConnectDatabase; then lime when one is connected, red
    // otherwise (also after an error, which is shown).
    void LA_AnzeigeClick();
    // Data path dialogs: SB_OpenDBClick sets up the file dialog (title and
    // filter) and asks; ABSDatenbank1Click asks with the dialog as it was
    // last set up. A chosen file becomes the data path; the indicator turns red.
    void SB_OpenDBClick();
    void ABSDatenbank1Click();

    // ---- document print job and error log (handed on to the session) -----
    void AddError(const QString& header, const QString& message) { FSession.AddError(header, message); }
    // Writes the error table to ErrorLogFileName() (TSession::WriteErrorLog).
    void WriteErrorLog() { FSession.WriteErrorLog(ErrorLogFileName()); }
    // The error log's file name for the current job text.
    QString ErrorLogFileName() const { return TSession::ErrorLogFileName(FJobLines); }
    // Runs one section of the job (TSession::RunPrintSection); FDatenpfad
    // then holds the section's data path as connected.
    void RunPrintSection(const QStringList& sectionLines);

    // The session: connections, job and error tables, datasets for reports.
    TSession& Session() { return FSession; }
    const TSession& Session() const { return FSession; }

    QLineEdit* ED_Datenpfad = nullptr;
    QLabel* LA_Anzeige = nullptr;
    QToolBar* PN_Btn1 = nullptr;
    QToolButton* SB_OpenDB = nullptr;
    QMenu* Datenbank1 = nullptr;
    QAction* acBeenden = nullptr;
    QAction* Datenpfad = nullptr;      // "Datenpfad": SB_OpenDBClick
    QAction* ABSDatenbank1 = nullptr;  // "ABS-Datenbank": ABSDatenbank1Click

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
    // not be read (FJobReadError) is the log's one entry. FDatenpfad then
    // holds the last section's data path as connected.
    virtual void RunPrintJobs();
    // At close: TSession::CloseConnections (the first error is thrown).
    virtual void CloseConnections() { FSession.CloseConnections(); }

    // The connection indicator: lime when connected, red otherwise.
    void SetConnected(bool connected);
    bool Connected() const { return FConnected; }

    // ---- state -----------------------------------------------------------
    QString FReportPfad;
    QString FDatenpfad;
    QString FReportName;
    QStringList FJobLines;
    int FUpdateCount = 0;
    QString FProgramFolder;
    QStringList FArguments;
    // Why the job file could not be read (empty when it could): the job's
    // log then holds this under "[Auftragsdatei]".
    QString FJobReadError;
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
    // Runs step; an exception it throws is shown (ShowError) and goes no further.
    void ShowingErrors(const std::function<void()>& step);
    void CreateDatabaseMenu();
    void ChooseDataPath();

    TSession FSession;

    bool FShown = false;
    bool FSettingsLoaded = false;
    bool FEnding = false;
    bool FJobRan = false;
    bool FConnected = false;
};
