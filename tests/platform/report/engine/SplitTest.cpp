// A band taller than the room left, split across pages: each page holds
// only its own part's items and text, in the band's painting order, and no
// line of text is cut, also where lines of different heights stand side by
// side.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

constexpr double kAreaTop = 10 * 96 / 25.4;      // top margin of 10 mm
constexpr double kAreaBottom = 287 * 96 / 25.4;  // A4 less the bottom margin

QByteArray numberedLines(const char* prefix, int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += prefix + QByteArray::number(i) + (i < count ? "&#13;&#10;" : "");
    return text;
}

QByteArray splitLayout(const QByteArray& memos)
{
    return layout("<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" "
                  "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\"><TfrxMasterData Name=\"Daten\" Top=\"0\" "
                  "Height=\"20\" Width=\"718\" RowCount=\"1\" Stretched=\"True\" AllowSplit=\"True\" "
                  "Color=\"12632256\">" +
                  memos + "</TfrxMasterData></TfrxReportPage>");
}

QByteArray stretchingMemo(const char* name, int left, int fontHeight, const QByteArray& text)
{
    return QByteArray("<TfrxMemoView Name=\"") + name + "\" Left=\"" + QByteArray::number(left) +
           "\" Top=\"0\" Width=\"300\" Height=\"18\" StretchMode=\"smActualHeight\" Font.Name=\"Arial\" "
           "Font.Height=\"" +
           QByteArray::number(fontHeight) + "\" Text=\"" + text + "\"/>";
}

// The texts of all pages in painting order.
QStringList allTexts(const rpt::PreparedReport& pages)
{
    QStringList out;
    for (int i = 0; i < pages.pageCount(); ++i)
        out += texts(pages.page(i));
    return out;
}

QStringList expectedLines(const char* prefix, int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QString::fromLatin1(prefix) + QString::number(i);
    return lines;
}

TEST(EngineSplit, EachPageHoldsOnlyItsOwnPartAndText)
{
    auto result = run(splitLayout(stretchingMemo("Lang", 0, -13, numberedLines("Zeile ", 300))), {});
    ASSERT_EQ(result->error, QString());
    ASSERT_GE(result->pages.pageCount(), 4);
    EXPECT_EQ(allTexts(result->pages), expectedLines("Zeile ", 300));
    for (int i = 0; i < result->pages.pageCount(); ++i) {
        const rpt::PreparedPage& page = result->pages.page(i);
        qsizetype used = 0;
        for (const rpt::DisplayItem& item : page.items)
            used += item.textLength;
        EXPECT_EQ(page.texts.size(), used) << "page " << i + 1;
        // The band's fill, cut into one piece a page, is painted below the lines.
        ASSERT_FALSE(page.items.empty());
        EXPECT_EQ(page.items.front().kind, rpt::ItemKind::Rect) << "page " << i + 1;
    }
}

// Lines of 13 and of 20 pixel fonts beside each other cross a page's end at
// different heights: the cut lies above all of them, and every line is on
// the page, whole, once.
TEST(EngineSplit, LinesOfDifferentHeightsSideBySideAreNotCut)
{
    const QByteArray memos = stretchingMemo("Klein", 0, -13, numberedLines("klein ", 240)) +
                             stretchingMemo("Gross", 350, -20, numberedLines("gross ", 150));
    auto result = run(splitLayout(memos), {});
    ASSERT_EQ(result->error, QString());
    ASSERT_GE(result->pages.pageCount(), 3);
    QStringList small, large;
    for (int i = 0; i < result->pages.pageCount(); ++i) {
        const rpt::PreparedPage& page = result->pages.page(i);
        for (const rpt::DisplayItem& item : page.items) {
            if (item.kind != rpt::ItemKind::Text)
                continue;
            const QString text = page.text(item).toString();
            (text.startsWith(u'k') ? small : large) << text;
            EXPECT_GE(item.y, kAreaTop - 0.01) << text.toStdString() << " on page " << i + 1;
            EXPECT_LE(item.y + item.h, kAreaBottom + 0.01) << text.toStdString() << " on page " << i + 1;
        }
    }
    EXPECT_EQ(small, expectedLines("klein ", 240));
    EXPECT_EQ(large, expectedLines("gross ", 150));
}

}  // namespace
