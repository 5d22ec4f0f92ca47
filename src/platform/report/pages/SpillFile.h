#pragma once
// A temporary file that holds records (byte blocks) written once and read
// back by their place. The file is made on the first write and leaves
// nothing behind (TempFile.h); its space is freed when the object goes.
//
// write() appends and returns the record's place; read() reads a record by
// its place. Both cost O(size) and throw rpt::Error naming the reason when
// the file cannot be made, written (a full disk) or read. Not thread-safe.

#include <QByteArray>

namespace rpt {

class SpillFile {
public:
    struct Place {
        qint64 offset = -1;
        qint64 size = 0;
    };

    SpillFile() = default;
    ~SpillFile();
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    Place write(const QByteArray& record);
    QByteArray read(Place place) const;
    // Drops every record (the file shrinks to nothing).
    void clear();
    // Bytes written so far.
    qint64 size() const { return m_end; }

private:
    void open();
    int m_fd = -1;
    qint64 m_end = 0;
};

}  // namespace rpt
