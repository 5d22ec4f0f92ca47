// Prepared pages beyond the memory limit go to the spill file and come back
// equal; memory stays within the limit; damaged records are refused.

#include "platform/report/Error.h"
#include "platform/report/pages/PageCodec.h"
#include "platform/report/pages/PreparedReport.h"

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
        item.kind = rpt::ItemKind(i % 5);
        item.flags = std::uint8_t(i % 8);
        item.rotation = std::int16_t(i % 4 == 0 ? -90 : 270 * (i % 2));
        item.font = i % 3 - 1;
        item.pen = i * 1000;
        item.brush = -1;
        item.image = i % 5 == 3 ? 70000 : -1;
        item.x = float(i) * 1.25f - 3;
        item.y = float(number) * 0.5f + float(i);
        item.w = 100.125f;
        item.h = 1e-3f;
        item.baseline = float(i) / 3;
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

}  // namespace
