// A database server that stops answering: a private server frozen with
// SIGSTOP. A job's section gives up after the configured wait, logs why and
// the job goes on; SIGTERM or SIGINT during the wait end the job at once with
// the error log and the settings file written.
#include "JobForm.h"
#include "JobRun.h"
#include "PrivateFirebird.h"
#include "common/TestSupport.h"
#include "testdb/TestDatabase.h"

#include <QElapsedTimer>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// A loopback address of its own, so no other test server answers there.
const QString FrozenAddress = "127.0.0.2";

class FrozenServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new PrivateFirebird(FrozenAddress); }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        if (!s_server->error().isEmpty()) {
            if (testdb::servicesRequired())
                FAIL() << s_server->error().toStdString();
            GTEST_SKIP() << s_server->error().toStdString();
        }
        s_server->freeze();
    }
    void TearDown() override { s_server->thaw(); }

    // How many connections wait in the frozen server's accept queue (those
    // of earlier runs stay there).
    static int connectionsWaiting()
    {
        QProcess ss;
        ss.start("ss", {"-ltnH", QString("sport = :%1").arg(s_server->port())});
        ss.waitForFinished(5000);
        const QStringList fields = QString::fromLatin1(ss.readAll()).simplified().split(' ');
        return fields.value(1).toInt();
    }

    QByteArray frozenPath(const testdb::TestDatabase& db) const
    {
        return (s_server->serverName() + ':' + db.path()).toUtf8();
    }

    static inline PrivateFirebird* s_server = nullptr;
};

}  // namespace

TEST_F(FrozenServer, SectionGivesUpAfterTheWaitWithTheReasonAndTheJobGoesOn)
{
    testdb::TestDatabase db;
    PrivateFirebird jobRoot;  // the job's own engine never meets the frozen server's locks
    ASSERT_EQ(jobRoot.error(), "");
    QProcessEnvironment env = jobRoot.environment();
    env.insert("FORMWERK_DB_TIMEOUT", "2");
    JobRun job;
    ASSERT_EQ(job.run("[Eingefroren]\r\nDatenpfad=" + frozenPath(db) + "\r\nBELEG_1=R|RE|1\r\n[Lokal]\r\nDatenpfad=" +
                          db.path().toUtf8() + "\r\nBELEG_1=R|RE|2|2\r\n",
                      env, 30),
              0)
        << "a frozen server must not hold the job for ever; standard error: " << job.stdErr.toStdString();
    const QByteArray log = readFile(job.path("FORMWERK.ER3"));
    const QByteArray head = "\r\n[Eingefroren]\r\n" + FailedEntry + s_server->serverName().toUtf8() + ":service_mgr: ";
    EXPECT_TRUE(log.startsWith(head)) << log.toStdString();
    EXPECT_TRUE(log.endsWith(" (keine Antwort in 2 s)\r\n")) << log.toStdString();
    EXPECT_EQ(log.count("\r\n"), 5) << "one entry: the Lokal section connected";

    // Continued, the server answers again: only the freeze made it fail.
    s_server->thaw();
    EXPECT_TRUE(s_server->answers(10));
}

TEST_F(FrozenServer, SignalDuringTheWaitEndsTheJobAtOnceWithLogAndSettings)
{
    testdb::TestDatabase db;
    PrivateFirebird jobRoot;
    ASSERT_EQ(jobRoot.error(), "");
    QProcessEnvironment env = jobRoot.environment();
    env.insert("FORMWERK_DB_TIMEOUT", "120");
    for (const auto& [signalNumber, name] : {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGINT, "SIGINT"}}) {
        SCOPED_TRACE(name);
        JobRun job;
        writeFile(job.path("RUVivoro.ini"), "Datenpfad=/alt/firma.fdb\r\nAnderes=1\r\n");
        writeFile(job.path("job.PRN"), "[Eingefroren]\r\nDatenpfad=" + frozenPath(db) +
                                           "\r\nBELEG_1=R|RE|1\r\n[Danach]\r\n"
                                           "Datenpfad=" +
                                           db.path().toUtf8() + "\r\n");
        const int before = connectionsWaiting();
        auto process = job.start({"job.PRN"}, env);
        QElapsedTimer waited;
        waited.start();
        while (connectionsWaiting() == before && waited.elapsed() < 30000)
            QThread::msleep(50);
        ASSERT_GT(connectionsWaiting(), before) << "the job never reached the server";
        ::kill(static_cast<pid_t>(process->processId()), signalNumber);
        ASSERT_EQ(job.finish(*process, 20), 0)
            << "the job must end long before the wait of 120 s; standard error: " << job.stdErr.toStdString();
        EXPECT_EQ(readFile(job.path("FORMWERK.ER3")),
                  QByteArray("\r\n[Eingefroren]\r\nDruckauftrag abgebrochen: das Programm wurde durch ") + name +
                      " beendet.\r\n");
        // The section's path could not be resolved, which clears the data path.
        EXPECT_EQ(readFile(job.path("RUVivoro.ini")), "Anderes=1\r\n");
    }
}
