// The real Formwerk program, copied into a folder of its own beside a
// settings file: it ends with exit code 0 on SIGTERM and SIGINT and after a
// job, and rewrites the settings file with its values, keeping other lines.
#include "JobRun.h"
#include "common/TestSupport.h"
#include "testdb/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Waits until some process has opened the file for reading and closed it
// again: Formwerk does that once, when start-up reads its settings, and by
// then its signal handlers are in place.
class ReadWatch {
public:
    explicit ReadWatch(const QString& file) : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(fd, QFile::encodeName(file).constData(), IN_CLOSE_NOWRITE);
    }
    ~ReadWatch() { ::close(fd); }
    bool wait(int milliseconds)
    {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, milliseconds) == 1;
    }

private:
    int fd;
};

}  // namespace

TEST(FormwerkProcess, EndsInOrderAndRewritesItsSettings)
{
    const struct {
        const char* name;
        int signalNumber;  // 0: the program ends by itself
        QStringList args;
        QByteArray expected;
    } cases[] = {
        {"SIGTERM in the catalogue",
         SIGTERM,
         {},
         "# Kommentar\r\nDatenpfad=/daten/firma.fdb\r\nAnderes=1\r\nREPORTPFAD=/berichte/\r\n"},
        {"SIGINT on a report file",
         SIGINT,
         {"/srv/ablage/Umsatz.fr3", "zweites"},
         "# Kommentar\r\nDatenpfad=/daten/firma.fdb\r\nAnderes=1\r\nREPORTPFAD=/srv/ablage/\r\n"},
        // The job's section names no data path, which leaves none to store.
        {"a print job ends by itself",
         0,
         {"%DIR%/auftrag.PRN"},
         "# Kommentar\r\nAnderes=1\r\nREPORTPFAD=/berichte/\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString program = dir.filePath("Formwerk");
        ASSERT_TRUE(QFile::copy(FORMWERK_PROGRAM, program));
        QFile(program).setPermissions(QFile::permissions(FORMWERK_PROGRAM));
        writeFile(dir.filePath("RUVivoro.ini"),
                  "# Kommentar\r\ndatenpfad=/daten/firma.fdb\r\nAnderes=1\r\nREPORTPFAD=/berichte\r\n");
        writeFile(dir.filePath("auftrag.PRN"), "[Beleg]\r\nBELEG_1=R|A|7\r\n");
        QStringList args;
        for (QString a : c.args)
            args << a.replace("%DIR%", dir.path());

        ReadWatch settingsRead(dir.filePath("RUVivoro.ini"));
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("FORMWERK_UNATTENDED", "1");
        process.setProcessEnvironment(env);
        process.start(program, args);
        ASSERT_TRUE(process.waitForStarted(10000));
        if (c.signalNumber) {
            ASSERT_TRUE(settingsRead.wait(20000));
            ::kill(static_cast<pid_t>(process.processId()), c.signalNumber);
        }
        ASSERT_TRUE(process.waitForFinished(20000)) << process.readAllStandardError().toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        EXPECT_EQ(readFile(dir.filePath("RUVivoro.ini")), c.expected);
    }
}

// SIGTERM and SIGINT while database connections are open: a job that
// connects the same company database section after section, through the
// embedded engine and through the test server, gets the signal at moments
// spread over its run. Every run must end with exit code 0, no crash, and
// the settings file written (its report folder gets its trailing "/").
TEST(FormwerkProcess, SignalsWhileConnectedEndCleanlyEveryTime)
{
    FW_REQUIRE_FB_SERVER();
    testdb::TestDatabase db;
    JobRun job;
    const int runs = 20;
    for (const testdb::Via via : {testdb::Via::Embedded, testdb::Via::Server}) {
        const QByteArray name = db.name(via).toUtf8();
        QByteArray text;
        for (int i = 1; i <= 300; ++i)
            text += "[S" + QByteArray::number(i) + "]\r\nDatenpfad=" + name + "\r\nBELEG_1=R|RE|" +
                    QByteArray::number(i) + "|2\r\n";
        writeFile(job.path("job.PRN"), text);
        for (int run = 0; run < runs; ++run) {
            const int signalNumber = run % 2 ? SIGINT : SIGTERM;
            const int delay = 20 + run * 37 % 400;
            SCOPED_TRACE((via == testdb::Via::Embedded ? "embedded, run " : "server, run ") + std::to_string(run) +
                         ", signal after " + std::to_string(delay) + " ms");
            writeFile(job.path("RUVivoro.ini"), "Datenpfad=/alt/firma.fdb\r\nAnderes=1\r\nREPORTPFAD=/berichte\r\n");
            ReadWatch settingsRead(job.path("RUVivoro.ini"));
            auto process = job.start({"job.PRN"});
            ASSERT_TRUE(settingsRead.wait(20000));
            QThread::msleep(delay);
            ::kill(static_cast<pid_t>(process->processId()), signalNumber);
            ASSERT_EQ(job.finish(*process, 30), 0) << job.stdErr.toStdString();
            const QByteArray settings = readFile(job.path("RUVivoro.ini"));
            // The path of the section that ran, or none when the signal cut its resolution short.
            EXPECT_TRUE(settings == "Datenpfad=" + name + "\r\nAnderes=1\r\nREPORTPFAD=/berichte/\r\n" ||
                        settings == "Anderes=1\r\nREPORTPFAD=/berichte/\r\n")
                << settings.toStdString() << "\nstandard error: " << job.stdErr.toStdString();
        }
    }
}
