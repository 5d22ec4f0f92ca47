/*
 * Records lie end to end in one file, and m_end is both where the next write goes and the bound
 * that reads are checked against. Offsets are passed with each pwrite and pread, so reads and
 * writes may alternate freely. A place from before clear() must not be used afterwards, as later
 * records take over its offsets.
 */
#include "platform/report/pages/SpillFile.h"

#include "platform/report/Error.h"
#include "platform/report/pages/TempFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace rpt {

SpillFile::SpillFile(QString purpose) : m_purpose(std::move(purpose)) {}

SpillFile::~SpillFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void SpillFile::fail(const char* what, int error) const
{
    throw Error(QStringLiteral("%1 cannot be %2: %3")
                    .arg(m_purpose, QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(error))));
}

void SpillFile::open()
{
    m_fd = createUnlinkedTempFile(m_purpose);
}

SpillFile::Place SpillFile::write(std::initializer_list<QByteArrayView> parts)
{
    if (m_fd < 0)
        open();
    // With m_end at 100, parts of 10 and 5 bytes give the place {100, 15}.
    Place place{m_end, 0};
    for (const QByteArrayView part : parts) {
        const char* data = part.data();
        qint64 left = part.size();
        while (left > 0) {
            const ssize_t written = ::pwrite(m_fd, data, size_t(left), off_t(m_end));
            if (written < 0 && errno == EINTR)
                continue;
            // A result of 0 sets no errno, so it is reported as a full disk.
            if (written <= 0)
                fail("written", written < 0 ? errno : ENOSPC);
            data += written;
            left -= written;
            m_end += written;
        }
    }
    place.size = m_end - place.offset;
    return place;
}

QByteArray SpillFile::read(Place place) const
{
    QByteArray record(place.size, Qt::Uninitialized);
    read(place, 0, record.data(), place.size);
    return record;
}

void SpillFile::read(Place place, qint64 from, char* target, qint64 size) const
{
    // A default Place fails here by its offset of -1. Of a 15-byte record, 5 bytes from 10 pass
    // and 6 throw.
    if (m_fd < 0 || place.offset < 0 || place.offset + place.size > m_end || from < 0 || size < 0 ||
        from + size > place.size)
        throw Error(QStringLiteral("a record asked for is not in %1").arg(m_purpose));
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::pread(m_fd, target + done, size_t(size - done), off_t(place.offset + from + done));
        if (got < 0 && errno == EINTR)
            continue;
        // 0 means the file ends early; without this the loop would never finish.
        if (got <= 0)
            fail("read", got < 0 ? errno : EIO);
        done += got;
    }
}

void SpillFile::clear()
{
    // On failure m_end keeps its value; on success the open descriptor serves the next write.
    if (m_fd >= 0 && ::ftruncate(m_fd, 0) != 0)
        fail("emptied", errno);
    m_end = 0;
}

}  // namespace rpt
