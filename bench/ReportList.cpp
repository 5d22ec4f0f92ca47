// The report engine on a long list: 100,000 rows of a memory table through
// the layout tests/fixtures/reports/bench-list.fr3 (four memos per row, a
// column header on every page, every other row filled by a highlight,
// "Seite X von Y" in the page footer), prepared and written to PDF, against
// drawing the same texts, fills and lines straight with QPainter into
// QPdfWriter. Printed from one run:
//
//   - the time of both and their ratio (goal: at most 2),
//   - the peak resident memory of a run of the engine alone, in a process of
//     its own (goal: at most 256 MiB),
//   - the instructions per row of the engine (loading, preparing, writing the
//     PDF) on 2,000 rows under callgrind, counted between client requests
//     around the run (goal: at most 1,000,000); skipped when valgrind is
//     missing.
//
// The program fails when it misses a goal. Options for its own child runs
// and for profiling by hand:
//   bench_report_list --only engine|straight [--rows N] [--out FILE.pdf]
// e.g. valgrind --tool=callgrind --instr-atstart=no build/bin/bench_report_list --only engine --rows 2000
// or   perf record -g build/bin/bench_report_list --only engine

#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/report/data/DatasetRegistry.h"
#include "platform/report/engine/ReportRunner.h"
#include "platform/report/export/PdfExport.h"
#include "platform/report/io/ReportFile.h"
#include "platform/report/model/Report.h"
#include "platform/report/pages/PreparedReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <valgrind/callgrind.h>

namespace {

constexpr double kRatioGoal = 2.0;
constexpr double kMemoryGoalMiB = 256;
constexpr double kInstructionsGoal = 1'000'000;

const char* const kTowns[] = {"Berlin",    "Hamburg",    "München",  "Köln",     "Frankfurt am Main",
                              "Stuttgart", "Düsseldorf", "Leipzig",  "Dortmund", "Essen",
                              "Bremen",    "Dresden",    "Hannover", "Nürnberg"};

std::unique_ptr<ds::MemTable> makeList(int rows)
{
    auto table = std::make_unique<ds::MemTable>();
    table->setObjectName(QStringLiteral("Liste"));
    table->FieldDefs().Add(QStringLiteral("NR"), ds::FieldType::Integer);
    table->FieldDefs().Add(QStringLiteral("NAME"), ds::FieldType::String, 40);
    table->FieldDefs().Add(QStringLiteral("ORT"), ds::FieldType::String, 40);
    table->FieldDefs().Add(QStringLiteral("BETRAG"), ds::FieldType::Float);
    table->Open();
    for (int row = 1; row <= rows; ++row) {
        table->Append();
        table->Fields(0)->SetAsInteger(row);
        table->Fields(1)->SetAsString(
            QStringLiteral("Kunde %1 GmbH & Co. KG").arg(row * 7919 % 100000, 5, 10, QChar(u'0')));
        table->Fields(2)->SetAsString(QString::fromUtf8(kTowns[row % std::size(kTowns)]));
        table->Fields(3)->SetAsFloat(double(row * 104729 % 10000000) / 100.0 - 20000.0);
        table->Post();
    }
    table->First();
    return table;
}

// ---- the engine: load, prepare, write

void runEngine(ds::MemTable& list, const QString& pdfPath)
{
    rpt::Report report;
    rpt::loadReportFile(report, QStringLiteral(FORMWERK_FIXTURES "/reports/bench-list.fr3"));
    rpt::DatasetRegistry datasets;
    datasets.add(QStringLiteral("Liste"), &list);
    rpt::PreparedReport pages(report.engineOptions()->maxMemSize());
    rpt::ReportRunner(report, datasets).prepare(pages);
    QFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(pdfPath));
    rpt::exportPdf(pages, file);
}

// ---- the same page straight with QPainter: the layout's geometry in page
// pixels (96 per inch), A4 with margins of 10 mm.

constexpr double kPx = 96.0 / 25.4;
constexpr double kLeft = 10 * kPx, kTop = 10 * kPx, kBottom = 287 * kPx;
constexpr double kHeaderHeight = 22.67718, kRowHeight = 18.89765, kFooterHeight = 22.67718;
const double kColumns[] = {0, 90, 330, 560, 718.1107};

void drawStraight(ds::MemTable& list, const QString& pdfPath)
{
    const int rowsPerPage = int((kBottom - kTop - kHeaderHeight - kFooterHeight) / kRowHeight);
    const int rows = list.RecordCount();
    const int pageCount = (rows + rowsPerPage - 1) / rowsPerPage;
    const QLocale german(QLocale::German, QLocale::Germany);

    QPdfWriter writer(pdfPath);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    painter.scale(writer.resolution() / 96.0, writer.resolution() / 96.0);
    QFont plain(QStringLiteral("Liberation Sans"));
    plain.setPointSizeF(10 * 96.0 / writer.resolution());
    QFont bold = plain;
    bold.setBold(true);
    const QColor fill(0xf0, 0xf0, 0xf0);
    const QPen frame(Qt::black, 1);
    auto cell = [&](int column, double y, double height, const QString& text, bool right) {
        const QRectF box(kLeft + kColumns[column], y, kColumns[column + 1] - kColumns[column], height);
        painter.drawText(box.adjusted(2, 1, -2, -1), (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, text);
    };
    list.First();
    for (int page = 1; page <= pageCount; ++page) {
        if (page > 1)
            writer.newPage();
        double y = kTop;
        painter.setFont(bold);
        for (int column = 0; column < 4; ++column)
            cell(column, y, kHeaderHeight, QStringList{"Nr.", "Name", "Ort", "Betrag"}[column], column == 3);
        painter.setPen(frame);
        painter.drawLine(QPointF(kLeft, y + kHeaderHeight), QPointF(kLeft + kColumns[4], y + kHeaderHeight));
        y += kHeaderHeight;
        painter.setFont(plain);
        for (int line = 1; line <= rowsPerPage && !list.Eof(); ++line, list.Next()) {
            if ((list.RecNo()) % 2 == 0)
                painter.fillRect(QRectF(kLeft, y, kColumns[4], kRowHeight), fill);
            cell(0, y, kRowHeight, list.Fields(0)->AsString(), false);
            cell(1, y, kRowHeight, list.Fields(1)->AsString(), false);
            cell(2, y, kRowHeight, list.Fields(2)->AsString(), false);
            cell(3, y, kRowHeight, german.toString(list.Fields(3)->AsFloat(), 'f', 2), true);
            y += kRowHeight;
        }
        cell(3, kBottom - kFooterHeight + 3.77953, kRowHeight,
             QStringLiteral("Seite %1 von %2").arg(page).arg(pageCount), true);
    }
}

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

// One part alone in this process (the child runs of the main mode).
int runAlone(const QString& part, int rows, const QString& out)
{
    auto list = makeList(rows);
    CALLGRIND_START_INSTRUMENTATION;
    if (part == QLatin1String("engine"))
        runEngine(*list, out);
    else
        drawStraight(*list, out);
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("peak resident memory: %.1f MiB\n", peakResidentMiB());
    return 0;
}

// A child run of this program; its standard output.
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

// Instructions of the engine on rows rows, counted by callgrind; 0 when
// valgrind cannot be run.
double callgrindInstructions(const QString& self, int rows)
{
    const QString out = outputFolder() + QStringLiteral("/bench_report_list.callgrind");
    QFile::remove(out);
    runChild(QStringLiteral("valgrind"),
             {"--tool=callgrind", "--instr-atstart=no", "--callgrind-out-file=" + out, self, "--only", "engine",
              "--rows", QString::number(rows), "--out", outputFolder() + QStringLiteral("/bench_report_list-cg.pdf")});
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The file's "summary:" line counts from the start of the program, which is
    // 0 with --instr-atstart=no; "totals:" holds what was collected.
    const QRegularExpression totals(QStringLiteral("^totals: (\\d+)"), QRegularExpression::MultilineOption);
    return totals.match(QString::fromLatin1(file.readAll())).captured(1).toDouble();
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
    const int rows = option("--rows", QStringLiteral("100000")).toInt();
    const QString folder = outputFolder();
    if (arguments.contains(QLatin1String("--only")))
        return runAlone(option("--only", {}), rows, option("--out", folder + QStringLiteral("/bench_report_list.pdf")));

    auto list = makeList(rows);
    const QString enginePdf = folder + QStringLiteral("/bench_report_list-engine.pdf");
    const QString straightPdf = folder + QStringLiteral("/bench_report_list-straight.pdf");
    double engine = 1e9, straight = 1e9;
    for (int round = 0; round < 2; ++round) {
        straight = std::min(straight, seconds([&] { drawStraight(*list, straightPdf); }));
        engine = std::min(engine, seconds([&] { runEngine(*list, enginePdf); }));
    }
    const double ratio = engine / straight;
    std::printf("%d rows, best of two runs each\n", rows);
    std::printf("  straight QPainter into QPdfWriter  %7.2f s  %8.0f rows/s  (%lld bytes)\n", straight, rows / straight,
                QFileInfo(straightPdf).size());
    std::printf("  engine: load, prepare, PDF          %7.2f s  %8.0f rows/s  (%lld bytes)\n", engine, rows / engine,
                QFileInfo(enginePdf).size());
    std::printf("  ratio                               %7.2f    (goal: at most %.0f)\n", ratio, kRatioGoal);

    const QString self = QCoreApplication::applicationFilePath();
    const QString alone = runChild(self, {"--only", "engine", "--rows", QString::number(rows), "--out", enginePdf});
    const double memory = QRegularExpression(QStringLiteral("([0-9.]+) MiB")).match(alone).captured(1).toDouble();
    std::printf("  peak resident memory of the engine  %7.1f MiB (goal: at most %.0f)\n", memory, kMemoryGoalMiB);

    constexpr int kCallgrindRows = 2000;
    const double instructions = callgrindInstructions(self, kCallgrindRows);
    if (instructions > 0)
        std::printf("  instructions per row, %d rows     %9.0f  (goal: at most %.0f)\n", kCallgrindRows,
                    instructions / kCallgrindRows, kInstructionsGoal);
    else
        std::printf("  instructions per row: valgrind is not available or counted nothing\n");

    const bool met = ratio <= kRatioGoal && memory > 0 && memory <= kMemoryGoalMiB &&
                     (instructions == 0 || instructions / kCallgrindRows <= kInstructionsGoal);
    return met ? 0 : 1;
}
