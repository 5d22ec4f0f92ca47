// The way through the engine: a title, a master band over a memory table and
// a page footer with page numbers become display lists.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

// Layout of the first three tests. The Top values 80 and 200 are not where things print: rows
// follow directly below the title, and the footer stands at the foot of each page.
const QByteArray kListPage = R"(
<TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
  <TfrxReportTitle Name="ReportTitle1" Height="30" Top="16" Width="718">
    <TfrxMemoView Name="Titel" Left="0" Top="0" Width="300" Height="20" Font.Height="-16" Font.Style="1" Text="Kundenliste"/>
  </TfrxReportTitle>
  <TfrxMasterData Name="MasterData1" Height="20" Top="80" Width="718" DataSetName="Kunden">
    <TfrxMemoView Name="MemoName" Left="0" Top="0" Width="200" Height="18" Text="[Kunden.&#34;Name&#34;]"/>
    <TfrxMemoView Name="MemoBetrag" Left="200" Top="0" Width="100" Height="18" HAlign="haRight" DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%2.2n" Text="[Kunden.&#34;Betrag&#34;]"/>
  </TfrxMasterData>
  <TfrxPageFooter Name="PageFooter1" Height="20" Top="200" Width="718">
    <TfrxMemoView Name="Seite" Left="0" Top="0" Width="300" Height="18" Text="Seite [Page#] von [TotalPages#]"/>
  </TfrxPageFooter>
</TfrxReportPage>)";

// Builds rows whose name and amount both follow from the row number, so an expected line can be
// worked out: row 50 is "Kunde 50" with 50 * 1234.5 = 61725. The values in a row must keep the
// order of the field list. The caller owns the table and keeps it until the run is over.
std::unique_ptr<ds::MemTable> customers(int count)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows << QVariantList{QStringLiteral("Kunde %1").arg(i), 1234.5 * i};
    return table({"Name:S", "Betrag:F"}, rows);
}

TEST(EngineSlice, TitleRowsAndPageFooterWithPageNumbers)
{
    auto kunden = customers(3);
    auto result = run(layout(kListPage), {{"Kunden", kunden.get()}});
    ASSERT_EQ(result->error, QString());
    ASSERT_EQ(result->pages.pageCount(), 1);
    // Texts on one line of the page are joined by " | ". The numeric format gives two decimals
    // and, in this run, a dot for thousands and a comma before the decimals.
    EXPECT_EQ(pageLines(result->pages.page(0)), QStringList({"Kundenliste", "Kunde 1 | 1.234,50", "Kunde 2 | 2.469,00",
                                                             "Kunde 3 | 3.703,50", "Seite 1 von 1"}));
}

TEST(EngineSlice, RowsFlowOntoFurtherPagesAndTheFooterCountsThem)
{
    // 1047 px printable height: title 30, footer 20, rows of 20 px: 49 rows on the first page.
    auto kunden = customers(120);
    auto result = run(layout(kListPage), {{"Kunden", kunden.get()}});
    ASSERT_EQ(result->error, QString());
    // Later pages have no title, so (1047 - 20) / 20 leaves room for 51 rows: 49 + 51 = 100, and
    // the last 20 rows go to a third page.
    ASSERT_EQ(result->pages.pageCount(), 3);
    const QStringList first = pageLines(result->pages.page(0));
    EXPECT_EQ(first.front(), "Kundenliste");
    EXPECT_EQ(first.back(), "Seite 1 von 3");
    // The 2 stands for the title line and the footer line.
    EXPECT_EQ(first.size(), 2 + 49);
    const QStringList second = pageLines(result->pages.page(1));
    EXPECT_EQ(second.front(), "Kunde 50 | 61.725,00");
    EXPECT_EQ(second.back(), "Seite 2 von 3");
    EXPECT_EQ(pageLines(result->pages.page(2)).back(), "Seite 3 von 3");
}

TEST(EngineSlice, ItemsStandWhereTheLayoutPutsThem)
{
    auto kunden = customers(1);
    auto result = run(layout(kListPage), {{"Kunden", kunden.get()}});
    ASSERT_EQ(result->pages.pageCount(), 1);
    const rpt::PreparedPage& page = result->pages.page(0);
    // 10 mm at 96 pixels per inch, about 37.8. All four margins are equal, so the same value
    // serves below as the top and the bottom margin.
    const double left = 10 * 96 / 25.4;  // the margin
    const rpt::DisplayItem* name = findText(page, "Kunde 1");
    ASSERT_TRUE(name);
    EXPECT_NEAR(name->x, left + 2, 0.01);       // GapX
    EXPECT_NEAR(name->y, left + 30 + 1, 0.01);  // below the title, GapY
    const rpt::DisplayItem* amount = findText(page, "1.234,50");
    ASSERT_TRUE(amount);
    // MemoBetrag starts at 200 and is 100 wide, so its right edge is at 300; the text ends 2
    // pixels before it, the same gap as on the left.
    EXPECT_NEAR(amount->x + amount->w, left + 300 - 2, 0.01);  // right-aligned in its memo
    const rpt::DisplayItem* footer = findText(page, "Seite 1 von 1");
    ASSERT_TRUE(footer);
    EXPECT_NEAR(footer->y, 297 * 96 / 25.4 - left - 20 + 1, 0.01);  // at the bottom of the page
    EXPECT_EQ(result->pages.resources().fontAt(findText(page, "Kundenliste")->font).family, "Liberation Sans");
    EXPECT_TRUE(result->pages.resources().fontAt(findText(page, "Kundenliste")->font).bold);
    // Font.Height -16 means 16 pixels, and 16 * 72 / 96 = 12 points.
    EXPECT_DOUBLE_EQ(result->pages.resources().fontAt(findText(page, "Kundenliste")->font).pointSize, 12);
}

}  // namespace

namespace {

// Comparisons in slots and highlight conditions read the row being printed:
// a system value or a field compared with a number, and every other row
// filled by a highlight (as alternating row colours are made).
TEST(EngineSlice, ComparisonsAndHighlightsReadTheRowBeingPrinted)
{
    // Line# appears both bare and in angle brackets, and either form must give the current row.
    // The highlight carries its own fill, and the memo has none without it.
    const QByteArray page = R"(
<TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
  <TfrxMasterData Name="MasterData1" Height="20" Top="20" Width="718" DataSetName="Kunden">
    <TfrxMemoView Name="Vergleiche" Left="0" Top="0" Width="400" Height="18" Text="[Line#] [Line# = 2] [&#60;Line#&#62; mod 2 = 0] [&#60;Kunden.&#34;Betrag&#34;&#62; &#62; 2000]"/>
    <TfrxMemoView Name="Streifen" Left="400" Top="0" Width="100" Height="18" Text="x">
      <TfrxHighlight Condition="&#60;Line#&#62; mod 2 = 0" ApplyFill="True" FillType="ftBrush" Fill.BackColor="15790320"/>
    </TfrxMemoView>
  </TfrxMasterData>
</TfrxReportPage>)";
    auto kunden = customers(3);
    auto result = run(layout(page), {{"Kunden", kunden.get()}});
    ASSERT_EQ(result->error, QString());
    // The amounts are 1234.5, 2469 and 3703.5, so the comparison with 2000 turns true from the
    // second row on, while the tests on Line# are true for that row alone.
    EXPECT_EQ(pageLines(result->pages.page(0)), QStringList({"1 False False False | x", "2 True True True | x",
                                                             "3 False False True | x"}));
    // The fill of each row's stripe, top to bottom.
    const rpt::PreparedPage& first = result->pages.page(0);
    std::vector<QRgb> fills;
    // An item without a fill has a negative brush index. The limit of 300 keeps to the right-hand
    // memo, which begins 400 pixels from the margin.
    for (const rpt::DisplayItem& item : first.items)
        if (item.kind == rpt::ItemKind::Rect && item.brush >= 0 && item.x > 300)
            fills.push_back(result->pages.resources().brushAt(item.brush).color);
    // A single fill for three rows: the second row gets it and the third does not inherit it.
    EXPECT_EQ(fills, std::vector<QRgb>({qRgb(240, 240, 240)}));
}

}  // namespace

namespace {

// A field the dataset does not have prints nothing, and the run says so.
TEST(EngineSlice, AFieldTheDatasetLacksIsNamedInAWarning)
{
    // The first slot misspells the field on purpose; the second is correct and shows that a bad
    // slot does not spoil the rest of its memo.
    const QByteArray page = R"(
<TfrxReportPage Name="Page1">
  <TfrxMasterData Name="MasterData1" Height="20" Top="20" Width="718" DataSetName="Kunden">
    <TfrxMemoView Name="Falsch" Left="0" Top="0" Width="400" Height="18" Text="[Kunden.&#34;Nmae&#34;]|[&#60;Kunden.&#34;Name&#34;&#62;]"/>
  </TfrxMasterData>
</TfrxReportPage>)";
    auto kunden = customers(1);
    auto result = run(layout(page), {{"Kunden", kunden.get()}});
    ASSERT_EQ(result->error, QString());
    EXPECT_EQ(pageLines(result->pages.page(0)), QStringList({"|Kunde 1"}));
    // The warning gives the memo, the property and the reference as written. The error stays
    // empty, since an unknown field does not stop the run.
    EXPECT_EQ(result->warnings,
              QStringList({"Falsch: Text: Kunden.\"Nmae\": the dataset \"Kunden\" has no field \"Nmae\""}));
}

}  // namespace

namespace {

// A dataset whose user name holds a blank, referred to by a whole slot.
TEST(EngineSlice, ADatasetNameWithABlankFillsAWholeSlot)
{
    // The same field is written bare and in angle brackets. The bare form works here because it
    // fills the whole slot; as part of a larger expression, such a name needs the brackets.
    const QByteArray page = R"(
<TfrxReportPage Name="Page1">
  <TfrxMasterData Name="MasterData1" Height="20" Top="20" Width="718" DataSetName="Kunden Ä">
    <TfrxMemoView Name="Strasse" Left="0" Top="0" Width="400" Height="18" Text="[Kunden Ä.&#34;Straße&#34;] / [&#60;Kunden Ä.&#34;Straße&#34;&#62;]"/>
  </TfrxMasterData>
</TfrxReportPage>)";
    auto kunden = table({"Straße:S"}, {{"Hauptstraße 1"}});
    // The name given with the table has to match the layout's DataSetName, blank and umlaut
    // included.
    auto result = run(layout(page), {{"Kunden Ä", kunden.get()}});
    ASSERT_EQ(result->error, QString());
    // Checked separately because a reference that cannot be resolved leaves the error empty and
    // shows up only as a warning.
    EXPECT_EQ(result->warnings, QStringList());
    EXPECT_EQ(pageLines(result->pages.page(0)), QStringList({"Hauptstraße 1 / Hauptstraße 1"}));
}

}  // namespace
