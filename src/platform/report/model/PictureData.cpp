#include "platform/report/model/PictureData.h"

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
