#include "platform/report/pages/TempFile.h"

#include "platform/report/Error.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace rpt {

int createUnlinkedTempFile(const QString& purpose)
{
    // mkstemp and unlink rather than QTemporaryFile: the name must be gone
    // at once, not when an object is destroyed.
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/formwerk-XXXXXX"));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw Error(purpose + QStringLiteral(" cannot be created in %1: %2")
                                  .arg(QDir::tempPath(), QString::fromLocal8Bit(std::strerror(errno))));
    ::unlink(pattern.constData());
    return fd;
}

}  // namespace rpt
