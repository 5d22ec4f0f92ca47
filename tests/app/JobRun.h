#pragma once
// The real Formwerk program run unattended (offscreen, no window waits) from
// a program folder of its own, on a job file or with other arguments.

#include "common/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

// Formwerk copied into a folder of its own (its program folder, a fresh
// temporary one unless given).
struct JobRun {
    QTemporaryDir ownDir;
    QDir dir;
    QString stdErr;
    qint64 milliseconds = 0;  // how long the last run() took

    explicit JobRun(const QString& folder = {}) : dir(folder.isEmpty() ? ownDir.path() : folder) {}

    QString path(const QString& name) const { return dir.filePath(name); }

    // Copies the program into the folder (start() does it when needed).
    void install() const
    {
        const QString program = dir.filePath("Formwerk");
        if (!QFile::exists(program)) {
            QFile::copy(FORMWERK_PROGRAM, program);
            QFile(program).setPermissions(QFile::permissions(FORMWERK_PROGRAM));
        }
    }

    // Starts Formwerk with the arguments; the extra variables override the
    // environment, those named in unset are removed. The caller waits for it.
    std::unique_ptr<QProcess> start(const QStringList& arguments, const QProcessEnvironment& extra = {},
                                    const QStringList& unset = {}) const
    {
        install();
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("FORMWERK_UNATTENDED", "1");
        for (const QString& key : extra.keys())
            env.insert(key, extra.value(key));
        for (const QString& key : unset)
            env.remove(key);
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(dir.path());
        process->start(dir.filePath("Formwerk"), arguments);
        return process;
    }

    // Waits up to seconds for the process; its exit code, -1 when it had to be
    // killed, -2 when it crashed. Keeps its standard error.
    int finish(QProcess& process, int seconds = 60)
    {
        const bool ended = process.waitForFinished(seconds * 1000);
        if (!ended) {
            process.kill();
            process.waitForFinished();
        }
        stdErr = QString::fromUtf8(process.readAllStandardError());
        if (!ended)
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }

    // Runs Formwerk on job.PRN (written first unless job is null).
    int run(const QByteArray& job, const QProcessEnvironment& extra = {}, int seconds = 60)
    {
        if (!job.isNull())
            testsupport::writeFile(dir.filePath("job.PRN"), job);
        QElapsedTimer timer;
        timer.start();
        auto process = start({"job.PRN"}, extra);
        const int code = finish(*process, seconds);
        milliseconds = timer.elapsed();
        return code;
    }
};
