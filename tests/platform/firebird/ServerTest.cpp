// Tests against the test servers that scripts/test-services.sh starts.
#include "FbTestSupport.h"
#include "platform/firebird/ServiceManager.h"

#include <QDir>

namespace {

using fb::Statement;
using fb::Transaction;

class FbServer : public ::testing::Test {
protected:
    // Placed in SetUp because a skip or fatal failure raised there keeps the test body from
    // running.
    void SetUp() override { FW_REQUIRE_FB_SERVER(); }
    static QString securityDb() { return QDir(testdb::firebirdRoot()).filePath(QStringLiteral("security3.fdb")); }
};

TEST_F(FbServer, StatementsThroughTheServer)
{
    // Declared before the connections, so it is destroyed after them.
    testdb::TestDatabase db;
    for (testdb::Via via : {testdb::Via::Server, testdb::Via::Server2}) {
        auto connection = db.connect(via);
        Transaction t(*connection, kWriteParams);
        t.start();
        Statement insert(*connection, t,
                         QStringLiteral("insert into KUNDEN (SATZART, NR, NAME, ORT) values (\"K\", :NR, :NAME, :ORT)"));
        // The two passes write NR 1 and NR 2, so the count at the end shows that the rows of both
        // servers arrived.
        insert.setParam(QStringLiteral("NR"), via == testdb::Via::Server ? 1 : 2);
        insert.setParam(QStringLiteral("NAME"), QStringLiteral("Jürgen Größer"));
        insert.setParam(QStringLiteral("ORT"), QStringLiteral("Mülheim an der Ruhr"));
        insert.execute();
        t.commit();
    }
    // The embedded engine sees the rows the servers wrote (same lock folder).
    auto local = db.connect();
    Transaction t(*local, kWriteParams);
    t.start();
    Statement q(*local, t, QStringLiteral("select NAME, ORT from KUNDEN order by NR"));
    q.execute();
    int rows = 0;
    while (q.fetch()) {
        ++rows;
        EXPECT_EQ(q.asString(0), QStringLiteral("Jürgen Größer"));
        EXPECT_EQ(q.asString(1), QStringLiteral("Mülheim an der Ruhr"));
    }
    // Without this count the test would pass on an empty result, since the checks in the loop
    // would not run.
    EXPECT_EQ(rows, 2);
}

TEST_F(FbServer, RejectedLoginIsMinus902)
{
    testdb::TestDatabase db;
    const QString wrong = QStringLiteral("not-the-password");
    // connection() is used instead of connect() because the password has to be changed before the
    // attach.
    auto connection = db.connection(testdb::Via::Server);
    connection->setPassword(wrong);
    try {
        connection->connect();
        FAIL() << "login accepted";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.sqlCode(), -902);
        // SQL code -902 is shared by many connection errors, so the status code is needed to tell
        // a refused login from, say, an unreachable server.
        EXPECT_EQ(e.statusCode(), fb::kLoginRejected);
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_FALSE(e.message().contains(wrong));
    }
    EXPECT_FALSE(connection->isConnected());

    fb::ServiceManager service;
    // The services manager has an attach of its own, which must report a rejected login with the
    // same two codes.
    service.setServerName(QStringLiteral("localhost/%1").arg(testdb::serverPort()));
    service.setPassword(wrong);
    try {
        service.attach();
        FAIL() << "service login accepted";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.sqlCode(), -902);
        EXPECT_EQ(e.statusCode(), fb::kLoginRejected);
    }
    EXPECT_FALSE(service.isAttached());
}

TEST_F(FbServer, ServicesManagerReportsTheSecurityDatabase)
{
    for (int port : {testdb::serverPort(), testdb::serverPort2()}) {
        fb::ServiceManager service;
        service.setServerName(QStringLiteral("localhost/%1").arg(port));
        service.setUserName(testdb::userName());
        service.setPassword(testdb::password());
        service.attach();
        EXPECT_TRUE(service.isAttached());
        EXPECT_FALSE(service.isLocal());
        EXPECT_EQ(service.serverName(), QStringLiteral("localhost/%1").arg(port));
        // Both servers are expected to use the one security database under the Firebird root.
        EXPECT_EQ(service.userDbPath(), securityDb());
        EXPECT_TRUE(service.serverVersion().contains(QStringLiteral("3.0"))) << service.serverVersion().toStdString();
        service.detach();
        EXPECT_FALSE(service.isAttached());
    }
    // The local protocol: this machine's services (the embedded engine's here).
    fb::ServiceManager local;
    local.setPassword(testdb::password());
    local.attach();
    // No server name was set, which is what makes the manager local.
    EXPECT_TRUE(local.isLocal());
    EXPECT_EQ(local.userDbPath(), securityDb());
}

TEST_F(FbServer, UsersOfTheSecurityDatabaseOverTcp)
{
    fb::Connection probe;
    // The security database is opened here like any other database, by its remote name.
    probe.setDatabaseName(testdb::remoteName(securityDb()));
    probe.setUserName(testdb::userName());
    probe.setPassword(testdb::password());
    // Dialect 3 makes double quotes mark identifiers, hence the single quotes around SYSDBA in the
    // query.
    probe.setDialect(3);
    probe.connect();
    Transaction t(probe, kWriteParams);
    t.start();
    Statement q(probe, t, QStringLiteral("select count(*) from Users where upper(USER_NAME) = 'SYSDBA'"));
    ASSERT_TRUE(q.executeSingle());
    EXPECT_EQ(q.asInt(0), 1);
}

}  // namespace
