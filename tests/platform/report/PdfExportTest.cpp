// PDF files of prepared pages, read back with poppler's tools: paper sizes
// and orientation, title and author, embedded font subsets, text in layout
// order, line widths, images at their own resolution, links, page choice;
// and a failed or stopped export leaves no file.

#include "platform/report/export/PdfExport.h"
#include "PageBuilder.h"
#include "common/TestSupport.h"
#include "platform/report/Error.h"
#include "platform/report/pages/PreparedReport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // poppler names on standard error whatever it had to repair (a wrong
    // cross-reference table, a damaged font).
    const bool finished = process.waitForFinished(60000);
    const QByteArray complaints = process.readAllStandardError();
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !complaints.isEmpty())
        ADD_FAILURE() << program.toStdString() << " failed: " << complaints.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A 300 x 200 picture: red left half, blue right half.
QImage picture()
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 200; ++y)
        for (int x = 150; x < 300; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    return image;
}

// Page 1: A4 portrait with two columns of text, a 3 px line, a 2 px frame, a
// picture at 288 dpi and a link; page 2: A4 landscape with one line of text.
struct SampleReport {
    rpt::PreparedReport report;

    SampleReport()
    {
        report.title = QStringLiteral("Rechnungen März");
        report.author = QStringLiteral("Jürgen Groß");
        rpt::PreparedPage first;
        first.paperMm = QSizeF(210, 297);
        reporttest::PageBuilder page1(report.resources(), first);
        page1.text(QStringLiteral("Artikel"), {40, 40, 200, 20});
        page1.text(QStringLiteral("Preis €"), {500, 40, 200, 20});
        page1.text(QStringLiteral("Größe № 7"), {40, 60, 200, 20});
        page1.text(QStringLiteral("12,50"), {500, 60, 200, 20});
        page1.line({40, 200}, {700, 200}, qRgb(0, 0, 0), 3);
        page1.frame({40, 300, 200, 100}, qRgb(0, 0, 0), 2);
        page1.image({400, 300, 100, 200.0 / 3}, picture());
        page1.link({40, 40, 200, 20}, QStringLiteral("https://example.org/artikel"));
        report.append(std::move(first));

        rpt::PreparedPage second;
        second.paperMm = QSizeF(297, 210);
        second.landscape = true;
        reporttest::PageBuilder(report.resources(), second).text(QStringLiteral("Quer gedruckt"), {40, 40, 300, 20});
        report.append(std::move(second));
    }
};

// pdfinfo's "Key: value" lines.
QMap<QString, QString> pdfInfo(const QStringList& arguments)
{
    QMap<QString, QString> values;
    for (const QString& line : runTool(QStringLiteral("pdfinfo"), arguments).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0)
            values.insert(line.left(colon).simplified(), line.mid(colon + 1).trimmed());
    }
    return values;
}

class PdfExport : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("out.pdf"));
};

TEST_F(PdfExport, KeepsPaperInformationFontsAndText)
{
    SampleReport sample;
    rpt::exportPdfFile(sample.report, pdf);

    // Qt writes paper sizes in whole points.
    const QMap<QString, QString> info = pdfInfo({"-f", "1", "-l", "2", pdf});
    EXPECT_EQ(info.value("Title"), QStringLiteral("Rechnungen März"));
    EXPECT_EQ(info.value("Author"), QStringLiteral("Jürgen Groß"));
    EXPECT_EQ(info.value("Creator"), QStringLiteral("Formwerk"));
    EXPECT_EQ(info.value("Pages"), QStringLiteral("2"));
    EXPECT_EQ(info.value("Page 1 size"), QStringLiteral("595 x 842 pts (A4)"));
    EXPECT_EQ(info.value("Page 2 size"), QStringLiteral("842 x 595 pts (A4)"));
    EXPECT_EQ(info.value("Page 2 rot"), QStringLiteral("0"));

    // One embedded subset with a Unicode map, so text can be searched and copied.
    const QString fonts = runTool(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("\\n[A-Z]{6}\\+LiberationSans +CID TrueType +Identity-H +yes yes yes"))
            .match(fonts)
            .hasMatch())
        << fonts.toStdString();

    const QStringList lines = runTool(QStringLiteral("pdftotext"), {"-layout", pdf, "-"}).split(u'\n');
    const QRegularExpression columns1(QStringLiteral("^ *Artikel {3,}Preis €$"));
    const QRegularExpression columns2(QStringLiteral("^ *Größe № 7 {3,}12,50$"));
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(columns1.match(lines[0]).hasMatch()) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(columns2.match(lines[1]).hasMatch()) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("Quer gedruckt")).size() == 1) << lines.join(u'\n').toStdString();

    // The link item is a link annotation of page 1, as poppler reads the file.
    const QString urls = runTool(QStringLiteral("pdfinfo"), {"-url", pdf});
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\n +1 +Annotation +https://example\\.org/artikel\\n"))
                    .match(urls)
                    .hasMatch())
        << urls.toStdString();
    EXPECT_EQ(urls.count(QLatin1String("Annotation")), 1) << urls.toStdString();
}

TEST_F(PdfExport, DrawsLinesAtTheirWidthsAndImagesAtTheirResolution)
{
    SampleReport sample;
    rpt::exportPdfFile(sample.report, pdf);

    // The image is stored with its own 300 x 200 pixels (288 pixels per inch in its box).
    const QStringList images = runTool(QStringLiteral("pdfimages"), {"-list", pdf}).split(u'\n');
    ASSERT_GE(images.size(), 3);
    const QStringList fields = images[2].split(u' ', Qt::SkipEmptyParts);
    ASSERT_GE(fields.size(), 14);
    EXPECT_EQ(fields[3], QStringLiteral("300"));
    EXPECT_EQ(fields[4], QStringLiteral("200"));
    EXPECT_EQ(fields[8], QStringLiteral("image")) << images.join(u'\n').toStdString();  // not JPEG
    EXPECT_EQ(fields[12], QStringLiteral("288"));

    // Drawn at 192 dpi (2 pixels per page pixel): the 3 px line is 6 pixels
    // thick, the 2 px frame 4, the picture's halves side by side.
    runTool(QStringLiteral("pdftoppm"),
            {"-r", "192", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, dir.filePath(QStringLiteral("page"))});
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    ASSERT_EQ(page.width(), 1587);
    auto darkRun = [&](int x, int fromY, int toY) {
        int run = 0;
        for (int y = fromY; y < toY; ++y)
            run += qGray(page.pixel(x, y)) < 128;
        return run;
    };
    EXPECT_EQ(darkRun(700, 380, 420), 6);  // the line at y 200
    EXPECT_EQ(darkRun(300, 580, 620), 4);  // the frame's top edge at y 300
    EXPECT_EQ(page.pixel(850, 650), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(950, 650), qRgb(0, 0, 255));
}

// Gradients become the PDF's own shadings (axial and radial), not pictures
// or steps, and read back shaded from their start to their end colour.
TEST_F(PdfExport, ShadesGradientsAsThePdfsOwnShadings)
{
    rpt::PreparedReport report;
    rpt::PreparedPage page;
    page.paperMm = QSizeF(210, 297);
    reporttest::PageBuilder build(report.resources(), page);
    const auto gradient = [&](rpt::ItemKind kind, QRectF box, rpt::Gradient style) {
        build.add(kind, box).brush = report.resources().brush(rpt::BrushKey{qRgb(0, 0, 0), qRgb(250, 250, 250), style});
    };
    gradient(rpt::ItemKind::Rect, {100, 100, 200, 50}, rpt::Gradient::Horizontal);
    gradient(rpt::ItemKind::Ellipse, {100, 200, 200, 100}, rpt::Gradient::Elliptic);
    report.append(std::move(page));
    rpt::exportPdfFile(report, pdf);

    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("/ShadingType 2"));
    EXPECT_TRUE(bytes.contains("/ShadingType 3"));
    EXPECT_EQ(runTool(QStringLiteral("pdfimages"), {"-list", pdf}).count(u'\n'), 2);  // the header alone

    runTool(QStringLiteral("pdftoppm"), {"-r", "96", "-png", "-singlefile", pdf, dir.filePath(QStringLiteral("page"))});
    const QImage drawn(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(drawn.isNull());
    EXPECT_LT(qGray(drawn.pixel(102, 125)), 20);
    EXPECT_NEAR(qGray(drawn.pixel(200, 125)), 125, 20);
    EXPECT_GT(qGray(drawn.pixel(297, 125)), 230);
    // The ellipse: its end colour at its centre, its start colour at its edge, nothing at its box's corner.
    EXPECT_GT(qGray(drawn.pixel(200, 250)), 230);
    EXPECT_LT(qGray(drawn.pixel(104, 250)), 40);
    EXPECT_EQ(drawn.pixel(103, 203), qRgb(255, 255, 255));
}

TEST_F(PdfExport, WritesTheChosenPagesOnly)
{
    SampleReport sample;
    rpt::PdfOptions options;
    options.pages = {1};
    rpt::exportPdfFile(sample.report, pdf, options);
    const QMap<QString, QString> info = pdfInfo({pdf});
    EXPECT_EQ(info.value("Pages"), QStringLiteral("1"));
    EXPECT_EQ(info.value("Page size"), QStringLiteral("842 x 595 pts (A4)"));
    EXPECT_EQ(runTool(QStringLiteral("pdftotext"), {pdf, "-"}).trimmed(), QStringLiteral("Quer gedruckt"));
}

TEST_F(PdfExport, LeavesNoFileWhenItFailsOrIsStopped)
{
    SampleReport sample;
    struct Stop {};
    rpt::PdfOptions stopAtSecondPage;
    int calls = 0;
    stopAtSecondPage.checkpoint = [&] {
        if (++calls == 2)
            throw Stop();
    };
    EXPECT_THROW(rpt::exportPdfFile(sample.report, pdf, stopAtSecondPage), Stop);
    rpt::PdfOptions stopWhileFinishing;
    stopWhileFinishing.finishing = [] { throw Stop(); };
    EXPECT_THROW(rpt::exportPdfFile(sample.report, pdf, stopWhileFinishing), Stop);

    rpt::PdfOptions noSuchPage;
    noSuchPage.pages = {0, 2};
    try {
        rpt::exportPdfFile(sample.report, pdf, noSuchPage);
        ADD_FAILURE() << "page 3 exported";
    } catch (const rpt::Error& e) {
        EXPECT_EQ(e.text(), QStringLiteral("page 3 does not exist (the report has 2 pages)"));
    }

    rpt::PreparedReport empty;
    EXPECT_THROW(rpt::exportPdfFile(empty, pdf), rpt::Error);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    const QString unwritable = dir.filePath(QStringLiteral("missing/out.pdf"));
    try {
        rpt::exportPdfFile(sample.report, unwritable);
        ADD_FAILURE() << "written into a missing folder";
    } catch (const rpt::Error& e) {
        EXPECT_TRUE(e.text().startsWith(unwritable + QStringLiteral(": "))) << e.what();
    }
}

// On a really full file system (a small tmpfs filled to the last byte) the
// export names the file and the file system's reason, and the old file stays;
// the same for the temporary file of Qt's writer in TMPDIR.
TEST(PdfExportFullDisk, NamesTheFileAndTheReason)
{
    const struct {
        const char* name;
        qint64 leaveFree;
        bool tempOnDisk;  // TMPDIR on the full disk, the target elsewhere
    } cases[] = {
        {"target full from the first byte", 0, false},
        {"target full in the middle of the file", 8 * 1024, false},
        {"temporary folder full", 0, true},
    };
    SampleReport sample;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SmallTmpfs disk(256 * 1024);
        FW_REQUIRE_TMPFS(disk);
        QTemporaryDir elsewhere;
        const QString target = (c.tempOnDisk ? elsewhere.path() : disk.path()) + QStringLiteral("/out.pdf");
        testsupport::writeFile(target, "alt");
        disk.fill(c.leaveFree);
        const bool tmpdirSet = qEnvironmentVariableIsSet("TMPDIR");
        const QByteArray tmpdir = qgetenv("TMPDIR");
        if (c.tempOnDisk)
            qputenv("TMPDIR", QFile::encodeName(disk.path()));
        try {
            rpt::exportPdfFile(sample.report, target);
            ADD_FAILURE() << "no error on a full disk";
        } catch (const rpt::Error& e) {
            const QString expected = c.tempOnDisk ? "the temporary PDF file in " + disk.path() +
                                                        " cannot be written: No space left on device"
                                                  : target + ": cannot write the file: No space left on device";
            EXPECT_EQ(e.text().toStdString(), expected.toStdString());
        }
        if (tmpdirSet)
            qputenv("TMPDIR", tmpdir);
        else
            qunsetenv("TMPDIR");
        EXPECT_EQ(testsupport::readFile(target), "alt");
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), c.tempOnDisk ? 1 : 2);
    }
}

}  // namespace
