#include "platform/report/pages/SpillFile.h"

#include "platform/report/Error.h"
#include "platform/report/pages/TempFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace rpt {

namespace {

[[noreturn]] void fail(const char* what, int error)
{
    throw Error(QStringLiteral("the spill file for prepared pages cannot be %1: %2")
                    .arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(error))));
}

}  // namespace

SpillFile::~SpillFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void SpillFile::open()
{
    m_fd = createUnlinkedTempFile(QStringLiteral("the spill file for prepared pages"));
}

SpillFile::Place SpillFile::write(const QByteArray& record)
{
    if (m_fd < 0)
        open();
    const Place place{m_end, record.size()};
    const char* data = record.constData();
    qint64 left = record.size();
    while (left > 0) {
        const ssize_t written = ::pwrite(m_fd, data, size_t(left), off_t(m_end));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            fail("written", written < 0 ? errno : ENOSPC);
        data += written;
        left -= written;
        m_end += written;
    }
    return place;
}

QByteArray SpillFile::read(Place place) const
{
    if (m_fd < 0 || place.offset < 0 || place.offset + place.size > m_end)
        throw Error(QStringLiteral("a page asked for is not in the spill file"));
    QByteArray record(place.size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < place.size) {
        const ssize_t got = ::pread(m_fd, record.data() + done, size_t(place.size - done), off_t(place.offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            fail("read", got < 0 ? errno : EIO);
        done += got;
    }
    return record;
}

void SpillFile::clear()
{
    if (m_fd >= 0 && ::ftruncate(m_fd, 0) != 0)
        fail("emptied", errno);
    m_end = 0;
}

}  // namespace rpt
