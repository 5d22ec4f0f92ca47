// Formwerk: the report workbench. The environment (BasisDef) exists before
// main() runs; the main window reads its settings and command line when it is
// first shown and writes the settings back when it closes, which ends the
// program, also on SIGTERM and SIGINT. The exit code is 0 in every mode.
#include "app/FDesign.h"
#include "app/TerminationSignals.h"
#include "data/sBasis.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(ApplicationTitle);

    TMainform mainform(BasisDef->GetValue(QStringLiteral("ExePath")), QCoreApplication::arguments().mid(1));
    CloseOnTerminationSignals(&mainform);
    QObject::connect(&mainform, &TMainform::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    mainform.show();
    app.exec();
    // However the loop ended, the end goes through the form's close (a no-op
    // when the window has closed already).
    mainform.close();
    return 0;
}
