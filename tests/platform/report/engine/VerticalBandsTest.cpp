// Vertical bands: columns across the page crossing the horizontal bands,
// evaluated with both datasets on their records, with a vertical header
// and footer; columns beyond the page's width on further pages; objects no
// horizontal band crosses named.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

constexpr double kMargin = 37.795;  // 10 mm

QByteArray page(const QByteArray& bands, int paperWidth = 210)
{
    return "<TfrxReportPage Name=\"Page1\" PaperWidth=\"" + QByteArray::number(paperWidth) +
           "\" PaperHeight=\"297\" LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">" + bands +
           "</TfrxReportPage>";
}

QByteArray memo(const char* name, int left, int top, int width, const QByteArray& text)
{
    return QByteArray("<TfrxMemoView Name=\"") + name + "\" Left=\"" + QByteArray::number(left) + "\" Top=\"" +
           QByteArray::number(top) + "\" Width=\"" + QByteArray::number(width) + "\" Height=\"18\" Text=\"" + text +
           "\"/>";
}

// A horizontal band: Top and Height as in the designer.
QByteArray across(const char* element, const char* name, int top, const QByteArray& content,
                  const QByteArray& extra = {})
{
    return QByteArray("<") + element + " Name=\"" + name + "\" Left=\"0\" Top=\"" + QByteArray::number(top) +
           "\" Height=\"20\" Width=\"718\" " + extra + ">" + content + "</" + element + ">";
}

// A vertical band: a column at Left, Width wide, as high as the page in the designer.
QByteArray down(const char* element, const char* name, int left, int width, const QByteArray& content,
                const QByteArray& extra = {})
{
    return QByteArray("<") + element + " Name=\"" + name + "\" Left=\"" + QByteArray::number(left) +
           "\" Top=\"0\" Height=\"1000\" Width=\"" + QByteArray::number(width) + "\" Vertical=\"True\" " + extra + ">" +
           content + "</" + element + ">";
}

std::unique_ptr<ds::MemTable> rows()
{
    return table({"Name:S", "Faktor:I"}, {{"Alpha", 1}, {"Beta", 2}, {"Gamma", 3}});
}

std::unique_ptr<ds::MemTable> months(int count = 4)
{
    const QStringList names = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug"};
    QList<QVariantList> list;
    for (int i = 0; i < count; ++i)
        list.push_back({names[i], (i + 1) * 10});
    return table({"Monat:S", "Wert:I"}, list);
}

// Rows over "Zeilen" and columns over "Spalten": the column titles where
// the columns cross the horizontal header, a cell per row and column, the
// vertical header's row labels and the vertical footer's row totals.
QByteArray crossLayout(int paperWidth = 210)
{
    const QByteArray bands =
        across("TfrxHeader", "Kopf", 20, memo("Ecke", 0, 0, 100, "Zeile")) +
        across("TfrxMasterData", "HDaten", 60, memo("Name", 0, 0, 100, "[Zeilen.&#34;Name&#34;]"),
               "DataSetName=\"Zeilen\"") +
        down("TfrxHeader", "VKopf", 100, 60,
             memo("VTitel", 0, 20, 60, "Faktor") + memo("VFaktor", 0, 60, 60, "[Zeilen.&#34;Faktor&#34;]")) +
        down("TfrxMasterData", "VDaten", 160, 80,
             memo("Titel", 0, 20, 80, "[Spalten.&#34;Monat&#34;]") +
                 memo("Zelle", 0, 60, 80, "[Zeilen.&#34;Name&#34;] [Spalten.&#34;Monat&#34;]"),
             "DataSetName=\"Spalten\"") +
        down("TfrxFooter", "VFuss", 240, 60,
             memo("Summe", 0, 60, 60,
                  "[SUM(&#60;Spalten.&#34;Wert&#34;&#62; * &#60;Zeilen.&#34;Faktor&#34;&#62;, VDaten)]"));
    return layout(page(bands, paperWidth));
}

TEST(EngineVerticalBands, ColumnsCrossTheRowsAsAGrid)
{
    auto zeilen = rows();
    auto spalten = months();
    auto result = run(crossLayout(), {{"Zeilen", zeilen.get()}, {"Spalten", spalten.get()}});
    ASSERT_EQ(result->error, QString());
    EXPECT_EQ(result->warnings, QStringList());
    // One page: the vertical header takes no room down the page.
    ASSERT_EQ(result->pages.pageCount(), 1);
    const rpt::PreparedPage& first = result->pages.page(0);
    EXPECT_EQ(pageLines(first), QStringList({"Zeile | Faktor | Jan | Feb | Mär | Apr",
                                             "Alpha | 1 | Alpha Jan | Alpha Feb | Alpha Mär | Alpha Apr | 100",
                                             "Beta | 2 | Beta Jan | Beta Feb | Beta Mär | Beta Apr | 200",
                                             "Gamma | 3 | Gamma Jan | Gamma Feb | Gamma Mär | Gamma Apr | 300"}));
    // Each column at its place: the header at its Left, the data columns one after another.
    const double left = kMargin + 2;
    EXPECT_NEAR(findText(first, QStringLiteral("Faktor"))->x, left + 100, 0.1);
    EXPECT_NEAR(findText(first, QStringLiteral("Jan"))->x, left + 160, 0.1);
    EXPECT_NEAR(findText(first, QStringLiteral("Beta Mär"))->x, left + 160 + 2 * 80, 0.1);
    EXPECT_NEAR(findText(first, QStringLiteral("300"))->x, left + 160 + 4 * 80, 0.1);
    EXPECT_NEAR(findText(first, QStringLiteral("Gamma Apr"))->y, findText(first, QStringLiteral("Gamma"))->y, 0.1);
}

// Columns that do not fit beside each other print on further pages, the
// horizontal bands again beside them, each set starting where the first
// vertical band does; the row totals count every column.
TEST(EngineVerticalBands, ColumnsBeyondThePageWidthContinueOnFurtherPages)
{
    auto zeilen = rows();
    auto spalten = months(6);
    // 100 mm of paper: 302 pixels between the margins, from 100 on room for two columns of 80.
    auto result = run(crossLayout(100), {{"Zeilen", zeilen.get()}, {"Spalten", spalten.get()}});
    ASSERT_EQ(result->error, QString());
    ASSERT_EQ(result->pages.pageCount(), 4);
    EXPECT_EQ(pageLines(result->pages.page(0)), QStringList({"Zeile | Faktor | Jan", "Alpha | 1 | Alpha Jan",
                                                             "Beta | 2 | Beta Jan", "Gamma | 3 | Gamma Jan"}));
    EXPECT_EQ(pageLines(result->pages.page(1)),
              QStringList({"Zeile | Feb | Mär", "Alpha | Alpha Feb | Alpha Mär", "Beta | Beta Feb | Beta Mär",
                           "Gamma | Gamma Feb | Gamma Mär"}));
    EXPECT_EQ(pageLines(result->pages.page(2)),
              QStringList({"Zeile | Apr | Mai", "Alpha | Alpha Apr | Alpha Mai", "Beta | Beta Apr | Beta Mai",
                           "Gamma | Gamma Apr | Gamma Mai"}));
    EXPECT_EQ(pageLines(result->pages.page(3)), QStringList({"Zeile | Jun", "Alpha | Alpha Jun | 210",
                                                             "Beta | Beta Jun | 420", "Gamma | Gamma Jun | 630"}));
    EXPECT_NEAR(findText(result->pages.page(3), QStringLiteral("Jun"))->x, kMargin + 100 + 2, 0.1);
}

// Vertical groups: a group header's column where a group begins, a group
// footer's with its total where it ends.
TEST(EngineVerticalBands, GroupsRunAcrossThePage)
{
    auto zeilen = rows();
    auto spalten = table({"Quartal:S", "Monat:S", "Wert:I"},
                         {{"Q1", "Jan", 10}, {"Q1", "Feb", 20}, {"Q2", "Mär", 30}, {"Q2", "Apr", 40}});
    const QByteArray bands =
        across("TfrxHeader", "Kopf", 20, memo("Ecke", 0, 0, 100, "Zeile")) +
        across("TfrxMasterData", "HDaten", 60, memo("Name", 0, 0, 100, "[Zeilen.&#34;Name&#34;]"),
               "DataSetName=\"Zeilen\"") +
        down("TfrxGroupHeader", "VGruppe", 100, 40, memo("Quartal", 0, 20, 40, "[Spalten.&#34;Quartal&#34;]"),
             "Condition=\"Spalten.&#34;Quartal&#34;\"") +
        down("TfrxMasterData", "VDaten", 160, 80, memo("Zelle", 0, 60, 80, "[Spalten.&#34;Monat&#34;]"),
             "DataSetName=\"Spalten\"") +
        down("TfrxGroupFooter", "VGruppenfuss", 240, 40,
             memo("Summe", 0, 60, 40, "[SUM(&#60;Spalten.&#34;Wert&#34;&#62; * &#60;Zeilen.&#34;Faktor&#34;&#62;)]"));
    auto result = run(layout(page(bands)), {{"Zeilen", zeilen.get()}, {"Spalten", spalten.get()}});
    ASSERT_EQ(result->error, QString());
    EXPECT_EQ(result->warnings, QStringList());
    EXPECT_EQ(pageLines(result->pages.page(0)),
              QStringList({"Zeile | Q1 | Q2", "Alpha | Jan | Feb | 30 | Mär | Apr | 70",
                           "Beta | Jan | Feb | 60 | Mär | Apr | 140", "Gamma | Jan | Feb | 90 | Mär | Apr | 210"}));
    // Q2's header stands after the first group's footer.
    EXPECT_NEAR(findText(result->pages.page(0), QStringLiteral("Q2"))->x, kMargin + 2 + 100 + 40 + 2 * 80 + 40, 0.1);
}

// Objects of a vertical band that no horizontal band crosses are named;
// a vertical band of a kind that cannot run across the page is named and
// never laid out as a horizontal one.
TEST(EngineVerticalBands, WhatNoRowCrossesIsNamed)
{
    auto zeilen = rows();
    auto spalten = months(2);
    const QByteArray bands =
        across("TfrxMasterData", "HDaten", 60, memo("Name", 0, 0, 100, "[Zeilen.&#34;Name&#34;]"),
               "DataSetName=\"Zeilen\"") +
        down("TfrxMasterData", "VDaten", 160, 80,
             memo("Zelle", 0, 60, 80, "[Spalten.&#34;Monat&#34;]") + memo("Daneben", 0, 200, 80, "nie"),
             "DataSetName=\"Spalten\"") +
        down("TfrxReportTitle", "VTitel", 0, 50, memo("T", 0, 0, 50, "Titel"));
    auto result = run(layout(page(bands)), {{"Zeilen", zeilen.get()}, {"Spalten", spalten.get()}});
    ASSERT_EQ(result->error, QString());
    EXPECT_EQ(result->warnings,
              QStringList({"VTitel: TfrxReportTitle bands are not printed",
                           "Daneben: no horizontal band crosses it in the vertical band VDaten; it does not print"}));
    EXPECT_EQ(pageLines(result->pages.page(0)),
              QStringList({"Alpha | Jan | Feb", "Beta | Jan | Feb", "Gamma | Jan | Feb"}));
}

}  // namespace
