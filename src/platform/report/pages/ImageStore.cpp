/*
 * Hands out indexes for images and moves their pixels between memory and a spill file behind them.
 * add() looks the key up, stores a new slot and calls release(); at() stamps the slot as used,
 * reads the pixels back if they are gone and then calls release() as well. release() is where
 * images leave memory, chosen by the counts from countShown() and by the use stamps.
 * m_bytesInMemory has to change together with the image of a slot, because release() decides by it
 * when to stop.
 */
#include "platform/report/pages/ImageStore.h"

#include "platform/report/pages/DisplayList.h"
#include "platform/report/pages/PageCodec.h"

#include "platform/report/Error.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>

namespace rpt {

namespace {

// Keys of encoded bytes and keys of pixels never meet.
QByteArray keyOf(char kind, QByteArrayView data, std::initializer_list<qint64> sizes)
{
    QByteArray key(1, kind);
    key += QCryptographicHash::hash(data, QCryptographicHash::Sha256);
    // A key from contentKey() is 41 bytes long: the letter, 32 bytes of hash and one size of 8. A
    // key of pixels has three sizes and 57 bytes.
    for (qint64 size : sizes) {
        char bytes[8];
        qToLittleEndian<qint64>(size, bytes);
        key.append(bytes, 8);
    }
    return key;
}

}  // namespace

ImageStore::ImageStore() : m_file(QStringLiteral("the spill file for images of prepared pages")) {}

QByteArray ImageStore::contentKey(QByteArrayView encoded)
{
    return keyOf('E', encoded, {encoded.size()});
}

int ImageStore::add(const QImage& image)
{
    const QByteArrayView pixels(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    // Size and format belong to the key because the same bytes can stand for different images: 4 x
    // 1 and 2 x 2 pixels of 32 bits are both 16 bytes.
    return add(image, keyOf('P', pixels, {image.width(), image.height(), qint64(image.format())}));
}

int ImageStore::add(const QImage& image, const QByteArray& key, const QByteArray& encoded)
{
    const auto found = m_index.constFind(key);
    if (found != m_index.cend())
        return found.value();
    Slot slot;
    slot.image = image;
    slot.size = image.size();
    slot.bytes = image.sizeInBytes();
    slot.encoded = encoded;
    slot.lastUse = ++m_clock;
    m_images.push_back(std::move(slot));
    m_bytesInMemory += m_images.back().bytes;
    const int index = count() - 1;
    m_index.insert(key, index);
    // Nothing is kept back here, so an image larger than the whole limit leaves memory at once;
    // its slot and index remain.
    release(-1, true);
    return index;
}

QImage ImageStore::at(int index) const
{
    Slot& slot = m_images[size_t(index)];
    slot.lastUse = ++m_clock;
    // A null image with no place in the file was added null, so it is returned as it is.
    if (!slot.image.isNull() || slot.place.offset < 0)
        return slot.image;
    slot.image = slot.placeIsEncoded ? decodeAgain(slot)
                                     : decodeImage(slot.place.size, [&](qint64 from, char* target, qint64 size) {
                                           m_file.read(slot.place, from, target, size);
                                       });
    // Counted before release(), so that room is made for this image too. Passing index keeps
    // release() from dropping the image that is about to be returned, even when it exceeds the
    // limit alone.
    m_bytesInMemory += slot.bytes;
    release(index, true);
    return slot.image;
}

QImage ImageStore::decodeAgain(const Slot& slot) const
{
    QByteArray encoded = m_file.read(slot.place);
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image;
    // Decoded once already, so only a changed spill file fails here.
    if (!reader.read(&image) || image.size() != slot.size)
        throw Error(QStringLiteral("an image of %1 x %2 pixels cannot be read back from the spill file: %3")
                        .arg(slot.size.width())
                        .arg(slot.size.height())
                        .arg(reader.errorString()));
    return image;
}

int ImageStore::countInMemory() const
{
    return int(std::count_if(m_images.begin(), m_images.end(), [](const Slot& s) { return !s.image.isNull(); }));
}

void ImageStore::countShown(const PreparedPage& page, int change)
{
    // Counted per item: a page that draws a logo twice adds 2 and must still hold the same items
    // when it leaves, to take 2 off again.
    for (const DisplayItem& item : page.items)
        if (item.kind == ItemKind::Image && item.image >= 0 && item.image < count())
            m_images[size_t(item.image)].shown += change;
}

void ImageStore::setMemoryLimit(qint64 bytes)
{
    m_limit = bytes;
    release(-1, false);
}

void ImageStore::release(int keep, bool alsoShown) const
{
    if (m_bytesInMemory <= m_limit)
        return;
    // The pointers stay good because nothing adds to m_images before the loop below ends.
    std::vector<Slot*> candidates;
    for (size_t i = 0; i < m_images.size(); ++i) {
        Slot& slot = m_images[i];
        if (int(i) != keep && !slot.image.isNull() && (alsoShown || slot.shown <= 0))
            candidates.push_back(&slot);
    }
    // Images no page in memory shows first, each group least recently used first.
    std::sort(candidates.begin(), candidates.end(), [](const Slot* a, const Slot* b) {
        // False sorts before true, so an unshown image last used at 9 goes before a shown one last
        // used at 2.
        return std::pair(a->shown > 0, a->lastUse) < std::pair(b->shown > 0, b->lastUse);
    });
    for (Slot* slot : candidates) {
        if (m_bytesInMemory <= m_limit)
            break;
        // Writing comes before the pixels are dropped: if it throws, the slot still has its image
        // and the byte count still fits.
        if (slot->place.offset < 0 && !slot->encoded.isEmpty()) {
            slot->place = m_file.write(QByteArrayView(slot->encoded));
            slot->placeIsEncoded = true;
        } else if (slot->place.offset < 0) {
            const QImage& image = slot->image;
            slot->place =
                m_file.write({encodeImageHeader(image),
                              QByteArrayView(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes())});
        }
        slot->encoded = QByteArray();
        slot->image = QImage();
        m_bytesInMemory -= slot->bytes;
    }
}

}  // namespace rpt
