// The object tree as rendering and scripts see it: typed properties from the
// fixtures' attributes, units, fonts inherited from parents, the class
// registry and generic objects, dotted property paths, new reports.

#include "ReportTestSupport.h"
#include "XmlCompare.h"
#include "platform/report/model/Bands.h"
#include "platform/report/model/ClassRegistry.h"
#include "platform/report/model/DialogControls.h"
#include "platform/report/model/GenericObject.h"
#include "platform/report/model/GraphicViews.h"
#include "platform/report/model/Pages.h"
#include "platform/report/model/PropertyPath.h"
#include "platform/report/model/SpecialViews.h"

#include <gtest/gtest.h>

namespace {

using namespace reporttest;
using namespace rpt;

TEST(ReportModel, GeometryInPixelsMillimetresAndPoints)
{
    auto report = loadFixture(QStringLiteral("v4-lists.fr3"));
    auto* memo = object<MemoView>(*report, QStringLiteral("Titel"));
    ASSERT_NE(memo, nullptr);
    // Pixels count at 96 dpi: 415.7483 / 96 * 25.4 gives the 110 mm below. The height of 22.677165
    // points is 8 mm.
    EXPECT_DOUBLE_EQ(memo->width(), 415.7483);
    EXPECT_NEAR(memo->boundsMm().width(), 110.0, 1e-4);
    EXPECT_NEAR(memo->boundsMm().top(), 1.0, 1e-4);
    EXPECT_NEAR(memo->boundsPt().height(), 22.677165, 1e-4);

    ReportPage* page = report->reportPages().value(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->paperSizeMm(), QSizeF(210, 297));
    // 75.5906 pixels are a left margin of 20 mm. The width of 680.3149 pixels is 180 mm, which
    // leaves 10 mm of the 210 mm for the right margin.
    EXPECT_NEAR(page->printableRectPx().left(), 75.5906, 1e-3);
    EXPECT_NEAR(page->printableRectPx().width(), 680.3149, 1e-3);
    // The style "Titel" gives the font where the memo sets none.
    EXPECT_EQ(memo->fontSpec().height, -21);
    EXPECT_TRUE(memo->fontSpec().bold());
    EXPECT_EQ(memo->fontSpec().name, QStringLiteral("Arial"));
    // No fill is a state of its own and differs from white, which the newer fixture sets
    // explicitly.
    EXPECT_TRUE(memo->fillColor().isNone());
    EXPECT_EQ(object<View>(*report, QStringLiteral("Betrag"))->fillColor().toQColor(), QColor(240, 240, 240));
    EXPECT_EQ(object<View>(*report, QStringLiteral("Betrag"))->frameSpec().sides, int(ftBottom));
}

TEST(ReportModel, TypedPropertiesOfViewsAndBands)
{
    auto report = loadFixture(QStringLiteral("v4-lists.fr3"));
    auto* betrag = object<MemoView>(*report, QStringLiteral("Betrag"));
    ASSERT_NE(betrag, nullptr);
    EXPECT_EQ(betrag->hAlign(), HAlign::haRight);
    EXPECT_EQ(betrag->vAlign(), VAlign::vaTop);
    DisplayFormat format = betrag->displayFormatSpec();
    EXPECT_EQ(format.kind, FormatKind::fkNumeric);
    EXPECT_EQ(format.formatStr, QStringLiteral("%2.2n"));
    EXPECT_EQ(format.decimalSeparator, QStringLiteral(","));
    // This fixture has one highlight; the same call gives two for the newer file in a later test.
    std::vector<HighlightSpec> highlights = betrag->highlights();
    ASSERT_EQ(highlights.size(), 1u);
    EXPECT_EQ(highlights[0].condition, QStringLiteral("<Positionen.\"BETRAG\"> < 0"));
    // The colour is stored as the number 255, as the property path test reads it, so red sits in
    // the lowest byte and has to be placed accordingly for QColor.
    EXPECT_EQ(highlights[0].font.color.toQColor(), QColor(255, 0, 0));
    EXPECT_TRUE(highlights[0].font.bold());
    EXPECT_TRUE(highlights[0].fillColor.isNone());

    EXPECT_EQ(object<MemoView>(*report, QStringLiteral("Artikel"))->stretchMode(), StretchMode::smActualHeight);
    auto* data = object<DataBand>(*report, QStringLiteral("Positionen"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->kind(), BandKind::MasterData);
    // The band knows its dataset under two names. The second is the one that expressions use, as
    // in <Positionen."BETRAG">.
    EXPECT_EQ(data->dataSet(), QStringLiteral("frxPos"));
    EXPECT_EQ(data->dataSetName(), QStringLiteral("Positionen"));
    EXPECT_TRUE(data->keepTogether());
    EXPECT_EQ(data->views().size(), 4);
    EXPECT_EQ(object<GroupHeaderBand>(*report, QStringLiteral("GroupHeader1"))->condition(),
              QStringLiteral("Positionen.\"WARENGRUPPE\""));
    // Flags that the file turns off; a getter that ignored the attribute and gave true would fail
    // here.
    EXPECT_FALSE(object<Band>(*report, QStringLiteral("PageHeader1"))->printOnFirstPage());
    EXPECT_FALSE(object<Band>(*report, QStringLiteral("PageFooter1"))->printOnLastPage());
    EXPECT_TRUE(object<Band>(*report, QStringLiteral("Header1"))->reprintOnNewPage());
    EXPECT_EQ(object<DataBand>(*report, QStringLiteral("MasterData2"))->rowCount(), 3);

    auto* page2 = object<ReportPage>(*report, QStringLiteral("Page2"));
    EXPECT_EQ(page2->orientation(), Orientation::poLandscape);
    EXPECT_EQ(page2->columns(), 2);
    EXPECT_EQ(page2->columnPositions(), (QList<double>{0, 138.5}));
    EXPECT_TRUE(page2->printOnPreviousPage());
    // The subreport refers to its page by name, here the second page checked above.
    EXPECT_EQ(object<SubreportView>(*report, QStringLiteral("Subreport1"))->page(), QStringLiteral("Page2"));
    EXPECT_EQ(object<BarcodeView>(*report, QStringLiteral("BarCode1"))->barType(), QStringLiteral("bcCodeEAN13"));
    EXPECT_EQ(object<ShapeView>(*report, QStringLiteral("Rahmen"))->shape(), ShapeKind::skRoundRectangle);
    // Compared as the stored number, 0xC0C0C0. Its three channels are equal, so this says nothing
    // about their order.
    EXPECT_EQ(object<GradientView>(*report, QStringLiteral("Verlauf"))->endColor(), 12632256);
    EXPECT_FALSE(object<CheckBoxView>(*report, QStringLiteral("Geliefert"))->checked());
    EXPECT_EQ(object<View>(*report, QStringLiteral("KopfPos"))->frameSpec().sides, ftTop | ftBottom);
    EXPECT_EQ(object<View>(*report, QStringLiteral("KopfPos"))->fillColor().toQColor(), QColor(240, 240, 240));

    // The stored bytes name the class of the picture. Without a length prefix the image data
    // follows directly, and decoding it to the right size shows that the split is correct.
    PictureData logo = object<PictureView>(*report, QStringLiteral("Logo"))->pictureData();
    EXPECT_EQ(logo.className, "TPNGObject");
    EXPECT_FALSE(logo.lengthPrefixed);
    EXPECT_EQ(logo.image().size(), QSize(8, 4));
}

TEST(ReportModel, FontsComeFromParentsWhereTheObjectSetsNone)
{
    auto report = loadFixture(QStringLiteral("v4-lists.fr3"));
    // PosNr gets its font from the page, found by going up through its parents.
    FontSpec plain = object<MemoView>(*report, QStringLiteral("PosNr"))->fontSpec();
    EXPECT_EQ(plain.name, QStringLiteral("Tahoma"));  // the page's
    EXPECT_EQ(plain.height, -12);
    // Points come from the height at 96 dpi: 12 * 72 / 96 = 9.
    EXPECT_EQ(plain.pointSize(), 9);
    EXPECT_FALSE(plain.bold());
    // Bold with the page's font name: style and name are settled separately, so setting one does
    // not cut off the other.
    FontSpec bold = object<MemoView>(*report, QStringLiteral("Gruppe"))->fontSpec();
    EXPECT_EQ(bold.name, QStringLiteral("Tahoma"));
    EXPECT_TRUE(bold.bold());

    auto v6 = loadFixture(QStringLiteral("v6-newer.fr3"));
    FontSpec own = object<MemoView>(*v6, QStringLiteral("Ueberschrift"))->fontSpec();
    EXPECT_EQ(own.name, QStringLiteral("Arial"));
    EXPECT_EQ(own.pointSize(), 12);
    FontSpec fallback = object<MemoView>(*v6, QStringLiteral("Monat"))->fontSpec();
    EXPECT_EQ(fallback.name, QStringLiteral("Arial"));
    EXPECT_EQ(fallback.height, -13);
    // Height -13 would be 9.75 points; the QFont gets the rounded 10.
    EXPECT_EQ(fallback.toQFont().pointSizeF(), 10.0);
}

TEST(ReportModel, NewerFilesHighlightsFillsAndVerticalBands)
{
    auto report = loadFixture(QStringLiteral("v6-newer.fr3"));
    auto* monat = object<MemoView>(*report, QStringLiteral("Monat"));
    std::vector<HighlightSpec> highlights = monat->highlights();
    ASSERT_EQ(highlights.size(), 2u);
    EXPECT_EQ(highlights[0].condition, QStringLiteral("Value > 10000"));
    EXPECT_EQ(highlights[0].fillColor.toQColor(), QColor(204, 255, 204));
    EXPECT_EQ(highlights[0].font.color.toQColor(), QColor(0, 128, 0));
    // The frame of a highlight counts only where applyFrame is set; the first highlight leaves the
    // object's frame alone.
    EXPECT_FALSE(highlights[0].applyFrame);
    EXPECT_TRUE(highlights[1].applyFrame);
    // The four side flags together. Left and right make 3, as the property path test shows, and
    // top and bottom add 12.
    EXPECT_EQ(highlights[1].frame.sides, 15);
    EXPECT_EQ(highlights[1].font.name, QStringLiteral("Arial"));  // the memo's
    EXPECT_TRUE(object<DataBand>(*report, QStringLiteral("MonateVertikal"))->vertical());
    EXPECT_EQ(object<View>(*report, QStringLiteral("Ueberschrift"))->fillColor().toQColor(), QColor(255, 255, 255));
    EXPECT_EQ(object<BarcodeView>(*report, QStringLiteral("QR"))->text(), QStringLiteral("Hallo Welt"));
    EXPECT_TRUE(object<BarcodeView>(*report, QStringLiteral("QR"))->isTwoDimensional());
    EXPECT_EQ(object<Band>(*report, QStringLiteral("Overlay1"))->kind(), BandKind::Overlay);
    EXPECT_EQ(object<Band>(*report, QStringLiteral("Unterdetails"))->kind(), BandKind::SubdetailData);
}

TEST(ReportModel, UnknownClassesStayGenericWhereTheyStand)
{
    auto report = loadFixture(QStringLiteral("v6-newer.fr3"));
    Component* chart = report->findObject(QStringLiteral("Chart1"));
    ASSERT_NE(chart, nullptr);
    // A class that is not registered still keeps its element name, its parent and its geometry, so
    // that it can be drawn as a placeholder or saved in place.
    EXPECT_TRUE(chart->isGeneric());
    EXPECT_EQ(chart->elementName(), "TfrxChartView");
    EXPECT_EQ(chart->parentComponent()->name(), QStringLiteral("ReportTitle1"));
    EXPECT_EQ(chart->boundsPx(), QRectF(0, 30.23622, 680, 200));
    // Children of an unknown object are kept too, with attributes that can be read by name.
    ASSERT_EQ(chart->childComponents().size(), 1);
    EXPECT_EQ(chart->childComponents()[0]->attrText("Source2"), QStringLiteral("Umsatz.\"BETRAG\""));
    Component* cell = report->findObject(QStringLiteral("Zelle2"));
    ASSERT_NE(cell, nullptr);
    // Two steps up from the cell, past its row, stands the table, so unknown classes nest like
    // known ones.
    EXPECT_EQ(cell->parentComponent()->parentComponent()->elementName(), "TfrxTableObject");
    Component* text = report->findObject(QStringLiteral("Hinweis"));
    // Content of the element that is no object is kept in document order, and the markup
    // characters in it do not become elements.
    ASSERT_EQ(text->extraNodes().size(), 2u);
    EXPECT_EQ(text->extraNodes()[1].raw, " mit <Markup> & Zeichen ");
}

TEST(ReportModel, AddOnsRegisterTheirOwnClasses)
{
    class Selection : public Component {
    public:
        using Component::Component;
    };
    // The registry belongs to this test. The built-in classes have to be added as well, or pages
    // and memos would come out generic.
    ClassRegistry registry;
    registerBuiltinClasses(registry);
    registry.add("TsSelektion", ClassCategory::DialogControl, [] { return new Selection(); });
    auto report = std::make_unique<Report>();
    LoadOptions options;
    // The options hold a pointer, so the registry must live until loading is done.
    options.registry = &registry;
    loadReportFile(*report, reportFixture(QStringLiteral("v4-lists.fr3")), options);
    Component* selection = report->findObject(QStringLiteral("Selektion1"));
    ASSERT_NE(selection, nullptr);
    // A local class cannot carry Q_OBJECT, so dynamic_cast is needed here and qobject_cast would
    // not do.
    EXPECT_NE(dynamic_cast<Selection*>(selection), nullptr);
    EXPECT_FALSE(selection->isGeneric());
    // The 29 characters are the first line with its CRLF. They include two broken bars and a y
    // with diaeresis, so they also show that characters outside ASCII survive.
    EXPECT_EQ(selection->attrText("Text").left(29), QStringLiteral("Selektion=C251\u00a6TreeView=M\u00a6\u00ff\r\n"));

    // Loaded with the default registry, the same element is generic again: registering in one
    // registry does not reach the other.
    auto standard = loadFixture(QStringLiteral("v4-lists.fr3"));
    EXPECT_TRUE(standard->findObject(QStringLiteral("Selektion1"))->isGeneric());
    EXPECT_NE(object<DialogControl>(*standard, QStringLiteral("ComboBox1")), nullptr);
    // Items are joined by CRLF, with no line break after the last one.
    EXPECT_EQ(object<DialogControl>(*standard, QStringLiteral("ComboBox1"))->items()->text(),
              QStringLiteral("alle\r\noffene\r\nbezahlte"));
    EXPECT_EQ(object<DialogControl>(*standard, QStringLiteral("OK"))->modalResult(), 1);
    EXPECT_EQ(standard->dialogPages().value(0)->caption(), QStringLiteral("Auswahl"));
}

TEST(ReportModel, NamesAreReadFromTheFileAndPublishedForQt)
{
    auto report = loadFixture(QStringLiteral("international.fr3"));
    // Lookup ignores case, while the name keeps the spelling of the file.
    Component* memo = report->findObject(QStringLiteral("memo3"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->name(), QStringLiteral("Memo3"));
    EXPECT_TRUE(memo->hasName(QStringLiteral("MEMO3")));
    EXPECT_EQ(report->findChild<QObject*>(QStringLiteral("Memo3")), nullptr);  // not yet for Qt
    // Loading leaves the Qt object names unset, so findChild finds the memo only after this call.
    report->publishObjectNames();
    EXPECT_EQ(report->findChild<QObject*>(QStringLiteral("Memo3")), memo);
    EXPECT_EQ(report->findChild<QObject*>(QStringLiteral("frx商品")), nullptr);  // a list item names no object

    // The name is written with character references, and the lookup must decode them and also
    // ignore the case of letters outside ASCII.
    auto escaped = loadText(R"(<TfrxReport><TfrxMemoView Name="Gr&#246;&#223;e" Text="x"/></TfrxReport>)");
    EXPECT_NE(escaped->findObject(QStringLiteral("GRÖßE")), nullptr);
    Component* renamed = escaped->findObject(QStringLiteral("Größe"));
    // Renaming sets the name, the Qt object name and the attribute in one step, without
    // publishObjectNames.
    renamed->setName(QStringLiteral("Breite"));
    EXPECT_EQ(renamed->objectName(), QStringLiteral("Breite"));
    EXPECT_EQ(renamed->rawAttribute("Name"), "Breite");
}

TEST(ReportModel, ElementNamesMatchWithoutCaseAndKeepTheirSpelling)
{
    // The tags are written in lower and in upper case. Both must find their class in the registry,
    // and saving must not replace them by the registered spelling.
    auto report = loadText(R"(<TfrxReport><TfrxReportPage Name="P"><tfrxmasterdata Name="Band" DataSetName="X">
        <TFRXMEMOVIEW Name="Memo" Text="x"/></tfrxmasterdata></TfrxReportPage></TfrxReport>)");
    EXPECT_NE(object<DataBand>(*report, QStringLiteral("band")), nullptr);
    EXPECT_NE(object<MemoView>(*report, QStringLiteral("MEMO")), nullptr);
    EXPECT_TRUE(rpt::writeReport(*report).contains("<TFRXMEMOVIEW Name=\"Memo\""));
}

TEST(ReportModel, TextsOfEveryGeneration)
{
    auto old = loadFixture(QStringLiteral("v3-oldest.fr3"));
    // The style found while loading decides how values are written later: encoding, decimal sign
    // and line ends.
    EXPECT_EQ(old->fileStyle().encoding, TextEncoding::Windows1252);
    EXPECT_EQ(old->fileStyle().decimalSeparator, ',');
    EXPECT_TRUE(old->fileStyle().crlf);
    EXPECT_EQ(object<MemoView>(*old, QStringLiteral("Memo1"))->text(), QStringLiteral("Kundenliste Gebiet Süd"));
    // The oldest files keep the text in Memo.Text. The attribute is remembered, so a changed text
    // goes back to where it came from and not to Text.
    EXPECT_EQ(object<MemoView>(*old, QStringLiteral("Memo1"))->textAttribute(), "Memo.Text");
    EXPECT_EQ(object<MemoView>(*old, QStringLiteral("Memo4"))->text(), QStringLiteral("Grüße: [Kunden.\"GROESSE\"]"));
    EXPECT_EQ(object<MemoView>(*old, QStringLiteral("Memo5"))->text(), QStringLiteral("München"));
    // A value in exponent notation next to zero, which must not be cut to 0 or refused.
    EXPECT_DOUBLE_EQ(object<View>(*old, QStringLiteral("Line1"))->top(), 2.43999999999939e-6);
    EXPECT_EQ(old->author(), QStringLiteral("H. Brenner"));
    EXPECT_EQ(old->descriptionText(), QStringLiteral("Kundenliste\r\nnach Postleitzahl"));
    EXPECT_EQ(old->createDate().date(), QDate(2005, 3, 1));
    EXPECT_EQ(old->version(), QString());
    // The file loads in spite of one oddity, which is told as a warning with its line and column.
    ASSERT_EQ(old->warnings().size(), 1);
    EXPECT_TRUE(old->warnings()[0].contains(QLatin1String("line 20, column 1"))) << old->warnings()[0].toStdString();

    auto intl = loadFixture(QStringLiteral("international.fr3"));
    EXPECT_EQ(intl->fileStyle().encoding, TextEncoding::Utf8);
    EXPECT_FALSE(intl->fileStyle().crlf);
    EXPECT_EQ(object<MemoView>(*intl, QStringLiteral("Memo3"))->text(), QStringLiteral("Привет 中文 № 5 €"));
    EXPECT_EQ(object<MemoView>(*intl, QStringLiteral("Memo5"))->text(), QStringLiteral("München"));  // encoded twice
    EXPECT_EQ(object<MemoView>(*intl, QStringLiteral("Memo1"))->text(), QStringLiteral("[商品.\"名称\"]"));
    EXPECT_EQ(object<MemoView>(*intl, QStringLiteral("Memo1"))->fontSpec().charset, 134);
    EXPECT_EQ(intl->descriptionText(), QStringLiteral("Preisliste – Прайс-лист – 价目表"));
    EXPECT_TRUE(object<MemoView>(*intl, QStringLiteral("Memo6"))->allowHtmlTags());
}

TEST(ReportModel, DottedAttributesArePropertyPaths)
{
    auto report = loadFixture(QStringLiteral("v4-lists.fr3"));
    auto* betrag = object<MemoView>(*report, QStringLiteral("Betrag"));
    // The part before the dot names a sub-object and the last part its property. Letter case does
    // not matter, as font.name shows below.
    EXPECT_EQ(readProperty(betrag, u"DisplayFormat.FormatStr").toString(), QStringLiteral("%2.2n"));
    EXPECT_EQ(readProperty(betrag, u"Highlight.Font.Color").toInt(), 255);
    // Reads the effective value and not the raw attribute, so a font that comes from the style is
    // seen too.
    EXPECT_EQ(readProperty(betrag, u"font.name").toString(), QStringLiteral("Arial"));  // its style's
    EXPECT_EQ(readProperty(report.get(), u"ReportOptions.Description.Text").toString(),
              QStringLiteral("Rechnung mit Positionen"));
    EXPECT_TRUE(readProperty(report.get(), u"EngineOptions.DoublePass").toBool());
    // An unknown name gives an invalid QVariant, whether it is the last part of the path or an
    // earlier one.
    EXPECT_FALSE(readProperty(betrag, u"Font.Nothing").isValid());
    EXPECT_FALSE(readProperty(betrag, u"Nothing.Name").isValid());

    EXPECT_TRUE(writeProperty(betrag, u"Frame.Typ", ftLeft | ftRight));
    EXPECT_TRUE(writeProperty(betrag, u"HAlign", QStringLiteral("haCenter")));
    EXPECT_TRUE(writeProperty(betrag, u"Font.Size", 12));
    // An unknown enum name is refused and changes nothing: the attribute still reads haCenter
    // below.
    EXPECT_FALSE(writeProperty(betrag, u"HAlign", QStringLiteral("haNirgends")));
    EXPECT_EQ(betrag->rawAttribute("Frame.Typ"), "3");
    EXPECT_EQ(betrag->rawAttribute("HAlign"), "haCenter");
    // Size is not stored itself but turned into a height: 12 points * 96 / 72 = 16 pixels, written
    // as negative.
    EXPECT_EQ(betrag->rawAttribute("Font.Height"), "-16");
    // Attributes that were absent are appended in the order of writing, while those present stay
    // where they stand. Hence Frame.Typ comes second to last and not third.
    EXPECT_EQ(betrag->attributes().at(betrag->attributes().size() - 2).name, "Frame.Typ");  // new ones at the end
}

TEST(ReportModel, ValuesAreWrittenInTheFilesStyle)
{
    auto old = loadFixture(QStringLiteral("v3-oldest.fr3"));
    auto* memo = object<MemoView>(*old, QStringLiteral("Memo2"));
    // Setting the same value again must leave the file's own text alone. Formatting the number
    // anew could change its digits and show up as a difference in a file that nobody edited.
    memo->setTop(memo->top());
    memo->setLeft(3.77953);
    EXPECT_EQ(memo->rawAttribute("Left"), "3,77953");  // unchanged value: unchanged text
    memo->setWidth(100.25);
    // This file uses the decimal comma, so a new number gets one as well; the v4 file below gets a
    // point.
    EXPECT_EQ(memo->rawAttribute("Width"), "100,25");
    memo->setText(QStringLiteral("Größe\r\n\"x\" < 5 €"));
    // Bytes of Windows-1252: f6, df and 80 for ö, ß and €. Line breaks, quotes and < become
    // decimal references. The literal is split after \xdf because the following e would be read as
    // another hex digit.
    EXPECT_EQ(memo->rawAttribute("Memo.Text"), "Gr\xf6\xdf"
                                               "e&#13;&#10;&#34;x&#34; &#60; 5 \x80");
    memo->setHAlign(HAlign::haBlock);
    EXPECT_EQ(memo->rawAttribute("HAlign"), "haBlock");
    memo->setWordWrap(false);
    EXPECT_EQ(memo->rawAttribute("WordWrap"), "False");

    auto v4 = loadFixture(QStringLiteral("v4-lists.fr3"));
    auto* titel = object<MemoView>(*v4, QStringLiteral("Titel"));
    titel->setWidth(100.25);
    EXPECT_EQ(titel->rawAttribute("Width"), "100.25");
    titel->setText(QStringLiteral("Größe €"));
    // The same letters in a UTF-8 file take two bytes for ö and ß and three for €.
    EXPECT_EQ(titel->rawAttribute("Text"), "Gr\xc3\xb6\xc3\x9f"
                                           "e \xe2\x82\xac");
}

TEST(ReportModel, NewReportsGetTheWorkbenchSettings)
{
    Report report;
    report.initNew();
    EXPECT_EQ(report.version(), QStringLiteral("3.16"));
    EXPECT_EQ(report.engineOptions()->maxMemSize(), 10000000);
    EXPECT_EQ(report.scriptLanguage(), QStringLiteral("PascalScript"));
    EXPECT_EQ(report.scriptText(), QStringLiteral("begin\r\n\r\nend."));
    EXPECT_EQ(report.printOptions()->printer(), QStringLiteral("Default"));
    // The eleven lowest bits, so all the buttons from bit 0 to bit 10 are on.
    EXPECT_EQ(report.previewOptions()->buttons(), 0x7FF);
    EXPECT_TRUE(report.createDate().isValid());
    // The report as parent takes ownership, so the page is not deleted here.
    auto* page = new ReportPage(&report);
    // The loader would set the element name from the file. A page made by hand needs it set, as
    // the writer takes the tag from it.
    page->setElementName("TfrxReportPage");
    page->setName(QStringLiteral("Page1"));
    page->initDefaults();
    const QByteArray xml = rpt::writeReport(report);
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport Version=\"3.16\""));
    EXPECT_TRUE(xml.contains("EngineOptions.MaxMemSize=\"10000000\""));
    // Line breaks go out as character references, because an XML parser turns raw ones in an
    // attribute into blanks. The comparison at the end shows that they come back as CRLF.
    EXPECT_TRUE(xml.contains("ScriptText.Text=\"begin&#13;&#10;&#13;&#10;end.\""));
    EXPECT_TRUE(xml.contains("<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\""));
    // Loading what was written checks that the defaults survive as attributes, not just in memory.
    auto again = loadText(xml);
    EXPECT_EQ(again->reportPages().value(0)->leftMargin(), 10);
    EXPECT_EQ(again->scriptText(), report.scriptText());
}

}  // namespace

namespace {

TEST(ReportModel, MasksKeepTheFilesNotation)
{
    // The two masks use different notations, names in brackets and a plain number, and a write has
    // to keep to the one it finds.
    auto report =
        loadText(R"(<TfrxReport><TfrxMemoView Name="A" Frame.Typ="[ftLeft,ftTop]" Font.Style="1"/></TfrxReport>)");
    auto* memo = object<rpt::MemoView>(*report, QStringLiteral("A"));
    EXPECT_EQ(memo->frameSpec().sides, rpt::ftLeft | rpt::ftTop);
    // The same sides as loaded, so the text stays as it is.
    memo->frame()->setTyp(rpt::ftLeft | rpt::ftTop);
    EXPECT_EQ(memo->rawAttribute("Frame.Typ"), "[ftLeft,ftTop]");
    // A new value is written in the bracket notation as well, with the names of its flags.
    memo->frame()->setTyp(rpt::ftRight | rpt::ftBottom);
    EXPECT_EQ(memo->rawAttribute("Frame.Typ"), "[ftRight,ftBottom]");
    memo->font()->setStyle(rpt::fsBold | rpt::fsItalic);
    // Bold is 1 and italic 2, and since the file wrote a number, their sum goes back as 3.
    EXPECT_EQ(memo->rawAttribute("Font.Style"), "3");
}

}  // namespace
