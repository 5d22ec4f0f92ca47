// Formwerk: the report workbench. The environment (BasisDef) exists before
// main() runs; the main window reads its settings and command line when it is
// first shown and writes the settings back when it closes, which ends the
// program, also on SIGTERM and SIGINT. The exit code is 0 in every mode.
#include "app/CommandLine.h"
#include "app/FDesign.h"
#include "app/session/TerminationSignals.h"
#include "data/sBasis.h"
#include "data/ui/sBasisFocus.h"
#include "platform/systemui/DialogQuestions.h"

#include <QApplication>

namespace {

// A job, and any unattended run, must also run where there is no display:
// unless a platform is chosen, the usual one is tried and Qt's offscreen
// platform taken when it cannot start (offscreen at once without a display).
void FallBackToOffscreen(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TStartMode mode = StartModeOf(arguments);
    const bool job = mode == TStartMode::PrintJobFile || mode == TStartMode::Clipboard;
    if (!job && qEnvironmentVariable("FORMWERK_UNATTENDED") != QLatin1String("1"))
        return;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "wayland;xcb;offscreen");
    else if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb;offscreen");
    else
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace

int main(int argc, char** argv)
{
    FallBackToOffscreen(argc, argv);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(ApplicationTitle);
    // The parts of the lower libraries that work on widgets.
    sys::installDialogQuestions();
    InstallFocusHighlight();

    TMainform mainform(BasisDef->GetValue(QStringLiteral("ExePath")), QCoreApplication::arguments().mid(1));
    OnTerminationSignals(&mainform, [&mainform] { mainform.close(); });
    QObject::connect(&mainform, &TMainform::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    mainform.show();
    app.exec();
    // However the loop ended, the end goes through the form's close (a no-op
    // when the window has closed already).
    mainform.close();
    return 0;
}
