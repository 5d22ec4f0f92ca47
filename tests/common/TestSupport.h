#pragma once
// Small helpers shared by the test programs.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// Path of a file below tests/fixtures.
QString fixture(const QString& relativePath);

// Reads and writes whole files (bytes, no conversion).
QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// Folder of the built programs (Formwerk, Quendl, test libraries).
QString binDir();

// A small tmpfs mounted on a fresh temporary folder for one test, so that a
// test can fill a real file system to the last byte. Needs root; without it
// (or when the mount is refused) unavailable() says why and the test skips.
// Unmounted with the object.
class SmallTmpfs {
public:
    explicit SmallTmpfs(qint64 bytes);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    // Empty when mounted, else the reason.
    QString unavailable() const { return m_unavailable; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // Fills the file system with the file "filler" until not one byte more
    // fits, then frees LeaveFree bytes of it again.
    void fill(qint64 leaveFree = 0) const;
    // Mounts it again read-only.
    void makeReadOnly() const;

private:
    QTemporaryDir m_dir;
    QString m_unavailable;
};

}  // namespace testsupport

#define FW_REQUIRE_TMPFS(fs)                                                                                           \
    do {                                                                                                               \
        if (!(fs).unavailable().isEmpty())                                                                             \
            GTEST_SKIP() << "no small file system to fill: " << (fs).unavailable().toStdString();                      \
    } while (0)
