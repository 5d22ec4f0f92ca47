#include "app/FDesign.h"

#include "app/CommandLine.h"
#include "app/RuvivoroIni.h"
#include "data/sBasis.h"
#include "platform/system/WindowMessage.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QToolBar>
#include <exception>

namespace {
const QColor IndicatorRed(255, 0, 0);
const QColor IndicatorLime(0, 255, 0);
// The error log's header of failures at the end of a job (the settings file).
const QString CloseFailureHeader = QStringLiteral("[Programmende]");
}  // namespace

TMainform::TMainform(const QString& programFolder, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), FProgramFolder(programFolder), FArguments(arguments)
{
    setObjectName(QStringLiteral("Mainform"));
    setWindowTitle(QStringLiteral("ZAM-Reportdesigner"));
    setMinimumSize(450, 300);
    QFont arial = font();
    arial.setFamily(QStringLiteral("Arial"));
    setFont(arial);

    PN_Btn1 = addToolBar(QStringLiteral("PN_Btn1"));
    PN_Btn1->setObjectName(QStringLiteral("PN_Btn1"));
    PN_Btn1->setMovable(false);
    PN_Btn1->addWidget(new QLabel(QStringLiteral("Datenpfad"), PN_Btn1));
    ED_Datenpfad = new QLineEdit(PN_Btn1);
    ED_Datenpfad->setObjectName(QStringLiteral("ED_Datenpfad"));
    ED_Datenpfad->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    PN_Btn1->addWidget(ED_Datenpfad);
    LA_Anzeige = new QLabel(PN_Btn1);
    LA_Anzeige->setObjectName(QStringLiteral("LA_Anzeige"));
    LA_Anzeige->setFixedSize(16, 16);
    LA_Anzeige->setAutoFillBackground(true);
    LA_Anzeige->setBackgroundRole(QPalette::Window);  // in a tool bar it would take the button colour
    LA_Anzeige->installEventFilter(this);
    setCentralWidget(new QWidget(this));

    acBeenden = new QAction(QStringLiteral("Beenden"), this);
    acBeenden->setObjectName(QStringLiteral("acBeenden"));
    addAction(acBeenden);
    connect(acBeenden, &QAction::triggered, this, &TMainform::acBeendenExecute);
    connect(ED_Datenpfad, &QLineEdit::textChanged, this, &TMainform::ED_DatenpfadChange);
    CreateDatabaseMenu();
    PN_Btn1->addWidget(LA_Anzeige);

    // Centred for when it is restored; it starts maximised.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(qBound(450, area.width() * 3 / 4, area.width()), qBound(300, area.height() * 3 / 4, area.height()));
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    setWindowState(Qt::WindowMaximized);
    FormCreate();
}

TMainform::~TMainform() = default;

void TMainform::FormCreate()
{
    FJobLines.clear();
    FUpdateCount = 0;
    FReportName.clear();
    SetConnected(false);
}

void TMainform::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Start-up work runs from the event loop, after the show has finished,
    // so that it may close the window again.
    if (!FShown)
        QMetaObject::invokeMethod(this, &TMainform::FormShow, Qt::QueuedConnection);
}

void TMainform::FormShow()
{
    // A signal at the very start may have closed the window already.
    if (FShown || FEnding)
        return;
    FShown = true;
    // The command line still counts after a failure, so that a job runs and ends.
    ShowingErrors([this] { LoadSettings(); });
    DispatchCommandLine();
    if (!FEnding)
        QCoreApplication::postEvent(this, new sys::WindowMessage(WM_READREPORTDIR, READREPORTDIR_PARAM, 0));
}

void TMainform::LoadSettings()
{
    TRuvivoroIni ini(FProgramFolder);
    if (!ini.Exists()) {
        FSettingsLoaded = true;
        return;
    }
    ++FUpdateCount;
    const auto lower = qScopeGuard([this] { --FUpdateCount; });
    ini.Read();
    FDatenpfad = ini.Value(QStringLiteral("Datenpfad"));
    ED_Datenpfad->setText(FDatenpfad);
    FReportPfad = WithTrailingSeparator(ini.Value(QStringLiteral("REPORTPFAD")));
    SetReportRoot(FReportPfad);
    FSettingsLoaded = true;
}

void TMainform::SaveSettings()
{
    TRuvivoroIni ini(FProgramFolder);
    ini.Read();
    ini.SetValue(QStringLiteral("Datenpfad"), FDatenpfad);
    ini.SetValue(QStringLiteral("REPORTPFAD"), FReportPfad);
    ini.Write();
}

void TMainform::DispatchCommandLine()
{
    const TStartMode mode = StartModeOf(FArguments);
    const QString first = FArguments.value(0);
    switch (mode) {
    case TStartMode::Catalogue:
        break;
    case TStartMode::ReportPreview:
        PreviewReportFile(first);
        close();
        break;
    case TStartMode::ReportFile:
        FReportName = FileNamePart(first);
        FReportPfad = FolderPart(first);
        SetReportRoot(FReportPfad);
        break;
    case TStartMode::PrintJobFile:
        // A job file that cannot be read still gives a job: its log says why.
        try {
            FJobLines = ReadTextFile(first).Lines;
        } catch (const std::exception& e) {
            FJobReadError = QString::fromStdString(e.what());
            ShowError(FJobReadError);
        }
        RunJob();
        close();
        break;
    case TStartMode::Clipboard:
        TakeClipboardJob();
        if (IsCatalogueJob(FJobLines)) {
            FReportPfad = MakePath(JobValue(FJobLines, QStringLiteral("Reportpfad")), QString());
            FDatenpfad = JobValue(FJobLines, QStringLiteral("Datenpfad"));
            ED_Datenpfad->setText(FDatenpfad);
        } else {
            RunJob();
            close();
        }
        break;
    case TStartMode::Open:
        TakeClipboardJob();
        FReportPfad = FolderPart(JobValue(FJobLines, QStringLiteral("Reportpfad")));
        FReportName = FileNamePart(JobValue(FJobLines, QStringLiteral("Reportname")));
        FDatenpfad = JobValue(FJobLines, QStringLiteral("Datenpfad"));
        ED_Datenpfad->setText(FDatenpfad);
        break;
    }
}

void TMainform::RunJob()
{
    FJobRan = true;
    ShowingErrors([this] { RunPrintJobs(); });
}

void TMainform::TakeClipboardJob()
{
    FJobLines = SplitLines(QGuiApplication::clipboard()->text());
}

bool TMainform::event(QEvent* e)
{
    if (e->type() == static_cast<QEvent::Type>(WM_READREPORTDIR)) {
        WMReadReportDir(static_cast<const sys::WindowMessage&>(*e));
        return true;
    }
    return QMainWindow::event(e);
}

void TMainform::WMReadReportDir(const sys::WindowMessage& message)
{
    // Let the window paint itself before the scan.
    QCoreApplication::processEvents();
    if (FEnding || message.wParam != READREPORTDIR_PARAM)
        return;
    ShowingErrors([this] { ReadReportDir(); });
}

void TMainform::closeEvent(QCloseEvent* e)
{
    FormClose();
    QMainWindow::closeEvent(e);
    emit Closed();
}

void TMainform::FormClose()
{
    if (FEnding)
        return;
    FEnding = true;
    // Failures are reported and go no further. The settings are written
    // even when closing the connections failed (a dead server must not cost
    // the user's data path); settings that were never read (a close before
    // start-up finished, or an unreadable file) are not written, so they
    // cannot be wiped.
    const auto reporting = [this](const std::function<void()>& step) {
        try {
            step();
        } catch (const std::exception& e) {
            ReportCloseFailure(QString::fromStdString(e.what()));
        } catch (...) {
        }
    };
    reporting([this] { CloseConnections(); });
    if (FSettingsLoaded)
        reporting([this] { SaveSettings(); });
}

void TMainform::ReportCloseFailure(const QString& text)
{
    qWarning("Formwerk: %s", qUtf8Printable(text));
    if (!FJobRan)
        return;
    AddError(CloseFailureHeader, text);
    try {
        WriteErrorLog();
    } catch (const std::exception& e) {
        qWarning("Formwerk: %s", e.what());
    }
}

void TMainform::ED_DatenpfadChange(const QString& text)
{
    FDatenpfad = text;
    SetConnected(false);
}

void TMainform::acBeendenExecute()
{
    close();
}

void TMainform::SetConnected(bool connected)
{
    FConnected = connected;
    QPalette palette = LA_Anzeige->palette();
    palette.setColor(QPalette::Window, connected ? IndicatorLime : IndicatorRed);
    LA_Anzeige->setPalette(palette);
}

void TMainform::ShowError(const QString& text)
{
    Meldung(QStringLiteral("X"), ApplicationTitle, text);
}

void TMainform::ShowingErrors(const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        ShowError(QString::fromStdString(e.what()));
    }
}

// The later parts replace these.
void TMainform::SetReportRoot(const QString&) {}
void TMainform::ReadReportDir() {}
void TMainform::PreviewReportFile(const QString&) {}
