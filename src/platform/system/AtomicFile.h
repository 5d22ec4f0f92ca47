#pragma once
// The one way this program writes a file: into a temporary file beside the
// target that is renamed over it only when every byte has reached the disk.
// A full disk, a missing folder, a crash or a lost permission leaves the old
// file as it was (or no file when there was none), never half a file or an
// empty one.
//
// Every step is checked: each write, the flush of Qt's write buffer, fsync
// and the rename. The flush is done and checked here before
// QSaveFile::commit(), because the commit of the Qt in use reports success
// even when the buffered flush inside it failed (and then renames an empty
// or cut file over the old one).
//
// The file keeps the permissions of the file it replaces; a symbolic link is
// followed and its target replaced. Thread-safe (no shared state).

#include <QByteArray>
#include <QString>
#include <functional>
#include <stdexcept>

class QIODevice;

namespace sys {

// A file could not be written. The message is German and names the file and
// the reason, e.g. "Datei /x/RUVivoro.ini kann nicht geschrieben werden: No
// space left on device".
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(const QString& fileName, const QString& reason);
    QString fileName() const { return m_fileName; }
    QString reason() const { return m_reason; }

private:
    QString m_fileName;
    QString m_reason;
};

// Replaces fileName with bytes. Throws FileWriteError.
void writeFileAtomically(const QString& fileName, const QByteArray& bytes);

// Replaces fileName with what writer writes into the device it is given (for
// content written piece by piece: XML, PDF, exports). The writer need not
// check its writes; after a failed write the device's errorString() is the
// file system's reason ("No space left on device"). An exception the writer
// throws discards the new file and passes on, except after a failed write:
// then the failed write is the cause and FileWriteError is thrown instead.
// Throws FileWriteError.
void writeFileAtomically(const QString& fileName, const std::function<void(QIODevice&)>& writer);

}  // namespace sys
