/*
 * Turns a PreparedPage into a compact run of bytes and back, and gives an image's pixels a header
 * from which the QImage can be rebuilt. A page's fields carry no names, so encodePage() and
 * decodePage() must go through them in the same order and under the same conditions. A page is
 * decoded from bytes held whole in memory, while decodeImage() fetches header, colours and pixels
 * piece by piece through a callback. Counts and sizes are checked before memory is allocated by
 * them, and a failed check throws rpt::Error.
 */
#include "platform/report/pages/PageCodec.h"

#include "platform/report/Error.h"

#include <cstring>
#include <vector>

namespace rpt {

namespace {

// Indexes are -1 or more and offsets follow one another, so both are stored
// as small unsigned numbers: an index plus one, an offset as the distance
// (zig-zag signed) from the end of the previous item's text.
std::uint64_t zigzag(std::int64_t value)
{
    // Puts the sign into the lowest bit, so that small negative numbers stay short as varints: 0,
    // -1, 1, -2 become 0, 1, 2, 3.
    return (std::uint64_t(value) << 1) ^ std::uint64_t(value >> 63);
}

std::int64_t unzigzag(std::uint64_t value)
{
    // The lowest bit selects a mask of all zeros or all ones: 3 gives 1 ^ -1, which is -2.
    return std::int64_t(value >> 1) ^ -std::int64_t(value & 1);
}

class Writer {
public:
    explicit Writer(QByteArray& out) : m_out(out) {}
    void byte(std::uint8_t value) { m_out.append(char(value)); }
    // Seven bits per byte, lowest first, with the top bit set while more follow: 300 is written as
    // 0xAC 0x02, and values below 128 take one byte.
    void varint(std::uint64_t value)
    {
        while (value >= 0x80) {
            byte(std::uint8_t(value | 0x80));
            value >>= 7;
        }
        byte(std::uint8_t(value));
    }
    // Copies the value as it lies in memory, in the machine's own byte order, so Reader::raw()
    // must ask for the same type. Only for trivially copyable types.
    template <typename T> void raw(const T& value)
    {
        m_out.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void bytes(const void* data, qsizetype size) { m_out.append(static_cast<const char*>(data), size); }

private:
    QByteArray& m_out;
};

// Walks once through a byte array it does not own: the array must outlive the reader and stay
// unchanged. Each read is checked against the bytes left, so data cut short throws instead of
// reading past the end.
class Reader {
public:
    explicit Reader(const QByteArray& in) : m_data(in.constData()), m_left(in.size()) {}
    std::uint8_t byte()
    {
        need(1);
        --m_left;
        return std::uint8_t(*m_data++);
    }
    std::uint64_t varint()
    {
        std::uint64_t value = 0;
        // Ten bytes are enough for 64 bits; if the tenth still announces another, the data is
        // damaged.
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t next = byte();
            value |= std::uint64_t(next & 0x7f) << shift;
            if (!(next & 0x80))
                return value;
        }
        fail();
    }
    template <typename T> T raw()
    {
        T value;
        copy(&value, sizeof value);
        return value;
    }
    void copy(void* target, qsizetype size)
    {
        need(size);
        std::memcpy(target, m_data, size_t(size));
        m_data += size;
        m_left -= size;
    }
    // Undoes the plus one of encodePage(): a stored 0 is -1, no resource.
    std::int32_t index() { return std::int32_t(varint()) - 1; }
    bool atEnd() const { return m_left == 0; }
    [[noreturn]] static void fail() { throw Error(QStringLiteral("a page in the spill file is damaged")); }

private:
    void need(qsizetype size) const
    {
        if (size < 0 || size > m_left)
            fail();
    }
    const char* m_data;
    qsizetype m_left;
};

}  // namespace

QByteArray encodePage(const PreparedPage& page)
{
    QByteArray out;
    // An estimate to avoid most regrowth, not a bound: two bytes per character and about 30 per
    // item.
    out.reserve(32 + page.texts.size() * 2 + qsizetype(page.items.size()) * 30);
    Writer w(out);
    w.raw(page.paperMm.width());
    w.raw(page.paperMm.height());
    w.byte(page.landscape ? 1 : 0);
    w.varint(zigzag(page.paperSize));
    // The length is in characters, while the bytes that follow are twice as many.
    w.varint(std::uint64_t(page.texts.size()));
    w.bytes(page.texts.constData(), page.texts.size() * qsizetype(sizeof(QChar)));
    w.varint(page.items.size());
    std::int64_t textEnd = 0;
    for (const DisplayItem& item : page.items) {
        w.byte(std::uint8_t(item.kind));
        w.byte(item.flags);
        w.varint(zigzag(item.rotation));
        for (std::int32_t index : {item.font, item.pen, item.brush, item.image})
            w.varint(std::uint64_t(std::int64_t(index) + 1));
        for (float value : {item.x, item.y, item.w, item.h, item.baseline})
            w.raw(value);
        // The clip range is stored only for clipped text; other items come back with the default 0
        // in both fields. decodePage() tests the same condition, after it has read kind and flags.
        if (item.kind == ItemKind::Text && (item.flags & tfClip)) {
            w.raw(item.clipFrom);
            w.raw(item.clipTo);
        }
        // Texts added in item order give a distance of 0, one byte. After a text ending at 5, an
        // offset of 3 is stored as -2, in zig-zag form 3.
        w.varint(zigzag(std::int64_t(item.textOffset) - textEnd));
        w.varint(item.textLength);
        textEnd = std::int64_t(item.textOffset) + item.textLength;
    }
    return out;
}

PreparedPage decodePage(const QByteArray& bytes)
{
    Reader r(bytes);
    PreparedPage page;
    // Two statements on purpose: as arguments of one call the two reads could run in either order
    // and swap width and height.
    const double width = r.raw<double>();
    const double height = r.raw<double>();
    page.paperMm = QSizeF(width, height);
    page.landscape = r.byte() != 0;
    page.paperSize = int(unzigzag(r.varint()));
    const std::uint64_t textLength = r.varint();
    // A character takes two bytes, so a genuine length is below the size of the record; a larger
    // one is refused before resize() tries to allocate it.
    if (textLength > std::uint64_t(bytes.size()))
        Reader::fail();
    page.texts.resize(qsizetype(textLength));
    r.copy(page.texts.data(), qsizetype(textLength) * qsizetype(sizeof(QChar)));
    const std::uint64_t count = r.varint();
    // The same guard for the items, which take at least 29 bytes each.
    if (count > std::uint64_t(bytes.size()))
        Reader::fail();
    page.items.resize(size_t(count));
    std::int64_t textEnd = 0;
    for (DisplayItem& item : page.items) {
        const std::uint8_t kind = r.byte();
        // Checked before the cast, so that no item gets a kind outside the enum. A kind added to
        // ItemKind must move kLastItemKind along, or its pages are refused here.
        if (kind > std::uint8_t(kLastItemKind))
            Reader::fail();
        item.kind = ItemKind(kind);
        item.flags = r.byte();
        item.rotation = std::int16_t(unzigzag(r.varint()));
        item.font = r.index();
        item.pen = r.index();
        item.brush = r.index();
        item.image = r.index();
        for (float* value : {&item.x, &item.y, &item.w, &item.h, &item.baseline})
            *value = r.raw<float>();
        if (item.kind == ItemKind::Text && (item.flags & tfClip)) {
            item.clipFrom = r.raw<float>();
            item.clipTo = r.raw<float>();
        }
        const std::int64_t offset = textEnd + unzigzag(r.varint());
        const std::uint64_t length = r.varint();
        if (offset < 0 || std::uint64_t(offset) + length > textLength)
            Reader::fail();
        item.textOffset = std::uint32_t(offset);
        item.textLength = std::uint32_t(length);
        textEnd = offset + std::int64_t(length);
    }
    // Bytes left over mean that reading and writing disagreed somewhere, even if each field looked
    // valid.
    if (!r.atEnd())
        Reader::fail();
    return page;
}

namespace {

// The fixed part of an image's header: a tag, then width, height, format,
// bytes per line and the number of colours of its table, as 32-bit numbers.
constexpr std::uint32_t kImageTag = 0x31474d49;  // "IMG1"
constexpr qint64 kImageFields = 6;

[[noreturn]] void damagedImage()
{
    throw Error(QStringLiteral("an image in the spill file is damaged"));
}

}  // namespace

QByteArray encodeImageHeader(const QImage& image)
{
    const QList<QRgb> colours = image.colorTable();
    QByteArray out;
    Writer w(out);
    for (std::uint32_t value :
         {kImageTag, std::uint32_t(image.width()), std::uint32_t(image.height()), std::uint32_t(image.format()),
          std::uint32_t(image.bytesPerLine()), std::uint32_t(colours.size())})
        w.raw(value);
    for (QRgb colour : colours)
        w.raw(std::uint32_t(colour));
    return out;
}

QImage decodeImage(qint64 recordSize, const std::function<void(qint64 from, char* target, qint64 size)>& read)
{
    // Six fields of four bytes, 24 in all; a shorter record cannot hold a header.
    constexpr qint64 fixed = kImageFields * qint64(sizeof(std::uint32_t));
    if (recordSize < fixed)
        damagedImage();
    std::uint32_t field[kImageFields];
    read(0, reinterpret_cast<char*>(field), fixed);
    // Takes the fields in the order encodeImageHeader() writes them; the number of names must
    // equal kImageFields.
    const auto [tag, width, height, format, bytesPerLine, colourCount] = field;
    if (tag != kImageTag || format <= QImage::Format_Invalid || format >= QImage::NImageFormats || colourCount > 256 ||
        width == 0 || height == 0 || width > 1u << 20 || height > 1u << 20)
        damagedImage();
    const qint64 header = fixed + qint64(colourCount) * qint64(sizeof(std::uint32_t));
    // The record must have exactly the length its header implies: 100 x 50 pixels at 400 bytes per
    // line without colours make 24 + 20000 = 20024 bytes. The limits above keep this product well
    // within 64 bits.
    if (recordSize != header + qint64(bytesPerLine) * qint64(height))
        damagedImage();
    QImage image{int(width), int(height), QImage::Format(format)};
    // The pixels are read below as one block, padding of the lines included, so the new image must
    // have the same line length as the stored one.
    if (image.isNull() || image.bytesPerLine() != qsizetype(bytesPerLine))
        damagedImage();
    if (colourCount > 0) {
        std::vector<std::uint32_t> colours(colourCount);
        read(fixed, reinterpret_cast<char*>(colours.data()), qint64(colourCount) * qint64(sizeof(std::uint32_t)));
        image.setColorTable(QList<QRgb>(colours.begin(), colours.end()));
    }
    // The pixels start right after the colour table, at 24 without colours and at 1048 with 256 of
    // them.
    read(header, reinterpret_cast<char*>(image.bits()), image.sizeInBytes());
    return image;
}

}  // namespace rpt
