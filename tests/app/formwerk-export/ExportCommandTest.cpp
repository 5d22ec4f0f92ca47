// The program formwerk-export as users call it: round trips, inherited
// layouts, and one line with the line and the element for a broken file.

#include "ExportRun.h"
#include "common/TestSupport.h"
#include "platform/report/io/ReportFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using exporttest::ExportRun;
using exporttest::runExport;

// Covers the "reports" folder only; files from "export" need exporttest::fixture with the folder
// spelled out, as the test for refused outputs does.
QString fixture(const char* name)
{
    return exporttest::fixture("reports", name);
}

// Loads the layout and writes it back inside the test process. The tests take these bytes as the
// expected output, so a match shows that the program and the library agree, not that either agrees
// with a stored result.
QByteArray savedByLibrary(const QString& path, bool flatten = false)
{
    rpt::Report report;
    rpt::loadReportFile(report, path);
    rpt::SaveOptions options;
    options.flatten = flatten;
    return rpt::writeReport(report, options);
}

TEST(FormwerkExport, WritesTheLayoutAgain)
{
    QTemporaryDir dir;
    for (const char* name : {"v4-lists.fr3", "v6-newer.fr3", "international.fr3", "picture-2mb.fr3"}) {
        const QString out = dir.filePath(QString::fromLatin1(name));
        ExportRun run = runExport({fixture(name), out});
        // EXPECT lets the loop go on, so one run reports each layout that fails.
        EXPECT_EQ(run.status, 0) << name << ": " << run.errLines.join(u'\n').toStdString();
        EXPECT_TRUE(run.errLines.isEmpty()) << name << ": " << run.errLines.join(u'\n').toStdString();
        EXPECT_EQ(testsupport::readFile(out), savedByLibrary(fixture(name))) << name;
    }
}

TEST(FormwerkExport, WarnsAboutWhatItLeavesOut)
{
    QTemporaryDir dir;
    ExportRun run = runExport({fixture("v3-oldest.fr3"), dir.filePath(QStringLiteral("alt.fr3"))});
    EXPECT_EQ(run.status, 0);
    // Ignored trailing bytes are only a warning, so the status stays 0. The count must hold before
    // errLines[0] is read, hence ASSERT.
    ASSERT_EQ(run.errLines.size(), 1);
    EXPECT_TRUE(run.errLines[0].startsWith(QStringLiteral("formwerk-export: warning: ")));
    EXPECT_TRUE(
        run.errLines[0].endsWith(QStringLiteral("line 20, column 1: 81 bytes after the end of the report ignored")));
}

TEST(FormwerkExport, KeepsOrFlattensInheritedLayouts)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    // The copies keep their places relative to each other, the grandchild in "sub" and the other
    // two one level up, so that the parent layouts are found in the temporary folder.
    for (const char* name : {"inherited-base.fr3", "inherited-child.fr3", "sub/inherited-grandchild.fr3"})
        QFile::copy(fixture(name), dir.filePath(QString::fromLatin1(name)));
    const QString layout = dir.filePath(QStringLiteral("sub/inherited-grandchild.fr3"));
    EXPECT_EQ(runExport({layout, dir.filePath(QStringLiteral("sub/same.fr3"))}).status, 0);
    // Without --flatten the result is compared with the input itself: a child layout has to come
    // back byte for byte.
    EXPECT_EQ(testsupport::readFile(dir.filePath(QStringLiteral("sub/same.fr3"))), testsupport::readFile(layout));
    EXPECT_EQ(runExport({"--flatten", layout, dir.filePath(QStringLiteral("flat.fr3"))}).status, 0);
    const QByteArray flat = testsupport::readFile(dir.filePath(QStringLiteral("flat.fr3")));
    EXPECT_EQ(flat, savedByLibrary(layout, true));
    // The word is part of both parents' file names, so its absence shows that no reference to them
    // is left.
    EXPECT_FALSE(flat.contains("inherited"));
}

TEST(FormwerkExport, ABrokenLayoutGivesOneLineAndAStatus)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("kaputt.fr3"));
    testsupport::writeFile(broken, "<?xml version=\"1.0\"?>\n<TfrxReport>\n  <TfrxReportPage Name=\"P\">\n"
                                   "    <TfrxMemoView Name=\"M\" Text=\"abc/>\n");
    const QString out = dir.filePath(QStringLiteral("out.fr3"));
    ExportRun run = runExport({broken, out});
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.errLines.size(), 1) << run.errLines.join(u'\n').toStdString();
    EXPECT_TRUE(
        run.errLines[0].startsWith(QStringLiteral("formwerk-export: ") + broken + QStringLiteral(": line 4, column ")))
        << run.errLines[0].toStdString();
    EXPECT_TRUE(run.errLines[0].contains(QLatin1String(": TfrxMemoView, attribute Text: ")))
        << run.errLines[0].toStdString();
    EXPECT_FALSE(QFile::exists(out));

    run = runExport({dir.filePath(QStringLiteral("fehlt.fr3")), out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errLines, QStringList{QStringLiteral("formwerk-export: %1: the file does not exist")
                                            .arg(dir.filePath(QStringLiteral("fehlt.fr3")))});

    // Status 2 means a wrong command line, status 1 a run that failed. The pair of broken and out
    // gave 1 above; with the unknown option --pdf it gives 2, so the error in the arguments wins
    // over the one in the layout.
    EXPECT_EQ(runExport({}).status, 2);
    EXPECT_EQ(runExport({"--pdf", broken, out}).status, 2);
    EXPECT_EQ(runExport({"--help"}).status, 0);
}

TEST(FormwerkExport, OpensASessionOnTheDataPath)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("kasse.abs"));
    testsupport::writeFile(database, "");  // an empty file is an empty embedded database
    const QString out = dir.filePath(QStringLiteral("out.fr3"));
    const QString layout = fixture("v4-lists.fr3");

    for (const QStringList& data : {QStringList{"--data", database}, QStringList{"--data=" + database}}) {
        ExportRun run = runExport(data + QStringList{layout, out});
        EXPECT_EQ(run.status, 0) << run.errLines.join(u'\n').toStdString();
        EXPECT_TRUE(run.errLines.isEmpty()) << run.errLines.join(u'\n').toStdString();
        EXPECT_EQ(testsupport::readFile(out), savedByLibrary(layout));
        // Otherwise the second spelling of the option would find the output of the first and could
        // pass without writing anything.
        QFile::remove(out);
    }

    const QString missing = dir.filePath(QStringLiteral("fehlt.abs"));
    // The layout is valid here, so the failure comes from the database path alone, and it too must
    // leave no output.
    ExportRun run = runExport({"--data", missing, layout, out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errLines, QStringList{"formwerk-export: " + missing + ": die Datei gibt es nicht"});
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(runExport({layout, out, "--data"}).status, 2);
}

// Every file of a folder (links not followed) with its bytes and inode: a
// file written again, even with the same bytes, has a new inode.
QMap<QString, std::pair<QByteArray, ino_t>> snapshot(const QString& folder)
{
    QMap<QString, std::pair<QByteArray, ino_t>> files;
    // Links to files are listed, but linked folders are not entered. Hidden also brings in names
    // that begin with a dot, so a stray temporary file of that kind would show up as a difference.
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // lstat gives the inode of a link itself, while readFile reads through it. A link replaced
        // by a regular file with the same bytes therefore still changes the map.
        struct stat status {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        files.insert(path, {testsupport::readFile(path), status.st_ino});
    }
    return files;
}

// An output that is one of the files the run reads, under any name, is
// refused before anything runs, and every file stays as it was.
TEST(FormwerkExport, RefusesAnOutputThatIsWhatItReads)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    QDir().mkpath(d + "/sub");
    QFile::copy(exporttest::fixture("export", "liste.fr3"), d + "/liste.fr3");
    // A layout under a .pdf name, so that one path can be both the input and the PDF output.
    QFile::copy(exporttest::fixture("export", "liste.fr3"), d + "/bericht.pdf");
    QFile::copy(exporttest::fixture("export", "kunden.csv"), d + "/kunden.csv");
    for (const char* name : {"inherited-base.fr3", "inherited-child.fr3", "sub/inherited-grandchild.fr3"})
        QFile::copy(fixture(name), d + '/' + QLatin1String(name));
    testsupport::writeFile(d + "/kasse.abs", "");
    ASSERT_TRUE(QFile::link(d + "/liste.fr3", d + "/link.fr3"));
    // A relative target is resolved from the folder of the link, so "../liste.fr3" seen from "sub"
    // is DIR/liste.fr3.
    ASSERT_TRUE(QFile::link("../liste.fr3", d + "/sub/link.pdf"));
    // QFile::link makes symbolic links on Unix, so hard links need the system call. They have no
    // target path to follow: only the shared device and inode tell that hart.fr3 and liste.fr3 are
    // one file.
    ASSERT_EQ(::link(QFile::encodeName(d + "/liste.fr3").constData(), QFile::encodeName(d + "/hart.fr3").constData()),
              0);
    ASSERT_EQ(::link(QFile::encodeName(d + "/liste.fr3").constData(), QFile::encodeName(d + "/hart.pdf").constData()),
              0);
    ASSERT_EQ(
        ::link(QFile::encodeName(d + "/kunden.csv").constData(), QFile::encodeName(d + "/tabelle.pdf").constData()), 0);

    const QString layout = QStringLiteral("the layout DIR/liste\\.fr3");
    // The message keeps paths as they were given: DIR/sub/.././liste.fr3 is not shortened, and
    // with link.fr3 as the input the layout is called link.fr3, not liste.fr3. Parents count
    // beyond the first level, since the base is refused for the grandchild too.
    const struct {
        const char* name;
        QString in;
        QString out;
        QStringList options;  // DIR stands for the folder
        QString line;         // a pattern after "formwerk-export: <out>: is the same file as "
    } cases[] = {
        {"layout again: the same path", "DIR/liste.fr3", "DIR/liste.fr3", {}, layout},
        {"layout again: another spelling", "DIR/liste.fr3", "DIR/sub/.././liste.fr3", {}, layout},
        {"layout again: a symbolic link", "DIR/liste.fr3", "DIR/link.fr3", {}, layout},
        {"layout again: a hard link", "DIR/liste.fr3", "DIR/hart.fr3", {}, layout},
        {"layout again: the link as input", "DIR/link.fr3", "DIR/liste.fr3", {}, "the layout DIR/link\\.fr3"},
        {"layout again: the parent layout",
         "DIR/inherited-child.fr3",
         "DIR/inherited-base.fr3",
         {},
         "the parent layout DIR/inherited-base\\.fr3"},
        {"layout again: the parent's parent",
         "DIR/sub/inherited-grandchild.fr3",
         "DIR/inherited-base.fr3",
         {"--flatten"},
         "the parent layout DIR/inherited-base\\.fr3"},
        {"layout again: the database of --data",
         "DIR/liste.fr3",
         "DIR/kasse.abs",
         {"--data", "DIR/kasse.abs"},
         "the database of --data DIR/kasse\\.abs"},
        {"PDF: another spelling", "DIR/bericht.pdf", "DIR/sub/../bericht.pdf", {}, "the layout DIR/bericht\\.pdf"},
        {"PDF: a symbolic link", "DIR/liste.fr3", "DIR/sub/link.pdf", {}, layout},
        {"PDF: a hard link", "DIR/liste.fr3", "DIR/hart.pdf", {}, layout},
        {"PDF: a table file",
         "DIR/liste.fr3",
         "DIR/tabelle.pdf",
         {"--table", "Kunden=DIR/kunden.csv"},
         "the table of --table Kunden DIR/kunden\\.csv"},
    };
    // Taken once, before the loop, so a change made by an early case also shows in the cases after
    // it.
    const auto before = snapshot(d);
    auto inDir = [&](QString text) { return text.replace(QLatin1String("DIR"), d); };
    for (const auto& c : cases) {
        QStringList arguments{inDir(c.in), inDir(c.out)};
        for (const QString& option : c.options)
            arguments << inDir(option);
        const ExportRun run = runExport(arguments);
        EXPECT_EQ(run.status, 1) << c.name;
        ASSERT_EQ(run.errLines.size(), 1) << c.name << ": " << run.errLines.join(u'\n').toStdString();
        // The output path is literal text and is escaped whole. c.line is already a pattern, so
        // only the folder put in for DIR is escaped; escaping all of it would spoil its own
        // backslashes.
        const QString pattern =
            QRegularExpression::escape("formwerk-export: " + inDir(c.out) + ": is the same file as ") +
            QString(c.line).replace(QLatin1String("DIR"), QRegularExpression::escape(d)) +
            QRegularExpression::escape(" (the output must be another file)");
        EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(run.errLines[0]).hasMatch())
            << c.name << ": " << run.errLines[0].toStdString();
        EXPECT_EQ(snapshot(d), before) << c.name;
    }
}

}  // namespace

namespace {

// The batch program runs where no widget library is installed: nothing it
// links may need Qt Widgets.
TEST(FormwerkExport, NeedsNoWidgetLibrary)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(FORMWERK_EXPORT)});
    // If readelf cannot be started, waitForFinished returns false, and the test is skipped instead
    // of failing.
    if (!readelf.waitForFinished(30000) || readelf.exitCode() != 0)
        GTEST_SKIP() << "readelf is not available";
    const QString needed = QString::fromUtf8(readelf.readAllStandardOutput());
    // Finding Qt Core shows that the listing was really read. On empty output the check for
    // Widgets alone would pass.
    EXPECT_TRUE(needed.contains(QLatin1String("libQt6Core")));
    EXPECT_FALSE(needed.contains(QLatin1String("libQt6Widgets"))) << needed.toStdString();
}

}  // namespace
