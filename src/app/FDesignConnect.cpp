// TMainform: the three connections, ConnectDatabase, the connection indicator
// and the data path dialogs. The resolution of Firebird paths is in
// FDesignResolve.cpp.
#include "app/DataPath.h"
#include "app/FDesign.h"

#include <QAction>
#include <QFileInfo>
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
    SB_OpenDB->setDefaultAction(Datenpfad);
    PN_Btn1->addWidget(SB_OpenDB);
}

void TMainform::SetAccount(const TDbAccount& account)
{
    FAccount = account;
    for (fb::Connection* connection : {&FIB_Main, &IB_Main}) {
        connection->setUserName(account.UserName);
        connection->setPassword(account.Password);
    }
}

void TMainform::SetConnectTimeout(int seconds)
{
    FConnectTimeout = seconds;
    FIB_Main.setConnectTimeout(seconds);
    IB_Main.setConnectTimeout(seconds);
}

void TMainform::NoteConnectFailure(const QString& where, const QString& message, qint64 waitedMilliseconds)
{
    if (!FConnectFailure.isEmpty())
        return;
    FConnectFailure = where + QStringLiteral(": ") + message.simplified();
    // The client library's text does not say that the time ran out.
    if (waitedMilliseconds >= FConnectTimeout * 1000LL - 100)
        FConnectFailure +=
            QStringLiteral(" (keine Antwort in ") + QString::number(FConnectTimeout) + QStringLiteral(" s)");
}

bool TMainform::ConnectDatabase()
{
    if (FDatenpfad.trimmed().isEmpty())
        return false;
    try {
        ABSDatabase.close();
        IB_Main.disconnect();
        FIB_Main.disconnect();
        if (IsFirebirdPath(FDatenpfad)) {
            FDatenpfad = ResolveDatabasePath(FDatenpfad);
            if (FDatenpfad.isEmpty())
                return false;
            IB_Main.setDatabaseName(FDatenpfad);
            IB_Main.connect();
            FIB_Main.setDatabaseName(FDatenpfad);
            FIB_Main.connect();
            return IB_Main.isConnected() && FIB_Main.isConnected();
        }
        ABSDatabase.setDatabaseFileName(FDatenpfad);
        if (QFileInfo(FDatenpfad).isFile())
            ABSDatabase.open();
        return ABSDatabase.isOpen();
    } catch (const std::exception& e) {
        NoteConnectFailure(FDatenpfad, QString::fromStdString(e.what()));
        ShowError(QString::fromStdString(e.what()));
        return false;
    }
}

bool TMainform::AnyConnected() const
{
    return IB_Main.isConnected() || FIB_Main.isConnected() || ABSDatabase.isOpen();
}

void TMainform::DisconnectAll()
{
    IB_Main.disconnect();
    FIB_Main.disconnect();
    ABSDatabase.close();
}

void TMainform::LA_AnzeigeClick()
{
    QString failure;
    try {
        if (AnyConnected())
            DisconnectAll();
        else
            ConnectDatabase();
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
    }
    SetConnected(AnyConnected());
    if (!failure.isEmpty())
        ShowError(failure);
}

bool TMainform::eventFilter(QObject* watched, QEvent* e)
{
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
    sys::FileRequest request = FOpenDialog;
    if (!sys::questions().fileName(request))
        return;
    FOpenDialog.fileName = request.fileName;
    // The edit's change handler does the rest, but only when the text changes.
    ED_Datenpfad->setText(request.fileName);
    FDatenpfad = request.fileName;
    SetConnected(false);
}

void TMainform::CloseConnections()
{
    if (TR_IBMain.isActive())
        TR_IBMain.rollback();
    if (TR_FIBMain.isActive())
        TR_FIBMain.rollback();
    FIB_Main.disconnect();
    IB_Main.disconnect();
}
