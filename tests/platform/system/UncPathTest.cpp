// Full file names and the UNC names of files on network mounts.
#include "platform/system/UncPath.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The mount table is a parameter of expandUncFileName, so a written file stands in for the
// system's table and no share has to be mounted.
TEST(UncPath, NetworkMountsGiveUncNamesOtherPathsTheirFullForm)
{
    QTemporaryDir dir;
    const QString table = dir.filePath("mounts");
    // "\\040" puts a backslash and the octal code 040 into the file, the way mount tables write a
    // blank within a field; it has to be decoded in the share name and in the mount point. The
    // last line has a single field and must not disturb the others.
    testsupport::writeFile(table, "sysfs /sys sysfs rw 0 0\n"
                                  "/dev/sda1 / ext4 rw 0 0\n"
                                  "//fileserver/daten /srv/daten cifs rw,vers=3.0 0 0\n"
                                  "//fileserver/daten/archiv /srv/daten/alt cifs rw 0 0\n"
                                  "//NAS01/Firma\\040Zwei /mnt/firma\\040zwei smb3 rw 0 0\n"
                                  "//nas02/share/ /mnt/slash/ cifs rw 0 0\n"
                                  "nas02:/export /mnt/nfs nfs4 rw 0 0\n"
                                  "//kaputt\n");
    // Relative paths are completed from the current folder, so the expected text is built at run
    // time.
    const QString cwd = QDir::currentPath();
    // "/srv/daten/alt/x.fdb" lies below two mount points; the longer one supplies the share and
    // only "x.fdb" is appended. "/srv/datenbank" merely begins with the letters of "/srv/daten",
    // with no slash after them, and so stays local.
    const struct {
        const char* name;
        QString path;
        QString expected;
    } cases[] = {
        {"below a share", "/srv/daten/firma/ZAM.FDB", "\\\\fileserver\\daten\\firma\\ZAM.FDB"},
        {"the mount point itself", "/srv/daten", "\\\\fileserver\\daten"},
        {"longest mount point wins", "/srv/daten/alt/x.fdb", "\\\\fileserver\\daten\\archiv\\x.fdb"},
        {"only at folder boundaries", "/srv/datenbank/x.fdb", "/srv/datenbank/x.fdb"},
        {"escaped blanks", "/mnt/firma zwei/a.fdb", "\\\\NAS01\\Firma Zwei\\a.fdb"},
        {"trailing slashes in the table", "/mnt/slash/a.fdb", "\\\\nas02\\share\\a.fdb"},
        {"dots are resolved first", "/srv/x/../daten/./b.fdb", "\\\\fileserver\\daten\\b.fdb"},
        {"NFS is no share", "/mnt/nfs/a.fdb", "/mnt/nfs/a.fdb"},
        {"local file", "/home/zam//x.fdb", "/home/zam/x.fdb"},
        {"relative path", "daten/x.fdb", cwd + "/daten/x.fdb"},
        {"UNC stays", "\\\\host\\share\\x.fdb", "\\\\host\\share\\x.fdb"},
        {"UNC with slashes", "//host/share/x.fdb", "\\\\host\\share\\x.fdb"},
        {"drive path stays", "C:\\Daten\\firma.gdb", "C:\\Daten\\firma.gdb"},
        {"drive path with slashes stays", "d:/Daten/firma.gdb", "d:/Daten/firma.gdb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sys::expandUncFileName(c.path, table), c.expected) << c.name;

    // "fehlt" is never created in the temporary folder, so opening it fails.
    EXPECT_EQ(sys::expandUncFileName("/srv/daten/a.fdb", dir.filePath("fehlt")), "/srv/daten/a.fdb")
        << "an unreadable mount table counts as empty";
}
