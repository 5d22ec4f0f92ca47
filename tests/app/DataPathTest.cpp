// How a Firebird data path is split into host, port, server-local and UNC path.
#include "app/session/DataPath.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Runs each row through SplitDataPath with the same default port and mount table, then compares
// all four parts, so a row also pins the parts that must stay empty.
TEST(DataPath, EverySplittingRule)
{
    QTemporaryDir dir;
    const QString mounts = dir.filePath("mounts");
    // One mount table line: share, mount point, file system type, options. It lets the last row
    // turn /mnt/z/firma/zam.fdb into \\fileserver\daten\firma\zam.fdb without a real mount.
    testsupport::writeFile(mounts, "//fileserver/daten /mnt/z cifs rw 0 0\n");
    const struct {
        const char* name;
        QString path;
        TDataPathParts parts;  // Host, Port, LocalPath, UncPath
    } cases[] = {
        {"UNC", "\\\\fileserver\\daten\\firma.fdb", {"fileserver", "23050", "", "\\\\fileserver\\daten\\firma.fdb"}},
        {"UNC without a second backslash has no host", "\\\\firma.fdb", {"", "23050", "", "\\\\firma.fdb"}},
        {"UNC keeps a slash in the host",
         "\\\\srv/3050\\d\\x.fdb",
         {"srv/3050", "23050", "", "\\\\srv/3050\\d\\x.fdb"}},
        {"host before a drive path", "dbhost:C:\\Daten\\firma.gdb", {"dbhost", "23050", "C:\\Daten\\firma.gdb", ""}},
        {"host and port before a drive path",
         "dbhost/3051:C:\\Daten\\firma.gdb",
         {"dbhost", "3051", "C:\\Daten\\firma.gdb", ""}},
        {"only the first slash separates the port", "h/1/2:D:\\x.fdb", {"h", "1/2", "D:\\x.fdb", ""}},
        {"host before a server path", "dbhost:/srv/firma.fdb", {"dbhost", "23050", "/srv/firma.fdb", ""}},
        {"host and port before a server path",
         "localhost/23052:/tmp/a b/firma.fdb",
         {"localhost", "23052", "/tmp/a b/firma.fdb", ""}},
        {"empty port", "dbhost/:/srv/x.fdb", {"dbhost", "", "/srv/x.fdb", ""}},
        {"drive path of this computer", "C:\\Daten\\firma.gdb", {"", "23050", "C:\\Daten\\firma.gdb", ""}},
        {"drive path with slashes", "C:/Daten/firma.gdb", {"", "23050", "C:/Daten/firma.gdb", ""}},
        {"local file", "/daten//firma.fdb", {"", "23050", "/daten/firma.fdb", ""}},
        {"relative file", "firma.fdb", {"", "23050", QDir::currentPath() + "/firma.fdb", ""}},
        {"file on a network mount reads as UNC",
         "/mnt/z/firma/zam.fdb",
         {"fileserver", "23050", "", "\\\\fileserver\\daten\\firma\\zam.fdb"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The default port shows up wherever the path has no port part. A slash before the colon
        // counts as one even with nothing behind it, so "dbhost/:/srv/x.fdb" gives an empty port
        // and not 23050.
        const TDataPathParts p = SplitDataPath(c.path, "23050", mounts);
        EXPECT_EQ(p.Host, c.parts.Host);
        EXPECT_EQ(p.Port, c.parts.Port);
        EXPECT_EQ(p.LocalPath, c.parts.LocalPath);
        EXPECT_EQ(p.UncPath, c.parts.UncPath);
    }
}

TEST(DataPath, ServerNamesAndExtensions)
{
    // Without a host the port is dropped and the path stands alone.
    EXPECT_EQ(BuildServerName("", "23050", "/x.fdb"), "/x.fdb");
    EXPECT_EQ(BuildServerName("", "23050", ""), "");
    // Without a path no colon follows the port.
    EXPECT_EQ(BuildServerName("dbhost", "23050", ""), "dbhost/23050");
    // A port that brings its own slash does not get a second one.
    EXPECT_EQ(BuildServerName("dbhost", "/3050", ""), "dbhost/3050");
    EXPECT_EQ(BuildServerName("dbhost", "3050", "C:\\x.fdb"), "dbhost/3050:C:\\x.fdb");
    // An empty port takes its slash with it, leaving host, colon and path.
    EXPECT_EQ(BuildServerName("dbhost", "", "/x.fdb"), "dbhost:/x.fdb");

    const struct {
        const char* path;
        const char* extension;
        bool firebird;
    } cases[] = {
        {"/d/firma.fdb", ".fdb", true},      {"C:\\d\\FIRMA.GDB", ".GDB", true},
        {"h/3050:C:\\x.Fdb", ".Fdb", true},  {"/d/kasse.ABS", ".ABS", false},
        {"/d/kasse.dat", ".dat", false},     {"/d.fdb/kasse", "", false},
        {"C:\\d.gdb\\kasse", "", false},     {"host.fdb:kasse", "", false},
        {"/d/firma.fdb.bak", ".bak", false}, {"", "", false},
    };
    for (const auto& c : cases) {
        // The extension keeps its case, while the Firebird check ignores case: FIRMA.GDB gives
        // ".GDB" and true. Only the last dot after the last slash, backslash or colon counts, so
        // "/d.fdb/kasse" and "host.fdb:kasse" have no extension.
        EXPECT_EQ(FileExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(IsFirebirdPath(c.path), c.firebird) << c.path;
    }
}
