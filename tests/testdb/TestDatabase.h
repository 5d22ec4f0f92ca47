#pragma once
// Company databases for tests, and the test Firebird servers.
//
//   testdb::TestDatabase db;                        // schema of demo/, no rows
//   testdb::TestDatabase db({demo::DemoSize::small()});
//   auto connection = db.connect();                 // embedded, dialect 1, WIN1252
//   auto remote = db.connect(testdb::Via::Server);  // the same file through the test server
//
// Every TestDatabase is a file of its own in its own temporary folder,
// removed with the object (close its connections first). Databases are
// copied from a template that is made once per build folder and per schema
// content, size and dialect (under <build>/testdb-cache, guarded by a lock
// file so parallel test programs share it), so a fresh database costs one
// file copy.
//
// The servers. scripts/test-services.sh (run by `make test`) starts two
// servers from a project-local Firebird root and exports:
//   FORMWERK_FB_ROOT      the root (firebird.conf, security3.fdb, udf/zam_udf.so, ...)
//   FORMWERK_FB_PORT      port of the first server (23050 when it was free)
//   FORMWERK_FB_PORT2     port of the second server (3050 when it was free)
//   FORMWERK_FB_PASSWORD  the SYSDBA password (default "paxtrobel")
//   FIREBIRD, FIREBIRD_LOCK, FIREBIRD_TMP   the same root for every process
//   FORMWERK_TEST_SERVICES=required         set by scripts/test.sh
// Tests that need a server start with FW_REQUIRE_FB_SERVER(): without the
// servers it fails under `make test` and skips (with the reason) when a test
// program is run by hand.

#include "DemoDatabase.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace fb {
class Connection;
}

namespace testdb {

QString userName();      // "SYSDBA"
QString password();      // FORMWERK_FB_PASSWORD, default "paxtrobel"
QString firebirdRoot();  // FORMWERK_FB_ROOT, empty without the test services
int serverPort();        // 0 without the test services
int serverPort2();
// Empty when both servers are announced, else the reason.
QString serverMissing();
bool servicesRequired();
// "localhost/<port>:<path>": the name of a local file through a test server.
QString remoteName(const QString& path, int port = serverPort());

enum class Via { Embedded, Server, Server2 };

struct Options {
    demo::DemoSize size = demo::DemoSize::none();
    bool company = true;  // false: an empty database
    int dialect = 1;      // of an empty database (company databases are dialect 1)
};

class TestDatabase {
public:
    explicit TestDatabase(const Options& options = {});
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    int dialect() const { return m_dialect; }
    // The database name for the chosen way in.
    QString name(Via via = Via::Embedded) const;

    // A connection set up for this database (SYSDBA, password(), its
    // dialect, WIN1252), not yet connected.
    std::unique_ptr<fb::Connection> connection(Via via = Via::Embedded) const;
    // The same, connected. Throws fb::Error.
    std::unique_ptr<fb::Connection> connect(Via via = Via::Embedded) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    int m_dialect;
};

// The path of the cached template for these options (made when missing).
QString templateFor(const Options& options);

}  // namespace testdb

#define FW_REQUIRE_FB_SERVER()                                                   \
    do {                                                                         \
        const QString fwMissingServer = ::testdb::serverMissing();               \
        if (!fwMissingServer.isEmpty()) {                                        \
            if (::testdb::servicesRequired())                                    \
                FAIL() << fwMissingServer.toStdString();                         \
            GTEST_SKIP() << fwMissingServer.toStdString();                       \
        }                                                                        \
    } while (0)
