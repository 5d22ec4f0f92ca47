// The server function module zam_udf: its path translation, and the module
// declared and called in a database through the server and the embedded engine.
#include "platform/firebird/Connection.h"
#include "platform/firebird/Error.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "testdb/TestDatabase.h"
#include "zam_paths.h"

#include <gtest/gtest.h>

namespace {

// Checks the path translation of zam_udf at two levels. The ZamPaths tests call the C functions
// directly with a fixture mounts file and walk two case tables, one for each direction, comparing
// return value and output buffer. ZamUdf then declares the module's functions in a fresh test
// database and calls them through SQL, once per way of connecting. declareUdfs has to commit
// before the query is built, because the query names the new functions.
const QByteArray kMounts = QByteArrayLiteral(FORMWERK_FIXTURES "/zam_udf/mounts");

// When translated is false, output is the empty string, since a refused path must also leave the
// buffer empty.
struct PathCase {
    const char* name;
    const char* input;
    bool translated;
    const char* output;
};

// With daten and daten\archiv both mounted, archiv\alt.fdb must become /mnt/archiv/alt.fdb and not
// /srv/daten/archiv/alt.fdb. A match has to end at a separator, so datenbank does not count as
// lying below daten.
const PathCase kUncCases[] = {
    {"ShareRoot", "\\\\fileserver\\daten\\firma\\ZAM.FDB", true, "/srv/daten/firma/ZAM.FDB"},
    {"HostAndShareIgnoreCase", "\\\\FILESERVER\\Daten\\x.fdb", true, "/srv/daten/x.fdb"},
    {"LongestSourceWins", "\\\\fileserver\\daten\\archiv\\alt.fdb", true, "/mnt/archiv/alt.fdb"},
    {"EscapedBlank", "\\\\nas01\\Firma Zwei\\a.fdb", true, "/mnt/firma zwei/a.fdb"},
    {"ForwardSlashes", "//fileserver/daten/b.fdb", true, "/srv/daten/b.fdb"},
    {"ShareItself", "\\\\fileserver\\daten", true, "/srv/daten"},
    {"UnknownHost", "\\\\other\\daten\\a.fdb", false, ""},
    {"OnlyAtFolderBoundaries", "\\\\fileserver\\datenbank\\a.fdb", false, ""},
    {"NfsIsNoShare", "\\\\nas02\\export\\daten\\a", false, ""},
};

// Host and share come back in the spelling expected here, NAS01 and Firma Zwei, while the other
// direction also accepts nas01.
const PathCase kLocalCases[] = {
    {"BelowMount", "/srv/daten/firma/ZAM.FDB", true, "\\\\fileserver\\daten\\firma\\ZAM.FDB"},
    {"LongestMountWins", "/mnt/archiv/x.fdb", true, "\\\\fileserver\\daten\\archiv\\x.fdb"},
    {"EscapedBlank", "/mnt/firma zwei/a.fdb", true, "\\\\NAS01\\Firma Zwei\\a.fdb"},
    {"NotBelowAnyShare", "/home/zam/x.fdb", false, ""},
    {"OnlyAtFolderBoundaries", "/srv/datenbank/x.fdb", false, ""},
    {"NfsIsNoShare", "/mnt/nfs/a.fdb", false, ""},
    {"RelativePath", "daten/x.fdb", false, ""},
};

TEST(ZamPaths, UncToLocal)
{
    for (const PathCase& c : kUncCases) {
        char out[256];
        EXPECT_EQ(zam_unc_to_local(c.input, kMounts.constData(), out, sizeof out), c.translated ? 1 : 0) << c.name;
        EXPECT_STREQ(out, c.output) << c.name;
    }
}

TEST(ZamPaths, LocalToUnc)
{
    for (const PathCase& c : kLocalCases) {
        char out[256];
        EXPECT_EQ(zam_local_to_unc(c.input, kMounts.constData(), out, sizeof out), c.translated ? 1 : 0) << c.name;
        EXPECT_STREQ(out, c.output) << c.name;
    }
}

TEST(ZamPaths, ResultsThatDoNotFitAreNoTranslation)
{
    // The translation /srv/daten/long-name.fdb needs 24 characters and the terminator, so 12 bytes
    // cannot hold it. The result must be 0 with an empty buffer, not a shortened path.
    char small[12];
    EXPECT_EQ(zam_unc_to_local("\\\\fileserver\\daten\\long-name.fdb", kMounts.constData(), small, sizeof small), 0);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(zam_local_to_unc("/srv/daten/x", "/nonexistent/mounts", small, sizeof small), 0);
}

// The declarations the workbench makes, and the calls of its connection check.
void declareUdfs(fb::Connection& connection)
{
    for (const char* name : {"Version", "GetUNCPath", "GetFilePath"}) {
        fb::Transaction t(connection, {QStringLiteral("write")});
        t.start();
        // The names are unquoted, so Firebird folds them to upper case and the query can write
        // GETUNCPATH. FREE_IT makes the engine release the returned string after use.
        connection.executeImmediate(t, QStringLiteral("DECLARE EXTERNAL FUNCTION ") + QLatin1String(name) +
                                           QStringLiteral(" cstring(255) ") +
                                           QStringLiteral(" RETURNS cstring(255) free_it ") +
                                           QStringLiteral(" ENTRY_POINT 'fn_Version' module_name 'zam_udf'"));
        t.commit();
    }
}

class ZamUdf : public ::testing::TestWithParam<testdb::Via> {
protected:
    void SetUp() override { FW_REQUIRE_FB_SERVER(); }  // the module lives in the test root
};

TEST_P(ZamUdf, DeclaredAndCalled)
{
    // Declared first and so destroyed last, after the statement, the transaction and the
    // connection that use it.
    testdb::TestDatabase db;
    auto connection = db.connect(GetParam());
    declareUdfs(*connection);
    fb::Transaction t(*connection, {QStringLiteral("read_committed"), QStringLiteral("rec_version")});
    t.start();
    fb::Statement q(*connection, t,
                    QStringLiteral("select VERSION('FileVersion') as Version, GETFILEPATH(:U) as Pfad, "
                                   "GETUNCPATH(:L) as UNC, GETUNCPATH('/tmp/x.fdb') as Lokal, "
                                   "GETFILEPATH('\\\\other\\x') as Leer from RDB$DATABASE"));
    q.setParam(QStringLiteral("U"), QStringLiteral("\\\\fileserver\\daten\\Müller\\ZAM.FDB"));
    q.setParam(QStringLiteral("L"), QStringLiteral("/srv/daten/firma/ZAM.FDB"));
    ASSERT_TRUE(q.executeSingle());
    EXPECT_EQ(q.asString(QStringLiteral("Version")), QStringLiteral("3.0.0.0"));
    // The leading 1 marks a translated path. The umlaut must survive the way through parameter,
    // module and result.
    EXPECT_EQ(q.asString(QStringLiteral("Pfad")), QStringLiteral("1/srv/daten/Müller/ZAM.FDB"));
    EXPECT_EQ(q.asString(QStringLiteral("UNC")), QStringLiteral("1\\\\fileserver\\daten\\firma\\ZAM.FDB"));
    // A local path below no share comes back unchanged and without the leading 1, whereas
    // GETFILEPATH answers an unknown share with nothing.
    EXPECT_EQ(q.asString(QStringLiteral("Lokal")), QStringLiteral("/tmp/x.fdb"));
    // In Qt a null QString equals an empty one, so this accepts either.
    EXPECT_EQ(q.asString(QStringLiteral("Leer")), QString());
}

INSTANTIATE_TEST_SUITE_P(Ways, ZamUdf, ::testing::Values(testdb::Via::Server, testdb::Via::Embedded),
                         [](const ::testing::TestParamInfo<testdb::Via>& info) {
                             // The returned text becomes the suffix of the test name, as in
                             // Ways/ZamUdf.DeclaredAndCalled/Embedded.
                             return std::string(info.param == testdb::Via::Embedded ? "Embedded" : "Server");
                         });

}  // namespace
