// Memory per written page of the PDF export, each figure the peak resident
// memory of a process of its own as the kernel reports it (wait4, the
// figure /usr/bin/time -v prints), at two page counts; the growth per page
// is (peak(large) - peak(small)) / (large - small).
//
// The library, on pages made directly (one line of text each, spilled to
// the temporary file beyond the prepared report's 10,000,000 bytes):
//   - pages: the pages made, none written (what the prepared report holds);
//   - export: the pages made and written with rpt::exportPdfFile (our page
//     loop, the read-back of spilled pages, Qt's writer, the last step that
//     puts the file right);
//   - Qt alone: Qt's PDF writer writing as many pages of one line of text
//     straight through QPainter (what Qt's writer holds per page: the offsets
//     of its objects and the list of its pages).
// What our export holds per written page is export - pages - Qt alone
// (goal: at most 32 bytes, within the noise of the measure; the program
// exits with 1 when missed).
//
// The program, formwerk-export over a layout of one RowCount master band
// whose rows each fill a page: prepared with one page written (--pages 1)
// and with every page written.
//
//   bench_pdf_pages                                  library 20000 100000, program 5000 20000
//   bench_pdf_pages --library 100000 1000000 --program 0 0   the figures of the README
//   bench_pdf_pages --child pages|export|qt PAGES OUT.pdf     one run by itself

#include "platform/report/export/PdfExport.h"
#include "platform/report/pages/PreparedReport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr double kOursGoalBytesPerPage = 32;

struct Measured {
    int status = -1;
    double peakMiB = 0;
    double seconds = 0;
};

// Runs a program with its output thrown away and reports its own peak
// resident memory (not that of other children).
Measured measure(const QStringList& arguments)
{
    std::vector<QByteArray> bytes;
    for (const QString& argument : arguments)
        bytes.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    Measured result;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status))
            result.status = WEXITSTATUS(status);
        result.peakMiB = double(usage.ru_maxrss) / 1024;  // KiB on Linux
    }
    posix_spawn_file_actions_destroy(&actions);
    result.seconds = double(clock.elapsed()) / 1000;
    return result;
}

// ---- the child runs

void makePages(rpt::PreparedReport& report, int pages)
{
    const int font = report.resources().font({QStringLiteral("Liberation Sans"), 10});
    const int pen = report.resources().pen({qRgb(0, 0, 0)});
    for (int n = 1; n <= pages; ++n) {
        rpt::PreparedPage page;
        page.paperMm = QSizeF(210, 297);
        rpt::DisplayItem item;
        item.font = font;
        item.pen = pen;
        item.x = 40;
        item.y = 40;
        item.w = 400;
        item.h = 20;
        item.baseline = 16;
        page.setText(item, QStringLiteral("Zeile %1 auf Seite %1").arg(n));
        page.items.push_back(item);
        report.append(std::move(page));
    }
}

int qtAlone(int pages, const QString& out)
{
    QPdfWriter writer(out);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        painter.drawText(QPointF(500, 500), QStringLiteral("Zeile %1 auf Seite %1").arg(page));
    }
    return painter.end() ? 0 : 1;
}

int child(const QByteArray& what, int pages, const QString& out)
{
    if (what == "qt")
        return qtAlone(pages, out);
    rpt::PreparedReport report;
    makePages(report, pages);
    if (what == "export")
        rpt::exportPdfFile(report, out);
    return what == "pages" || what == "export" ? 0 : 2;
}

// ---- the comparisons

struct Row {
    const char* name;
    Measured small;
    Measured large;
};

double perPage(const Row& row, int small, int large)
{
    return (row.large.peakMiB - row.small.peakMiB) * 1024 * 1024 / (large - small);
}

// Prints the rows; returns the growth per page of each, or nothing when a run failed.
std::vector<double> report(const char* title, const std::vector<Row>& rows, int small, int large)
{
    std::printf("%s\n%-26s %10s %10s %10s %10s %12s\n", title, "", "pages", "peak MiB", "pages", "peak MiB",
                "bytes/page");
    std::vector<double> growth;
    bool failed = false;
    for (const Row& row : rows) {
        growth.push_back(perPage(row, small, large));
        std::printf("%-26s %10d %10.1f %10d %10.1f %12.1f   (%.0f s, %.0f s)\n", row.name, small, row.small.peakMiB,
                    large, row.large.peakMiB, growth.back(), row.small.seconds, row.large.seconds);
        failed = failed || row.small.status != 0 || row.large.status != 0;
    }
    if (failed) {
        std::printf("a run failed\n");
        return {};
    }
    return growth;
}

QByteArray layout(int pages)
{
    return QByteArrayLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<TfrxReport Version=\"6.9.3\" ScriptLanguage=\"PascalScript\" "
               "ScriptText.Text=\"begin&#13;&#10;end.\">\n"
               "  <TfrxDataPage Name=\"Data\" Height=\"1000\" Left=\"0\" Top=\"0\" Width=\"1000\"/>\n"
               "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" "
               "LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">\n"
               "    <TfrxMasterData Name=\"Zeilen\" Height=\"900\" Left=\"0\" Top=\"20\" Width=\"718\" RowCount=\"") +
           QByteArray::number(pages) +
           QByteArrayLiteral("\">\n"
                             "      <TfrxMemoView Name=\"Zeile\" Left=\"0\" Top=\"0\" Width=\"400\" Height=\"20\" "
                             "Font.Name=\"Arial\" Font.Height=\"-13\" Text=\"Zeile [Line#] auf Seite [Page#]\"/>\n"
                             "    </TfrxMasterData>\n"
                             "  </TfrxReportPage>\n"
                             "</TfrxReport>\n");
}

bool libraryFigures(const QString& self, const QTemporaryDir& dir, int small, int large)
{
    const QString pdf = dir.filePath(QStringLiteral("seiten.pdf"));
    auto run = [&](const char* what, int pages) {
        return measure({self, QStringLiteral("--child"), QLatin1String(what), QString::number(pages), pdf});
    };
    std::vector<Row> rows;
    for (const char* what : {"pages", "export", "qt"})
        rows.push_back({what, run(what, small), run(what, large)});
    rows[0].name = "pages made, none written";
    rows[1].name = "made and written";
    rows[2].name = "Qt's writer alone";
    const std::vector<double> growth = report("library (rpt::exportPdfFile)", rows, small, large);
    if (growth.empty())
        return false;
    const double ours = growth[1] - growth[0] - growth[2];
    std::printf("held per written page by our export (written - made - Qt): %.1f bytes (goal: at most %.0f)\n", ours,
                kOursGoalBytesPerPage);
    return ours <= kOursGoalBytesPerPage;
}

bool programFigures(const QTemporaryDir& dir, int small, int large)
{
    auto runs = [&](int pages) {
        const QString fr3 = dir.filePath(QStringLiteral("seiten-%1.fr3").arg(pages));
        QFile file(fr3);
        if (!file.open(QIODevice::WriteOnly) || file.write(layout(pages)) < 0)
            return std::vector<Measured>(2);
        file.close();
        const QStringList exportRun{QStringLiteral(FORMWERK_EXPORT), fr3, dir.filePath(QStringLiteral("seiten.pdf")),
                                    QStringLiteral("--max-pages"), QString::number(pages + 1)};
        return std::vector<Measured>{measure(exportRun + QStringList{QStringLiteral("--pages"), QStringLiteral("1")}),
                                     measure(exportRun)};
    };
    const std::vector<Measured> a = runs(small);
    const std::vector<Measured> b = runs(large);
    const std::vector<double> growth =
        report("program (formwerk-export)",
               {{"prepared, one page written", a[0], b[0]}, {"prepared, all written", a[1], b[1]}}, small, large);
    if (growth.empty())
        return false;
    std::printf("written - prepared: %.1f bytes per page (Qt's writer and our export)\n", growth[1] - growth[0]);
    return true;
}

bool counts(const QStringList& arguments, const QString& name, int& small, int& large)
{
    const qsizetype at = arguments.indexOf(name);
    if (at < 0)
        return true;
    small = arguments.value(at + 1).toInt();
    large = arguments.value(at + 2).toInt();
    return (small == 0 && large == 0) || (small > 0 && large > small);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && QByteArray(argv[1]) == "--child") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return child(argv[2], QByteArray(argv[3]).toInt(), QFile::decodeName(argv[4]));
    }
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    int librarySmall = 20000, libraryLarge = 100000, programSmall = 5000, programLarge = 20000;
    if (!counts(arguments, QStringLiteral("--library"), librarySmall, libraryLarge) ||
        !counts(arguments, QStringLiteral("--program"), programSmall, programLarge)) {
        std::fprintf(stderr, "usage: bench_pdf_pages [--library SMALL LARGE] [--program SMALL LARGE]\n"
                             "       (page counts, SMALL < LARGE; 0 0 leaves that part out)\n");
        return 2;
    }
    const QString folder = qEnvironmentVariable("FORMWERK_BENCH_DIR", QDir::tempPath());
    QTemporaryDir dir(folder + QStringLiteral("/pdf-pages-XXXXXX"));
    bool ok = true;
    if (libraryLarge > 0)
        ok = libraryFigures(app.applicationFilePath(), dir, librarySmall, libraryLarge) && ok;
    if (programLarge > 0)
        ok = programFigures(dir, programSmall, programLarge) && ok;
    return ok ? 0 : 1;
}
