/*
 * Starts formwerk-export as a child process, waits until it ends and turns its exit code, output
 * and running time into an ExportRun. The calls block, so a test gets the finished result. A crash
 * becomes status -1, which keeps it apart from the program's own exit codes.
 */
#include "ExportRun.h"

#include "common/TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <csignal>

namespace exporttest {

ExportRun runExport(const QStringList& arguments, int sigtermAfterMs, const std::function<void()>& inChild)
{
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(QStringLiteral(FORMWERK_EXPORT), arguments);
    process.waitForStarted();
    if (sigtermAfterMs >= 0 && !process.waitForFinished(sigtermAfterMs))
        ::kill(pid_t(process.processId()), SIGTERM);
    process.waitForFinished(60000);
    ExportRun run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    // Dropping empty parts keeps the final line break from counting as a line, so tests can ask
    // for exactly one.
    run.errLines = QString::fromUtf8(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    run.seconds = double(clock.elapsed()) / 1000;
    return run;
}

QString fixture(const char* folder, const char* name)
{
    return testsupport::fixture(QString::fromLatin1(folder) + u'/' + QString::fromUtf8(name));
}

}  // namespace exporttest
