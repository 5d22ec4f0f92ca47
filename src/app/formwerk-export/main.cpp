// formwerk-export: runs reports into PDF files and writes layouts again,
// without a window (see ExportCommand.h).

#include "ExportCommand.h"
#include "RunStop.h"
#include "platform/system/Questions.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace {

// Qt's own notes (a missing runtime folder, font fallbacks) would break the
// one line a failed run prints; FORMWERK_QT_MESSAGES=1 shows them. A fatal
// error of Qt (no platform can start, say, when no file can be opened) ends
// the program with its one line and status 1 rather than an abort.
void dropQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg || qEnvironmentVariableIntValue("FORMWERK_QT_MESSAGES") == 1)
        std::fprintf(stderr, "formwerk-export: qt: %s\n",
                     sys::printableText(message.trimmed(), sys::Lines::Join).toUtf8().constData());
    if (type == QtFatalMsg) {
        std::fflush(stderr);
        std::_Exit(exportcmd::Failed);
    }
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
