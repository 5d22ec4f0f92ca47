#pragma once
// TMainform, the workbench's main window: start-up (settings file and command
// line), the deferred first scan of the report folder, and the orderly end.
//
// The report catalogue, the database connection, the print job and the
// report preview hang off this form through the virtual operations under
// "later parts" below; until those parts are built in they do nothing, and
// tests override them to see that start-up calls them.
//
// UI thread only.

#include <QMainWindow>
#include <QString>
#include <QStringList>

class QAction;
class QLabel;
class QLineEdit;
class QToolBar;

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
    // other lines. Throws std::runtime_error when the file cannot be written.
    void SaveSettings();
    // Whether the window has closed (the application is ending).
    bool Ending() const { return FEnding; }

    QLineEdit* ED_Datenpfad = nullptr;
    QLabel* LA_Anzeige = nullptr;
    QToolBar* PN_Btn1 = nullptr;
    QAction* acBeenden = nullptr;

signals:
    // After the close has run FormClose; main() ends the event loop on it.
    void Closed();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    // ---- later parts ---------------------------------------------------
    // Report catalogue: make folder the root of the folder tree.
    virtual void SetReportRoot(const QString& folder);
    // Report catalogue: scan FReportPfad (the program folder when empty),
    // fill the list, select FReportName, set the caption.
    virtual void ReadReportDir();
    // Print job: run the job in FJobLines (connect, list, error log).
    virtual void RunPrintJobs();
    // Report preview of a report file (an empty report when it is missing).
    virtual void PreviewReportFile(const QString& fileName);
    // Database connection: end transactions and disconnect, at close.
    virtual void CloseConnections();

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

private:
    void FormCreate();
    void DispatchCommandLine();
    void TakeClipboardJob();
    void FormClose();
    void WMReadReportDir(const sys::WindowMessage& message);
    void ED_DatenpfadChange(const QString& text);
    void acBeendenExecute();
    void ShowError(const QString& text);

    bool FShown = false;
    bool FSettingsLoaded = false;
    bool FEnding = false;
    bool FConnected = false;
};
