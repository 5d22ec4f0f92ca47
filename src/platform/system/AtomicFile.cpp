#include "platform/system/AtomicFile.h"

#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace sys {

FileWriteError::FileWriteError(const QString& fileName, const QString& reason)
    : std::runtime_error(
          QStringLiteral("Datei %1 kann nicht geschrieben werden: %2").arg(fileName, reason).toStdString()),
      m_fileName(fileName), m_reason(reason)
{
}

namespace {

// Discards the temporary file (QSaveFile removes it when it is not committed).
[[noreturn]] void giveUp(QSaveFile& file, const QString& reason)
{
    file.cancelWriting();
    throw FileWriteError(file.fileName(), reason);
}

}  // namespace

void writeFileAtomically(const QString& fileName, const std::function<void(QIODevice&)>& writer)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw FileWriteError(fileName, file.errorString());
    writer(file);
    // A failed write is remembered in error(); the flush of the write buffer
    // is checked here because commit() would not look at its result.
    if (file.error() == QFileDevice::NoError)
        file.flush();
    if (file.error() != QFileDevice::NoError)
        giveUp(file, file.errorString());
    if (::fsync(file.handle()) != 0)
        giveUp(file, QString::fromLocal8Bit(std::strerror(errno)));
    if (!file.commit())
        throw FileWriteError(fileName, file.errorString());
}

void writeFileAtomically(const QString& fileName, const QByteArray& bytes)
{
    writeFileAtomically(fileName, [&bytes](QIODevice& device) { device.write(bytes); });
}

}  // namespace sys
