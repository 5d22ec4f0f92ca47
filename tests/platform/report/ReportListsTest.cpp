// Dataset and variable lists of a report, whether the file keeps them as
// elements or only inside the root's PropData blob.

#include "platform/report/io/ReportLists.h"
#include "ReportTestSupport.h"
#include "XmlCompare.h"
#include "platform/report/io/PropData.h"
#include "platform/report/model/Hex.h"

#include <gtest/gtest.h>

namespace {

using namespace reporttest;
using rpt::DatasetLink;
using rpt::ReportVariable;

TEST(ReportLists, DatasetsAndVariablesFromTheRootsPropData)
{
    auto report = loadFixture(QStringLiteral("v3-oldest.fr3"));
    // The first text is the component's name with its form in front, the second the name that
    // users see.
    EXPECT_EQ(rpt::reportDatasets(*report),
              (QList<DatasetLink>{{QStringLiteral("frmMain.frxDBKunden"), QStringLiteral("Kunden")},
                                  {QStringLiteral("frmMain.frxDBPositionen"), QStringLiteral("Positionen")}}));
    // Category, name, value. Values stay as they are written, so a text keeps its quotes while a
    // number has none.
    EXPECT_EQ(rpt::reportVariables(*report),
              (QList<ReportVariable>{
                  {QStringLiteral("Allgemein"), QStringLiteral("Firma"), QStringLiteral("'Müller & Söhne'")},
                  {QStringLiteral("Allgemein"), QStringLiteral("MwSt"), QStringLiteral("19")}}));
}

TEST(ReportLists, DatasetsAndVariablesFromElements)
{
    auto report = loadFixture(QStringLiteral("v4-lists.fr3"));
    const QList<DatasetLink> datasets = rpt::reportDatasets(*report);
    // A dataset without a component name stays in the list, with an empty first text.
    EXPECT_EQ(datasets, (QList<DatasetLink>{{QStringLiteral("frxBeleg"), QStringLiteral("FR_BELEGdruck_intern")},
                                            {QStringLiteral("frxPos"), QStringLiteral("Positionen")},
                                            {QString(), QStringLiteral("Summen")}}));
    EXPECT_EQ(rpt::reportVariables(*report),
              (QList<ReportVariable>{
                  {QStringLiteral("Rechnung"), QStringLiteral("Zahlungsziel"), QStringLiteral("14")},
                  {QStringLiteral("Rechnung"), QStringLiteral("Gruss"), QStringLiteral("'Mit freundlichen Grüßen'")},
                  {QStringLiteral("Firma"), QStringLiteral("Firmenname"), QStringLiteral("'Formwerk Demo GmbH'")}}));
    EXPECT_EQ(rpt::datasetUserName(datasets, QStringLiteral("frxPos")), QStringLiteral("Positionen"));
    // The lookup ignores case and the form's name before the dot, so "Form1.FRXBELEG" finds
    // "frxBeleg".
    EXPECT_EQ(rpt::datasetUserName(datasets, QStringLiteral("Form1.FRXBELEG")), QStringLiteral("FR_BELEGdruck_intern"));
    // An unknown name gives an empty text rather than an error.
    EXPECT_EQ(rpt::datasetUserName(datasets, QStringLiteral("frxNichts")), QString());
    // A report may have no datasets at all; that gives an empty list.
    EXPECT_TRUE(rpt::reportDatasets(*loadFixture(QStringLiteral("inherited-base.fr3"))).isEmpty());
}

TEST(ReportLists, ChangingTheDatasetsRewritesOnlyThatList)
{
    auto report = loadFixture(QStringLiteral("v3-oldest.fr3"));
    // Taken before the change, since setReportDatasets rewrites the attribute this is decoded
    // from.
    const auto before = rpt::propdata::decode(*rpt::hex::decode(report->rawAttribute("PropData")));
    QList<DatasetLink> datasets = rpt::reportDatasets(*report);
    datasets.push_back({QStringLiteral("frmMain.frxDBArtikel"), QStringLiteral("Artikel")});
    rpt::setReportDatasets(*report, datasets);
    EXPECT_EQ(rpt::reportDatasets(*report), datasets);
    const auto after = rpt::propdata::decode(*rpt::hex::decode(report->rawAttribute("PropData")));
    ASSERT_EQ(after.properties.size(), before.properties.size());
    // The component name of the added item must be written as an identifier, not as the string
    // kind that Value::textValue would choose.
    EXPECT_EQ(after.find("Datasets")->items.back().properties[0].value.type, rpt::propdata::ValueType::Ident);
    // The neighbours of the list must keep their exact bytes. Since encode takes a whole stream,
    // each value is wrapped in a stream of its own before the two are compared.
    for (const QByteArray name : {"Left", "Top", "Variables"}) {
        rpt::propdata::Stream one, two;
        one.properties.push_back({name, *before.find(name)});
        two.properties.push_back({name, *after.find(name)});
        EXPECT_EQ(rpt::propdata::encode(one), rpt::propdata::encode(two)) << name.constData();
    }
    // Only the root's PropData attribute changed in the file.
    const QStringList changed = differences(fixtureXml(QStringLiteral("v3-oldest.fr3")), rpt::writeReport(*report));
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_TRUE(changed[0].contains(QLatin1String("attribute PropData"))) << changed[0].toStdString();

    // A new report has no PropData list to rewrite, so its datasets are written as elements. The
    // expected text includes the CR LF line ends and the indentation.
    auto fresh = std::make_unique<rpt::Report>();
    fresh->initNew();
    rpt::setReportDatasets(*fresh, {{QStringLiteral("frxJob"), QStringLiteral("FR_BELEGdruck_intern")}});
    EXPECT_TRUE(rpt::writeReport(*fresh).contains(
        "<Datasets>\r\n    <item DataSet=\"frxJob\" DataSetName=\"FR_BELEGdruck_intern\"/>\r\n  </Datasets>"));
}

TEST(ReportLists, ADamagedBlobNamesItsPlace)
{
    auto report = loadText("<TfrxReport\n  PropData=\"0454657874060A4142\"/>");
    try {
        rpt::reportDatasets(*report);
        FAIL() << "no error";
    } catch (const rpt::Error& e) {
        // The decoder knows only offsets within the blob; file, line, column, element and
        // attribute have to be put in front of its message on the way out.
        EXPECT_EQ(e.text(),
                  QStringLiteral("test.fr3: line 2, column 13: TfrxReport, attribute PropData: "
                                 "a short string of 10 bytes at offset 7 runs past the end of the blob (9 bytes)"));
    }
    // Five hex digits do not make whole bytes, so this fails before any property is read. Asking
    // for the variables must report it just as asking for the datasets does.
    auto odd = loadText("<TfrxReport PropData=\"04546\"/>");
    EXPECT_THROW(rpt::reportVariables(*odd), rpt::Error);
}

}  // namespace
