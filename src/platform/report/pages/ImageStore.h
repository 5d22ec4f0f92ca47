#pragma once
// The images of a prepared report (ResourceTable::image and imageAt), each
// kept once by its content and within a memory limit.
//
// Content: a caller that has an image's encoded bytes (a picture's file)
// passes contentKey() of them, so equal pictures share one image without
// their pixels being looked at; other images are keyed by their pixels.
// Equal keys give one index; indexes are stable for the store's lifetime.
//
// Memory: the prepared report counts the pages in memory that show each
// image (countShown) and sets the room its pages leave (setMemoryLimit):
// there, images that no page in memory shows leave memory, least recently
// used first, while the images in memory take more than the limit, so that
// a page leaves before the images it shows. Adding an image and reading one
// back (at()) keep the images within the limit too, letting the others go,
// those no page in memory shows first: so however many large pictures a
// report has, one at a time is in memory while they are made or drawn. An
// image leaving memory goes to a spill file of its own the first time
// (SpillFile.h, in the form of PageCodec.h) and stays there; at() reads it
// back when asked for. An image added with its encoded bytes (a picture's
// file) leaves memory as those bytes and is decoded again when asked for:
// a picture of 25 megapixels takes 100 MB decoded and a few hundred KB in
// its file, so a report of many large pictures writes little to disk. The
// image handed out stays valid however the store changes (QImage shares its
// pixels).
//
// An image drawn into a PDF once more after leaving memory and coming back
// is a new image to Qt's PDF writer, which stores it again: only images that
// do not fit the limit together with the pages in memory are affected.
//
// Costs: add() O(1) with a key (plus what leaves memory), O(pixels) without
// (hashing them); at() O(1) in memory, O(pixels) read back; countShown()
// O(items of the page); setMemoryLimit() O(images log images) when images
// must leave. Throws rpt::Error when the spill file cannot be written or
// read. Not thread-safe; UI thread only.

#include "platform/report/pages/SpillFile.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <limits>
#include <vector>

namespace rpt {

struct PreparedPage;

class ImageStore {
public:
    ImageStore();
    ImageStore(const ImageStore&) = delete;
    ImageStore& operator=(const ImageStore&) = delete;

    // The key of an image by its encoded bytes (a SHA-256 hash and the length).
    static QByteArray contentKey(QByteArrayView encoded);

    // encoded: the bytes image was decoded from (QImageReader's defaults),
    // or empty; kept only until the image first leaves memory.
    int add(const QImage& image, const QByteArray& key, const QByteArray& encoded = {});
    int add(const QImage& image);
    QImage at(int index) const;
    QSize sizeAt(int index) const { return m_images[size_t(index)].size; }
    int count() const { return int(m_images.size()); }

    // Bytes written to the spill file so far.
    qint64 bytesSpilled() const { return m_file.size(); }
    // Bytes and number of the images in memory now.
    qint64 bytesInMemory() const { return m_bytesInMemory; }
    int countInMemory() const;

    // change +1: page came into memory; -1: it left. Indexes that name no
    // image are passed over.
    void countShown(const PreparedPage& page, int change);
    // Images no page in memory shows leave memory beyond bytes (0 or less:
    // all of them); later adds and reads keep to it.
    void setMemoryLimit(qint64 bytes);

private:
    struct Slot {
        QImage image;  // null while out of memory
        QSize size;
        qint64 bytes = 0;
        QByteArray encoded;  // until the image first leaves memory
        bool placeIsEncoded = false;
        SpillFile::Place place;  // offset -1: never written
        int shown = 0;           // pages in memory that show it
        quint64 lastUse = 0;
    };
    // Images out of memory until those in memory fit the limit, but for
    // keep; with alsoShown, images shown by pages in memory too (last).
    void release(int keep, bool alsoShown) const;
    QImage decodeAgain(const Slot& slot) const;

    mutable std::vector<Slot> m_images;
    QHash<QByteArray, int> m_index;
    mutable SpillFile m_file;
    mutable qint64 m_bytesInMemory = 0;
    mutable quint64 m_clock = 0;
    qint64 m_limit = std::numeric_limits<qint64>::max();
};

}  // namespace rpt
