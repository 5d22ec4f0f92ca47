#include "platform/report/model/PictureData.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <stdexcept>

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

PictureData PictureData::fromFile(const QString& fileName)
{
    auto fail = [&](const QString& reason) {
        throw std::runtime_error(QStringLiteral("Picture %1: %2").arg(fileName, reason).toStdString());
    };
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(file.errorString());
    if (file.size() > kMaxFileBytes)
        fail(QStringLiteral("larger than %1 bytes").arg(kMaxFileBytes));
    PictureData picture;
    picture.bytes = file.readAll();
    QBuffer buffer(&picture.bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format.isEmpty() || picture.image().isNull())
        fail(QStringLiteral("no image that can be read"));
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
