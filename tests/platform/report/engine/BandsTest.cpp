// Band kinds laid out over data: groups with totals, master, detail and
// sub-detail, headers and footers, child bands, column headers, summaries,
// RowCount bands, multi-column pages and sub-reports.

#include "EngineTestSupport.h"

#include "platform/dataset/DataSource.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

// A4 with margins of 10 mm leaves 190 by 277 mm for the bands, about 718 by 1047 px at 96 dpi; the
// band width and the expected page breaks below rest on this. bands goes in as raw XML, attributes
// into the start tag.
QByteArray page(const QByteArray& bands, const QByteArray& attributes = {})
{
    return "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" RightMargin=\"10\" "
           "TopMargin=\"10\" BottomMargin=\"10\" " +
           attributes + ">" + bands + "</TfrxReportPage>";
}

// text lands unescaped in a quoted attribute, so callers must write quotes and angle brackets as
// character references. Top and Height are fixed at 0 and 18; tests that need other values replace
// exactly these strings in the result, so their spelling matters.
QByteArray memo(const char* name, int left, int width, const QByteArray& text, const QByteArray& extra = {})
{
    return QByteArray("<TfrxMemoView Name=\"") + name + "\" Left=\"" + QByteArray::number(left) +
           "\" Top=\"0\" Width=\"" + QByteArray::number(width) + "\" Height=\"18\" " + extra + " Text=\"" + text +
           "\"/>";
}

// The height is fixed at 20 px, which the row arithmetic of the tests uses: 52 such bands fit in a
// column of 1047 px. content is nested as raw XML, extra adds attributes to the start tag.
QByteArray band(const char* element, const char* name, int top, const QByteArray& content, const QByteArray& extra = {})
{
    return QByteArray("<") + element + " Name=\"" + name + "\" Top=\"" + QByteArray::number(top) +
           "\" Height=\"20\" Width=\"718\" " + extra + ">" + content + "</" + element + ">";
}

// Six rows already sorted by customer, so that grouping gives runs of 2, 1 and 3 rows with the
// sums 30.5, 5 and 6, together 41.5. The caller owns the table and hands a raw pointer to run, so
// it must keep the table alive until the run is over.
std::unique_ptr<ds::MemTable> orders()
{
    return table({"Kunde:S", "Nr:I", "Betrag:F"}, {{"Alpha", 1, 10.0},
                                                   {"Alpha", 2, 20.5},
                                                   {"Beta", 3, 5.0},
                                                   {"Gamma", 4, 1.0},
                                                   {"Gamma", 5, 2.0},
                                                   {"Gamma", 6, 3.0}});
}

// The same SUM over MasterData1 stands in the group footer and in the footer: the band that prints
// it decides whether it covers one group or the whole data.
TEST(EngineBands, GroupsWithHeadersFootersAndTotals)
{
    auto data = orders();
    // Once the XML is parsed, the character references in the expressions read as quotes and angle
    // brackets, so SUM gets a field reference in angle brackets and the name of the data band.
    const QByteArray bands =
        band("TfrxHeader", "Header1", 10, memo("H", 0, 200, "Bestellungen")) +
        band("TfrxGroupHeader", "GroupHeader1", 30, memo("GH", 0, 200, "Kunde [Daten.&#34;Kunde&#34;]"),
             "Condition=\"Daten.&#34;Kunde&#34;\"") +
        band("TfrxMasterData", "MasterData1", 50,
             memo("N", 0, 100, "[Line]. [Daten.&#34;Nr&#34;]") +
                 memo("B", 100, 100, "[Daten.&#34;Betrag&#34;]",
                      "DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.2f\""),
             "DataSetName=\"Daten\"") +
        band("TfrxGroupFooter", "GroupFooter1", 70,
             memo("GS", 0, 200, "Summe [SUM(&#60;Daten.&#34;Betrag&#34;&#62;,MasterData1)]",
                  "DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.2f\"") +
                 memo("GC", 200, 200, "in [COUNT(MasterData1)]")) +
        band("TfrxFooter", "Footer1", 90,
             memo("T", 0, 300, "Gesamt [SUM(&#60;Daten.&#34;Betrag&#34;&#62;,MasterData1)]",
                  "DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.2f\"")) +
        band("TfrxReportSummary", "ReportSummary1", 110,
             memo("S", 0, 300, "Durchschnitt [AVG(&#60;Daten.&#34;Betrag&#34;&#62;,MasterData1)]",
                  "DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.2f\""));
    auto result = run(layout(page(bands)), {{"Daten", data.get()}});
    ASSERT_EQ(result->error, QString());
    ASSERT_EQ(result->pages.pageCount(), 1);
    // Objects at one height are joined by a bar. Line starts again at 1 in each group: order 4 is
    // the first row of Gamma and prints as "1. 4". The group sums are 10 + 20.5 = 30.50, 5.00 and
    // 1 + 2 + 3 = 6.00; the average is 41.5 / 6 = 6.9167, printed as 6,92.
    EXPECT_EQ(pageLines(result->pages.page(0)),
              QStringList({"Bestellungen", "Kunde Alpha", "1. 1 | 10,00", "2. 2 | 20,50", "Summe 30,50 | in 2",
                           "Kunde Beta", "1. 3 | 5,00", "Summe 5,00 | in 1", "Kunde Gamma", "1. 4 | 1,00",
                           "2. 5 | 2,00", "3. 6 | 3,00", "Summe 6,00 | in 3", "Gesamt 41,50", "Durchschnitt 6,92"}));
}

// An aggregate printed in its own data band is the running total up to and
// with its row; a row its script hides counts in neither.
TEST(EngineBands, AggregatesInTheirOwnDataBandRunUpToTheirRow)
{
    auto data = orders();
    const QByteArray bands = band("TfrxMasterData", "MasterData1", 50,
                                  memo("N", 0, 100, "[Daten.&#34;Nr&#34;]") +
                                      memo("S", 100, 100, "[SUM(&#60;Daten.&#34;Betrag&#34;&#62;,MasterData1)]") +
                                      memo("C", 200, 100, "[COUNT(MasterData1)]") +
                                      memo("M", 300, 100, "[MAX(&#60;Daten.&#34;Nr&#34;&#62;)]"),
                                  "DataSetName=\"Daten\" OnBeforePrint=\"Zeile\"") +
                             band("TfrxFooter", "Footer1", 90,
                                  memo("T", 0, 300, "Gesamt [SUM(&#60;Daten.&#34;Betrag&#34;&#62;,MasterData1)]"));
    // Runs before each row and sets Visible from the current record, hiding the row with Nr 3. The
    // assignment works both ways, so the band is visible again from row 4 on.
    const QByteArray script =
        "procedure Zeile(Sender: TfrxComponent);&#13;&#10;begin&#13;&#10;  "
        "MasterData1.Visible := &#60;Daten.&#34;Nr&#34;&#62; &#60;&#62; 3;&#13;&#10;end;&#13;&#10;"
        "begin&#13;&#10;end.";
    auto result = run(layout(page(bands), script), {{"Daten", data.get()}});
    ASSERT_EQ(result->error, QString());
    // Row 3 with its 5.0 is left out: the sum goes from 30.5 to 31.5 at row 4 and the count from 2
    // to 3, and the footer ends at 41.5 - 5 = 36.5. MAX names no band and still follows the rows.
    // Without a DisplayFormat the sums print as 30,5 and not 30,50.
    EXPECT_EQ(pageLines(result->pages.page(0)), QStringList({"1 | 10 | 1 | 1", "2 | 30,5 | 2 | 2", "4 | 31,5 | 3 | 4",
                                                             "5 | 33,5 | 4 | 5", "6 | 36,5 | 5 | 6", "Gesamt 36,5"}));
}

// A report page, or a report, bound to a dataset prints once per record: a
// page per customer, its bands over that customer's orders.
TEST(EngineBands, APageBoundToADatasetPrintsOncePerRecord)
{
    auto customers = table({"Nr:I", "Name:S"}, {{1, "Alpha"}, {2, "Beta"}});
    auto orderTable = table({"Kunde:I", "Auftrag:I"}, {{1, 100}, {1, 101}, {2, 200}});
    ds::DataSource customerSource;
    customerSource.SetDataSet(customers.get());
    // Links Kunde of the orders to Nr of the current customer, so the detail table shows orders
    // 100 and 101 while customer 1 is current and order 200 for customer 2.
    orderTable->SetMasterSource(&customerSource);
    orderTable->SetMasterFields("Nr");
    orderTable->SetDetailFields("Kunde");
    const QByteArray bands =
        band("TfrxReportTitle", "Titel", 0, memo("K", 0, 300, "Kunde [Kunden.&#34;Name&#34;]")) +
        band("TfrxMasterData", "Auftraege", 40, memo("A", 0, 300, "Auftrag [Auftraege.&#34;Auftrag&#34;]"),
             "DataSetName=\"Auftraege\"");
    const QByteArray bound = "DataSetName=\"Kunden\"";
    // The first layout binds the page to the customers, the second the report itself; the empty
    // script is there because the attributes of the report are the third argument of layout. Both
    // must give the same two pages.
    for (const QByteArray& xml : {layout(page(bands, bound)), layout(page(bands), "begin&#13;&#10;end.", bound)}) {
        // Both passes use the same tables, so the second one also needs the run to begin again at
        // the first customer, wherever the first pass left the records.
        auto result = run(xml, {{"Kunden", customers.get()}, {"Auftraege", orderTable.get()}});
        ASSERT_EQ(result->error, QString());
        ASSERT_EQ(result->pages.pageCount(), 2);
        EXPECT_EQ(pageLines(result->pages.page(0)), QStringList({"Kunde Alpha", "Auftrag 100", "Auftrag 101"}));
        EXPECT_EQ(pageLines(result->pages.page(1)), QStringList({"Kunde Beta", "Auftrag 200"}));
    }
}

// Forms drawn without bands, and titles beside the bands: objects on the
// page itself print on every page of it, beneath the bands, evaluated as
// the page starts.
TEST(EngineBands, ObjectsOnAPageOutsideItsBandsPrintOnEveryPage)
{
    // The text of the heading holds a page number and a field, so it shows for each page at which
    // record the page's own objects were evaluated.
    const QByteArray loose = "<TfrxShapeView Name=\"Rahmen\" Left=\"0\" Top=\"0\" Width=\"718\" Height=\"1000\"/>"
                             "<TfrxMemoView Name=\"Kopf\" Left=\"500\" Top=\"5\" Width=\"200\" Height=\"18\" "
                             "Text=\"Seite [Page#] von [Daten.&#34;Kunde&#34;]\"/>";
    auto data = orders();
    // StartNewPage puts each of the six orders on a page of its own, so page i goes with row i of
    // the table and the heading must name the customer of that row.
    auto result = run(
        layout(page(loose + band("TfrxMasterData", "MasterData1", 40, memo("N", 0, 100, "Zeile [Daten.&#34;Nr&#34;]"),
                                 "DataSetName=\"Daten\" StartNewPage=\"True\""))),
        {{"Daten", data.get()}});
    ASSERT_EQ(result->error, QString());
    ASSERT_EQ(result->pages.pageCount(), 6);
    const double left = rpt::units::mmToPx(10), top = rpt::units::mmToPx(10);
    const QStringList customers{"Alpha", "Alpha", "Beta", "Gamma", "Gamma", "Gamma"};
    for (int i = 0; i < 6; ++i) {
        const rpt::PreparedPage& p = result->pages.page(i);
        const QString head = QStringLiteral("Seite %1 von %2").arg(i + 1).arg(customers[i]);
        const rpt::DisplayItem* item = findText(p, head);
        ASSERT_NE(item, nullptr) << pageText(p).toStdString();
        // The left margin of 10 mm is about 37.8 px, so the text starts near 37.8 + 500 + 2 =
        // 539.8.
        EXPECT_NEAR(item->x, left + 500 + 2, 0.5);  // the memo's gap
        EXPECT_NEAR(item->y, top + 5, 2.5);
        // Beneath the bands: the frame and the heading come first.
        ASSERT_GE(p.items.size(), 3u);
        // Items are kept in the order they are drawn: the rectangle comes first, then the heading,
        // and the text of the band last. An object of the page that came after the band would
        // cover it.
        EXPECT_EQ(p.items[0].kind, rpt::ItemKind::Rect);
        EXPECT_NEAR(p.items[0].h, 1000, 0.5);
        EXPECT_EQ(texts(p), QStringList({head, QStringLiteral("Zeile %1").arg(i + 1)}));
    }

    // A form of objects alone prints one page.
    auto fresh = orders();
    // The run above has stepped through its table, so this one gets a new table; no band moves it
    // on, and the heading shows the first row, Alpha.
    auto form = run(layout(page(loose)), {{"Daten", fresh.get()}});
    ASSERT_EQ(form->error, QString());
    ASSERT_EQ(form->pages.pageCount(), 1);
    EXPECT_EQ(texts(form->pages.page(0)), QStringList({"Seite 1 von Alpha"}));
}

// Aligned objects are placed once their sizes are known: a memo widened
// by AutoWidth pushes its baWidth neighbour, which takes what is left
// between the left and the right ones.
TEST(EngineBands, AlignedObjectsFollowTheSizesOfTheirNeighbours)
{
    // The frame gives each memo one Rect item, from which the test reads where the memo was placed
    // and how large it became.
    const auto aligned = [](const char* name, const char* align, int left, int top, int width, int height,
                            const QByteArray& text, const QByteArray& extra = {}) {
        return QByteArray("<TfrxMemoView Name=\"") + name + "\" Align=\"" + align + "\" Left=\"" +
               QByteArray::number(left) + "\" Top=\"" + QByteArray::number(top) + "\" Width=\"" +
               QByteArray::number(width) + "\" Height=\"" + QByteArray::number(height) + "\" Frame.Typ=\"15\" " +
               extra + " Text=\"" + text + "\"/>";
    };
    // Most of the given positions differ from the expected ones on purpose: Name is drawn at 200
    // and must end at 0, Nr at 300 and must follow Name. Only the text of Name is too long for its
    // width, and AutoWidth lets it grow.
    const QByteArray objects = aligned("Name", "baLeft", 200, 0, 40, 18,
                                       "[Daten.&#34;Kunde&#34;] und Söhne Handelsgesellschaft", "AutoWidth=\"True\"") +
                               aligned("Nr", "baLeft", 300, 0, 40, 18, "[Daten.&#34;Nr&#34;]") +
                               aligned("Rest", "baWidth", 10, 0, 50, 18, "Rest") +
                               aligned("Betrag", "baRight", 0, 0, 100, 18, "[Daten.&#34;Betrag&#34;]") +
                               aligned("Mitte", "baCenter", 0, 20, 100, 18, "Mitte") +
                               aligned("Unten", "baBottom", 0, 0, 80, 18, "Unten") +
                               aligned("Rest2", "baClient", 0, 0, 10, 10, "Raum");
    auto data = orders();
    // band writes a height of 20, too low for three rows of objects. The replacement works on the
    // whole page text but hits the band alone, as the memos are 18 or 10 px high. RowCount prints
    // the band once, without stepping through the table.
    auto result = run(layout(page(band("TfrxMasterData", "MasterData1", 0, objects, "RowCount=\"1\"")
                                      .replace("Height=\"20\"", "Height=\"80\""))),
                      {{"Daten", data.get()}});
    ASSERT_EQ(result->error, QString());
    const rpt::PreparedPage& p = result->pages.page(0);
    const double x0 = rpt::units::mmToPx(10), y0 = rpt::units::mmToPx(10);
    // The frames in the order of the objects: left, top, width, height in the band.
    std::vector<QRectF> frames;
    // The margins are taken off, which leaves coordinates within the band. Texts are skipped, so
    // index i of frames is the i-th object above.
    for (const rpt::DisplayItem& item : p.items)
        if (item.kind == rpt::ItemKind::Rect)
            frames.push_back(QRectF(item.x - x0, item.y - y0, item.w, item.h));
    ASSERT_EQ(frames.size(), 7u);
    // The width of the text depends on the font, so it is measured here and the other expected
    // positions are derived from it.
    const double nameWidth = frames[0].width();
    EXPECT_GT(nameWidth, 200);  // widened to its text
    // With a nameWidth of 300, Nr would stand at 300 and Rest at 340 with a width of 718 - 100 -
    // 300 - 40 = 278, ending at 618 where Betrag begins. Mitte is centred at (718 - 100) / 2 = 309
    // and keeps its top of 20. Unten starts at 80 - 18 = 62, which is also the height left for
    // Rest2.
    const std::vector<QRectF> expected{
        {0, 0, nameWidth, 18},                                // Name: at the left edge
        {nameWidth, 0, 40, 18},                               // Nr: after it
        {nameWidth + 40, 0, 718 - 100 - nameWidth - 40, 18},  // Rest: what is left
        {618, 0, 100, 18},                                    // Betrag: at the right edge
        {309, 20, 100, 18},                                   // Mitte: centred
        {0, 62, 80, 18},                                      // Unten: on the bottom
        {nameWidth + 40, 0, 718 - 100 - nameWidth - 40, 62},  // Rest2: the room left over
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(frames[i].left(), expected[i].left(), 0.5) << i;
        EXPECT_NEAR(frames[i].top(), expected[i].top(), 0.5) << i;
        EXPECT_NEAR(frames[i].width(), expected[i].width(), 0.5) << i;
        EXPECT_NEAR(frames[i].height(), expected[i].height(), 0.5) << i;
    }
    // The text must move along with its frame: it starts at the new left edge plus the gap of 2
    // px, not at the Left of 10 given in the layout.
    EXPECT_EQ(findText(p, "Rest")->x, float(x0 + nameWidth + 40 + 2));
}

TEST(EngineBands, MasterDetailAndSubdetailFollowTheirLinks)
{
    // Three cases in one set of data: Alpha has two orders, of which 101 has no positions, Beta
    // has one order with one position, and Ohne has no orders at all.
    auto customers = table({"Nr:I", "Name:S"}, {{1, "Alpha"}, {2, "Beta"}, {3, "Ohne"}});
    auto orderTable = table({"Kunde:I", "Auftrag:I"}, {{1, 100}, {1, 101}, {2, 200}});
    auto positions = table({"Auftrag:I", "Text:S"}, {{100, "Schrauben"}, {100, "Muttern"}, {200, "Bolzen"}});
    ds::DataSource customerSource, orderSource;
    customerSource.SetDataSet(customers.get());
    orderSource.SetDataSet(orderTable.get());
    orderTable->SetMasterSource(&customerSource);
    orderTable->SetMasterFields("Nr");
    orderTable->SetDetailFields("Kunde");
    // No detail field is set here, unlike for the orders above: the linking field is called
    // Auftrag in both tables.
    positions->SetMasterSource(&orderSource);
    positions->SetMasterFields("Auftrag");
    // Headers and footers belong to a data band by their place: Header2 stands before the detail
    // band, Footer3 right after the sub-detail band closes that one, and Footer2 after it closes
    // the detail band.
    const QByteArray bands =
        band("TfrxMasterData", "MasterData1", 10, memo("K", 0, 200, "[Kunden.&#34;Name&#34;]"),
             "DataSetName=\"Kunden\"") +
        band("TfrxHeader", "Header2", 30, memo("AH", 20, 200, "Aufträge")) +
        band("TfrxDetailData", "DetailData1", 50, memo("A", 20, 200, "Auftrag [Auftraege.&#34;Auftrag&#34;]"),
             "DataSetName=\"Auftraege\"") +
        band("TfrxSubdetailData", "SubdetailData1", 70, memo("P", 40, 200, "[Positionen.&#34;Text&#34;]"),
             "DataSetName=\"Positionen\"") +
        band("TfrxFooter", "Footer3", 80, memo("PF", 40, 200, "Ende")) +
        band("TfrxFooter", "Footer2", 90, memo("AF", 20, 200, "[COUNT(DetailData1)] Aufträge"));
    auto result = run(layout(page(bands)),
                      {{"Kunden", customers.get()}, {"Auftraege", orderTable.get()}, {"Positionen", positions.get()}});
    ASSERT_EQ(result->error, QString());
    // A level without rows prints neither header nor footer: order 101 has no "Ende", and Ohne is
    // followed by nothing. COUNT(DetailData1) starts again for each customer, giving 2 for Alpha
    // and 1 for Beta.
    EXPECT_EQ(pageLines(result->pages.page(0)),
              QStringList({"Alpha", "Aufträge", "Auftrag 100", "Schrauben", "Muttern", "Ende", "Auftrag 101",
                           "2 Aufträge", "Beta", "Aufträge", "Auftrag 200", "Bolzen", "Ende", "1 Aufträge", "Ohne"}));
}

TEST(EngineBands, ChildColumnHeaderRowCountAndTitleOrder)
{
    // The tops are chosen against the expected order: the page header is drawn above the title,
    // and the child band far below the data band that names it in Child.
    const QByteArray bands = band("TfrxPageHeader", "PageHeader1", 0, memo("PH", 0, 200, "Kopf")) +
                             band("TfrxReportTitle", "ReportTitle1", 20, memo("T", 0, 200, "Titel")) +
                             band("TfrxColumnHeader", "ColumnHeader1", 40, memo("CH", 0, 200, "Spalten")) +
                             band("TfrxMasterData", "MasterData1", 60, memo("R", 0, 200, "Zeile [Line#]"),
                                  "RowCount=\"2\" Child=\"Child1\"") +
                             band("TfrxChild", "Child1", 200, memo("C", 0, 200, "Kind [Line#]"));
    auto result = run(layout(page(bands)), {});
    ASSERT_EQ(result->error, QString());
    // The title comes before the page header although it is drawn below it. The child band follows
    // each of the two rows, not the last one alone, and its Line# is that of the row it belongs
    // to.
    EXPECT_EQ(pageLines(result->pages.page(0)),
              QStringList({"Titel", "Kopf", "Spalten", "Zeile 1", "Kind 1", "Zeile 2", "Kind 2"}));
}

TEST(EngineBands, MultiColumnPagesFillColumnsDownThenAcross)
{
    // 120 rows are more than one page of two columns holds: 52 rows a column make 104 a page, so
    // the last 16 rows need a second page.
    const QByteArray bands =
        band("TfrxMasterData", "MasterData1", 60, memo("R", 0, 100, "[Line#]"), "RowCount=\"120\"");
    auto result = run(layout(page(bands, "Columns=\"2\" ColumnWidth=\"95\"")), {});
    ASSERT_EQ(result->error, QString());
    ASSERT_EQ(result->pages.pageCount(), 2);
    const rpt::PreparedPage& first = result->pages.page(0);
    const rpt::DisplayItem* one = findText(first, "1");
    const rpt::DisplayItem* second = findText(first, "53");  // 1047 px / 20 px = 52 rows a column
    ASSERT_TRUE(one && second);
    // The second column starts one ColumnWidth to the right, 95 mm or about 359.06 px, and at the
    // same height as the first: row 53 stands beside row 1.
    EXPECT_NEAR(second->x - one->x, 95 * 96 / 25.4, 0.01);
    EXPECT_NEAR(second->y, one->y, 0.01);
    // Rows 53 to 104 fill the second column, so 105 is the first row that no longer fits on page
    // 1.
    EXPECT_TRUE(findText(result->pages.page(1), "105"));
}

TEST(EngineBands, SubreportsPrintTheirPageWhereTheyStandAndNest)
{
    auto data = orders();
    // The subreport object stands in the title band at Left 300 and names Page2, whose data band
    // prints the six orders. With the dataset bound, a RowCount of 0 does not keep the rows from
    // printing.
    const QByteArray pages =
        page(band("TfrxReportTitle", "ReportTitle1", 0,
                  memo("T", 0, 200, "Haupt") + "<TfrxSubreport Name=\"Sub1\" Left=\"300\" Top=\"0\" Width=\"300\" "
                                               "Height=\"20\" Page=\"Page2\"/>") +
             band("TfrxReportSummary", "ReportSummary1", 40, memo("S", 0, 200, "Ende"))) +
        "<TfrxReportPage Name=\"Page2\">" +
        band("TfrxMasterData", "MasterData2", 0, memo("P2", 0, 200, "[Daten.&#34;Nr&#34;]"),
             "DataSetName=\"Daten\" RowCount=\"0\"") +
        "</TfrxReportPage>";
    auto result = run(layout(pages), {{"Daten", data.get()}});
    ASSERT_EQ(result->error, QString());
    // One page in all: Page2 prints inside the title and not once more as a page of its own.
    ASSERT_EQ(result->pages.pageCount(), 1);
    const rpt::PreparedPage& p = result->pages.page(0);
    const rpt::DisplayItem* haupt = findText(p, "Haupt");
    const rpt::DisplayItem* first = findText(p, "1");
    const rpt::DisplayItem* last = findText(p, "6");
    const rpt::DisplayItem* ende = findText(p, "Ende");
    ASSERT_TRUE(haupt && first && last && ende);
    // Both memos have Left 0 in their own bands, so the distance is exactly the Left of the
    // subreport object, and the first row stands level with the title's text.
    EXPECT_NEAR(first->x - haupt->x, 300, 0.01);
    EXPECT_NEAR(first->y, haupt->y, 0.01);
    // Six rows of 20 px need 120 px while the title is drawn 20 px high. The summary must still
    // come after the last row, so the space the subreport takes counts.
    EXPECT_GT(ende->y, last->y);
}

// A band drawn taller than its page that may not split (a 35 mm label on a
// 25 mm label page): each row starts a page and is cut at its bottom.
TEST(EngineBands, ABandTallerThanItsPageStartsAPageAndIsCut)
{
    auto data = orders();
    // Written out by hand, since band fixes the height at 20. Of the 132 px of the label, the page
    // of 25 mm holds about 94.5: the frame from 60 to 120 crosses that edge, and the memo at 110
    // lies wholly below it.
    const QByteArray label =
        "<TfrxMasterData Name=\"Etikett\" Top=\"0\" Height=\"132\" Width=\"300\" DataSetName=\"Daten\">" +
        memo("Oben", 0, 200, "Nr [Daten.&#34;Nr&#34;]") +
        memo("Rahmen", 0, 200, "", "Frame.Typ=\"15\"")
            .replace("Top=\"0\"", "Top=\"60\"")
            .replace("Height=\"18\"", "Height=\"60\"") +
        memo("Unten", 0, 200, "unten").replace("Top=\"0\"", "Top=\"110\"") + "</TfrxMasterData>";
    auto result = run(layout("<TfrxReportPage Name=\"Page1\" PaperWidth=\"80\" PaperHeight=\"25\" LeftMargin=\"0\" "
                             "RightMargin=\"0\" TopMargin=\"0\" BottomMargin=\"0\">" +
                             label + "</TfrxReportPage>"),
                      {{"Daten", data.get()}});
    ASSERT_EQ(result->error, QString());
    ASSERT_EQ(result->pages.pageCount(), 6);
    for (int number = 0; number < 6; ++number) {
        const rpt::PreparedPage& page = result->pages.page(number);
        // The text "unten" must be missing here: what lies below the edge is dropped and does not
        // move to a further page, which the count of six pages for six rows confirms too.
        EXPECT_EQ(texts(page), QStringList{QStringLiteral("Nr %1").arg(number + 1)}) << "page " << number + 1;
        // 25 * 96 / 25.4 = 94.49 px is the bottom of the page. The frame would reach down to 120,
        // so it passes only if it is cut.
        for (const rpt::DisplayItem& item : page.items)
            EXPECT_LE(item.y + item.h, 94.5f) << "page " << number + 1;
    }
}

TEST(EngineBands, StretchedMemoGrowsTheBandShiftsWhatLiesBelowAndCrossesPages)
{
    QString longText;
    // Each line ends in an escaped line break, since XML turns a plain line break within an
    // attribute into a space. The numbers let the test find the line at which the page breaks.
    for (int i = 1; i <= 120; ++i)
        longText += QStringLiteral("Zeile %1&#13;&#10;").arg(i);
    const QByteArray bands = band("TfrxMasterData", "MasterData1", 60,
                                  "<TfrxMemoView Name=\"M\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"18\" "
                                  "StretchMode=\"smActualHeight\" Text=\"" +
                                      longText.toUtf8() +
                                      "\"/><TfrxMemoView Name=\"Below\" Left=\"0\" Top=\"20\" Width=\"300\" "
                                      "Height=\"18\" Text=\"darunter\"/>",
                                  "RowCount=\"1\" Stretched=\"True\" AllowSplit=\"True\" Height=\"40\"");
    auto result = run(layout(page(bands)), {});
    ASSERT_EQ(result->error, QString());
    ASSERT_EQ(result->pages.pageCount(), 2);
    EXPECT_EQ(pageLines(result->pages.page(0)).front(), "Zeile 1");
    const QStringList second = pageLines(result->pages.page(1));
    // mid(6) cuts off "Zeile " and leaves the number, so "Zeile 57" gives 57.
    const int firstOnSecond = second.front().mid(6).toInt();
    // The first line on page 2 must be the one after the last on page 1: at the split no line is
    // lost, printed twice or cut in half between the pages.
    EXPECT_EQ(firstOnSecond, pageLines(result->pages.page(0)).back().mid(6).toInt() + 1);
    const QStringList lines = pageLines(result->pages.page(1));
    EXPECT_EQ(lines.back(), "darunter");
    EXPECT_EQ(lines[lines.size() - 2], "Zeile 120");
}

}  // namespace
