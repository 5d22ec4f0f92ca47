// Prepared pages beyond the memory limit go to the spill file and come back
// equal; images leave memory with the pages that show them and come back
// equal; memory stays within the limit; damaged records are refused.

#include "platform/report/Error.h"
#include "platform/report/pages/PageCodec.h"
#include "platform/report/pages/PreparedReport.h"

#include <QBuffer>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// A page whose items use every field, negative and large values, and texts
// that a conversion to UTF-8 would not keep (an unpaired surrogate).
rpt::PreparedPage samplePage(int number)
{
    rpt::PreparedPage page;
    page.paperMm = number % 2 ? QSizeF(297, 210) : QSizeF(210, 297);
    page.landscape = number % 2;
    page.paperSize = number % 3 ? 9 : 256;
    const QString texts[] = {QStringLiteral("Seite %1").arg(number), QStringLiteral("Größe € № 漢字"),
                             QString(QChar(0xd800)) + QStringLiteral("x"), QString()};
    for (int i = 0; i < 40; ++i) {
        rpt::DisplayItem item;
        item.kind = rpt::ItemKind(i % (int(rpt::kLastItemKind) + 1));
        item.flags = std::uint8_t(i / 2 % 8);
        item.rotation = std::int16_t(i % 4 == 0 ? -90 : 270 * (i % 2));
        item.font = i % 3 - 1;
        item.pen = i * 1000;
        item.brush = -1;
        item.image = item.kind == rpt::ItemKind::Image ? 70000 : -1;
        item.x = float(i) * 1.25f - 3;
        item.y = float(number) * 0.5f + float(i);
        item.w = 100.125f;
        item.h = 1e-3f;
        item.baseline = float(i) / 3;
        if (item.kind == rpt::ItemKind::Text && (item.flags & rpt::tfClip)) {
            item.clipFrom = -float(i) / 7;
            item.clipTo = float(i) * 3.5f;
        }
        page.setText(item, texts[i % 4]);
        page.items.push_back(item);
    }
    // An item pointing back into text already in the pool.
    rpt::DisplayItem repeated = page.items.front();
    repeated.textLength = 3;
    page.items.push_back(repeated);
    return page;
}

TEST(PreparedPages, SpilledPagesComeBackEqual)
{
    for (qint64 limit : {qint64(0), qint64(1), qint64(20'000), qint64(10'000'000)}) {
        rpt::PreparedReport report(limit);
        for (int number = 0; number < 30; ++number)
            report.append(samplePage(number));
        ASSERT_EQ(report.pageCount(), 30);
        EXPECT_LE(report.bytesInMemory(), std::max<qint64>(limit, 0)) << limit;
        if (limit < 1'000'000)
            EXPECT_GT(report.pagesSpilled(), 0) << limit;
        else
            EXPECT_EQ(report.pagesSpilled(), 0);
        // In order, backwards and jumping about.
        for (int number : {0, 1, 29, 28, 15, 0, 15, 7})
            EXPECT_EQ(report.page(number), samplePage(number)) << "limit " << limit << ", page " << number;
    }
}

TEST(PreparedPages, ReplacedPagesWinOverTheirSpilledCopies)
{
    rpt::PreparedReport report(1);
    for (int number = 0; number < 5; ++number)
        report.append(samplePage(number));
    EXPECT_EQ(report.page(2), samplePage(2));  // now the loaded copy
    report.replace(2, samplePage(12));
    report.replace(4, samplePage(14));
    EXPECT_EQ(report.pagesSpilled(), 5);
    EXPECT_EQ(report.page(2), samplePage(12));
    EXPECT_EQ(report.page(4), samplePage(14));
    EXPECT_EQ(report.page(3), samplePage(3));

    report.clear();
    EXPECT_EQ(report.pageCount(), 0);
    EXPECT_EQ(report.pagesSpilled(), 0);
    report.append(samplePage(7));
    EXPECT_EQ(report.page(0), samplePage(7));
}

TEST(PreparedPages, MemoryStaysBoundedOverALongReport)
{
    rpt::PreparedReport report(200'000);
    qint64 peak = 0;
    for (int number = 0; number < 2'000; ++number) {
        report.append(samplePage(number));
        peak = std::max(peak, report.bytesInMemory());
    }
    EXPECT_LE(peak, 200'000);
    EXPECT_GT(report.pagesSpilled(), 1'900);
    EXPECT_EQ(report.page(1'999), samplePage(1'999));
    EXPECT_EQ(report.page(0), samplePage(0));
}

TEST(PreparedPages, DamagedRecordsAreRefused)
{
    const QByteArray bytes = rpt::encodePage(samplePage(3));
    EXPECT_EQ(rpt::decodePage(bytes), samplePage(3));
    // Every cut, and bytes after the end, are refused, never read past.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut)
        EXPECT_THROW(rpt::decodePage(bytes.left(cut)), rpt::Error) << "cut at " << cut;
    EXPECT_THROW(rpt::decodePage(bytes + '\0'), rpt::Error);
    rpt::PreparedPage oneItem;
    oneItem.items.emplace_back();
    QByteArray badKind = rpt::encodePage(oneItem);
    badKind[8 + 8 + 1 + 1 + 1 + 1] = char(9);  // the item's kind: after paper, landscape and three counts
    EXPECT_THROW(rpt::decodePage(badKind), rpt::Error);
}

// An image whose bytes (and colour table) depend on seed.
QImage sampleImage(int seed, QImage::Format format, int size)
{
    QImage image(size, size, format);
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono) {
        QList<QRgb> colours;
        for (int i = 0; i < (format == QImage::Format_Mono ? 2 : 256); ++i)
            colours << qRgb(i, 255 - i, (i * seed) & 0xff);
        image.setColorTable(colours);
    }
    for (int y = 0; y < size; ++y) {
        uchar* line = image.scanLine(y);
        for (qsizetype x = 0; x < image.bytesPerLine(); ++x)
            line[x] = uchar(seed * 31 + x * 7 + y * 13);
    }
    return image;
}

TEST(PreparedPages, ImagesLeaveMemoryWithTheirPagesAndComeBackEqual)
{
    // A logo on every page and one of eight pictures (64 KiB, 16 KiB, 2 KiB).
    const QImage logo = sampleImage(0, QImage::Format_ARGB32, 64);
    const QImage::Format formats[] = {QImage::Format_ARGB32, QImage::Format_Indexed8, QImage::Format_Mono};
    std::vector<QImage> pictures;
    for (int i = 0; i < 8; ++i)
        pictures.push_back(sampleImage(i + 1, formats[i % 3], 128));
    for (qint64 limit : {qint64(0), qint64(150'000), qint64(10'000'000)}) {
        rpt::PreparedReport report(limit);
        rpt::ResourceTable& resources = report.resources();
        std::vector<std::pair<int, int>> shown;  // image indexes of each page
        for (int number = 0; number < 40; ++number) {
            rpt::PreparedPage page = samplePage(number);
            // Copies of their own: equal pixels are one image all the same.
            shown.emplace_back(resources.image(logo.copy()), resources.image(pictures[number % 8].copy()));
            for (int index : {shown.back().first, shown.back().second}) {
                rpt::DisplayItem item;
                item.kind = rpt::ItemKind::Image;
                item.image = index;
                page.items.push_back(item);
            }
            report.append(std::move(page));
            EXPECT_LE(report.bytesInMemory() + resources.imageBytes(), std::max<qint64>(limit, 0))
                << "limit " << limit << ", page " << number;
        }
        ASSERT_EQ(resources.imageCount(), 9) << limit;
        if (limit > 1'000'000)
            EXPECT_EQ(resources.images().countInMemory(), 9);
        else if (limit > 0)
            EXPECT_LT(resources.images().countInMemory(), 9);
        else
            EXPECT_EQ(resources.images().countInMemory(), 0);
        for (int number : {39, 0, 17, 3, 38, 0}) {
            EXPECT_EQ(report.page(number).items.size(), samplePage(number).items.size() + 2);
            EXPECT_EQ(resources.imageAt(shown[size_t(number)].first), logo) << limit << ", page " << number;
            EXPECT_EQ(resources.imageAt(shown[size_t(number)].second), pictures[size_t(number % 8)])
                << limit << ", page " << number;
            EXPECT_EQ(resources.imageSize(shown[size_t(number)].second), QSize(128, 128));
        }
        // What was read back gives way again, but for the one read last.
        if (limit == 0) {
            EXPECT_EQ(resources.images().countInMemory(), 1);
        }
    }
}

// Pictures that came from a file leave memory as the file's bytes: three
// pictures of a megapixel each write a few KB to disk, not 12 MB of pixels.
TEST(PreparedPages, PicturesLeaveMemoryAsTheBytesOfTheirFile)
{
    rpt::PreparedReport report(0);
    rpt::ResourceTable& resources = report.resources();
    std::vector<std::pair<int, QImage>> added;
    for (int i = 0; i < 3; ++i) {
        QImage image(1000, 1000, QImage::Format_RGB32);
        image.fill(qRgb(40 * i, 200, 255 - 40 * i));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "PNG"));
        const QImage decoded = QImage::fromData(png);
        added.emplace_back(resources.image(decoded, rpt::ImageStore::contentKey(png), png), decoded);
    }
    EXPECT_EQ(resources.images().countInMemory(), 0);
    EXPECT_LT(resources.images().bytesSpilled(), 100'000);
    for (int round = 0; round < 2; ++round)
        for (const auto& [index, image] : added)
            EXPECT_EQ(resources.imageAt(index), image) << "image " << index << ", round " << round;
    EXPECT_EQ(resources.images().countInMemory(), 1);
}

TEST(PreparedPages, ImagesAreKeptOnceByTheirContent)
{
    rpt::ResourceTable resources;
    const QImage red = sampleImage(1, QImage::Format_RGB32, 16);
    const QImage blue = sampleImage(2, QImage::Format_RGB32, 16);
    const int byPixels = resources.image(red);
    EXPECT_EQ(resources.image(red.copy()), byPixels);
    EXPECT_NE(resources.image(blue), byPixels);
    // Keys of encoded bytes: the same bytes are the same picture, whatever image comes with them.
    const QByteArray png = rpt::ImageStore::contentKey("the bytes of a PNG file");
    const int byKey = resources.image(red, png);
    EXPECT_NE(byKey, byPixels);
    EXPECT_EQ(resources.image(blue, png), byKey);
    EXPECT_NE(resources.image(red, rpt::ImageStore::contentKey("the bytes of another PNG file")), byKey);
    EXPECT_EQ(resources.imageCount(), 4);
    EXPECT_EQ(resources.imageBytes(), 4 * red.sizeInBytes());
}

TEST(PreparedPages, DamagedImageRecordsAreRefused)
{
    const QImage image = sampleImage(5, QImage::Format_Indexed8, 9);  // rows with padding
    const QByteArray record = rpt::encodeImageHeader(image) +
                              QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    auto decode = [](const QByteArray& bytes) {
        return rpt::decodeImage(bytes.size(), [&](qint64 from, char* target, qint64 size) {
            ASSERT_LE(from + size, bytes.size());
            std::memcpy(target, bytes.constData() + from, size_t(size));
        });
    };
    EXPECT_EQ(decode(record), image);
    for (qsizetype cut : {qsizetype(0), qsizetype(4), qsizetype(23), record.size() - 1})
        EXPECT_THROW(decode(record.left(cut)), rpt::Error) << "cut at " << cut;
    EXPECT_THROW(decode(record + '\0'), rpt::Error);
    for (int field = 0; field < 6; ++field) {  // tag, width, height, format, bytes per line, colours
        QByteArray bad = record;
        bad[field * 4 + 3] = char(0x7f);
        EXPECT_THROW(decode(bad), rpt::Error) << "field " << field;
    }
}

}  // namespace
