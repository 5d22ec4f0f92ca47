// TMainform: the connection indicator and the data path dialogs.
#include "app/FDesign.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <exception>

namespace {

const QString DataPathDialogTitle = QStringLiteral("Firebird-Datenbank/ABS-Datenbank");
const QString DataPathDialogFilter =
    QStringLiteral("Datenbank (*.GDB; *.FDB; *.ABS)|*.GDB;*.FDB;*.ABS;*.RDB;*.PDP|Reports (*.fr3)|*.FR3|"
                   "Alle Dateien (*.*)|*.*");

}  // namespace

// Needs PN_Btn1 to exist. The constructor adds LA_Anzeige to the tool bar only after this call,
// which places the button between the edit and the indicator.
void TMainform::CreateDatabaseMenu()
{
    Datenpfad = new QAction(QStringLiteral("Datenpfad"), this);
    Datenpfad->setObjectName(QStringLiteral("Datenpfad"));
    Datenpfad->setToolTip(QStringLiteral("Datenpfad einstellen"));
    Datenpfad->setStatusTip(QStringLiteral("Datenpfad einstellen"));
    connect(Datenpfad, &QAction::triggered, this, &TMainform::SB_OpenDBClick);
    ABSDatenbank1 = new QAction(QStringLiteral("ABS-Datenbank"), this);
    ABSDatenbank1->setObjectName(QStringLiteral("ABSDatenbank1"));
    connect(ABSDatenbank1, &QAction::triggered, this, &TMainform::ABSDatenbank1Click);

    Datenbank1 = menuBar()->addMenu(QStringLiteral("Datenbank"));
    Datenbank1->setObjectName(QStringLiteral("Datenbank1"));
    Datenbank1->addAction(Datenpfad);
    Datenbank1->addAction(ABSDatenbank1);

    SB_OpenDB = new QToolButton(PN_Btn1);
    SB_OpenDB->setObjectName(QStringLiteral("SB_OpenDB"));
    // The button takes its text, tool tip and click from the action, so it needs no connection of
    // its own; a second one would ask twice.
    SB_OpenDB->setDefaultAction(Datenpfad);
    PN_Btn1->addWidget(SB_OpenDB);
}

void TMainform::LA_AnzeigeClick()
{
    QString failure;
    // The session works on its own copy of the path, so the window's current one has to go in
    // before the toggle.
    FSession.SetDataPath(FDatenpfad);
    try {
        FSession.ToggleConnection();
    } catch (const std::exception& e) {
        // Kept as text and shown last, so that path and indicator already match the session when
        // the message appears, also after a failure.
        failure = QString::fromStdString(e.what());
    }
    FDatenpfad = FSession.DataPath();
    SetConnected(FSession.AnyConnected());
    if (!failure.isEmpty())
        ShowError(failure);
}

bool TMainform::eventFilter(QObject* watched, QEvent* e)
{
    // A release also arrives here when the button was pressed on the label and the mouse then
    // dragged off it; the rect test drops that case. Returning true ends the event's handling.
    if (watched == LA_Anzeige && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
        LA_Anzeige->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint())) {
        LA_AnzeigeClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TMainform::SB_OpenDBClick()
{
    FOpenDialog.mode = sys::FileRequest::Mode::Open;
    FOpenDialog.caption = DataPathDialogTitle;
    FOpenDialog.filter = DataPathDialogFilter;
    ChooseDataPath();
}

void TMainform::ABSDatenbank1Click()
{
    ChooseDataPath();
}

void TMainform::ChooseDataPath()
{
    // The dialog works on a copy, so cancelling leaves FOpenDialog, the data path and the
    // indicator untouched.
    sys::FileRequest request = FOpenDialog;
    if (!sys::questions().fileName(request))
        return;
    FOpenDialog.fileName = request.fileName;
    // The edit's change handler does the rest, but only when the text changes.
    ED_Datenpfad->setText(request.fileName);
    // Choosing the file whose name the edit already shows sends no change signal, yet FDatenpfad
    // may hold the session's resolved path and the indicator may be lime; both are therefore set
    // here in any case.
    FDatenpfad = request.fileName;
    SetConnected(false);
}
