#pragma once
// The image of a picture as files keep it in Picture.PropData: hex text of
// the graphic's class name as a short string (a length byte and that many
// characters: "TBitmap", "TJPEGImage", "TPNGObject", "TdxPNGImage",
// "TMetafile") followed by the graphic's data, which some classes open with
// its length as a 32-bit little-endian number.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace rpt {

struct PictureData {
    QByteArray className;  // empty: no picture
    QByteArray bytes;      // the image file's bytes (BMP, JPEG, PNG, EMF, ...)
    bool lengthPrefixed = false;

    bool isEmpty() const { return className.isEmpty() && bytes.isEmpty(); }
    // The image, decoded by Qt's readers; a null image when it cannot be read.
    QImage image() const;

    // Throws std::invalid_argument with the reason for a blob that is no picture.
    static PictureData fromBlob(const QByteArray& blob);
    // An image file (PNG, JPEG, BMP, GIF, ... as Qt reads them) under the
    // class name the old designer gives that kind. Only a regular file of at
    // most kMaxFileBytes is read: the file is opened without waiting (a FIFO
    // or a device is never read, nor waited for) and its type checked on the
    // open file. The image is not decoded here, only its format recognised.
    // Throws std::runtime_error with one text for every file that cannot be
    // used, missing, unreadable, no regular file, too large or no image
    // alike, so that a script learns nothing about files it was not meant to
    // see: "Picture <fileName>: not a picture file that can be read (a regular
    // file of at most 256 MiB)".
    static PictureData fromFile(const QString& fileName);
    static constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;
    QByteArray toBlob() const;
};

}  // namespace rpt
