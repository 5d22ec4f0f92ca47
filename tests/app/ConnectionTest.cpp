// The database connection of the main window against real databases: the
// embedded Firebird engine for local paths, the two test servers for paths
// with a host, a rejected login, the server functions of zam_udf in the
// security database, the embedded ".ABS" database, and the indicator.
#include "JobForm.h"
#include "common/TestSupport.h"
#include "platform/dataset/MemTable.h"
#include "platform/firebird/Error.h"
#include "platform/firebird/Statement.h"
#include "testdb/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::writeFile;

namespace {

QString port1()
{
    return QString::number(testdb::serverPort());
}
QString port2()
{
    return QString::number(testdb::serverPort2());
}

// A main window whose standard ports are those of the test servers.
struct ServerForm : JobForm {
    ServerForm() : JobForm(QDir::tempPath(), {})
    {
        Session().StandardPorts = {port1(), port2()};
        Session().SetAccount({testdb::userName(), testdb::password()});
    }
};

// The security database of the test servers, opened by the embedded engine
// (the same file and lock folder as the servers).
std::unique_ptr<fb::Connection> securityDatabase()
{
    auto connection = std::make_unique<fb::Connection>();
    connection->setDatabaseName(testdb::firebirdRoot() + "/security3.fdb");
    connection->setDialect(3);
    connection->connect();
    return connection;
}

QStringList declaredFunctions(fb::Connection& connection)
{
    fb::Transaction t(connection, {"read_committed", "rec_version"});
    t.start();
    fb::Statement q(connection, t,
                    "select trim(rdb$function_name) from rdb$functions where rdb$function_name in "
                    "('VERSION', 'GETUNCPATH', 'GETFILEPATH') order by 1");
    q.execute();
    QStringList names;
    while (q.fetch())
        names << q.asString(0);
    return names;
}

void dropFunctions(fb::Connection& connection)
{
    for (const QString& name : declaredFunctions(connection)) {
        fb::Transaction t(connection, {"write"});
        t.start();
        connection.executeImmediate(t, "drop external function " + name);
        t.commit();
    }
}

class Connection : public ::testing::Test {
protected:
    void SetUp() override { FW_REQUIRE_FB_SERVER(); }
};

}  // namespace

TEST_F(Connection, LocalPathResolvesWithoutServerPrefixAndUdfsAreDeclaredWhenMissing)
{
    testdb::TestDatabase db;
    {
        auto security = securityDatabase();
        dropFunctions(*security);
        ASSERT_TRUE(declaredFunctions(*security).isEmpty());
    }
    ServerForm form;
    EXPECT_EQ(form.ResolveDatabasePath(db.path()), db.path());
    EXPECT_EQ(declaredFunctions(*securityDatabase()), QStringList({"GETFILEPATH", "GETUNCPATH", "VERSION"}));

    // Declared now, they answer on the first run.
    EXPECT_EQ(form.ResolveDatabasePath(db.path()), db.path());
    form.FDatenpfad = db.path();
    sys::ScriptedQuestions questions;
    EXPECT_TRUE(form.ConnectDatabase());
    EXPECT_EQ(form.FDatenpfad, db.path());
    EXPECT_TRUE(form.Session().IB_Main.isConnected());
    EXPECT_TRUE(form.Session().FIB_Main.isConnected());
    EXPECT_EQ(form.Session().IB_Main.dialect(), 3);
    EXPECT_EQ(form.Session().FIB_Main.dialect(), 1);
    EXPECT_TRUE(questions.messages().empty());

    // A file that is not there resolves to nothing, which empties the path.
    form.FDatenpfad = QFileInfo(db.path()).dir().filePath("fehlt.fdb");
    EXPECT_FALSE(form.ConnectDatabase());
    EXPECT_EQ(form.FDatenpfad, "");
    EXPECT_FALSE(form.Session().IB_Main.isConnected());
    EXPECT_TRUE(questions.messages().empty());
}

TEST_F(Connection, HostAndPortTriesThatPortThenTheStandardPorts)
{
    testdb::TestDatabase db;
    const QString dead = "1";  // nothing listens there
    const struct {
        const char* name;
        QString port;
        QStringList standard;
        QString usedPort;  // empty: no server reached
    } cases[] = {
        {"the given port comes first", port2(), {port1(), port2()}, port2()},
        {"then the first standard port", dead, {port1(), port2()}, port1()},
        {"then the second", dead, {dead, port2()}, port2()},
        {"none answers", dead, {dead, dead}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerForm form;
        form.Session().StandardPorts = c.standard;
        const QString resolved = form.ResolveDatabasePath("localhost/" + c.port + ":" + db.path());
        EXPECT_EQ(resolved, c.usedPort.isEmpty() ? QString() : "localhost/" + c.usedPort + ":" + db.path());
    }
}

TEST_F(Connection, UncAndMappedPathsAreTranslatedByTheServer)
{
    // The servers' mount table maps \\localhost\formwerk-unc to /tmp/formwerk-unc.
    ASSERT_TRUE(QDir().mkpath("/tmp/formwerk-unc"));
    QTemporaryDir share("/tmp/formwerk-unc/XXXXXX");
    ASSERT_TRUE(share.isValid());
    testdb::TestDatabase db;
    const QString file = share.filePath("Firma.fdb");
    ASSERT_TRUE(QFile::copy(db.path(), file));
    const QString sub = QFileInfo(share.path()).fileName();
    const QString expected = "localhost/" + port1() + ":" + file;

    ServerForm form;
    EXPECT_EQ(form.ResolveDatabasePath("\\\\localhost\\formwerk-unc\\" + sub + "\\Firma.fdb"), expected);

    // A file on this computer's mount of that share is first named by its UNC form.
    QTemporaryDir dir;
    form.Session().MountTable = dir.filePath("mounts");
    writeFile(form.Session().MountTable, "//localhost/formwerk-unc /mnt/zam-laufwerk cifs rw 0 0\n");
    form.FDatenpfad = "/mnt/zam-laufwerk/" + sub + "/Firma.fdb";
    sys::ScriptedQuestions questions;
    EXPECT_TRUE(form.ConnectDatabase());
    EXPECT_EQ(form.FDatenpfad, expected);
    EXPECT_TRUE(form.Session().IB_Main.isConnected());

    // A share the server cannot translate gives no path.
    EXPECT_EQ(form.ResolveDatabasePath("\\\\localhost\\anderes\\Firma.fdb"), "");
    form.CloseConnections();
}

TEST_F(Connection, RejectedLoginAsksForThePassword)
{
    testdb::TestDatabase db;
    const QString path = "localhost/" + port1() + ":" + db.path();
    {
        SCOPED_TRACE("OK with the right password");
        ServerForm form;
        form.Session().SetAccount({testdb::userName(), "falsch"});
        sys::ScriptedQuestions questions;
        questions.answerLogin({true, "SYSDBA", "auch falsch"});
        questions.answerLogin({true, "SYSDBA", testdb::password()});
        EXPECT_EQ(form.ResolveDatabasePath(path), path);
        ASSERT_EQ(questions.logins().size(), 2u);
        EXPECT_EQ(questions.logins()[0].caption, "Database login");
        EXPECT_EQ(questions.logins()[0].userName, "SYSDBA");
        EXPECT_EQ(questions.logins()[0].password, "falsch");
        EXPECT_EQ(questions.logins()[1].password, "auch falsch");

        // The main connections keep the password of the account.
        questions.clear();
        questions.answerLogin({true, "SYSDBA", testdb::password()});
        form.FDatenpfad = path;
        EXPECT_FALSE(form.ConnectDatabase());
        EXPECT_EQ(form.FDatenpfad, path);
        EXPECT_FALSE(form.Session().IB_Main.isConnected());
        ASSERT_EQ(questions.messages().size(), 1u);
        EXPECT_EQ(questions.messages()[0].kind, sys::MessageKind::Error);
        EXPECT_EQ(questions.messages()[0].text.count("falsch"), 0) << "no password in a message";
    }
    {
        SCOPED_TRACE("Cancel");
        ServerForm form;
        form.Session().SetAccount({testdb::userName(), "falsch"});
        sys::ScriptedQuestions questions;
        questions.answerLogin({false, "", ""});
        EXPECT_EQ(form.ResolveDatabasePath(path), "");
        EXPECT_EQ(questions.logins().size(), 1u) << "no further attempts";
    }
    {
        SCOPED_TRACE("unattended: the login counts as cancelled");
        ServerForm form;
        form.Session().SetAccount({testdb::userName(), "falsch"});
        form.FDatenpfad = path;
        EXPECT_FALSE(form.ConnectDatabase());
        EXPECT_EQ(form.FDatenpfad, "");
    }
}

TEST_F(Connection, JobTableHoldsOneRowPerCopyOfTheLastConnectedSection)
{
    testdb::TestDatabase db;
    QTemporaryDir dir;
    ServerForm form;
    form.FJobLines = {"[A]",
                      "Datenpfad=" + db.path(),
                      "BELEG_1=R|RE|4711|2|Drucker1|Rechnung|0|N|0",
                      "bel_x=R|RE|1",
                      "BeLeG_2=L|LSX|12",
                      "BELEG_3=R|RE|5|1|" + QString(120, 'D') + "|" + QString(60, 'F') + "|3|JA|10",
                      "ErrorFilename=" + dir.filePath("job.log")};
    form.RunPrintJobs();
    EXPECT_EQ(testsupport::readFile(dir.filePath("job.log")), "");

    ds::MemTable& t = *form.Session().TA_Belegdruck_intern;
    QStringList rows;
    for (t.First(); !t.Eof(); t.Next()) {
        QStringList values;
        for (int i = 0; i < t.FieldCount(); ++i)
            values << t.Fields(i)->AsString();
        rows << values.join('|');
    }
    EXPECT_EQ(rows,
              QStringList({"R|RE|4711|1|Drucker1|Rechnung|0|N|0", "R|RE|4711|2|Drucker1|Rechnung|0|N|0",
                           "L|LS|12|1|||0||", "R|RE|5|1|" + QString(100, 'D') + "|" + QString(50, 'F') + "|3|J|1"}));

    // Two sections: only the second one's documents stay.
    form.FJobLines = {"[A]", "Datenpfad=" + db.path(), "BELEG_1=R|RE|1|3",
                      "[B]", "Datenpfad=" + db.path(), "BELEG_1=G|GU|2"};
    form.RunPrintJobs();
    ASSERT_EQ(t.RecordCount(), 1);
    t.First();
    EXPECT_EQ(t.FieldByName("BelegNr").AsInteger(), 2);
    EXPECT_EQ(t.FieldByName("Kopie").AsInteger(), 1);

    // A section without a data path counts as connected while the
    // connection of the section before is still open.
    form.FJobLines = {"[A]", "Datenpfad=" + db.path(), "BELEG_1=R|RE|1", "[B]", "BELEG_1=R|RE|7|2"};
    form.RunPrintJobs();
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(form.FDatenpfad, "");
    form.CloseConnections();
}

TEST_F(Connection, LinesAskingForTooManyCopiesAreLoggedAndSkipped)
{
    testdb::TestDatabase db;
    QTemporaryDir dir;
    ServerForm form;
    const auto skipped = [](const QByteArray& copies, const QByteArray& beleg) {
        return "Zu viele Kopien (" + copies +
               ", h\xF6"
               "chstens 999): Beleg " +
               beleg +
               " wurde \xFC"
               "bersprungen.\r\n";
    };
    ds::MemTable& t = *form.Session().TA_Belegdruck_intern;
    // Just above the limit first: without a limit this job still ends.
    form.FJobLines = {"[A]",
                      "Datenpfad=" + db.path(),
                      "ErrorFilename=" + dir.filePath("job.log"),
                      "BELEG_1=R|RE|1|999",
                      "BELEG_2=L|LS|2|1000",
                      "BELEG_3=R|RE|3|2"};
    form.RunPrintJobs();
    ASSERT_EQ(testsupport::readFile(dir.filePath("job.log")), "\r\n[A]\r\n" + skipped("1000", "L/LS/2"));
    EXPECT_EQ(t.RecordCount(), 999 + 2);
    t.Last();
    EXPECT_EQ(t.FieldByName("BelegNr").AsInteger(), 3);
    EXPECT_EQ(t.FieldByName("Kopie").AsInteger(), 2);

    // Numbers that would fill the memory; the reading stops before an overflow.
    form.FJobLines = {"[A]",
                      "Datenpfad=" + db.path(),
                      "ErrorFilename=" + dir.filePath("job.log"),
                      "BELEG_1=R|RE|1|2147483647",
                      "BELEG_2=R|RE|2|99999999999999999999",
                      "BELEG_3=R|RE|3"};
    form.RunPrintJobs();
    EXPECT_EQ(testsupport::readFile(dir.filePath("job.log")),
              "\r\n[A]\r\n" + skipped("2147483647", "R/RE/1") + skipped("999999999", "R/RE/2"));
    EXPECT_EQ(t.RecordCount(), 1);
    form.CloseConnections();
}

TEST(ConnectionIndicator, EmbeddedDatabaseAndIndicatorStates)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("kasse.ABS");
    writeFile(dir.filePath("notiz.abs"), "kein Datenbankkopf, nur Text, aber lang genug fuer einen Kopf.........\n");
    JobForm form(dir.path(), {});
    form.show();
    sys::ScriptedQuestions questions;
    auto click = [&] { QTest::mouseClick(form.LA_Anzeige, Qt::LeftButton); };
    auto colour = [&] { return form.LA_Anzeige->palette().color(QPalette::Window); };
    const QColor red(255, 0, 0), lime(0, 255, 0);

    // Missing file: never created, never opened, no message.
    form.ED_Datenpfad->setText(file);
    click();
    EXPECT_EQ(colour(), red);
    EXPECT_FALSE(form.Session().ABSDatabase.isOpen());
    EXPECT_FALSE(QFile::exists(file));

    // The file exists now: the click connects, the next one disconnects.
    writeFile(file, "");
    click();
    EXPECT_EQ(colour(), lime);
    EXPECT_TRUE(form.Session().ABSDatabase.isOpen());
    EXPECT_EQ(form.Session().ABSDatabase.databaseFileName(), file);
    EXPECT_FALSE(form.Session().IB_Main.isConnected()) << "no Firebird for an embedded path";
    click();
    EXPECT_EQ(colour(), red);
    EXPECT_FALSE(form.Session().ABSDatabase.isOpen());

    // Connected, then the path changes: red, the old connection stays until the next connect.
    click();
    EXPECT_EQ(colour(), lime);
    form.ED_Datenpfad->setText(dir.filePath("andere.dat"));
    EXPECT_EQ(colour(), red);
    EXPECT_TRUE(form.Session().ABSDatabase.isOpen());
    click();  // disconnects what is open
    EXPECT_FALSE(form.Session().ABSDatabase.isOpen());
    click();  // connects the new path, which does not exist
    EXPECT_EQ(colour(), red);
    EXPECT_TRUE(questions.messages().empty());

    // A file that is no database: a message with the engine's text.
    form.ED_Datenpfad->setText(dir.filePath("notiz.abs"));
    click();
    EXPECT_EQ(colour(), red);
    ASSERT_EQ(questions.messages().size(), 1u);
    EXPECT_TRUE(questions.messages()[0].text.contains("notiz.abs")) << questions.messages()[0].text.toStdString();

    // An empty path: no attempt, no message.
    form.ED_Datenpfad->clear();
    click();
    EXPECT_EQ(colour(), red);
    EXPECT_EQ(questions.messages().size(), 1u);
}

TEST(ConnectionIndicator, DataPathDialogs)
{
    QTemporaryDir dir;
    JobForm form(dir.path(), {});
    sys::ScriptedQuestions questions;
    form.ABSDatenbank1->trigger();  // before any set-up: no title, no filter
    questions.answerFileName(dir.filePath("kasse.abs"));
    form.Datenpfad->trigger();
    questions.answerFileName(std::nullopt);
    form.ABSDatenbank1->trigger();

    ASSERT_EQ(questions.fileRequests().size(), 3u);
    EXPECT_EQ(questions.fileRequests()[0].caption, "");
    EXPECT_EQ(questions.fileRequests()[0].filter, "");
    for (int i : {1, 2}) {
        EXPECT_EQ(questions.fileRequests()[i].caption, "Firebird-Datenbank/ABS-Datenbank");
        EXPECT_EQ(questions.fileRequests()[i].filter,
                  "Datenbank (*.GDB; *.FDB; *.ABS)|*.GDB;*.FDB;*.ABS;*.RDB;*.PDP|Reports (*.fr3)|*.FR3|"
                  "Alle Dateien (*.*)|*.*");
    }
    EXPECT_EQ(form.FDatenpfad, dir.filePath("kasse.abs"));
    EXPECT_EQ(form.ED_Datenpfad->text(), dir.filePath("kasse.abs"));
    EXPECT_EQ(form.Datenpfad->toolTip(), "Datenpfad einstellen");
    EXPECT_EQ(form.Datenbank1->title(), "Datenbank");
}
