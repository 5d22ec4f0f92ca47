// Values the engine cannot use are named once instead of vanishing, absurd
// sizes stay numbers the font and text layout take, and styles read again
// after they change.

#include "EngineTestSupport.h"

#include "platform/report/engine/ViewStyle.h"
#include "platform/report/io/ReportReader.h"
#include "platform/report/model/Views.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using namespace enginetest;

// Builds small report layouts as XML text, runs them through the engine and compares the prepared
// pages, warnings and resources with fixed expectations. Memo elements are nested in a band, bands
// in a page, and layout() wraps the page before run() executes it with the datasets and options
// given. Tests that run the engine assert an empty error first, because the texts and warnings
// mean little after a failed run. The dot-matrix test writes its page by hand, and the style test
// only reads a report and queries a StyleCache, without running the engine.
QByteArray page(const QByteArray& bands)
{
    return "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" RightMargin=\"10\" "
           "TopMargin=\"10\" BottomMargin=\"10\">" +
           bands + "</TfrxReportPage>";
}

// The text goes into the XML attribute unescaped, so callers write quotes, angle brackets and line
// breaks as character references such as &#34;. Top and Height are fixed; tests that need other
// values replace these exact attribute strings in the result, so changing their spelling here
// would silently disable those replacements.
QByteArray memo(const char* name, const QByteArray& text, const QByteArray& extra = {}, int left = 0, int width = 300)
{
    return QByteArray("<TfrxMemoView Name=\"") + name + "\" Left=\"" + QByteArray::number(left) +
           "\" Top=\"0\" Width=\"" + QByteArray::number(width) + "\" Height=\"18\" " + extra + " Text=\"" + text +
           "\"/>";
}

// The width of 718 is the printable width of page() in pixels: 210 mm less two margins of 10 mm
// leaves 190 mm, and 190 / 25.4 * 96 is about 718. Content is inserted as child elements, extra as
// further attributes of the band.
QByteArray band(const char* element, const char* name, int top, const QByteArray& content, const QByteArray& extra = {})
{
    return QByteArray("<") + element + " Name=\"" + name + "\" Top=\"" + QByteArray::number(top) +
           "\" Height=\"20\" Width=\"718\" " + extra + ">" + content + "</" + element + ">";
}

TEST(EngineValues, WhatCannotBeUsedIsNamedOnceAndTheRestPrints)
{
    // Betrag is a text column on purpose: "10" and "5" can be read as numbers, "zehn" and "fünf"
    // cannot. The sum is therefore 10 + 0 + 5 + 0 = 15, and two bad values must still give a
    // single warning, which quotes the first.
    auto data = table({"Gruppe:S", "Betrag:S"}, {{"a", "10"}, {"a", "zehn"}, {"b", "5"}, {"b", "fünf"}});
    const QByteArray master =
        band("TfrxMasterData", "Zeilen", 40, memo("Betrag", "[Daten.&#34;Betrag&#34;]"), "DataSetName=\"Daten\"");
    // In the group case the bare name Betrag yields the memo of that name, an object, and not the
    // column. So four headers are expected although Gruppe holds only two different values, a and
    // b.
    const struct {
        const char* name;
        QByteArray bands;
        // Texts printed at the same height form one entry joined by " | ", which is how the memo
        // at 300 appears beside the amount in the last case.
        QStringList lines;  // of the first page
        // A regular expression that has to match the whole warning, hence the escaped parentheses.
        const char* warning;
    } cases[] = {
        {"a sum over texts that are no numbers",
         master + band("TfrxFooter", "Fuss", 60, memo("Summe", "[SUM(&#60;Daten.&#34;Betrag&#34;&#62;,Zeilen)]")),
         {"10", "zehn", "5", "fünf", "15"},
         "Summe: Text: SUM counts a value that is no number \\(\"zehn\"\\) as 0"},
        {"a group condition without a comparable value",
         band("TfrxGroupHeader", "Gruppe", 20, memo("G", "Gruppe"), "Condition=\"Betrag\"") + master,
         {"Gruppe", "10", "Gruppe", "zehn", "Gruppe", "5", "Gruppe", "fünf"},
         "Gruppe: the condition gives a value that cannot be compared \\(Object\\); every row opens a new group"},
        {"a slot that gives an object",
         band("TfrxMasterData", "Zeilen", 40,
              memo("Betrag", "[Daten.&#34;Betrag&#34;]") + memo("Objekt", "&#60;[Betrag]&#62;", {}, 300),
              "DataSetName=\"Daten\""),
         {"10 | <>", "zehn | <>", "5 | <>", "fünf | <>"},
         "Objekt: a value without a text \\(an object or an array\\) prints as nothing"},
    };
    for (const auto& c : cases) {
        auto result = run(layout(page(c.bands)), {{"Daten", data.get()}});
        ASSERT_TRUE(result->error.isEmpty()) << c.name << ": " << result->error.toStdString();
        EXPECT_EQ(pageLines(result->pages.page(0)), c.lines) << c.name;
        // Checked with ASSERT because front() below needs an entry; the count also proves that the
        // warning is not repeated for later rows.
        ASSERT_EQ(result->warnings.size(), 1) << c.name << ": " << result->warnings.join(u'\n').toStdString();
        EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(c.warning)))
                        .match(result->warnings.front())
                        .hasMatch())
            << c.name << ": " << result->warnings.front().toStdString();
    }
}

// Date-times without a display format: a time of day alone, a date at
// midnight alone, both when both are there.
TEST(EngineValues, TimesOfDayPrintWithoutADate)
{
    // The first two slots read the clock, so only the shape of their output can be checked. The
    // others have fixed input: "10:30" must print as 10:30:00, with seconds and without a date.
    const struct {
        const char* slot;
        const char* printed;  // a regular expression
    } cases[] = {
        {"[TIME]", "\\d\\d:\\d\\d:\\d\\d"},
        {"[DATE] [TIME]", "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d"},
        {"[StrToTime(&#39;10:30&#39;)]", "10:30:00"},
        {"[StrToDate(&#39;05.03.2004&#39;)]", "05\\.03\\.2004"},
        {"[StrToDateTime(&#39;05.03.2004 10:30&#39;)]", "05\\.03\\.2004 10:30:00"},
    };
    for (const auto& c : cases) {
        auto result = run(layout(page(band("TfrxReportTitle", "Titel", 0, memo("Zeit", c.slot)))), {});
        ASSERT_TRUE(result->error.isEmpty()) << c.slot << ": " << result->error.toStdString();
        const QStringList printed = texts(result->pages.page(0));
        // One memo on one line gives one text item, so date and time together must arrive as a
        // single string; the check also guards printed[0].
        ASSERT_EQ(printed.size(), 1) << c.slot;
        EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(c.printed)))
                        .match(printed[0])
                        .hasMatch())
            << c.slot << ": " << printed[0].toStdString();
    }
}

// A line prints when it fits its memo: two lines of Arial 10 in a memo of
// 30 pixels, one in a memo of 20.
TEST(EngineValues, ALineThatFitsItsMemoPrints)
{
    const QByteArray font = "Font.Name=\"Arial\" Font.Height=\"-13\"";
    // memo() always writes a height of 18, so the heights under test are put in afterwards. Both
    // memos hold two lines, but only the taller has room for both, which is why "vier" is missing
    // from the expected texts.
    const QByteArray memos =
        memo("Zwei", "eins&#13;&#10;zwei", font, 0, 100).replace("Height=\"18\"", "Height=\"30\"") +
        memo("Eine", "drei&#13;&#10;vier", font, 200, 100).replace("Height=\"18\"", "Height=\"20\"");
    auto result = run(layout(page(band("TfrxReportTitle", "Titel", 0, memos))), {});
    ASSERT_TRUE(result->error.isEmpty()) << result->error.toStdString();
    EXPECT_EQ(texts(result->pages.page(0)), QStringList({"eins", "zwei", "drei"}));
}

// Arial Narrow keeps its narrow widths: a text takes about 82 % of the
// width it takes in Arial.
TEST(EngineValues, NarrowFontsStayNarrow)
{
    const QString text = QStringLiteral("Rechnungsbetrag einschließlich Umsatzsteuer");
    // Both memos are 600 wide so that the text stays on one line in either font; the second is
    // moved down by 20 so that they do not overlap.
    const QByteArray memos = memo("Breit", text.toUtf8(), "Font.Name=\"Arial\" Font.Height=\"-13\"", 0, 600) +
                             memo("Schmal", text.toUtf8(), "Font.Name=\"Arial Narrow\" Font.Height=\"-13\"", 0, 600)
                                 .replace("Top=\"0\"", "Top=\"20\"");
    auto result = run(layout(page(band("TfrxReportTitle", "Titel", 0, memos))), {});
    ASSERT_TRUE(result->error.isEmpty()) << result->error.toStdString();
    const rpt::PreparedPage& first = result->pages.page(0);
    std::vector<float> widths;
    // The width of a text item is that of the printed text, not of its memo; with memo widths the
    // ratio below would be 600 / 600 = 1 and fail.
    for (const rpt::DisplayItem& item : first.items)
        if (item.kind == rpt::ItemKind::Text)
            widths.push_back(item.w);
    // Exactly two items means that neither text wrapped. The ratio relies on the items coming in
    // memo order: Arial first, Arial Narrow second.
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_GT(widths[1] / widths[0], 0.75f);
    EXPECT_LT(widths[1] / widths[0], 0.88f);
}

// A dot-matrix page: memos on the page print in a monospace face at the
// pitch their FontStyle names, on their positions without gaps, six lines to
// the inch so that box-drawing characters meet; printer commands print nothing.
TEST(EngineValues, DotMatrixMemosPrintOnTheCharacterGrid)
{
    // All margins are 0, so an object's Left and Top are also its position on the prepared page,
    // as the checks for 96 and 32 below expect.
    const QByteArray dmp =
        "<TfrxDMPPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"0\" RightMargin=\"0\" "
        "TopMargin=\"0\" BottomMargin=\"0\">"
        "<TfrxDMPCommand Name=\"Reset\" Left=\"0\" Top=\"0\" Width=\"96\" Height=\"16\" Command=\"#27#64\" "
        "Text=\"#27#64\"/>"
        "<TfrxDMPMemoView Name=\"Kasten\" Left=\"96\" Top=\"32\" Width=\"96\" Height=\"48\" "
        "Text=\"┌──┐&#13;&#10;│ab│&#13;&#10;└──┘\"/>"
        "<TfrxDMPMemoView Name=\"Eng\" Left=\"96\" Top=\"96\" Width=\"200\" Height=\"16\" "
        "FontStyle=\"fsxBold, fsx15cpi\" Text=\"Summe [1+1]\"/>"
        "</TfrxDMPPage>";
    auto result = run(layout(dmp, "begin&#13;&#10;end.", "DotMatrixReport=\"True\""), {});
    ASSERT_TRUE(result->error.isEmpty()) << result->error.toStdString();
    ASSERT_EQ(result->pages.pageCount(), 1);
    const rpt::PreparedPage& p = result->pages.page(0);
    EXPECT_EQ(texts(p), QStringList({"┌──┐", "│ab│", "└──┘", "Summe 2"}));
    const rpt::ResourceTable& resources = result->pages.resources();
    const rpt::DisplayItem* top = findText(p, "┌──┐");
    const rpt::DisplayItem* middle = findText(p, "│ab│");
    ASSERT_TRUE(top && middle);
    EXPECT_EQ(resources.fontAt(top->font).family, QString("Liberation Mono"));
    // Liberation Mono advances 0.6 of its size per character: 12 points give 7.2 points, a tenth
    // of an inch, or 9.6 pixels at 96 to the inch.
    EXPECT_DOUBLE_EQ(resources.fontAt(top->font).pointSize, 12);  // 10 characters an inch
    EXPECT_NEAR(top->x, 96, 0.01);
    EXPECT_NEAR(top->y, 32, 0.01);
    // Six lines to the inch are 96 / 6 = 16 pixels a line. A larger step would leave gaps between
    // the box characters.
    EXPECT_NEAR(middle->y - top->y, 16, 0.01);
    EXPECT_NEAR(top->w, 4 * 9.6, 0.2);
    const rpt::DisplayItem* narrow = findText(p, "Summe 2");
    ASSERT_TRUE(narrow);
    const rpt::FontKey& font = resources.fontAt(narrow->font);
    EXPECT_TRUE(font.bold);
    // "Summe 2" has 7 characters, and 15 to the inch makes each 96 / 15 = 6.4 pixels wide, about
    // 44.8 in all. The tolerance applies per character.
    EXPECT_NEAR(narrow->w / 7, 96.0 / 15, 0.2);
}

// Objects not drawn yet (barcodes, and classes nobody knows, such as
// charts) are named once with their class, however many rows print them;
// shapes, gradients, check boxes and memos draw without a word.
TEST(EngineValues, ObjectsNotDrawnAreNamedOnce)
{
    const QByteArray views =
        "<TfrxGradientView Name=\"Verlauf\" Left=\"0\" Top=\"0\" Width=\"50\" Height=\"18\"/>"
        "<TfrxCheckBoxView Name=\"Haken\" Left=\"60\" Top=\"0\" Width=\"18\" Height=\"18\"/>"
        "<TfrxShapeView Name=\"Kreis\" Left=\"100\" Top=\"0\" Width=\"18\" Height=\"18\" Shape=\"skEllipse\"/>"
        "<TfrxShapeView Name=\"Kasten\" Left=\"130\" Top=\"0\" Width=\"18\" Height=\"18\"/>"
        "<TfrxBarCodeView Name=\"Code\" Left=\"160\" Top=\"0\" Width=\"80\" Height=\"18\" Text=\"123\"/>"
        "<TfrxChartView Name=\"Diagramm\" Left=\"250\" Top=\"0\" Width=\"40\" Height=\"18\"/>" +
        memo("Text", "[Line]", {}, 300, 100);
    // RowCount repeats the band three times without a dataset, giving each undrawn object three
    // chances to be reported.
    auto result = run(layout(page(band("TfrxMasterData", "Zeilen", 0, views, "RowCount=\"3\""))), {});
    ASSERT_TRUE(result->error.isEmpty()) << result->error.toStdString();
    // The whole list is compared, so order matters too: the chart is named before the barcode
    // although it stands after it in the layout.
    EXPECT_EQ(result->warnings, QStringList({"Diagramm (TfrxChartView): not drawn",
                                             "Code (TfrxBarCodeView): not drawn; only its frame and fill print"}));
    EXPECT_EQ(texts(result->pages.page(0)), QStringList({"1", "2", "3"}));
}

// The memo is only 20 pixels wide, far too narrow for its text. The single expected text item
// shows that the line is not wrapped, and the frame shows that the memo itself widened.
TEST(EngineValues, AutoWidthMemosTakeTheWidthOfTheirTextOnOneLine)
{
    const QString text = QStringLiteral("Ein Text, der viel breiter ist als sein Kasten im Entwurf");
    auto result = run(layout(page(band("TfrxReportTitle", "Titel", 0,
                                       memo("Breit", text.toUtf8(), "AutoWidth=\"True\" Frame.Typ=\"15\"", 0, 20)))),
                      {});
    ASSERT_TRUE(result->error.isEmpty()) << result->error.toStdString();
    const rpt::PreparedPage& first = result->pages.page(0);
    EXPECT_EQ(texts(first), QStringList{text});
    const rpt::DisplayItem* line = findText(first, text);
    ASSERT_NE(line, nullptr);
    // The frame prints as a Rect item, the only trace of the memo's final width on the page.
    const auto frame = std::find_if(first.items.begin(), first.items.end(),
                                    [](const rpt::DisplayItem& item) { return item.kind == rpt::ItemKind::Rect; });
    ASSERT_NE(frame, first.items.end());
    // The frame grows from 20 pixels to the text and its gaps.
    EXPECT_GE(frame->w, line->w);
    // The upper bound keeps the frame tight: at most 10 pixels may be added to the text, so a
    // frame widened to the whole band would fail.
    EXPECT_LT(frame->w, line->w + 10);
    EXPECT_GT(line->w, 200);
}

// Uses the two ends of the 32-bit integer range. The smallest value has no positive counterpart in
// that type, so plainly negating it would overflow.
TEST(EngineValues, FontHeightsBeyondAnyPaperAreCut)
{
    auto result = run(layout(page(band("TfrxReportTitle", "Titel", 0,
                                       memo("Riesig", "A", "Font.Height=\"-2147483648\"") +
                                           memo("Winzig", "B", "Font.Height=\"2147483647\"", 300)))),
                      {});
    ASSERT_TRUE(result->error.isEmpty()) << result->error.toStdString();
    const rpt::ResourceTable& resources = result->pages.resources();
    // Without a font the loop below would check nothing and still pass.
    ASSERT_GT(resources.fontCount(), 0);
    for (int i = 0; i < resources.fontCount(); ++i) {
        EXPECT_GT(resources.fontAt(i).pointSize, 0) << i;
        // The limit is in pixels and the font size in points; 72 / 96 = 0.75 converts one to the
        // other.
        EXPECT_LE(resources.fontAt(i).pointSize, rpt::units::kMaxFontHeight * 0.75) << i;
    }
}

// A title taller than the page, printed above the page header, goes on
// over the following pages like any band, each headed by the page header.
TEST(EngineValues, ATitleTallerThanThePageSplits)
{
    // The page has 277 mm, about 1047 pixels, between its margins, so 150 lines overflow it at any
    // line height of 7 pixels or more.
    QByteArray words;
    for (int i = 1; i <= 150; ++i)
        words += "Zeile" + QByteArray::number(i) + "&#13;&#10;";
    // The title can only outgrow its designed height of 20 because the memo stretches to its text
    // and the band is Stretched.
    auto result = run(layout(page(band("TfrxReportTitle", "Titel", 0,
                                       memo("Lang", words, "StretchMode=\"smActualHeight\""), "Stretched=\"True\"") +
                                  band("TfrxPageHeader", "Kopf", 30, memo("K", "Kopf [Page#]")))),
                      {});
    ASSERT_TRUE(result->error.isEmpty()) << result->error.toStdString();
    ASSERT_GE(result->pages.pageCount(), 2);
    QStringList all;
    for (int i = 0; i < result->pages.pageCount(); ++i)
        all += texts(result->pages.page(i));
    // count() compares whole strings, so Zeile1 is not found in Zeile10. Exactly one hit per line
    // means that nothing is lost or printed twice where the title splits.
    for (int i = 1; i <= 150; ++i)
        EXPECT_EQ(all.count(QStringLiteral("Zeile%1").arg(i)), 1) << i;
    // On the first page the title stands above the header; on the second the header comes first
    // and the title continues below it.
    EXPECT_EQ(texts(result->pages.page(0)).front(), QStringLiteral("Zeile1"));
    EXPECT_EQ(texts(result->pages.page(1)).front(), QStringLiteral("Kopf 2"));
}

// However much the layout lets its prepared pages keep in memory, the
// run's memory limit decides when they go to the spill file.
TEST(EngineValues, TheMemoryLimitBoundsThePagesKeptInMemory)
{
    rpt::RunOptions options;
    // 16 MiB for the run; the pages are expected to get a quarter of it, 4 MiB, despite the huge
    // MaxMemSize in the layout.
    options.limits.memoryBytes = 16 << 20;
    // Around 52 rows of 20 pixels fit on a page, so 60000 rows make well over a thousand pages,
    // enough to pass the 4 MiB.
    const QByteArray rows =
        band("TfrxMasterData", "Zeilen", 40, memo("Z", "Zeile [Line#] mit etwas Text"), "RowCount=\"60000\"");
    auto result =
        run(layout(page(rows), "begin&#13;&#10;end.", "EngineOptions.MaxMemSize=\"9000000000000000000\""), {}, options);
    ASSERT_TRUE(result->error.isEmpty()) << result->error.toStdString();
    EXPECT_EQ(result->pages.memoryLimit(), 4 << 20);
    // Shows that the limit was really reached; otherwise the check of the bytes in memory would
    // pass without any spilling.
    EXPECT_GT(result->pages.pagesSpilled(), 0);
    EXPECT_LE(result->pages.bytesInMemory(), 4 << 20);
    // The first page must still be readable with its content after pages have been spilled.
    EXPECT_EQ(texts(result->pages.page(0)).front(), QStringLiteral("Zeile 1 mit etwas Text"));
}

// A style of the report's Styles changed while the report runs (by a
// script or the host) gives its memos the new font at their next print.
TEST(EngineStyles, AChangedStyleIsReadAgain)
{
    rpt::Report report;
    // The Styles element is spliced in before the page's opening tag; the closing tag begins with
    // "</" and is not matched by the replacement.
    rpt::readReport(
        report,
        layout(page(band("TfrxReportTitle", "Titel", 0, memo("Betont", "x", "Style=\"Hervor\""))), "begin end.", {})
            .replace("<TfrxReportPage", "<Styles Name=\"Stil\"><item Name=\"Hervor\" Font.Height=\"-13\"/></Styles>"
                                        "<TfrxReportPage"),
        QStringLiteral("stil.fr3"));
    auto* view = report.findChild<rpt::MemoView*>();
    ASSERT_NE(view, nullptr);
    // The memo must be linked to the style item, since the change below is made through this
    // pointer.
    ASSERT_NE(view->styleItem(), nullptr);
    rpt::ResourceTable resources;
    rpt::engine::StyleCache styles(resources);
    // This first read has to come before the change, so that the same cache has already answered
    // for the old font. A height of 13 pixels is 13 * 0.75 = 9.75 points.
    EXPECT_DOUBLE_EQ(resources.fontAt(styles.view(*view).font).pointSize, 9.75);
    // styleItem() hands out a pointer to const; the cast is valid because the report and its items
    // are not const objects.
    const_cast<rpt::Component*>(view->styleItem())->setAttrText("Font.Height", QStringLiteral("-32"));
    // Nothing tells the cache about the change; asking for the view again must be enough to get 32
    // * 0.75 = 24 points.
    EXPECT_DOUBLE_EQ(resources.fontAt(styles.view(*view).font).pointSize, 24);
}

}  // namespace
