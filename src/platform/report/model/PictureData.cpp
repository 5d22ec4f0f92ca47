#include "platform/report/model/PictureData.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QScopeGuard>
#include <QtEndian>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace rpt {

QImage PictureData::image() const
{
    return QImage::fromData(bytes);
}

PictureData PictureData::fromBlob(const QByteArray& blob)
{
    PictureData picture;
    if (blob.isEmpty())
        return picture;
    int nameLength = static_cast<unsigned char>(blob[0]);
    if (1 + nameLength > blob.size())
        throw std::invalid_argument("the class name runs past the end of the picture data");
    picture.className = blob.mid(1, nameLength);
    QByteArray rest = blob.mid(1 + nameLength);
    if (rest.size() >= 4) {
        quint32 length = qFromLittleEndian<quint32>(rest.constData());
        if (length == quint32(rest.size() - 4)) {
            picture.lengthPrefixed = true;
            rest.remove(0, 4);
        }
    }
    picture.bytes = rest;
    return picture;
}

namespace {

// The bytes of a regular file of at most limit bytes; nothing for any other
// path. stat() first keeps devices from being opened at all where it can
// (opening some has effects of its own); the type is checked again on the
// open descriptor, as the path may have changed in between, and O_NONBLOCK
// keeps the open of a FIFO from waiting for a writer.
std::optional<QByteArray> readRegularFile(const QString& fileName, qint64 limit)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat info {};
    if (path.isEmpty() || path.contains('\0') || ::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > limit)
        return std::nullopt;
    int fd;
    do
        fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return std::nullopt;
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > limit)
        return std::nullopt;
    // The file may grow while it is read: never more than limit bytes.
    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done > limit)
                return std::nullopt;
            bytes.resize(qsizetype(std::min(limit + 1, done + 64 * 1024)));
        }
        const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(qsizetype(done));
    return bytes;
}

}  // namespace

PictureData PictureData::fromFile(const QString& fileName)
{
    const auto refuse = [&] {
        throw std::runtime_error(
            QStringLiteral("Picture %1: not a picture file that can be read (a regular file of at most %2 MiB)")
                .arg(fileName)
                .arg(kMaxFileBytes / (1024 * 1024))
                .toStdString());
    };
    std::optional<QByteArray> bytes = readRegularFile(fileName, kMaxFileBytes);
    if (!bytes)
        refuse();
    PictureData picture;
    picture.bytes = std::move(*bytes);
    QBuffer buffer(&picture.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format.isEmpty() || !reader.canRead())
        refuse();
    if (format == "png")
        picture.className = "TPngImage";
    else if (format == "jpeg" || format == "jpg")
        picture.className = "TJPEGImage";
    else if (format == "bmp")
        picture.className = "TBitmap";
    else
        picture.className = "T" + format.toUpper() + "Image";
    return picture;
}

QByteArray PictureData::toBlob() const
{
    if (isEmpty())
        return {};
    QByteArray blob;
    blob.append(char(qMin<qsizetype>(className.size(), 255)));
    blob.append(className.left(255));
    if (lengthPrefixed) {
        char length[4];
        qToLittleEndian<quint32>(quint32(bytes.size()), length);
        blob.append(length, 4);
    }
    blob.append(bytes);
    return blob;
}

}  // namespace rpt
