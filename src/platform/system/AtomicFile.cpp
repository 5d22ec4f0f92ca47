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

// Why the file refused a write or a flush. When the file system took only
// part of what Qt's write buffer held, Qt sets an error without a reason
// ("Unknown error"); flushing what is left once more makes the file system
// say why it stops (a full disk refuses the next write outright).
QString failureReason(QSaveFile& file)
{
    QString reason = file.errorString();
    for (int attempt = 0; attempt < 3; ++attempt) {
        file.unsetError();
        if (file.flush())
            break;
        reason = file.errorString();
    }
    return reason;
}

// Hands the writer's bytes to the file and remembers a write that did not
// take all of them: near a full disk the file system takes part of a large
// write, and Qt then reports the shorter count without setting an error.
// The file system's reason becomes this device's errorString(), so that a
// writer that looks at its writes can say why.
class CheckedDevice : public QIODevice {
public:
    explicit CheckedDevice(QSaveFile& file) : m_file(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        qint64 written = m_file.write(data, size);
        // The rest once more: this time the file system says why it stops.
        if (written >= 0 && written < size) {
            const qint64 more = m_file.write(data + written, size - written);
            written = more < 0 ? written : written + more;
        }
        if (written != size && !m_failed) {
            m_failed = true;
            setErrorString(m_file.error() != QFileDevice::NoError
                               ? failureReason(m_file)
                               : QStringLiteral("nicht alle Daten konnten geschrieben werden"));
        }
        return written;
    }

private:
    QSaveFile& m_file;
    bool m_failed = false;
};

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
    CheckedDevice device(file);
    try {
        writer(device);
    } catch (...) {
        // A writer that looks at its writes stops at the first failed one
        // with an error of its own; the file system's reason is the cause.
        if (device.failed())
            giveUp(file, device.errorString());
        file.cancelWriting();
        throw;
    }
    // A failed write is remembered in error(); the flush of the write buffer
    // is checked here because commit() would not look at its result.
    if (device.failed())
        giveUp(file, device.errorString());
    if (file.error() == QFileDevice::NoError)
        file.flush();
    if (file.error() != QFileDevice::NoError)
        giveUp(file, failureReason(file));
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
