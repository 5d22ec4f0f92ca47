// Inherited layouts: merged with their parents object by object, saved back
// in the same overriding form, and a clear error for a missing parent.

#include "platform/report/io/Inheritance.h"
#include "ReportTestSupport.h"
#include "XmlCompare.h"
#include "common/TestSupport.h"
#include "platform/report/model/Views.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace reporttest;
using rpt::MemoView;

// Names of the direct children in their order, so that comparing the list also checks the order
// and that no object appears twice.
QStringList namesBelow(const rpt::Component& object)
{
    QStringList names;
    for (rpt::Component* child : object.childComponents())
        names << child->name();
    return names;
}

TEST(Inheritance, MergesTheParentObjectByObject)
{
    // The child file holds overrides and objects of its own; what it leaves out has to come from
    // its parent. The merged root therefore answers with the parent's element name and not with
    // inherited.
    auto report = loadFixture(QStringLiteral("inherited-child.fr3"));
    EXPECT_TRUE(report->isInherited());
    EXPECT_EQ(report->elementName(), "TfrxReport");
    EXPECT_EQ(report->version(), QStringLiteral("4.9.72"));                             // the parent's
    EXPECT_EQ(report->author(), QStringLiteral("Vorlagen"));                            // the parent's
    EXPECT_EQ(report->descriptionText(), QStringLiteral("Rechnung auf Firmenpapier"));  // its own
    rpt::Component* page = report->findObject(QStringLiteral("Page1"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(namesBelow(*page), (QStringList{"Kopf", "Daten", "Fuss", "Summe"}));
    auto* firma = object<MemoView>(*report, QStringLiteral("Firma"));
    EXPECT_EQ(firma->text(), QStringLiteral("Formwerk Demo GmbH – Niederlassung Süd"));
    // A negative height is the character height in pixels: 16 pixels at 96 dpi are 12 points.
    EXPECT_EQ(firma->fontSpec().height, -16);
    rpt::Component* daten = report->findObject(QStringLiteral("Daten"));
    // This height is the child's own override; the saving test below finds Height="24" in the
    // child file.
    EXPECT_EQ(daten->height(), 24);
    EXPECT_EQ(namesBelow(*daten), (QStringList{"Nummer", "Betrag"}));
    EXPECT_EQ(object<MemoView>(*report, QStringLiteral("Betrag"))->hAlign(), rpt::HAlign::haRight);
}

TEST(Inheritance, ParentsAreFoundRelativeWithBackslashesAndAnyCase)
{
    // Resolving starts in the folder sub and leads through more than one level: the text of Firma
    // checked below is the one the child layout yields, not a text of its own.
    auto report = loadFixture(QStringLiteral("sub/inherited-grandchild.fr3"));
    EXPECT_EQ(report->descriptionText(), QStringLiteral("Rechnung (Kopie)"));
    EXPECT_EQ(object<MemoView>(*report, QStringLiteral("Firma"))->text(),
              QStringLiteral("Formwerk Demo GmbH – Niederlassung Süd"));
    EXPECT_EQ(namesBelow(*report->findObject(QStringLiteral("Fuss"))), (QStringList{"Seite", "Kopie"}));
    EXPECT_NE(report->findObject(QStringLiteral("Gesamt")), nullptr);

    // The search is relative to the folder of this layout, so the two dots lead from sub to the
    // folder above.
    const QString layout = reportFixture(QStringLiteral("sub/x.fr3"));
    // Backslashes count as separators and case is ignored, yet the result carries the spelling of
    // the file on disk.
    EXPECT_EQ(rpt::findParentFile(layout, QStringLiteral("..\\INHERITED-BASE.FR3")),
              reportFixture(QStringLiteral("inherited-base.fr3")));
    // An absolute path from another machine falls back to the bare file name in the layout's own
    // folder.
    EXPECT_EQ(rpt::findParentFile(layout, QStringLiteral("C:\\Reports\\Vorlagen\\inherited-grandchild.fr3")),
              reportFixture(QStringLiteral("sub/inherited-grandchild.fr3")));
    // A parent that cannot be found gives an empty string here; turning that into an error is left
    // to loading.
    EXPECT_EQ(rpt::findParentFile(layout, QStringLiteral("nirgends.fr3")), QString());
}

TEST(Inheritance, ChangesAreSavedAsOverrides)
{
    auto report = loadFixture(QStringLiteral("inherited-child.fr3"));
    // The two changes take different ways into the file. Daten already has an element in the
    // child, so its attribute is rewritten. Linie has none, so saving must add an inherited
    // element for it.
    report->findObject(QStringLiteral("Daten"))->setHeight(30);  // the file overrides it already
    report->findObject(QStringLiteral("Linie"))->setLeft(5);     // the parent's only
    const QByteArray saved = rpt::writeReport(*report);
    // Compared with the fixture as it was, so anything beyond the two changes, such as attributes
    // copied down from the parent, would show up as a further entry.
    const QStringList changed = differences(fixtureXml(QStringLiteral("inherited-child.fr3")), saved);
    ASSERT_EQ(changed.size(), 2) << changed.join(u'\n').toStdString();
    EXPECT_TRUE(changed[0].contains(QLatin1String("attribute Height: \"24\" != \"30\"")));
    EXPECT_TRUE(changed[1].contains(QLatin1String("only in actual")));
    // Elements that were not touched keep their nesting, their indentation and the file's CRLF
    // line ends.
    EXPECT_TRUE(saved.contains("<inherited Name=\"Kopf\">\r\n      <inherited Name=\"Firma\" Text="));
    // The new element carries the name and the changed attribute, and none of the values that
    // still come from the parent.
    EXPECT_TRUE(saved.contains("<inherited Name=\"Linie\" Left=\"5\"/>"));

    // The parent is copied along because the saved child still refers to it by name and is
    // resolved from its own folder when loaded again.
    QTemporaryDir dir;
    for (const char* name : {"inherited-base.fr3", "inherited-child.fr3"})
        QFile::copy(reportFixture(QString::fromLatin1(name)), dir.filePath(QString::fromLatin1(name)));
    rpt::saveReportFile(*report, dir.filePath(QStringLiteral("inherited-child.fr3")));
    auto again = std::make_unique<rpt::Report>();
    rpt::loadReportFile(*again, dir.filePath(QStringLiteral("inherited-child.fr3")));
    EXPECT_EQ(again->findObject(QStringLiteral("Linie"))->left(), 5);
    EXPECT_EQ(again->findObject(QStringLiteral("Daten"))->height(), 30);
    // Loading and saving once more must give the same bytes, so overrides neither pile up nor get
    // lost from one save to the next.
    EXPECT_EQ(rpt::writeReport(*again), saved);
}

TEST(Inheritance, FlattenedItIsAReportOfItsOwn)
{
    // The grandchild is used so that flattening has to fold several levels into one tree.
    auto report = loadFixture(QStringLiteral("sub/inherited-grandchild.fr3"));
    rpt::SaveOptions options;
    options.flatten = true;
    const QByteArray flat = rpt::writeReport(*report, options);
    EXPECT_FALSE(flat.contains("inherited"));
    EXPECT_FALSE(flat.contains("ParentReport"));
    // Loaded from text alone, with no parent beside it, so it proves that the result stands
    // without one. The equal object count shows that none was dropped or doubled on the way.
    auto standalone = loadText(flat);
    EXPECT_FALSE(standalone->isInherited());
    EXPECT_EQ(standalone->allObjects().size(), report->allObjects().size());
    EXPECT_EQ(object<MemoView>(*standalone, QStringLiteral("Firma"))->text(),
              object<MemoView>(*report, QStringLiteral("Firma"))->text());
}

TEST(Inheritance, AMissingParentIsNamed)
{
    // The child is copied alone and under another name, so its parent is not in the new folder.
    QTemporaryDir dir;
    const QString child = dir.filePath(QStringLiteral("kind.fr3"));
    QFile::copy(reportFixture(QStringLiteral("inherited-child.fr3")), child);
    rpt::Report report;
    try {
        rpt::loadReportFile(report, child);
        // FAIL returns from the test, so a load that raises no error cannot pass unnoticed.
        FAIL() << "loaded";
    } catch (const rpt::Error& e) {
        // The place is the attribute in the child that names the parent, and the message adds the
        // full path that was tried.
        EXPECT_EQ(e.place().file, child);
        EXPECT_EQ(e.place().line, 2);
        EXPECT_EQ(e.place().attribute, QStringLiteral("ParentReport"));
        EXPECT_EQ(e.message(), QStringLiteral("parent report \"inherited-base.fr3\" not found (looked for %1)")
                                   .arg(dir.filePath(QStringLiteral("inherited-base.fr3"))));
    }
    // A failed load leaves the report empty instead of holding the child's objects without their
    // parent.
    EXPECT_TRUE(report.childComponents().isEmpty());
}

// A layout whose parent the host names at run time loads with a warning,
// holds its own objects and saves back as it was.
TEST(Inheritance, ALayoutThatNamesNoParentHoldsWhatItHas)
{
    QTemporaryDir dir;
    // The root is inherited but has no ParentReport. Eigen is complete in itself, while
    // AusDerVorlage overrides an object that does not exist here.
    const QByteArray written = "<inherited Version=\"6.9.3\">\n"
                               "  <TfrxReportPage Name=\"Page1\">\n"
                               "    <TfrxMemoView Name=\"Eigen\" Text=\"Hallo\"/>\n"
                               "  </TfrxReportPage>\n"
                               "  <inherited Name=\"AusDerVorlage\" Left=\"3\"/>\n"
                               "</inherited>\n";
    testsupport::writeFile(dir.filePath(QStringLiteral("kind.fr3")), written);
    rpt::Report report;
    rpt::loadReportFile(report, dir.filePath(QStringLiteral("kind.fr3")));
    // One warning for the whole layout: the override without a counterpart adds none of its own.
    ASSERT_EQ(report.warnings().size(), 1);
    EXPECT_TRUE(report.warnings()[0].contains(QLatin1String("does not name"))) << report.warnings()[0].toStdString();
    EXPECT_EQ(object<MemoView>(report, QStringLiteral("Eigen"))->text(), QStringLiteral("Hallo"));
    // An empty string means no difference, so the override that found no object was kept as well.
    EXPECT_EQ(firstDifference(written, rpt::writeReport(report)), QString());
}

TEST(Inheritance, ParentsThatComeBackAreRefused)
{
    QTemporaryDir dir;
    // The two files name each other, so following the parents from a.fr3 comes back to a.fr3.
    // Loading has to notice this, as the chain has no end.
    testsupport::writeFile(dir.filePath(QStringLiteral("a.fr3")), "<inherited ParentReport=\"b.fr3\"/>");
    testsupport::writeFile(dir.filePath(QStringLiteral("b.fr3")), "<inherited ParentReport=\"a.fr3\"/>");
    rpt::Report report;
    try {
        rpt::loadReportFile(report, dir.filePath(QStringLiteral("a.fr3")));
        FAIL() << "loaded";
    } catch (const rpt::Error& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("builds on this layout again"))) << e.what();
    }
}

TEST(Inheritance, UnknownInheritedObjectsAreKeptAsWritten)
{
    QTemporaryDir dir;
    QFile::copy(reportFixture(QStringLiteral("inherited-base.fr3")),
                dir.filePath(QStringLiteral("inherited-base.fr3")));
    const QByteArray child = "<inherited ParentReport=\"inherited-base.fr3\">\n"
                             "  <inherited Name=\"Page1\">\n"
                             "    <inherited Name=\"Verschwunden\" Left=\"3\"/>\n"
                             "  </inherited>\n"
                             "</inherited>\n";
    testsupport::writeFile(dir.filePath(QStringLiteral("kind.fr3")), child);
    rpt::Report report;
    rpt::loadReportFile(report, dir.filePath(QStringLiteral("kind.fr3")));
    ASSERT_EQ(report.warnings().size(), 1);
    EXPECT_TRUE(report.warnings()[0].contains(QLatin1String("line 3"))) << report.warnings()[0].toStdString();
    // The override stays in the tree at its place, so saving does not silently drop it.
    EXPECT_EQ(firstDifference(child, rpt::writeReport(report)), QString());

    // With resolving turned off the parent is not merged in, the root keeps its own element name,
    // and the file still goes out as it came.
    rpt::LoadOptions unresolved;
    unresolved.resolveInherited = false;
    rpt::Report raw;
    rpt::loadReportFile(raw, dir.filePath(QStringLiteral("kind.fr3")), unresolved);
    EXPECT_EQ(raw.elementName(), "inherited");
    EXPECT_EQ(firstDifference(child, rpt::writeReport(raw)), QString());
}

}  // namespace
