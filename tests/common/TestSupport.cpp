/*
 * Gives tests whole-file reads and writes that throw on failure, paths built from compile-time
 * roots, and a small tmpfs to run out of space on. The tmpfs constructor doesn't throw when it
 * cannot mount: it records the reason in m_unavailable, and an empty reason is what marks the
 * mount as present. Check that before calling fill, which would otherwise write to the file system
 * beneath the directory until that is full.
 */
#include "common/TestSupport.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

QString fixture(const QString& relativePath)
{
    return QStringLiteral(FORMWERK_FIXTURES) + QLatin1Char('/') + relativePath;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Empty bytes pass, since 0 written equals size 0, and leave an empty file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QString binDir()
{
    return QStringLiteral(FORMWERK_BIN_DIR);
}

SmallTmpfs::SmallTmpfs(qint64 bytes)
{
    if (::geteuid() != 0) {
        m_unavailable = QStringLiteral("mounting a tmpfs needs root");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes);
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0)
        m_unavailable = QStringLiteral("mount refused: ") + QString::fromLocal8Bit(std::strerror(errno));
}

SmallTmpfs::~SmallTmpfs()
{
    // Unmounts before the members are destroyed; MNT_DETACH lets this succeed even while a file
    // there is still open.
    if (m_unavailable.isEmpty())
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

void SmallTmpfs::makeReadOnly() const
{
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        throw std::runtime_error("cannot mount the tmpfs read-only: " + std::string(std::strerror(errno)));
}

void SmallTmpfs::fill(qint64 leaveFree) const
{
    const int fd = ::open(QFile::encodeName(filePath(QStringLiteral("filler"))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create the filler file");
    // Pages first, then single bytes, until the file system refuses.
    const QByteArray page(4096, 'x');
    while (::write(fd, page.constData(), page.size()) > 0) {
    }
    // Single bytes use up a remainder too small for a page.
    while (::write(fd, page.constData(), 1) > 0) {
    }
    // Saved now because the calls below may overwrite errno.
    const int error = errno;
    // Shortens the filler from its end, never below zero: 258048 bytes with leaveFree 4096 become
    // 253952.
    if (leaveFree > 0) {
        struct stat status {};
        if (::fstat(fd, &status) != 0 || ::ftruncate(fd, std::max<off_t>(0, status.st_size - leaveFree)) != 0)
            throw std::runtime_error("cannot free space in the filler file");
    }
    ::close(fd);
    if (error != ENOSPC)
        throw std::runtime_error("filling the file system stopped with " + std::string(std::strerror(error)));
}

}  // namespace testsupport
