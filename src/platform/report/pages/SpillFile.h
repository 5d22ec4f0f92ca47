#pragma once
// A temporary file that holds records (byte blocks) written once and read
// back by their place. The file is made on the first write and leaves
// nothing behind (TempFile.h); its space is freed when the object goes.
//
// write() appends and returns the record's place (a record may be written
// in parts, which are not joined in memory first); read() reads a record, or
// a part of one, by its place. Both cost O(size) and throw rpt::Error naming
// the reason when the file cannot be made, written (a full disk) or read.
// Not thread-safe.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <initializer_list>

namespace rpt {

class SpillFile {
public:
    struct Place {
        qint64 offset = -1;
        qint64 size = 0;
    };

    // purpose names the file in messages ("the spill file for prepared pages").
    explicit SpillFile(QString purpose = QStringLiteral("the spill file for prepared pages"));
    ~SpillFile();
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    Place write(QByteArrayView record) { return write(std::initializer_list<QByteArrayView>{record}); }
    Place write(std::initializer_list<QByteArrayView> parts);
    QByteArray read(Place place) const;
    // size bytes of the record at place, from its byte from on, into target.
    void read(Place place, qint64 from, char* target, qint64 size) const;
    // Drops every record (the file shrinks to nothing).
    void clear();
    // Bytes written so far.
    qint64 size() const { return m_end; }

private:
    void open();
    [[noreturn]] void fail(const char* what, int error) const;
    QString m_purpose;
    int m_fd = -1;
    qint64 m_end = 0;
};

}  // namespace rpt
