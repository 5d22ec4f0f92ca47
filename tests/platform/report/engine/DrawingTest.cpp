// What the engine draws besides memos: shapes of every kind, gradients,
// check boxes checked by expression, field or layout, rich text, and memo
// lines clipped to their memo; read back from the display items and, where
// text is involved, from the PDF and from the pixels of a drawn page.

#include "EngineTestSupport.h"

#include "platform/report/export/PdfExport.h"
#include "platform/report/pages/PagePainter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace enginetest;

// A page with 10 mm margins: the bands' objects start this far from the paper's corner.
constexpr double kMargin = 10 * 96 / 25.4;

// The 10 mm margins are the ones kMargin converts to pixels (about 37.8), so both must change
// together. They leave 190 mm, about 718 pixels, which is the width of the bands used here.
QByteArray page(const QByteArray& bands)
{
    return "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" RightMargin=\"10\" "
           "TopMargin=\"10\" BottomMargin=\"10\">" +
           bands + "</TfrxReportPage>";
}

// A report title prints once and needs no data, which makes it the plain carrier for the views
// under test. Being the first band, it starts at the top margin, as the position checks assume.
QByteArray title(const QByteArray& content, int height = 100, const QByteArray& extra = {})
{
    return "<TfrxReportTitle Name=\"Titel\" Top=\"0\" Height=\"" + QByteArray::number(height) + "\" Width=\"718\" " +
           extra + ">" + content + "</TfrxReportTitle>";
}

// The extra attributes go into the element as they are, so quotes and angle brackets within their
// values must already be escaped. The element closes itself with "/>", which richView relies on to
// add one more attribute.
QByteArray view(const char* element, const char* name, int left, int top, int width, int height,
                const QByteArray& extra = {})
{
    return QByteArray("<") + element + " Name=\"" + name + "\" Left=\"" + QByteArray::number(left) + "\" Top=\"" +
           QByteArray::number(top) + "\" Width=\"" + QByteArray::number(width) + "\" Height=\"" +
           QByteArray::number(height) + "\" " + extra + "/>";
}

// The items of a page whose box starts at (left, top) of the band, in painting order.
std::vector<rpt::DisplayItem> itemsAt(const rpt::PreparedPage& page, double left, double top)
{
    // Items store float positions, so they are compared within 0.01 pixels. The match is on the
    // item's starting point, which for a rising line is its lower left end.
    std::vector<rpt::DisplayItem> found;
    for (const rpt::DisplayItem& item : page.items)
        if (std::abs(item.x - (kMargin + left)) < 0.01 && std::abs(item.y - (kMargin + top)) < 0.01)
            found.push_back(item);
    return found;
}

// The items lying within a box of the band.
std::vector<rpt::DisplayItem> itemsWithin(const rpt::PreparedPage& page, const QRectF& box)
{
    std::vector<rpt::DisplayItem> found;
    // The box is given relative to the first band and moved by the margins to page coordinates. It
    // grows by 0.01 on each side so that rounding does not drop items lying exactly on its edge.
    const QRectF onPage = box.translated(kMargin, kMargin).adjusted(-0.01, -0.01, 0.01, 0.01);
    for (const rpt::DisplayItem& item : page.items) {
        // By its corners: a line's box has no width or no height.
        if (onPage.contains(QPointF(item.x, item.y)) && onPage.contains(QPointF(item.x + item.w, item.y + item.h)))
            found.push_back(item);
    }
    return found;
}

TEST(EngineDrawing, ShapesAreFiguresOfTheirKind)
{
    // Layout colours are decimal numbers with red in the lowest byte: 255 is red, 65280 (255 *
    // 256) green.
    const QByteArray frame = "Frame.Color=\"255\" Frame.Width=\"2\" Color=\"65280\"";  // red outline, green inside
    // The views stand 70 pixels apart and are 60 wide, so each can be found by its left edge
    // alone.
    const QByteArray views = view("TfrxShapeView", "Kasten", 0, 0, 60, 40, frame) +
                             view("TfrxShapeView", "Rund", 70, 0, 60, 40, "Shape=\"skRoundRectangle\" " + frame) +
                             view("TfrxShapeView", "Kurve", 140, 0, 60, 40, "Shape=\"skRoundRectangle\" Curve=\"3\"") +
                             view("TfrxShapeView", "Kreis", 210, 0, 60, 40, "Shape=\"skEllipse\" " + frame) +
                             view("TfrxShapeView", "Dreieck", 280, 0, 60, 40, "Shape=\"skTriangle\" " + frame) +
                             view("TfrxShapeView", "Raute", 350, 0, 60, 40, "Shape=\"skDiamond\" " + frame) +
                             view("TfrxShapeView", "Schraeg", 420, 0, 60, 40, "Shape=\"skDiagonal1\"") +
                             view("TfrxShapeView", "Gegen", 490, 0, 60, 40, "Shape=\"skDiagonal2\"");
    auto result = run(layout(page(title(views))), {});
    ASSERT_EQ(result->error, QString());
    EXPECT_EQ(result->warnings, QStringList());
    const rpt::PreparedPage& first = result->pages.page(0);
    const rpt::ResourceTable& resources = result->pages.resources();

    const struct {
        const char* name;
        double left;
        rpt::ItemKind kind;
        int flags;
        double radius;  // of rounded corners
        bool filled;
    } cases[] = {
        {"rectangle", 0, rpt::ItemKind::Rect, 0, 0, true},
        {"rounded rectangle", 70, rpt::ItemKind::RoundRect, 0, 10, true},  // a quarter of 40
        {"rounded rectangle of curve 3", 140, rpt::ItemKind::RoundRect, 0, 12, false},
        {"ellipse", 210, rpt::ItemKind::Ellipse, 0, 0, true},
        {"triangle", 280, rpt::ItemKind::Polygon, int(rpt::PolygonShape::Triangle), 0, true},
        {"diamond", 350, rpt::ItemKind::Polygon, int(rpt::PolygonShape::Diamond), 0, true},
    };
    for (const auto& c : cases) {
        const auto found = itemsAt(first, c.left, 0);
        // Outline and filling must be one item; a separate item for either would start at the same
        // point and make two.
        ASSERT_EQ(found.size(), 1u) << c.name;
        const rpt::DisplayItem& item = found[0];
        EXPECT_EQ(item.kind, c.kind) << c.name;
        EXPECT_EQ(item.flags, c.flags) << c.name;
        EXPECT_FLOAT_EQ(item.w, 60) << c.name;
        EXPECT_FLOAT_EQ(item.h, 40) << c.name;
        // A rounded rectangle carries its corner radius in the baseline field, which text items
        // use for their baseline.
        if (c.kind == rpt::ItemKind::RoundRect) {
            EXPECT_FLOAT_EQ(item.baseline, float(c.radius)) << c.name;
        }
        // A pen is asked for in all cases, including the shape without frame attributes: a shape
        // has an outline by default, but no filling.
        ASSERT_GE(item.pen, 0) << c.name;
        if (c.filled) {
            EXPECT_EQ(resources.penAt(item.pen).color, qRgb(255, 0, 0)) << c.name;
            EXPECT_DOUBLE_EQ(resources.penAt(item.pen).width, 2) << c.name;
            ASSERT_GE(item.brush, 0) << c.name;
            EXPECT_EQ(resources.brushAt(item.brush).color, qRgb(0, 255, 0)) << c.name;
        } else {
            EXPECT_EQ(item.brush, -1) << c.name;
        }
    }
    // Diagonals are lines from corner to corner.
    const auto falling = itemsAt(first, 420, 0);
    ASSERT_EQ(falling.size(), 1u);
    EXPECT_EQ(falling[0].kind, rpt::ItemKind::Line);
    EXPECT_FLOAT_EQ(falling[0].h, 40);
    const auto rising = itemsAt(first, 490, 40);
    ASSERT_EQ(rising.size(), 1u);
    EXPECT_EQ(rising[0].kind, rpt::ItemKind::Line);
    EXPECT_FLOAT_EQ(rising[0].h, -40);
}

TEST(EngineDrawing, GradientsFillTheirBoxFromTheirStartToTheirEndColour)
{
    const char* const styles[] = {"gsHorizontal", "gsVertical",   "gsElliptic",
                                  "gsRectangle",  "gsVertCenter", "gsHorizCenter"};
    // Runs parallel to styles: entry i is what styles[i] must become, so a new style has to be
    // added at the same place in both.
    const rpt::Gradient expected[] = {rpt::Gradient::Horizontal,     rpt::Gradient::Vertical,
                                      rpt::Gradient::Elliptic,       rpt::Gradient::Rectangle,
                                      rpt::Gradient::VerticalCenter, rpt::Gradient::HorizontalCenter};
    QByteArray views;
    for (int i = 0; i < 6; ++i)
        views += view("TfrxGradientView", "Verlauf", i * 70, 0, 60, 40,
                      QByteArray("BeginColor=\"255\" EndColor=\"16711680\" Style=\"") + styles[i] + "\"");
    // A shape filled with a gradient; Frame.Typ gives the gradient view a frame.
    views += view("TfrxShapeView", "Gefuellt", 0, 50, 60, 40,
                  "Shape=\"skEllipse\" FillType=\"ftGradient\" Fill.StartColor=\"16777215\" Fill.EndColor=\"0\" "
                  "Fill.GradientStyle=\"gsElliptic\"");
    views += view("TfrxGradientView", "Gerahmt", 70, 50, 60, 40, "Frame.Typ=\"15\"");
    auto result = run(layout(page(title(views))), {});
    ASSERT_EQ(result->error, QString());
    EXPECT_EQ(result->warnings, QStringList());
    const rpt::PreparedPage& first = result->pages.page(0);
    const rpt::ResourceTable& resources = result->pages.resources();
    for (int i = 0; i < 6; ++i) {
        const auto found = itemsAt(first, i * 70, 0);
        // A gradient reaches the page as one rectangle whose brush holds both colours and the
        // direction, not as a series of strips.
        ASSERT_EQ(found.size(), 1u) << styles[i];
        EXPECT_EQ(found[0].kind, rpt::ItemKind::Rect) << styles[i];
        ASSERT_GE(found[0].brush, 0) << styles[i];
        const rpt::BrushKey& brush = resources.brushAt(found[0].brush);
        EXPECT_EQ(brush.gradient, expected[i]) << styles[i];
        EXPECT_EQ(brush.color, qRgb(255, 0, 0)) << styles[i];
        EXPECT_EQ(brush.endColor, qRgb(0, 0, 255)) << styles[i];
    }
    const auto shape = itemsAt(first, 0, 50);
    ASSERT_EQ(shape.size(), 1u);
    EXPECT_EQ(shape[0].kind, rpt::ItemKind::Ellipse);
    ASSERT_GE(shape[0].brush, 0);
    // The whole key is compared, so the start colour, the end colour and the direction must all be
    // right: 16777215 is white and 0 black.
    EXPECT_EQ(resources.brushAt(shape[0].brush),
              (rpt::BrushKey{qRgb(255, 255, 255), qRgb(0, 0, 0), rpt::Gradient::Elliptic}));
    // The default colours (white to grey), under the frame.
    const auto framed = itemsAt(first, 70, 50);
    // Frame and filling share one item here: its brush is the gradient and its pen the frame.
    ASSERT_EQ(framed.size(), 1u);
    EXPECT_EQ(resources.brushAt(framed[0].brush),
              (rpt::BrushKey{qRgb(255, 255, 255), qRgb(128, 128, 128), rpt::Gradient::Horizontal}));
    EXPECT_GE(framed[0].pen, 0);
}

// The marks of a check box: "v" a tick, "\" "/" "-" "|" its lines, "thin"
// when they are as thin as the line cross's.
QString marks(const rpt::PreparedPage& page, const rpt::ResourceTable& resources, const QRectF& box)
{
    QString text;
    // The marks come in painting order, so a plus reads "|-" and a cross "\/". Items that are
    // neither a tick nor a line, such as the frame of a box, add nothing.
    for (const rpt::DisplayItem& item : itemsWithin(page, box)) {
        if (item.kind == rpt::ItemKind::Polygon && item.flags == int(rpt::PolygonShape::CheckMark))
            text += u'v';
        if (item.kind != rpt::ItemKind::Line)
            continue;
        // Level and upright lines are told apart first, because for both of them the product below
        // would be zero and pass for a rising line.
        if (item.h == 0)
            text += u'-';
        else if (item.w == 0)
            text += u'|';
        else
            text += item.w * item.h > 0 ? u'\\' : u'/';
        if (resources.penAt(item.pen).width <= 1)
            text += QStringLiteral(" thin");
    }
    return text;
}

TEST(EngineDrawing, CheckBoxesAreCheckedByTheirExpressionTheirFieldOrTheLayout)
{
    // The rows cover true, false and null for the logical field, and the texts "Ja", "0" and
    // "True" for the text field. Only the second row's quantity meets the expression "> 2".
    auto data =
        table({"Menge:I", "Geliefert:B", "Status:S"}, {{1, true, "Ja"}, {5, false, "0"}, {0, QVariant(), "True"}});
    // Checked and unchecked styles differ in each box that sets both, so a wrong state shows as a
    // wrong mark. The last box sets neither state nor style and must come out ticked.
    const QByteArray boxes =
        view("TfrxCheckBoxView", "NachAusdruck", 0, 0, 16, 16,
             "CheckStyle=\"csCross\" UncheckStyle=\"usMinus\" CheckColor=\"255\" "
             "Expression=\"&#60;Daten.&#34;Menge&#34;&#62; &#62; 2\"") +
        view("TfrxCheckBoxView", "NachFeld", 30, 0, 16, 16, "DataSetName=\"Daten\" DataField=\"Geliefert\"") +
        view("TfrxCheckBoxView", "NachText", 60, 0, 16, 16,
             "DataSetName=\"Daten\" DataField=\"Status\" CheckStyle=\"csPlus\" UncheckStyle=\"usLineCross\"") +
        view("TfrxCheckBoxView", "Fest", 90, 0, 16, 16, "Checked=\"False\" UncheckStyle=\"usCross\"") +
        view("TfrxCheckBoxView", "Gesetzt", 120, 0, 16, 16, "Frame.Typ=\"15\"");
    auto result = run(layout(page("<TfrxMasterData Name=\"Zeilen\" Top=\"0\" Height=\"20\" Width=\"718\" "
                                  "DataSetName=\"Daten\">" +
                                  boxes + "</TfrxMasterData>")),
                      {{"Daten", data.get()}});
    ASSERT_EQ(result->error, QString());
    EXPECT_EQ(result->warnings, QStringList());
    const rpt::PreparedPage& first = result->pages.page(0);
    const rpt::ResourceTable& resources = result->pages.resources();
    // In row 2 the quantity 5 gives the cross, the false field nothing, and the text "0" the thin
    // line cross. In row 3 the quantity 0 gives the minus and the null field counts as unchecked,
    // while "True" gives the plus. The last two boxes depend on no data and are the same in each
    // row.
    const QStringList expected[] = {
        {"-", "v", "|-", "\\/", "v"},
        {"\\/", "", "\\ thin/ thin", "\\/", "v"},
        {"-", "", "|-", "\\/", "v"},
    };
    for (int row = 0; row < 3; ++row) {
        QStringList got;
        for (int left : {0, 30, 60, 90, 120})
            got << marks(first, resources, QRectF(left, row * 20, 16, 16));
        EXPECT_EQ(got, expected[row]) << "row " << row + 1;
    }
    // Marks in the check colour, about an eighth of the box thick.
    const auto cross = itemsWithin(first, QRectF(0, 20, 16, 16));
    ASSERT_EQ(cross.size(), 2u);
    EXPECT_EQ(resources.penAt(cross[0].pen).color, qRgb(255, 0, 0));
    EXPECT_DOUBLE_EQ(resources.penAt(cross[0].pen).width, 2);
    // The framed box keeps its frame under the mark.
    const auto framed = itemsWithin(first, QRectF(119, -1, 18, 18));
    ASSERT_EQ(framed.size(), 2u);
    EXPECT_EQ(framed[0].kind, rpt::ItemKind::Rect);
}

// The RTF of a rich view as files keep it: RichEdit, a binary property of PropData, in hex.
QByteArray richView(const char* name, int left, int top, int width, int height, const QByteArray& rtf,
                    const QByteArray& extra = {})
{
    QByteArray blob;
    // The leading 8 is the length of the name "RichEdit" and must change with it.
    blob.append(char(8)).append("RichEdit").append(char(10));
    // The length of the RTF follows in four bytes, lowest first: 300 bytes are written as 2C 01 00
    // 00.
    const quint32 length = quint32(rtf.size());
    for (int i = 0; i < 4; ++i)
        blob.append(char((length >> (8 * i)) & 0xff));
    blob.append(rtf).append(char(0));
    // The PropData attribute goes in by replacing the closing "/>", so the extra attributes must
    // not contain that sequence. The gaps of 2 and 1 pixels set here are what the position checks
    // of the tests add to the margin.
    return view("TfrxRichView", name, left, top, width, height, "GapX=\"2\" GapY=\"1\" " + extra)
        .replace("/>", " PropData=\"" + blob.toHex().toUpper() + "\"/>");
}

const QByteArray kLetter =
    R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\froman Times New Roman;}})"
    R"({\colortbl ;\red255\green0\blue0;}{\*\generator Riched20 10.0;}\viewkind4\uc1)"
    R"(\pard\f0\fs20 Normal \b fett\b0  und \cf1 rot\cf0\par)"
    R"(\pard\qr\f1\fs24 Zweiter Absatz mit \'e4 und \u8364?\par})";

// The text of a PDF as pdftotext -layout reads it.
QString pdfText(const rpt::PreparedReport& pages)
{
    // The directory and the PDF in it are deleted on return; only the text read from it survives.
    // Without pdftotext the text is empty and the callers' checks fail.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("seite.pdf");
    rpt::exportPdfFile(pages, pdf);
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    text.waitForFinished();
    return QString::fromUtf8(text.readAllStandardOutput());
}

TEST(EngineDrawing, RichTextPrintsItsParagraphsWithTheirFontsAndColours)
{
    auto result = run(layout(page(title(richView("Brief", 0, 0, 400, 60, kLetter)))), {});
    ASSERT_EQ(result->error, QString());
    EXPECT_EQ(result->warnings, QStringList());
    const rpt::PreparedPage& first = result->pages.page(0);
    const rpt::ResourceTable& resources = result->pages.resources();
    // Each change of font or colour starts a new item, and the items of a line are joined with " |
    // ". The double spaces are the runs' own blanks beside the separator, as in "Normal " and "
    // und ".
    EXPECT_EQ(pageLines(first), QStringList({"Normal  | fett |  und  | rot", "Zweiter Absatz mit ä und €"}));

    const rpt::DisplayItem* normal = findText(first, "Normal ");
    const rpt::DisplayItem* bold = findText(first, "fett");
    const rpt::DisplayItem* red = findText(first, "rot");
    const rpt::DisplayItem* second = findText(first, "Zweiter Absatz mit ä und €");
    ASSERT_TRUE(normal && bold && red && second);
    // Arial and Times New Roman arrive under the names of the Liberation fonts that replace them,
    // with the sizes converted to points.
    EXPECT_EQ(resources.fontAt(normal->font), (rpt::FontKey{"Liberation Sans", 10}));
    EXPECT_TRUE(resources.fontAt(bold->font).bold);
    EXPECT_EQ(resources.penAt(normal->pen).color, qRgb(0, 0, 0));
    EXPECT_EQ(resources.penAt(red->pen).color, qRgb(255, 0, 0));
    EXPECT_EQ(resources.fontAt(second->font), (rpt::FontKey{"Liberation Serif", 12}));
    // Measured as drawn: Liberation Sans of 10 points is 13 1/3 pixels high.
    QFont sans(QStringLiteral("Liberation Sans"));
    // setPixelSize takes whole pixels only, so the text is measured at 40, three times 13 1/3, and
    // the width divided by 3. Hinting is off because it would round the glyph widths and spoil
    // that proportion.
    sans.setPixelSize(40);
    sans.setHintingPreference(QFont::PreferNoHinting);
    EXPECT_NEAR(normal->w, QFontMetricsF(sans).horizontalAdvance(QStringLiteral("Normal ")) / 3, 0.05);
    // The first line starts at the gap; runs follow one another on one baseline.
    EXPECT_NEAR(normal->x, kMargin + 2, 0.01);
    EXPECT_NEAR(normal->y, kMargin + 1, 0.01);
    EXPECT_NEAR(bold->x, normal->x + normal->w, 0.5);
    // The sum of top and baseline is compared rather than the tops, since runs in different fonts
    // may have boxes of different heights.
    EXPECT_FLOAT_EQ(bold->y + bold->baseline, normal->y + normal->baseline);
    // The second paragraph lies below, aligned right within the gaps.
    EXPECT_GE(second->y, normal->y + normal->h - 0.01);
    // The box is 400 pixels wide and the gap on the right takes 2, so the paragraph ends at 398.
    EXPECT_NEAR(second->x + second->w, kMargin + 398, 0.5);

    const QString text = pdfText(result->pages);
    EXPECT_TRUE(text.contains(QRegularExpression("Normal +fett +und +rot"))) << text.toStdString();
    EXPECT_TRUE(text.contains("Zweiter Absatz mit ä und €")) << text.toStdString();
}

TEST(EngineDrawing, RichTextWrapsInItsBoxAndIsCutThereUnlessItStretches)
{
    // Forty words are far more than a box of 150 by 45 pixels holds, so the last one prints only
    // if nothing is cut. Its presence is what tells the cases apart.
    QByteArray words;
    for (int i = 1; i <= 40; ++i)
        words += "Wort" + QByteArray::number(i) + " ";
    const QByteArray rtf = R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs20 )" + words + R"(\par})";
    // The memo starts 5 pixels below the rich view's drawn height, so it stays in place unless
    // that view grows.
    const QByteArray below = view("TfrxMemoView", "Darunter", 0, 50, 100, 18, "Text=\"darunter\"");
    // Growing takes both settings, the view's StretchMode and the band's Stretched; the second
    // case shows that the first alone has no effect.
    const struct {
        const char* name;
        QByteArray extra;      // of the rich view
        QByteArray bandExtra;  // of the band
        bool allLines;
    } cases[] = {
        {"a rich view that keeps its height", {}, {}, false},
        {"one that stretches in a band that does not", "StretchMode=\"smActualHeight\"", {}, false},
        {"one that stretches in a stretching band", "StretchMode=\"smActualHeight\"", "Stretched=\"True\"", true},
    };
    for (const auto& c : cases) {
        auto result =
            run(layout(page(title(richView("Text", 0, 0, 150, 45, rtf, c.extra) + below, 100, c.bandExtra))), {});
        ASSERT_EQ(result->error, QString()) << c.name;
        const rpt::PreparedPage& first = result->pages.page(0);
        QStringList lines = pageLines(first);
        ASSERT_FALSE(lines.isEmpty()) << c.name;
        // Taking the last line off checks that the memo comes after the rich text and leaves only
        // the wrapped words to be joined again.
        EXPECT_EQ(lines.takeLast(), "darunter") << c.name;
        const QString all = lines.join(u' ');
        EXPECT_TRUE(all.startsWith("Wort1 Wort2 ")) << c.name;
        EXPECT_EQ(all.contains("Wort40"), c.allLines) << c.name << ": " << all.toStdString();
        for (const rpt::DisplayItem& item : first.items)
            if (item.kind == rpt::ItemKind::Text && first.text(item).startsWith(u"Wort")) {
                EXPECT_GE(item.x, kMargin + 2 - 0.01) << c.name;
                // The right limit is the box's width less the gap, 150 - 2 = 148, with half a
                // pixel for measuring differences.
                EXPECT_LE(item.x + item.w, kMargin + 148 + 0.5) << c.name;
                if (!c.allLines) {
                    // In a box of fixed height no line may have its baseline below the lower edge,
                    // 45 pixels down.
                    EXPECT_LE(item.y + item.baseline, kMargin + 45) << c.name;
                }
            }
        // A stretched view pushes the memo below it down.
        const rpt::DisplayItem* memo = findText(first, "darunter");
        ASSERT_NE(memo, nullptr);
        // Unmoved, the memo lies 50 pixels down. The limit of 60 separates that from a real shift,
        // and comparing with the flag checks both directions.
        EXPECT_EQ(memo->y > kMargin + 60, c.allLines) << c.name;
    }
}

TEST(EngineDrawing, ADamagedRichTextIsNamedAndPrintsItsFrame)
{
    // The first data announces a name of eight bytes, as richView writes it, but only four bytes
    // follow; the second is not hex at all. Both must be survived, at different stages of reading.
    const QByteArray views = view("TfrxRichView", "Kaputt", 0, 0, 100, 20, "Frame.Typ=\"15\" PropData=\"0852696368\"") +
                             view("TfrxRichView", "KeinHex", 0, 30, 100, 20, "PropData=\"0Z\"");
    auto result = run(layout(page(title(views))), {});
    // Damaged data is no error that ends the run: each view adds one warning, in the order of the
    // layout, and the page is still made.
    ASSERT_EQ(result->error, QString());
    ASSERT_EQ(result->warnings.size(), 2);
    EXPECT_TRUE(result->warnings[0].contains("Kaputt")) << result->warnings[0].toStdString();
    EXPECT_TRUE(result->warnings[0].endsWith("; the rich text is left out")) << result->warnings[0].toStdString();
    EXPECT_TRUE(result->warnings[1].contains("KeinHex")) << result->warnings[1].toStdString();
    EXPECT_EQ(texts(result->pages.page(0)), QStringList());
    EXPECT_EQ(itemsAt(result->pages.page(0), 0, 0).size(), 1u);  // the frame
}

// The ink of a page drawn at 96 dots per inch.
QImage drawn(const rpt::PreparedReport& pages)
{
    // 794 pixels are the 210 mm of the paper at 96 dots per inch. The 300 rows cover only the top
    // of the page, which is enough for the one band drawn.
    QImage image(794, 300, QImage::Format_RGB32);
    // A new QImage has undefined content, and inkColumns takes every pixel that is not white for
    // ink.
    image.fill(Qt::white);
    QPainter painter(&image);
    rpt::PagePainter(pages.resources()).paint(painter, pages.page(0));
    return image;
}

// The leftmost and rightmost columns with ink in the band's rows [top, bottom).
std::pair<int, int> inkColumns(const QImage& image, double top, double bottom)
{
    // The start values are beyond both ends, so rows without ink give right = -1, which the caller
    // checks before it compares columns.
    int left = image.width(), right = -1;
    for (int y = int(kMargin + top); y < int(kMargin + bottom); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

TEST(EngineDrawing, MemoTextIsClippedToItsMemoUnlessTheMemoMayGrow)
{
    // Twenty-five digits are much wider than the memo's 60 pixels and offer no place to break. The
    // memo stands 100 pixels into the band, so text running out on the left, as when aligned right
    // or centred, would be visible as well.
    const QByteArray number = "1234567890123456789012345";
    const struct {
        const char* name;
        QByteArray extra;
        QByteArray bandExtra;
        bool clipped;
    } cases[] = {
        {"a memo without word wrap", "WordWrap=\"False\"", {}, true},
        {"aligned right", "WordWrap=\"False\" HAlign=\"haRight\"", {}, true},
        {"centred", "WordWrap=\"False\" HAlign=\"haCenter\"", {}, true},
        {"a stretching memo in a band that does not stretch",
         "WordWrap=\"False\" StretchMode=\"smActualHeight\"",
         {},
         true},
        {"turned", "WordWrap=\"False\" Rotation=\"90\"", {}, true},
        {"a memo that is not clipped", "WordWrap=\"False\" Clipped=\"False\"", {}, false},
        {"a memo as wide as its text", "WordWrap=\"False\" AutoWidth=\"True\"", {}, false},
        {"a stretching memo", "WordWrap=\"False\" StretchMode=\"smActualHeight\"", "Stretched=\"True\"", false},
    };
    for (const auto& c : cases) {
        // A turned memo is 20 wide and 60 high instead, so the line is again too long for the side
        // it runs along.
        const bool turned = c.extra.contains("Rotation");
        const int width = turned ? 20 : 60;
        const int height = turned ? 60 : 20;
        auto result = run(
            layout(page(title(view("TfrxMemoView", "Zahl", 100, 0, width, height, "Text=\"" + number + "\" " + c.extra),
                              80, c.bandExtra))),
            {});
        ASSERT_EQ(result->error, QString()) << c.name;
        const rpt::PreparedPage& first = result->pages.page(0);
        const rpt::DisplayItem* line = findText(first, number);
        ASSERT_NE(line, nullptr) << c.name;
        ASSERT_EQ(bool(line->flags & rpt::tfClip), c.clipped) << c.name;
        if (c.clipped) {
            // What shows is the memo's box along the line (upwards when turned).
            const double memoStart = turned ? line->y - line->clipFrom : line->x + line->clipFrom;
            EXPECT_NEAR(memoStart, kMargin + (turned ? height : 100), 0.01) << c.name;
            EXPECT_NEAR(line->clipTo - line->clipFrom, turned ? height : width, 0.01) << c.name;
        }
        // inkColumns looks at columns only, which says nothing about the length of a line that
        // runs upwards.
        if (turned)
            continue;
        // Drawn, the number's ink stays within its memo when clipped.
        const auto [left, right] = inkColumns(drawn(result->pages), 0, 20);
        ASSERT_GE(right, 0) << c.name;
        // The memo spans 137.8 to 197.8 on the page, so columns 137 to 197 count as inside,
        // including the two it covers only in part.
        const bool within = left >= int(kMargin + 100) && right < int(kMargin + 100 + width) + 1;
        // Comparing with the flag also demands that unclipped text really runs beyond the memo, so
        // the case cannot pass with a number that happens to fit.
        EXPECT_EQ(within, c.clipped) << c.name << ": ink from " << left << " to " << right;
    }
}

}  // namespace
