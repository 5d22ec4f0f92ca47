// Table objects: a grid of cells with their own frames, fills and texts,
// evaluated per row of their data band, spans merging cells, rows and
// columns sized to their content, the band growing with the table; and what
// a table cannot print named in a warning.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

constexpr double kMargin = 37.795;  // 10 mm

QByteArray page(const QByteArray& bands)
{
    return "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" RightMargin=\"10\" "
           "TopMargin=\"10\" BottomMargin=\"10\">" +
           bands + "</TfrxReportPage>";
}

QByteArray cell(const char* name, const QByteArray& text, const QByteArray& extra = {})
{
    return QByteArray("<TfrxTableCell Name=\"") + name + "\" " + extra + " Text=\"" + text + "\"/>";
}

QByteArray tableObject(const QByteArray& content, const QByteArray& name = "Tabelle")
{
    return "<TfrxTableObject Name=\"" + name + "\" Left=\"10\" Top=\"0\" Width=\"300\" Height=\"40\">" + content +
           "</TfrxTableObject>";
}

// The rectangles (frames, fills) at a left edge, top to bottom.
std::vector<rpt::DisplayItem> rectsAt(const rpt::PreparedPage& page, double x)
{
    std::vector<rpt::DisplayItem> found;
    for (const rpt::DisplayItem& item : page.items)
        if (item.kind == rpt::ItemKind::Rect && std::abs(item.x - x) < 0.1)
            found.push_back(item);
    return found;
}

// A table in a stretched data band: its first row a cell over two columns
// and a filled, right-aligned amount; its second row, sizing itself, a text
// that wraps in the second record; the memo below the table moves down as
// the table grows.
TEST(EngineTables, CellsPrintAsAGridPerRowAndTheTableGrowsItsBand)
{
    auto data =
        table({"Nr:I", "Betrag:F", "Text:S"},
              {{1, 10.5, "kurz"}, {2, 7.25, "ein langer Text, der in seiner Spalte auf mehrere Zeilen umbricht"}});
    const QByteArray grid =
        "<TfrxTableColumn Name=\"Sp1\" Width=\"100\"/><TfrxTableColumn Name=\"Sp2\" Width=\"80\"/>"
        "<TfrxTableColumn Name=\"Sp3\" Width=\"120\"/>"
        "<TfrxTableRow Name=\"Z1\" Height=\"20\">" +
        cell("K1", "Posten [Daten.&#34;Nr&#34;]", "ColSpan=\"2\" Frame.Typ=\"15\"") + cell("K2", "verdeckt") +
        cell("K3", "[Daten.&#34;Betrag&#34;]",
             "HAlign=\"haRight\" Fill.BackColor=\"12632256\" DisplayFormat.Kind=\"fkNumeric\" "
             "DisplayFormat.FormatStr=\"%2.2f\"") +
        "</TfrxTableRow><TfrxTableRow Name=\"Z2\" Height=\"20\" AutoSize=\"True\" MinHeight=\"20\">" +
        cell("L1", "[Daten.&#34;Text&#34;]", "Frame.Typ=\"15\"") + cell("L2", "x") + cell("L3", "") + "</TfrxTableRow>";
    const QByteArray bands =
        "<TfrxMasterData Name=\"Posten\" Top=\"20\" Height=\"60\" Width=\"718\" Stretched=\"True\" "
        "DataSetName=\"Daten\">" +
        tableObject(grid) +
        "<TfrxMemoView Name=\"Unten\" Left=\"10\" Top=\"45\" Width=\"300\" Height=\"15\" Text=\"Ende "
        "[Daten.&#34;Nr&#34;]\"/></TfrxMasterData>";
    auto result = run(layout(page(bands)), {{"Daten", data.get()}});
    ASSERT_EQ(result->error, QString());
    EXPECT_EQ(result->warnings, QStringList());
    ASSERT_EQ(result->pages.pageCount(), 1);
    const rpt::PreparedPage& first = result->pages.page(0);
    const QStringList lines = pageLines(first);
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines.mid(0, 4), QStringList({"Posten 1 | 10,50", "kurz | x", "Ende 1", "Posten 2 | 7,25"}));
    EXPECT_TRUE(lines[4].startsWith(QLatin1String("ein langer Text")));
    EXPECT_EQ(lines.last(), QStringLiteral("Ende 2"));
    EXPECT_FALSE(texts(first).contains(QStringLiteral("verdeckt")));

    // Each cell at its column, the merged one over two.
    const double left = kMargin + 10;
    EXPECT_NEAR(findText(first, QStringLiteral("Posten 1"))->x, left + 2, 0.1);
    const rpt::DisplayItem* amount = findText(first, QStringLiteral("10,50"));
    EXPECT_NEAR(amount->x + amount->w, left + 300 - 2, 0.5);
    EXPECT_NEAR(findText(first, QStringLiteral("x"))->x, left + 100 + 2, 0.1);
    const std::vector<rpt::DisplayItem> fills = rectsAt(first, left + 180);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_GE(fills[0].brush, 0);
    EXPECT_EQ(fills[0].pen, -1);
    EXPECT_NEAR(fills[0].w, 120, 0.1);

    // Frames: the merged cell and the second row's text, which grows for the long text.
    const std::vector<rpt::DisplayItem> frames = rectsAt(first, left);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_NEAR(frames[0].w, 180, 0.1);
    EXPECT_NEAR(frames[0].h, 20, 0.1);
    EXPECT_NEAR(frames[0].y, kMargin, 0.1);
    EXPECT_NEAR(frames[1].y, kMargin + 20, 0.1);
    EXPECT_NEAR(frames[1].h, 20, 0.1);  // its minimum
    const double secondTop = kMargin + 60;
    EXPECT_NEAR(frames[2].y, secondTop, 0.1);
    EXPECT_NEAR(frames[3].y, secondTop + 20, 0.1);
    EXPECT_GT(frames[3].h, 50);
    const rpt::DisplayItem* lastLine = nullptr;
    for (const rpt::DisplayItem& item : first.items)
        if (item.kind == rpt::ItemKind::Text && item.x < left + 100 && item.y < frames[3].y + frames[3].h)
            lastLine = &item;
    ASSERT_NE(lastLine, nullptr);
    EXPECT_LE(lastLine->y + lastLine->h, frames[3].y + frames[3].h);
    const double grown = frames[3].h - 20;
    EXPECT_NEAR(findText(first, QStringLiteral("Ende 1"))->y, kMargin + 45 + 1, 0.1);
    EXPECT_NEAR(findText(first, QStringLiteral("Ende 2"))->y, secondTop + 45 + grown + 1, 0.1);
}

// Where the band may not stretch, rows keep their height; a column that
// sizes itself takes its widest text within its limits; a cell spanning rows
// covers the cells below it; a text set by a cell's event lasts one print.
TEST(EngineTables, RowsKeepTheirHeightInABandThatMayNotStretchAndColumnsSizeThemselves)
{
    const QByteArray grid = "<TfrxTableColumn Name=\"Auto\" Width=\"30\" AutoSize=\"True\" MaxWidth=\"400\"/>"
                            "<TfrxTableColumn Name=\"Eng\" Width=\"40\" AutoSize=\"True\" MaxWidth=\"50\"/>"
                            "<TfrxTableColumn Name=\"Fest\" Width=\"60\"/>"
                            "<TfrxTableRow Name=\"Z1\" Height=\"20\" AutoSize=\"True\">" +
                            cell("A1", "Ein breiter Text in einer Zeile") + cell("A2", "abcdefghijklmnopqrstuvwxyz") +
                            cell("A3", "hoch", "RowSpan=\"2\" Frame.Typ=\"15\" OnBeforePrint=\"Zelle\"") +
                            "</TfrxTableRow><TfrxTableRow Name=\"Z2\" Height=\"20\">" + cell("B1", "b1") +
                            cell("B2", "b2") + cell("B3", "unter der Spanne") + "</TfrxTableRow>";
    const QByteArray script = "procedure Zelle(Sender: TfrxComponent);&#13;&#10;begin&#13;&#10;  "
                              "A3.Text := A3.Text + &#39;!&#39;;&#13;&#10;end;&#13;&#10;begin&#13;&#10;end.";
    auto result = run(layout(page("<TfrxMasterData Name=\"Zeilen\" Top=\"20\" Height=\"40\" Width=\"718\" "
                                  "RowCount=\"2\">" +
                                  tableObject(grid) + "</TfrxMasterData>"),
                             script),
                      {});
    ASSERT_EQ(result->error, QString());
    const rpt::PreparedPage& first = result->pages.page(0);
    EXPECT_FALSE(texts(first).contains(QStringLiteral("unter der Spanne")));
    EXPECT_EQ(texts(first).count(QStringLiteral("hoch!")), 2);
    const rpt::DisplayItem* wide = findText(first, QStringLiteral("Ein breiter Text in einer Zeile"));
    ASSERT_NE(wide, nullptr);
    const double left = kMargin + 10;
    const double autoWidth = wide->w + 4;
    EXPECT_GT(autoWidth, 100);
    // The second column is held at its maximum, the third follows both.
    EXPECT_NEAR(findText(first, QStringLiteral("b2"))->x, left + autoWidth + 2, 0.1);
    const std::vector<rpt::DisplayItem> spanning = rectsAt(first, left + autoWidth + 50);
    ASSERT_EQ(spanning.size(), 2u);
    EXPECT_NEAR(spanning[0].w, 60, 0.1);
    EXPECT_NEAR(spanning[0].h, 40, 0.1);  // two rows, neither sized to its text
    EXPECT_NEAR(spanning[1].y - spanning[0].y, 40, 0.1);
}

// A table on the page outside its bands prints where it stands.
TEST(EngineTables, ATableOutsideTheBandsPrintsAtItsPlace)
{
    const QByteArray grid = "<TfrxTableColumn Name=\"S1\" Width=\"50\"/><TfrxTableColumn Name=\"S2\" Width=\"50\"/>"
                            "<TfrxTableRow Name=\"Z1\" Height=\"20\">" +
                            cell("C1", "links") + cell("C2", "Seite [Page#]") + "</TfrxTableRow>";
    auto result = run(layout(page(tableObject(grid))), {});
    ASSERT_EQ(result->error, QString());
    const rpt::PreparedPage& first = result->pages.page(0);
    EXPECT_EQ(pageLines(first), QStringList({"links | Seite 1"}));
    EXPECT_NEAR(findText(first, QStringLiteral("Seite 1"))->x, kMargin + 10 + 50 + 2, 0.1);
}

TEST(EngineTables, WhatATableCannotPrintIsNamedOnce)
{
    const struct {
        const char* name;
        QByteArray content;
        QString warning;
        QStringList texts;
    } cases[] = {
        {"no rows",
         "<TfrxTableColumn Name=\"S1\" Width=\"50\"/>",
         "Tabelle (TfrxTableObject): a table without columns or rows; nothing of it prints",
         {}},
        {"more cells than columns",
         "<TfrxTableColumn Name=\"S1\" Width=\"50\"/><TfrxTableRow Name=\"Z1\" Height=\"20\">" + cell("C1", "eins") +
             cell("C2", "zwei") + "</TfrxTableRow>",
         "Tabelle (TfrxTableObject): row Z1 has 2 cells for 1 columns; the cells beyond the last column are left "
         "out",
         {"eins", "eins"}},
        {"objects in a cell",
         "<TfrxTableColumn Name=\"S1\" Width=\"50\"/><TfrxTableRow Name=\"Z1\" Height=\"20\">"
         "<TfrxTableCell Name=\"C1\" Text=\"eins\"><TfrxLineView Name=\"Strich\" Left=\"0\" Top=\"0\" Width=\"10\" "
         "Height=\"0\"/></TfrxTableCell></TfrxTableRow>",
         "Tabelle (TfrxTableObject): objects inside its cell C1 are not printed",
         {"eins", "eins"}},
    };
    for (const auto& c : cases) {
        auto result = run(layout(page("<TfrxMasterData Name=\"Zeilen\" Top=\"20\" Height=\"40\" Width=\"718\" "
                                      "RowCount=\"2\">" +
                                      tableObject(c.content) + "</TfrxMasterData>")),
                          {});
        ASSERT_EQ(result->error, QString()) << c.name;
        EXPECT_EQ(result->warnings, QStringList{c.warning}) << c.name;
        EXPECT_EQ(texts(result->pages.page(0)), c.texts) << c.name;
    }
}

}  // namespace
