// Pictures in a long report: 1,000 rows, each with the same logo (a 400 x 200
// PNG of noise, stored in the layout's Picture.PropData), once
// as a static list and once zebra-coloured by a script that sets the band's
// colour per row (so the band, and with it every view of the band, changes
// on every row). Each is loaded, prepared and written to PDF in a process of
// its own; printed:
//
//   - the time (best of five) and the peak resident memory of each, and the
//     zebra list's against the static one (goal: at most 1.2 times each),
//   - the size of each PDF and the image objects it holds (`pdfimages -list`
//     lists each place an image is drawn with its object; goal: the logo
//     once in both).
//
// The program fails when it misses a goal. A child run by hand:
//   bench_report_pictures --only static|zebra [--rows N] [--out FILE.pdf]

#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/report/data/DatasetRegistry.h"
#include "platform/report/engine/ReportRunner.h"
#include "platform/report/export/PdfExport.h"
#include "platform/report/io/ReportReader.h"
#include "platform/report/model/Hex.h"
#include "platform/report/model/PictureData.h"
#include "platform/report/model/Report.h"
#include "platform/report/pages/PreparedReport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr double kRatioGoal = 1.2;

std::unique_ptr<ds::MemTable> makeList(int rows)
{
    auto table = std::make_unique<ds::MemTable>();
    table->setObjectName(QStringLiteral("Liste"));
    table->FieldDefs().Add(QStringLiteral("NR"), ds::FieldType::Integer);
    table->Open();
    for (int row = 1; row <= rows; ++row) {
        table->Append();
        table->Fields(0)->SetAsInteger(row);
        table->Post();
    }
    table->First();
    return table;
}

// A logo that compresses little, as photographs and scanned signatures do.
QByteArray logoPng()
{
    QImage image(400, 200, QImage::Format_RGB32);
    QRandomGenerator noise(17);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / 400, int(noise.bounded(256)), y * 255 / 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray layout(bool zebra)
{
    rpt::PictureData logo;
    logo.className = "TPngImage";
    logo.bytes = logoPng();
    const QByteArray script =
        zebra ? "procedure ZeilenOnBeforePrint(Sender: TfrxComponent);&#13;&#10;begin&#13;&#10;"
                "  if &#60;Line#&#62; mod 2 = 0 then Zeilen.Color := $F0F0F0 else Zeilen.Color := clWhite;&#13;&#10;"
                "end;&#13;&#10;begin&#13;&#10;end."
              : "begin&#13;&#10;end.";
    return R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="6.9.3" ScriptLanguage="PascalScript" ScriptText.Text=")" +
           script + R"(">
  <Datasets><item DataSetName="Liste"/></Datasets>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxMasterData Name="Zeilen" Height="40" Left="0" Top="20" Width="718" DataSetName="Liste" RowCount="0" OnBeforePrint=")" +
           (zebra ? "ZeilenOnBeforePrint" : "") + R"(">
      <TfrxMemoView Name="Nr" Left="0" Top="10" Width="90" Height="20" Text="[Liste.&#34;NR&#34;]"/>
      <TfrxPictureView Name="Logo" Left="600" Top="0" Width="80" Height="40" Picture.PropData=")" +
           rpt::hex::encode(logo.toBlob()) + R"("/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";
}

void runEngine(bool zebra, int rows, const QString& pdfPath)
{
    auto list = makeList(rows);
    rpt::Report report;
    rpt::readReport(report, layout(zebra), QStringLiteral("pictures.fr3"));
    rpt::DatasetRegistry datasets;
    datasets.add(QStringLiteral("Liste"), list.get());
    rpt::PreparedReport pages;
    rpt::ReportRunner(report, datasets).prepare(pages);
    QFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(pdfPath));
    rpt::exportPdf(pages, file);
}

double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

QString outputFolder()
{
    const QString folder = qEnvironmentVariable("FORMWERK_BENCH_DIR", QDir::tempPath());
    QDir().mkpath(folder);
    return folder;
}

// A child run of this program, or a tool; its standard output.
QString runChild(const QString& program, const QStringList& arguments)
{
    QProcess child;
    child.start(program, arguments);
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), child.readAllStandardError().constData());
        return {};
    }
    return QString::fromLocal8Bit(child.readAllStandardOutput());
}

struct Figures {
    double seconds = 1e9;
    double peakMiB = 0;
    qint64 pdfBytes = 0;
    int pdfImages = -1;  // -1: pdfimages could not be run
};

// Image objects in a PDF: `pdfimages -list` names every place an image is
// drawn (two header lines, then one line each) with the number of the object
// it draws (the 11th column).
int imagesIn(const QString& pdf)
{
    const QString list = runChild(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (list.isEmpty())
        return -1;
    const QStringList lines = list.trimmed().split(u'\n');
    QSet<QString> objects;
    for (qsizetype at = 2; at < lines.size(); ++at)
        objects.insert(lines[at].split(u' ', Qt::SkipEmptyParts).value(10));
    return int(objects.size());
}

Figures measure(const QString& self, const char* variant, int rows)
{
    Figures figures;
    const QString pdf = outputFolder() + QStringLiteral("/bench_report_pictures-%1.pdf").arg(QLatin1String(variant));
    const QRegularExpression line(QStringLiteral("([0-9.]+) s, ([0-9.]+) MiB"));
    for (int round = 0; round < 5; ++round) {
        const QRegularExpressionMatch m =
            line.match(runChild(self, {"--only", variant, "--rows", QString::number(rows), "--out", pdf}));
        if (!m.hasMatch())
            return {};
        figures.seconds = std::min(figures.seconds, m.captured(1).toDouble());
        figures.peakMiB = std::max(figures.peakMiB, m.captured(2).toDouble());
    }
    figures.pdfBytes = QFileInfo(pdf).size();
    figures.pdfImages = imagesIn(pdf);
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    auto option = [&](const char* name, const QString& otherwise) {
        const qsizetype at = arguments.indexOf(QLatin1String(name));
        return at > 0 && at + 1 < arguments.size() ? arguments[at + 1] : otherwise;
    };
    const int rows = option("--rows", QStringLiteral("1000")).toInt();
    if (arguments.contains(QLatin1String("--only"))) {
        const bool zebra = option("--only", {}) == QLatin1String("zebra");
        const auto start = std::chrono::steady_clock::now();
        runEngine(zebra, rows, option("--out", outputFolder() + QStringLiteral("/bench_report_pictures.pdf")));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%.3f s, %.1f MiB\n", seconds, peakResidentMiB());
        return 0;
    }

    const QString self = QCoreApplication::applicationFilePath();
    const Figures plain = measure(self, "static", rows);
    const Figures zebra = measure(self, "zebra", rows);
    std::printf("%d rows with a logo each (a PNG of %lld bytes); load, prepare, PDF in a process of its own, best of "
                "five\n",
                rows, qint64(logoPng().size()));
    auto show = [](const char* name, const Figures& f) {
        std::printf("  %-32s %7.2f s  %7.1f MiB  PDF %9lld bytes, %d image(s)\n", name, f.seconds, f.peakMiB,
                    f.pdfBytes, f.pdfImages);
    };
    show("static list", plain);
    show("zebra list (band colour per row)", zebra);
    const double timeRatio = zebra.seconds / plain.seconds;
    const double memoryRatio = zebra.peakMiB / plain.peakMiB;
    std::printf("  zebra against static: time %.2f, memory %.2f (goal: at most %.1f each)\n", timeRatio, memoryRatio,
                kRatioGoal);
    std::printf("  images in the PDFs: %d and %d (goal: 1 each)\n", plain.pdfImages, zebra.pdfImages);
    const bool met = plain.peakMiB > 0 && zebra.peakMiB > 0 && timeRatio <= kRatioGoal && memoryRatio <= kRatioGoal &&
                     plain.pdfImages == 1 && zebra.pdfImages == 1;
    return met ? 0 : 1;
}
