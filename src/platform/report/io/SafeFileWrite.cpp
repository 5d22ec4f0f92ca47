/*
 * Writes through QSaveFile, so the old file stays in place until commit() and each failure before
 * that cancels the write and throws.
 */
#include "platform/report/io/SafeFileWrite.h"

#include "platform/report/Error.h"

#include <QSaveFile>

namespace rpt {

void writeFileSafely(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    auto fail = [&](const QString& what) {
        // Read before cancelWriting(), so that the message keeps the reason of the original
        // failure.
        QString reason = file.errorString();
        file.cancelWriting();
        throw Error(QStringLiteral("%1: %2").arg(what, reason), ErrorPlace{path, 0, 0, {}, {}, {}});
    };
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write the file"));
    // Catches both a short write and the -1 that write() returns on error.
    if (file.write(bytes) != bytes.size())
        fail(QStringLiteral("writing failed"));
    // QSaveFile::commit() can report success although its buffered flush
    // failed (a full disk): flush and check first.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        fail(QStringLiteral("writing failed"));
    if (!file.commit())
        throw Error(QStringLiteral("saving failed: %1").arg(file.errorString()), ErrorPlace{path, 0, 0, {}, {}, {}});
}

}  // namespace rpt
