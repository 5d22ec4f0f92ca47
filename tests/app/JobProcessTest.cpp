// The real Formwerk program running print jobs unattended (offscreen, no
// window waits): the error log files it writes, and its exit code.
#include "JobForm.h"
#include "JobRun.h"
#include "PrivateFirebird.h"
#include "common/TestSupport.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "testdb/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

using testsupport::readFile;
using testsupport::writeFile;

TEST(FormwerkJob, TwoFailingSectionsGiveTheLogInTheProgramFolder)
{
    JobRun job;
    ASSERT_EQ(job.run("[A]\r\nBELEG_1=R|RE|4711|2|Drucker1|Rechnung|0|N|0\r\n"
                      "[B]\r\nDatenpfad=" +
                      job.path("kasse.abs").toUtf8() + "\r\nBELEG_1=R|RE|4712\r\n"),
              0)
        << job.stdErr.toStdString();
    EXPECT_EQ(readFile(job.path("FORMWERK.ER3")), "\r\n[A]\r\n" + FailedEntry + "\r\n[B]\r\n" + FailedEntry);
}

// A job file that cannot be read still ends in a log that says why, in
// place of the log of the run before.
TEST(FormwerkJob, UnreadableJobFileWritesTheLogWithTheReason)
{
    const struct {
        const char* name;
        const char* jobFile;
        const char* reason;
    } cases[] = {
        {"a missing file", "fehlt.PRN", "No such file or directory"},
        {"a folder", "ordner.PRN", "file to open is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JobRun job;
        QDir(job.dir).mkdir("ordner.PRN");
        writeFile(job.path("FORMWERK.ER3"), "\r\n[Alt]\r\nvom letzten Lauf\r\n");
        auto process = job.start({job.path(c.jobFile)});
        ASSERT_EQ(job.finish(*process), 0) << job.stdErr.toStdString();
        const QByteArray message = "Datei " + job.path(c.jobFile).toUtf8() + " kann nicht gelesen werden: " + c.reason;
        EXPECT_EQ(readFile(job.path("FORMWERK.ER3")), "\r\n[Auftragsdatei]\r\n" + message + "\r\n");
        EXPECT_TRUE(job.stdErr.contains(message)) << job.stdErr.toStdString();
    }
}

// A section whose database cannot be opened keeps the entry of two lines
// and gets a third with the reason the client library gave; standard error
// has the same with the section's header.
TEST(FormwerkJob, FailedConnectionsLogTheReason)
{
    PrivateFirebird root;
    ASSERT_EQ(root.error(), "");
    testdb::TestDatabase db;
    testsupport::SmallTmpfs readOnly(16 * 1024 * 1024);
    const QString missing = db.folder() + "/fehlt.fdb";
    const QString locked = readOnly.filePath("firma.fdb");
    const struct {
        const char* name;
        QString path;
        QString reason;
    } cases[] = {
        {"a missing database", missing,
         missing + ": I/O error during \"open\" operation for file \"" + missing +
             "\" Error while trying to open file No such file or directory"},
        {"a database on a read-only file system", locked,
         locked + ": no permission for read-write access to database " + locked},
        {"a host where no server listens", "127.0.0.3/1:" + db.path(),
         "127.0.0.3/1:service_mgr: Unable to complete network request to host \"127.0.0.3\". Failed to establish a "
         "connection."},
    };
    if (readOnly.unavailable().isEmpty()) {
        ASSERT_TRUE(QFile::copy(db.path(), locked));
        readOnly.makeReadOnly();
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.path == locked && !readOnly.unavailable().isEmpty()) {
            std::cout << "skipped: " << c.name << ": " << readOnly.unavailable().toStdString() << "\n";
            continue;
        }
        JobRun job;
        ASSERT_EQ(job.run("[A]\r\nDatenpfad=" + c.path.toUtf8() + "\r\nBELEG_1=R|RE|1\r\n", root.environment()), 0)
            << job.stdErr.toStdString();
        EXPECT_EQ(readFile(job.path("FORMWERK.ER3")), "\r\n[A]\r\n" + FailedEntry + c.reason.toUtf8() + "\r\n");
        EXPECT_TRUE(job.stdErr.contains("[A] Datenbankverbindung ist fehlgeschlagen: " + c.reason))
            << job.stdErr.toStdString();
    }
}

// A job runs without any display, and a run that cannot show a window never
// waits for an answer: it is unattended whatever FORMWERK_UNATTENDED says.
TEST(FormwerkJob, RunsWithoutADisplayAndNeverWaitsOnAnInvisibleBox)
{
    const QStringList noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    const struct {
        const char* name;
        const char* jobFile;
        QStringList unset;
        QByteArray log;
    } cases[] = {
        {"no display, unattended", "job.PRN", noDisplay, "\r\n[A]\r\n" + FailedEntry},
        {"no display, a job without FORMWERK_UNATTENDED", "job.PRN", noDisplay + QStringList{"FORMWERK_UNATTENDED"},
         "\r\n[A]\r\n" + FailedEntry},
        {"offscreen, not unattended, a missing job file",
         "fehlt.PRN",
         {"FORMWERK_UNATTENDED"},
         "\r\n[Auftragsdatei]\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JobRun job;
        writeFile(job.path("job.PRN"), "[A]\r\nBELEG_1=R|RE|1\r\n");
        auto process = job.start({job.path(c.jobFile)}, {}, c.unset);
        ASSERT_EQ(job.finish(*process, 30), 0) << job.stdErr.toStdString();
        EXPECT_TRUE(readFile(job.path("FORMWERK.ER3")).startsWith(c.log))
            << readFile(job.path("FORMWERK.ER3")).toStdString();
    }
}

TEST(FormwerkJob, GoodAndFailingSectionsAndTheNamedLogFile)
{
    FW_REQUIRE_FB_SERVER();
    testdb::TestDatabase db;
    QTemporaryDir logs;
    const QByteArray company = db.path().toUtf8();
    const struct {
        const char* name;
        QByteArray job;
        QString log;  // relative to the program folder, or absolute
        QByteArray expected;
    } cases[] = {
        {"one good and one failing section",
         "[Gut]\r\nDatenpfad=" + company + "\r\nBELEG_1=R|RE|1|2\r\n[Schlecht]\r\nDatenpfad=" + company +
             ".fehlt.fdb\r\nBELEG_1=R|RE|2\r\n",
         "FORMWERK.ER3",
         "\r\n[Schlecht]\r\n" + FailedEntry + company + ".fehlt.fdb: I/O error during \"open\" operation for file \"" +
             company + ".fehlt.fdb\" Error while trying to open file No such file or directory\r\n"},
        {"ErrorFilename names the log",
         "[X]\r\nErrorFilename= " + logs.filePath("auftrag.log").toUtf8() + " \r\nBELEG_1=R\r\n",
         logs.filePath("auftrag.log"), "\r\n[X]\r\n" + FailedEntry},
        {"a clean job leaves an empty log", "[Gut]\r\nDatenpfad=" + company + "\r\nBELEG_1=R|RE|1\r\n", "FORMWERK.ER3",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JobRun job;
        writeFile(job.path("FORMWERK.ER3"), "alter Inhalt");
        ASSERT_EQ(job.run(c.job), 0) << job.stdErr.toStdString();
        const QString log = QFileInfo(c.log).isAbsolute() ? c.log : job.path(c.log);
        EXPECT_EQ(readFile(log), c.expected);
        EXPECT_FALSE(job.stdErr.contains("[Fehler]")) << job.stdErr.toStdString();
    }
}

// A server without the module zam_udf accepts the declarations and fails
// only at the call: the connection goes on with the path as given. The
// program runs on a Firebird root of its own whose function folder is empty.
TEST(FormwerkJob, ServerWithoutTheFunctionModuleConnectsWithThePathAsGiven)
{
    PrivateFirebird root;
    ASSERT_EQ(root.error(), "");
    testdb::TestDatabase db;
    JobRun job;
    ASSERT_EQ(job.run("[Ohne Modul]\r\nDatenpfad=" + db.path().toUtf8() + "\r\nBELEG_1=R|RE|1\r\n", root.environment()),
              0)
        << job.stdErr.toStdString();
    EXPECT_EQ(readFile(job.path("FORMWERK.ER3")), "") << job.stdErr.toStdString();
    EXPECT_EQ(job.stdErr.count("[Fehler]"), 0) << job.stdErr.toStdString();

    // The functions were declared in the security database (the server took
    // the declarations), so the call is what failed.
    fb::Connection security;
    security.setDatabaseName(root.filePath("security3.fdb"));
    security.setDialect(3);
    security.connect();
    fb::Transaction t(security, {"read_committed", "rec_version"});
    t.start();
    fb::Statement q(security, t,
                    "select count(*) from rdb$functions where rdb$function_name in "
                    "('VERSION', 'GETUNCPATH', 'GETFILEPATH')");
    ASSERT_TRUE(q.executeSingle());
    EXPECT_EQ(q.asInt(0), 3);
}

// On a full disk neither the settings file nor the error log may end up
// empty or cut: both keep their old content, and the failure is reported on
// standard error and, where the log can still be written, in the log.
TEST(FormwerkJob, FullDiskKeepsTheSettingsAndTheLogAndSaysSo)
{
    const QByteArray oldSettings = "# alt\r\nDatenpfad=/alt/firma.fdb\r\n";
    const QByteArray oldLog = "\r\n[Alt]\r\nvom letzten Lauf\r\n";
    const QString noSpace = "No space left on device";
    for (const bool logElsewhere : {false, true}) {
        SCOPED_TRACE(logElsewhere ? "the log on another disk" : "the log beside the program");
        testsupport::SmallTmpfs disk(QFileInfo(FORMWERK_PROGRAM).size() + 512 * 1024);
        FW_REQUIRE_TMPFS(disk);
        JobRun job(disk.path());
        job.install();
        QTemporaryDir other;
        const QString log = logElsewhere ? other.filePath("auftrag.log") : job.path("FORMWERK.ER3");
        writeFile(job.path("RUVivoro.ini"), oldSettings);
        writeFile(log, oldLog);
        writeFile(job.path("job.PRN"), "[A]\r\nErrorFilename=" + (logElsewhere ? log.toUtf8() : QByteArray()) +
                                           "\r\nDatenpfad=/neu/firma.abs\r\nBELEG_1=R|RE|1\r\n");
        disk.fill();

        ASSERT_EQ(job.run(QByteArray()), 0) << job.stdErr.toStdString();
        EXPECT_EQ(readFile(job.path("RUVivoro.ini")), oldSettings);
        EXPECT_TRUE(
            job.stdErr.contains("Datei " + job.path("RUVivoro.ini") + " kann nicht geschrieben werden: " + noSpace))
            << job.stdErr.toStdString();
        if (logElsewhere) {
            EXPECT_EQ(readFile(log), "\r\n[A]\r\n" + FailedEntry + "\r\n[Programmende]\r\nDatei " +
                                         job.path("RUVivoro.ini").toUtf8() +
                                         " kann nicht geschrieben werden: No space left on device\r\n");
        } else {
            EXPECT_EQ(readFile(log), oldLog);
            EXPECT_TRUE(job.stdErr.contains("Datei " + log + " kann nicht geschrieben werden: " + noSpace))
                << job.stdErr.toStdString();
        }
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), logElsewhere ? 4 : 5)
            << "no temporary file stays";
    }
}
