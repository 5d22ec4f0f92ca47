// Broken input of any kind either loads or gives an error that names the
// line, the element and the attribute; a missing file is reported as such;
// a failed save leaves the old file as it was.

#include "ReportTestSupport.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace reporttest;

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores. The xml is a QByteArray because input may contain zero
// bytes. An empty element or attribute means that the error names none, and an empty message
// accepts any wording, since every string contains the empty one.
struct BrokenCase {
    const char* name;
    QByteArray xml;
    int line;
    const char* element;
    const char* attribute;
    const char* message;
};

class BrokenInput : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenInput, ErrorNamesLineElementAndAttribute)
{
    const BrokenCase& c = GetParam();
    rpt::Report report;
    try {
        rpt::readReport(report, c.xml, QStringLiteral("kaputt.fr3"));
        FAIL() << "loaded";
    } catch (const rpt::Error& e) {
        EXPECT_EQ(e.place().file, QStringLiteral("kaputt.fr3"));
        EXPECT_EQ(e.place().line, c.line) << e.what();
        EXPECT_EQ(e.place().element, QString::fromUtf8(c.element)) << e.what();
        EXPECT_EQ(e.place().attribute, QString::fromUtf8(c.attribute)) << e.what();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
        // The full text must open with file and line as well, not just carry them in the place.
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("kaputt.fr3: line %1").arg(c.line))) << e.what();
    }
    EXPECT_TRUE(report.childComponents().isEmpty());  // no half tree
}

QByteArray deepNesting(int levels)
{
    QByteArray xml = "<TfrxReport>\n";
    for (int i = 0; i < levels; ++i)
        xml += "<TfrxChild>";
    for (int i = 0; i < levels; ++i)
        xml += "</TfrxChild>";
    return xml + "</TfrxReport>";
}

const BrokenCase kBroken[] = {
    {"CutInsideAnAttribute",
     "<?xml version=\"1.0\"?>\n<TfrxReport>\n  <TfrxReportPage Name=\"P\">\n    <TfrxMemoView Name=\"M\" Text=\"abc", 4,
     "TfrxMemoView", "Text", ""},
    {"CutAfterAnElement", "<TfrxReport>\n  <TfrxReportPage Name=\"P\">\n    <TfrxMemoView Name=\"M\"/>\n", 3,
     "TfrxMemoView", "", "may be cut off"},
    {"WrongClosingTag", "<TfrxReport>\n<TfrxReportPage>\n</TfrxMemoView>\n</TfrxReport>", 3, "TfrxMemoView", "",
     "mismatch"},
    {"AttributeWithoutQuotes", "<TfrxReport>\n  <TfrxMemoView Name=Memo1 Left=\"2\"/>\n</TfrxReport>", 2,
     "TfrxMemoView", "Name", ""},
    {"BinaryJunk", QByteArray("\x00\x01\x02\xff\xfe<<>>\x80", 11), 1, "", "", ""},
    {"EmptyFile", "", 1, "", "", "no report"},
    {"NotAReport", "<?xml version=\"1.0\"?>\n<Workbook><Sheet/></Workbook>", 2, "Workbook", "", "not a report"},
    {"AbsurdNesting", deepNesting(5000), 2, "TfrxChild", "", "nested deeper than 200"},
};

// Shows the row's name in the test name instead of its index. The prefix Cases also keeps these
// apart from the plain BrokenInput tests below.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenInput, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST(BrokenInput, EveryCutOfEveryFixtureLoadsOrNamesALine)
{
    for (const char* name : {"v3-oldest.fr3", "v4-lists.fr3", "v6-newer.fr3", "international.fr3"}) {
        const QByteArray bytes = testsupport::readFile(reportFixture(QString::fromLatin1(name)));
        for (qsizetype cut = 0; cut < bytes.size(); cut += 37) {
            rpt::Report report;
            try {
                rpt::readReport(report, bytes.left(cut), QStringLiteral("cut.fr3"));
            } catch (const rpt::Error& e) {
                EXPECT_GT(e.place().line, 0) << name << " cut at " << cut << ": " << e.what();
            }
        }
    }
}

TEST(BrokenInput, HugeAttributesLoad)
{
    // Eight MiB of ASCII, so bytes and characters are equal in number and the sizes can be
    // compared directly.
    const QByteArray text(8 * 1024 * 1024, 'x');
    auto report = loadText("<TfrxReport><TfrxMemoView Name=\"M\" Text=\"" + text + "\"/></TfrxReport>");
    EXPECT_EQ(report->findObject(QStringLiteral("M"))->attrText("Text").size(), text.size());
}

TEST(MissingFiles, AreReportedWithOrWithoutAnError)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("fehlt.fr3"));
    rpt::Report report;
    // With the last argument false a file that does not exist gives the result false instead of an
    // error.
    EXPECT_FALSE(rpt::loadReportFile(report, missing, {}, false));
    EXPECT_TRUE(report.childComponents().isEmpty());
    try {
        rpt::loadReportFile(report, missing);
        FAIL() << "no error";
    } catch (const rpt::Error& e) {
        EXPECT_EQ(e.text(), missing + QStringLiteral(": the file does not exist"));
    }
    // The argument covers absence alone; a path that exists but is no file still throws.
    EXPECT_THROW(rpt::loadReportFile(report, dir.path(), {}, false), rpt::Error);  // a folder
    // The same report object loads normally after the failed attempts.
    EXPECT_TRUE(rpt::loadReportFile(report, reportFixture(QStringLiteral("v4-lists.fr3")), {}, false));
    EXPECT_EQ(report.fileName(), reportFixture(QStringLiteral("v4-lists.fr3")));
}

TEST(Saving, WritesThroughATemporaryFile)
{
    QTemporaryDir dir;
    auto report = loadFixture(QStringLiteral("v4-lists.fr3"));
    const QString path = dir.filePath(QStringLiteral("kopie.fr3"));
    rpt::saveReportFile(*report, path);
    // The file holds exactly what writeReport returns, and the report takes on the new file name.
    EXPECT_EQ(testsupport::readFile(path), rpt::writeReport(*report));
    EXPECT_EQ(report->fileName(), path);
    // No temporary file may stay behind next to the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kopie.fr3")});
    // A folder that does not exist is an error and is not created.
    EXPECT_THROW(rpt::saveReportFile(*report, dir.filePath(QStringLiteral("fehlt/kopie.fr3"))), rpt::Error);
}

// A full disk: the save fails with an error and the layout that was there
// stays whole. Needs a small file system of its own (root only).
TEST(Saving, AFullDiskLeavesTheOldLayout)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    QTemporaryDir dir;
    const QString mountPoint = dir.filePath(QStringLiteral("klein"));
    QDir().mkpath(mountPoint);
    // execute gives the exit code, or a negative number when the program cannot be started, so a
    // system without mount is skipped too.
    if (QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=256k", "tmpfs", mountPoint}) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    // Unmounts on every way out of the test, also when an assertion returns early. It is declared
    // after dir and so destroyed before it: the file system has to be gone before the temporary
    // folder can be removed.
    struct Unmount {
        QString path;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {path}); }
    } unmount{mountPoint};

    const QString path = mountPoint + QStringLiteral("/layout.fr3");
    auto small = loadFixture(QStringLiteral("v4-lists.fr3"));
    rpt::saveReportFile(*small, path);
    const QByteArray before = testsupport::readFile(path);
    // The picture alone is larger than the 256k of the file system, so writing must run out of
    // space.
    auto large = loadFixture(QStringLiteral("picture-2mb.fr3"));
    EXPECT_THROW(rpt::saveReportFile(*large, path), rpt::Error);
    EXPECT_EQ(testsupport::readFile(path), before);
    // The unfinished temporary file has to be gone as well, or it would go on filling the disk.
    EXPECT_EQ(QDir(mountPoint).entryList(QDir::Files), QStringList{QStringLiteral("layout.fr3")});
}

}  // namespace
