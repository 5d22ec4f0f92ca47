#pragma once
// The compact binary form of one prepared page, as pages beyond the memory
// limit are kept in the spill file: the paper, the text pool (UTF-16 as it is
// in memory, so every text comes back exactly, unpaired surrogates too) and
// the items with small numbers as variable-length integers. A typical item
// takes about 28 bytes instead of its 48 in memory.
//
// The form is private to one process (host byte order, no version): it is
// read back only by the run that wrote it. Decoding checks every length and
// offset and throws rpt::Error for bytes that are not a page. O(items + text).

#include "platform/report/pages/DisplayList.h"

#include <QByteArray>
#include <QImage>
#include <functional>

namespace rpt {

QByteArray encodePage(const PreparedPage& page);
PreparedPage decodePage(const QByteArray& bytes);

// An image as the spill file keeps it: a header (size, pixel format, bytes
// per line, colour table) followed by the image's pixel rows exactly as they
// are in memory, written from the image itself without a copy:
//
//   file.write({encodeImageHeader(image), QByteArrayView(image.constBits(), image.sizeInBytes())});
//
// decodeImage reads the record back through read(from, target, size) (a
// part of the record, SpillFile::read) straight into the new image's pixels,
// so an image comes back with one allocation of its size. It throws
// rpt::Error for a record that is no image of this form. O(pixels).
QByteArray encodeImageHeader(const QImage& image);
QImage decodeImage(qint64 recordSize, const std::function<void(qint64 from, char* target, qint64 size)>& read);

}  // namespace rpt
