// The workbench session without any window (this program runs with a
// QCoreApplication and links no widgets): connecting a company database
// through the test servers and an embedded database, the default
// connection, and the datasets and connections it offers to reports by name.
#include "app/session/Session.h"
#include "common/TestSupport.h"
#include "data/sBasis.h"
#include "data/sTable.h"
#include "platform/dataset/MemTable.h"
#include "platform/embedded/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/report/Error.h"
#include "testdb/TestDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A session whose standard ports are those of the test servers.
std::unique_ptr<TSession> serverSession()
{
    auto session = std::make_unique<TSession>();
    session->StandardPorts = {QString::number(testdb::serverPort()), QString::number(testdb::serverPort2())};
    session->SetAccount({testdb::userName(), testdb::password()});
    return session;
}

int countRows(ds::DataSet& table)
{
    int rows = 0;
    for (table.First(); !table.Eof(); table.Next())
        ++rows;
    return rows;
}

int customerCount(const testdb::TestDatabase& db)
{
    auto connection = db.connect();
    fb::Transaction t(*connection, {"read_committed", "rec_version"});
    t.start();
    fb::Statement q(*connection, t, "select count(*) from KUNDEN");
    q.execute();
    q.fetch();
    return q.asInt(0);
}

// An embedded database with a small customer table.
QString makeEmbeddedDatabase(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("kasse.abs");
    testsupport::writeFile(path, "");  // an empty file is an empty database
    emb::Database db;
    db.setDatabaseFileName(path);
    db.open();
    db.execute("create table KUNDEN (NR integer, NAME varchar(40), UMSATZ decimal(15,2))");
    db.execute("insert into KUNDEN values (1, 'Müller', 12.5), (2, 'Schulz', null), (3, 'Maier', 3)");
    return path;
}

}  // namespace

TEST(Session, RunsWithoutAWidgetLibrary)
{
    EXPECT_FALSE(QCoreApplication::instance()->inherits("QApplication"));
    const QByteArray maps = testsupport::readFile("/proc/self/maps");
    EXPECT_FALSE(maps.contains("libQt6Widgets")) << "the session test loaded the widget library";
}

TEST(Session, ConnectsTheCompanyDatabaseAndOffersItsDatasetsByName)
{
    FW_REQUIRE_FB_SERVER();
    testdb::TestDatabase db({demo::DemoSize::small()});
    QTemporaryDir dir;
    auto session = serverSession();
    rpt::DatasetRegistry& registry = session->Datasets();
    EXPECT_EQ(registry.connectionNames(), QStringList({"FIB_Main", "IB_Main", "ABS"}));
    EXPECT_EQ(registry.connection(), nullptr) << "no default before a connection";

    session->SetDataPath(db.path());
    ASSERT_TRUE(session->ConnectDatabase()) << session->ConnectFailure().toStdString();
    EXPECT_EQ(session->DataPath(), db.path());
    EXPECT_TRUE(session->IB_Main.isConnected());
    EXPECT_EQ(BasisDef->DefaultDatabase, &session->FIB_Main);
    EXPECT_EQ(registry.defaultConnection(), "FIB_Main");

    // A SQL-backed table without a connection of its own reads through the
    // default connection.
    {
        TsTable kunden;
        kunden.SetTablename("KUNDEN");
        kunden.Open();
        EXPECT_EQ(countRows(kunden), customerCount(db));
    }

    // Queries on the default connection and the job table, by user name.
    ds::DataSet* query = session->AddQuery("Kunden", "select NR, NAME from KUNDEN order by NR");
    ASSERT_EQ(registry.find("KUNDEN")->dataSet(), query);
    query->Open();
    EXPECT_EQ(countRows(*query), customerCount(db));
    EXPECT_EQ(registry.find("kunden")->fieldIndex("name"), 1);
    EXPECT_EQ(registry.find("FR_BELEGdruck_intern")->dataSet(), session->TA_Belegdruck_intern);
    auto byName = registry.connection("ib_main")->createQuery("select count(*) as ANZAHL from ARTIKEL");
    byName->Open();
    EXPECT_EQ(byName->FieldByName("ANZAHL").AsInteger(), demo::DemoSize::small().articles);

    // A job run without a window fills the job table that reports see.
    session->RunPrintJobs(
        {"[A]", "Datenpfad=" + db.path(), "BELEG_1=R|RE|4711|2", "ErrorFilename=" + dir.filePath("job.log")});
    ds::DataSet& job = *registry.find("FR_BELEGdruck_intern")->dataSet();
    EXPECT_EQ(countRows(job), 2);
    EXPECT_EQ(testsupport::readFile(dir.filePath("job.log")), "");

    // Disconnected: no default connection any more, and no new queries.
    byName.reset();
    query->Close();
    session->DisconnectAll();
    EXPECT_EQ(BasisDef->DefaultDatabase, nullptr);
    EXPECT_EQ(registry.connection(), nullptr);
    EXPECT_THROW(session->AddQuery("Artikel", "select * from ARTIKEL"), rpt::Error);
    EXPECT_THROW(registry.connection("FIB_Main")->createQuery("select * from ARTIKEL"), rpt::Error);

    // A session that ends while connected takes its connection out of the environment.
    ASSERT_TRUE(session->ConnectDatabase());
    ASSERT_EQ(BasisDef->DefaultDatabase, &session->FIB_Main);
    session->CloseConnections();
    ASSERT_TRUE(session->ConnectDatabase());
    session.reset();
    EXPECT_EQ(BasisDef->DefaultDatabase, nullptr);
}

TEST(Session, EmbeddedDataPathIsTheDefaultConnectionOfReports)
{
    QTemporaryDir dir;
    const QString path = makeEmbeddedDatabase(dir);
    TSession session;
    session.SetDataPath(path);
    ASSERT_TRUE(session.ConnectDatabase());
    EXPECT_FALSE(session.FIB_Main.isConnected());
    EXPECT_EQ(BasisDef->DefaultDatabase, nullptr);
    EXPECT_EQ(session.Datasets().defaultConnection(), "ABS");

    ds::DataSet* kasse = session.AddQuery("Kasse", "select NR, NAME, UMSATZ from KUNDEN order by NR");
    kasse->Open();
    EXPECT_EQ(countRows(*kasse), 3);
    kasse->First();
    EXPECT_EQ(kasse->FieldByName("NAME").AsString(), "Müller");
    EXPECT_EQ(kasse->FieldByName("UMSATZ").DataType(), ds::FieldType::BCD);
    EXPECT_FALSE(session.Datasets().connection("FIB_Main")->isConnected());

    // The toggle of the indicator closes it again.
    session.ToggleConnection();
    EXPECT_FALSE(session.AnyConnected());
    EXPECT_EQ(session.Datasets().connection(), nullptr);
}

TEST(Session, OpenSessionForABatchProgram)
{
    QTemporaryDir dir;
    QString failure;
    const struct {
        const char* name;
        QString dataPath;
        bool opens;
        QString failure;
    } cases[] = {
        {"an embedded database", makeEmbeddedDatabase(dir), true, ""},
        {"no data path: a session without a connection", "", true, ""},
        {"a missing embedded database", dir.filePath("fehlt.abs"), false,
         dir.filePath("fehlt.abs") + ": die Datei gibt es nicht"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TSession> session = OpenSession(c.dataPath, failure);
        EXPECT_EQ(session != nullptr, c.opens);
        EXPECT_EQ(failure, c.failure);
        if (session) {
            EXPECT_EQ(session->AnyConnected(), !c.dataPath.isEmpty());
        }
    }
}
