// formwerk-export: runs reports into PDF files and writes layouts again,
// without a window (see ExportCommand.h).

#include "ExportCommand.h"
#include "RunStop.h"

#include <QGuiApplication>

namespace {

// Qt's own notes (a missing runtime folder, font fallbacks) would break the
// one line a failed run prints; FORMWERK_QT_MESSAGES=1 shows them.
void dropQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg || qEnvironmentVariableIntValue("FORMWERK_QT_MESSAGES") == 1)
        std::fprintf(stderr, "formwerk-export: qt: %s\n", qPrintable(message));
}

}  // namespace

int main(int argc, char** argv)
{
    // Fonts and pictures need a GUI application; a batch program needs no
    // window system for them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropQtNotes);
    // Before any thread exists, so that every thread leaves the signals to the watcher.
    exportcmd::RunStop::blockTerminationSignals();
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return exportcmd::run(app.arguments().mid(1), out, err);
}
