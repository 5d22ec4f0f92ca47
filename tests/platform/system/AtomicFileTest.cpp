// Files replaced through a temporary file: on a really full file system (a
// small tmpfs filled to the last byte) the old content stays and the failure
// is reported with the file system's reason, whether the new content fails at
// a write or only at the flush of Qt's write buffer, and also when the writer
// itself notices the failed write and throws.
#include "platform/system/AtomicFile.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using testsupport::readFile;
using testsupport::writeFile;

TEST(AtomicFile, FullDiskKeepsTheOldFileAndSaysWhy)
{
    const struct {
        const char* name;
        QByteArray content;
        bool inPieces;  // through the writer form, many small writes
        bool oldFile;
        qint64 leaveFree = 0;         // bytes left free on the disk
        bool checkingWriter = false;  // the writer stops at its first failed write with an error of its own
    } cases[] = {
        {"small content fails only at the flush", "Datenpfad=/neu/firma.fdb\r\n", false, true},
        {"content larger than the write buffer fails at a write", QByteArray(100000, 'n'), false, true},
        {"content written in pieces", QByteArray(40000, 'p'), true, true},
        {"a new file leaves nothing behind", "neu\r\n", false, false},
        // The file system takes part of the write and Qt reports the shorter count without an error.
        {"a write cut short by the last free space", QByteArray(100000, 'k'), false, true, 16 * 1024},
        // Qt's write buffer flushed in part: Qt names no reason of its own.
        {"pieces cut short by the last free space", QByteArray(100000, 'q'), true, true, 8 * 1024},
        // As the PDF export's last step does: the file system's reason is the cause, not the writer's error.
        {"a writer that stops at a failed write", QByteArray(100000, 'w'), true, true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SmallTmpfs disk(256 * 1024);
        FW_REQUIRE_TMPFS(disk);
        const QString target = disk.filePath("RUVivoro.ini");
        if (c.oldFile)
            writeFile(target, "Datenpfad=/alt/firma.fdb\r\n");
        disk.fill(c.leaveFree);
        try {
            if (c.inPieces)
                sys::writeFileAtomically(target, [&](QIODevice& device) {
                    const qsizetype piece = c.checkingWriter ? 20000 : 100;
                    for (qsizetype i = 0; i < c.content.size(); i += piece) {
                        if (device.write(c.content.mid(i, piece)) == piece || !c.checkingWriter)
                            continue;
                        EXPECT_EQ(device.errorString(), "No space left on device");
                        throw std::runtime_error("the writer's own error");
                    }
                });
            else
                sys::writeFileAtomically(target, c.content);
            ADD_FAILURE() << "no error on a full disk";
        } catch (const sys::FileWriteError& e) {
            EXPECT_EQ(e.fileName(), target);
            EXPECT_EQ(e.reason(), "No space left on device");
            EXPECT_EQ(QString::fromStdString(e.what()),
                      "Datei " + target + " kann nicht geschrieben werden: No space left on device");
        }
        if (c.oldFile)
            EXPECT_EQ(readFile(target), "Datenpfad=/alt/firma.fdb\r\n");
        else
            EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), c.oldFile ? 2 : 1)
            << "no temporary file stays: "
            << QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
    }
}

TEST(AtomicFile, ReplacesKeepingPermissionsAndRefusesAMissingFolder)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("x.txt");
    writeFile(target, "alt");
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    sys::writeFileAtomically(target, QByteArray("neu"));
    EXPECT_EQ(readFile(target), "neu");
    const QFile::Permissions unixBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                        QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(target) & unixBits, QFile::ReadOwner | QFile::WriteOwner);

    EXPECT_THROW(sys::writeFileAtomically(dir.filePath("fehlt/x.txt"), QByteArray("x")), sys::FileWriteError);
    // A writer's own exception discards the new content and passes on.
    EXPECT_THROW(sys::writeFileAtomically(target,
                                          [](QIODevice& device) {
                                              device.write("halb");
                                              throw std::logic_error("abgebrochen");
                                          }),
                 std::logic_error);
    EXPECT_EQ(readFile(target), "neu");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"x.txt"});
}
