// Objects a script makes while the report runs (TfrxShapeView.Create(...),
// SetBounds, properties) print with their band like objects of the file,
// belong to the run only (the layout saves back unchanged, a second run
// prints the same), and Free takes one out; what cannot be made or freed
// ends the run with the object and the script's line.

#include "EngineTestSupport.h"

#include "platform/report/io/ReportReader.h"
#include "platform/report/io/ReportWriter.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

// Margins of 10 mm: the page's printable area starts here, in pixels.
constexpr double kMargin = 10 * 96 / 25.4;

// The band prints once per row of DS, with Memo1 at its left edge. The scripts below refer to
// Page1, MasterData1 and Memo1 by these names, and one test replaces the DataSetName attribute by
// its exact text, so changes here must keep both.
const QByteArray kPage = R"(
<TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
  <TfrxMasterData Name="MasterData1" Top="40" Height="20" Width="718" DataSetName="DS">
    <TfrxMemoView Name="Memo1" Left="0" Top="0" Width="150" Height="18" Text="[DS.&#34;Name&#34;]"/>
  </TfrxMasterData>
</TfrxReportPage>)";

// Both objects are made once, before any row prints, and are owned by the data band, which is why
// they repeat with it. The memo's text stays an expression and is worked out anew for each row,
// giving "anna!" and then "bert!". The shape gets no name, so printing must not depend on one.
const char* kMakingScript = R"(procedure ReportOnStartReport(Sender: TfrxComponent);
var
  S: TfrxShapeView;
  M: TfrxMemoView;
begin
  S := TfrxShapeView.Create(MasterData1);
  S.SetBounds(400, 2, 50, 16);
  S.Shape := skRectangle;
  S.Color := clYellow;
  M := TfrxMemoView.Create(MasterData1);
  M.Name := 'Gemacht';
  M.SetBounds(200, 0, 150, 18);
  M.Text := '[DS."Name"]!';
  M.Font.Size := 14;
  M.Frame.Typ := ftBottom;
end;
begin
end.)";

// Names the procedure that the scripts declare, and has to be spelled like it. A layout built
// without this attribute runs only the script's main block and the events its own objects name.
const QByteArray kStartReport = "OnStartReport=\"ReportOnStartReport\"";

// The caller owns the table and must keep it until the run is over, since the runs are given only
// the bare pointer. The number of rows matters as well: tests expect three rows, three shapes or
// three pages from it.
std::unique_ptr<ds::MemTable> names()
{
    return table({"Name:S"}, {{"anna"}, {"bert"}, {"carla"}});
}

// The pointers lead into the page's own item list, so they hold only as long as that page is there
// and unchanged. They keep the order of the list, which lets the caller take the index for the
// row.
std::vector<const rpt::DisplayItem*> itemsOfKind(const rpt::PreparedPage& page, rpt::ItemKind kind)
{
    std::vector<const rpt::DisplayItem*> found;
    for (const rpt::DisplayItem& item : page.items)
        if (item.kind == kind)
            found.push_back(&item);
    return found;
}

TEST(ScriptObjects, MadeObjectsPrintWithTheirBandOnEveryRowAtTheirPlace)
{
    auto data = names();
    auto result = run(layout(kPage, escaped(kMakingScript), kStartReport), {{"DS", data.get()}});
    ASSERT_EQ(result->error, QString());
    const rpt::PreparedPage& page = result->pages.page(0);
    EXPECT_EQ(pageLines(page), QStringList({"anna | anna!", "bert | bert!", "carla | carla!"}));
    const rpt::ResourceTable& resources = result->pages.resources();
    const auto rects = itemsOfKind(page, rpt::ItemKind::Rect);
    // Has to stop the test, as the loop takes its row count from this list: with no shapes at all
    // it would check nothing and pass.
    ASSERT_EQ(rects.size(), 3u);
    for (size_t row = 0; row < rects.size(); ++row) {
        const rpt::DisplayItem& shape = *rects[row];
        EXPECT_NEAR(shape.x, kMargin + 400, 0.01);
        // Rows stack from the top of the printable area, and the band's Top of 40 in the layout
        // adds nothing. The second row's shape therefore lies at 37.8 + 20 + 2, about 59.8 pixels.
        EXPECT_NEAR(shape.y, kMargin + 20 * row + 2, 0.01);
        EXPECT_NEAR(shape.w, 50, 0.01);
        EXPECT_NEAR(shape.h, 16, 0.01);
        EXPECT_EQ(resources.brushAt(shape.brush).color, qRgb(255, 255, 0));
    }
    const rpt::DisplayItem* made = findText(page, QStringLiteral("bert!"));
    ASSERT_NE(made, nullptr);
    // The item's x is that of the text, which starts 2 pixels inside the memo's left edge at 200.
    EXPECT_NEAR(made->x, kMargin + 200 + 2, 0.01);
    // 14 points are 18.67 pixels at 96 per inch. Rounded to 19 they read back as 14.25 points,
    // which the tolerance of 0.3 lets through.
    EXPECT_NEAR(resources.fontAt(made->font).pointSize, 14, 0.3);  // Font.Height in whole pixels
    EXPECT_EQ(itemsOfKind(page, rpt::ItemKind::Line).size(), 3u);  // the memo's bottom frame
}

TEST(ScriptObjects, BelongToTheRunOnly)
{
    const QByteArray xml = layout(kPage, escaped(kMakingScript), kStartReport);
    rpt::Report report;
    rpt::readReport(report, xml, QStringLiteral("test.fr3"));
    // The reference is what the writer makes of the report before any run, not the XML it was read
    // from, so differences in how the writer sets out a file do not count.
    const QByteArray saved = rpt::writeReport(report);
    auto data = names();
    rpt::DatasetRegistry registry;
    registry.add(QStringLiteral("DS"), data.get());
    rpt::ReportRunner runner(report, registry);
    rpt::PreparedReport first, second;
    runner.prepare(first, {});
    // Compared between the runs as well as at the end, so that a change left by the first run
    // shows before the second one could cover it.
    EXPECT_EQ(rpt::writeReport(report), saved);
    runner.prepare(second, {});
    ASSERT_EQ(first.pageCount(), 1);
    ASSERT_EQ(second.pageCount(), 1);
    EXPECT_EQ(first.page(0), second.page(0));
    // Three, one per row. Had the first run's shape stayed in the report, the second run would
    // make another beside it and print six.
    EXPECT_EQ(itemsOfKind(second.page(0), rpt::ItemKind::Rect).size(), 3u);
    EXPECT_EQ(rpt::writeReport(report), saved);
}

// An object made on the page itself prints as the page's own objects do:
// on every page, at its place.
TEST(ScriptObjects, MadeOnThePageTheyPrintOnEveryPage)
{
    // The owner is the page instead of a band, so the bounds count from the page's printable area.
    // [Page#] is worked out at each print, which lets one object show a different number on every
    // page.
    const char* script = R"(procedure ReportOnStartReport(Sender: TfrxComponent);
var
  M: TfrxMemoView;
begin
  M := TfrxMemoView.Create(Page1);
  M.SetBounds(500, 0, 200, 18);
  M.Text := 'Seite [Page#]';
end;
begin
end.)";
    auto data = names();
    QByteArray page = kPage;
    // Makes each row start a page of its own, so the three rows give three pages. The replacement
    // works on a copy and leaves kPage as the other tests need it.
    page.replace("DataSetName=\"DS\"", "DataSetName=\"DS\" StartNewPage=\"True\"");
    auto result = run(layout(page, escaped(script), kStartReport), {{"DS", data.get()}});
    ASSERT_EQ(result->error, QString());
    ASSERT_EQ(result->pages.pageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const rpt::DisplayItem* made = findText(result->pages.page(i), QStringLiteral("Seite %1").arg(i + 1));
        ASSERT_NE(made, nullptr) << i;
        EXPECT_NEAR(made->x, kMargin + 500 + 2, 0.01);
    }
}

// An object made once, when the first page starts, prints on every page
// after it, in both passes of a two-pass run (Page N of M) as the script's
// variables last through both; one freed prints no more.
TEST(ScriptObjects, MadeOnceTheyLastThroughThePassesAndFreeTakesOneOut)
{
    // The printable height is 277 mm, about 1047 pixels, of which the header takes 20. Two rows of
    // 500 fit into the rest and the third moves on, so the three rows make two pages.
    // [TotalPages#] can only be filled in once that number is known.
    const QByteArray page = R"(
<TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10" OnBeforePrint="Page1OnBeforePrint">
  <TfrxPageHeader Name="Kopf" Top="0" Height="20" Width="718">
    <TfrxMemoView Name="Seite" Left="0" Top="0" Width="200" Height="18" Text="Seite [Page#] von [TotalPages#]"/>
  </TfrxPageHeader>
  <TfrxMasterData Name="MasterData1" Top="40" Height="500" Width="718" DataSetName="DS"/>
</TfrxReportPage>)";
    // The page's event comes again for every page, and Gemacht keeps it from making a further memo
    // each time. The second Free finds the object already gone and must pass without an error.
    const char* script = R"(var Gemacht: Boolean; Weg: TfrxShapeView;
procedure Page1OnBeforePrint(Sender: TfrxComponent);
var M: TfrxMemoView;
begin
  if Gemacht then
    Exit;
  Gemacht := True;
  M := TfrxMemoView.Create(Kopf);
  M.SetBounds(300, 0, 200, 18);
  M.Text := 'gemacht';
  Weg := TfrxShapeView.Create(Kopf);
  Weg.SetBounds(0, 0, 10, 10);
  Weg.Free;
  Weg.Free;
end;
begin
end.)";
    auto data = names();
    auto result = run(layout(page, escaped(script)), {{"DS", data.get()}});
    ASSERT_EQ(result->error, QString());
    ASSERT_EQ(result->pages.pageCount(), 2);
    EXPECT_EQ(pageLines(result->pages.page(0)), QStringList({"Seite 1 von 2 | gemacht"}));
    // The event left early for this page, so the memo seen here is the one made for the first.
    EXPECT_EQ(pageLines(result->pages.page(1)), QStringList({"Seite 2 von 2 | gemacht"}));
    EXPECT_TRUE(itemsOfKind(result->pages.page(0), rpt::ItemKind::Rect).empty());
}

TEST(ScriptObjects, WhatCannotBeMadeOrFreedNamesTheLine)
{
    // Views may be owned by a band or a page, bands by a page only, and pages cannot be made at
    // all. The column is where the expression starts: 3 after the two spaces of indentation, 8
    // where "P := " comes before it. The message for the page has no "main block" in it, unlike
    // the others.
    const struct {
        const char* name;
        const char* script;
        const char* message;
    } cases[] = {
        {"a view without an owner", "begin\n  TfrxMemoView.Create(nil);\nend.",
         "script: main block: line 2, column 3: TfrxMemoView.Create: the owner must be a band or a report page, not "
         "nil"},
        {"a view in a view", "begin\n  TfrxShapeView.Create(Memo1);\nend.",
         "script: main block: line 2, column 3: TfrxShapeView.Create: the owner must be a band or a report page, not "
         "Memo1 (TfrxMemoView)"},
        {"a band in a band", "begin\n  TfrxMasterData.Create(MasterData1);\nend.",
         "script: main block: line 2, column 3: TfrxMasterData.Create: the owner must be a report page, not "
         "MasterData1 (TfrxMasterData)"},
        {"an object of the layout freed", "begin\n  Memo1.Free;\nend.",
         "script: main block: line 2, column 3: Memo1: Free: only objects the script made can be freed, not those of "
         "the layout"},
        {"a page", "var P: TfrxReportPage;\nbegin\n  P := TfrxReportPage.Create(Report);\nend.",
         "script: line 3, column 8: Objects of class 'TfrxReportPage' cannot be created"},
    };
    for (const auto& c : cases) {
        auto data = names();
        auto result = run(layout(kPage, escaped(c.script)), {{"DS", data.get()}});
        // The whole message is compared, so a change to its wording, or to a script's line breaks
        // or indentation, has to be made in both places.
        EXPECT_EQ(result->error.toStdString(), c.message) << c.name;
    }
}

}  // namespace
