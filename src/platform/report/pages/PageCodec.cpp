#include "platform/report/pages/PageCodec.h"

#include "platform/report/Error.h"

#include <cstring>

namespace rpt {

namespace {

// Indexes are -1 or more and offsets follow one another, so both are stored
// as small unsigned numbers: an index plus one, an offset as the distance
// (zig-zag signed) from the end of the previous item's text.
std::uint64_t zigzag(std::int64_t value)
{
    return (std::uint64_t(value) << 1) ^ std::uint64_t(value >> 63);
}

std::int64_t unzigzag(std::uint64_t value)
{
    return std::int64_t(value >> 1) ^ -std::int64_t(value & 1);
}

class Writer {
public:
    explicit Writer(QByteArray& out) : m_out(out) {}
    void byte(std::uint8_t value) { m_out.append(char(value)); }
    void varint(std::uint64_t value)
    {
        while (value >= 0x80) {
            byte(std::uint8_t(value | 0x80));
            value >>= 7;
        }
        byte(std::uint8_t(value));
    }
    template <typename T> void raw(const T& value)
    {
        m_out.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void bytes(const void* data, qsizetype size) { m_out.append(static_cast<const char*>(data), size); }

private:
    QByteArray& m_out;
};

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
    out.reserve(32 + page.texts.size() * 2 + qsizetype(page.items.size()) * 30);
    Writer w(out);
    w.raw(page.paperMm.width());
    w.raw(page.paperMm.height());
    w.byte(page.landscape ? 1 : 0);
    w.varint(zigzag(page.paperSize));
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
    const double width = r.raw<double>();
    const double height = r.raw<double>();
    page.paperMm = QSizeF(width, height);
    page.landscape = r.byte() != 0;
    page.paperSize = int(unzigzag(r.varint()));
    const std::uint64_t textLength = r.varint();
    if (textLength > std::uint64_t(bytes.size()))
        Reader::fail();
    page.texts.resize(qsizetype(textLength));
    r.copy(page.texts.data(), qsizetype(textLength) * qsizetype(sizeof(QChar)));
    const std::uint64_t count = r.varint();
    if (count > std::uint64_t(bytes.size()))
        Reader::fail();
    page.items.resize(size_t(count));
    std::int64_t textEnd = 0;
    for (DisplayItem& item : page.items) {
        const std::uint8_t kind = r.byte();
        if (kind > std::uint8_t(ItemKind::Link))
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
        const std::int64_t offset = textEnd + unzigzag(r.varint());
        const std::uint64_t length = r.varint();
        if (offset < 0 || std::uint64_t(offset) + length > textLength)
            Reader::fail();
        item.textOffset = std::uint32_t(offset);
        item.textLength = std::uint32_t(length);
        textEnd = offset + std::int64_t(length);
    }
    if (!r.atEnd())
        Reader::fail();
    return page;
}

}  // namespace rpt
