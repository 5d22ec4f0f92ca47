// bench_csv_load: reading a CSV table of 1,000,000 rows as formwerk-export's
// --table does (ds::readCsvFile into a ds::ColumnTable). The file
// (NR:I,Name,Betrag:F,Datum:D,Aktiv:B, about 37 MB) is written once into
// the bench folder. Each reading runs in a process of its own, three times;
// printed are
//   - the speed: megabytes of the file a second of processor time, best of
//     three (goal: at least 50 MB/s; the machines are shared, so the time on
//     the clock says more about the neighbours than about us, and is shown
//     beside it);
//   - the peak resident memory of the reading process (program, libraries,
//     the mapped file and the table) against the file's size (goal: at most
//     3 times).
// A walk over every row and field of the table afterwards checks that it was
// read whole. Exits 1 when a goal is missed. Options: --rows N (1000000).

#include "platform/dataset/ColumnTable.h"
#include "platform/dataset/CsvTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

constexpr double kSpeedGoal = 50;  // MB/s
constexpr double kMemoryGoal = 3;  // times the file

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024;
}

QString benchFolder()
{
    const QString folder = qEnvironmentVariable("FORMWERK_BENCH_DIR", QDir::tempPath());
    QDir().mkpath(folder);
    return folder;
}

// Customers with a number, a name, an amount, a date and a flag; the same
// bytes every time.
QString writeFile(int rows)
{
    const QString path = benchFolder() + QStringLiteral("/bench_csv_load-%1.csv").arg(rows);
    if (QFileInfo::exists(path))
        return path;
    static const char* const kNames[] = {"Meier", "Huber", "Schmidt", "Müller", "Becker", "Wagner", "Schäfer", "Koch"};
    QSaveFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray chunk = "NR:I,Name,Betrag:F,Datum:D,Aktiv:B\n";
    for (int row = 1; row <= rows; ++row) {
        chunk += QByteArray::number(row) + ',' + kNames[row % 8] + ',' +
                 QByteArray::number((qint64(row) * 7919) % 100000) + '.' + QByteArray::number(10 + row % 90) +
                 ",2024-" + QByteArray::number(10 + row % 3) + '-' + QByteArray::number(10 + row % 19) + ',' +
                 (row % 3 ? "1" : "0") + '\n';
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    file.commit();
    return path;
}

// The reading alone: one line "rows cpu wall peak".
int readAlone(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    QElapsedTimer clock;
    clock.start();
    const double start = cpuSeconds();
    ds::ColumnTable table;
    ds::readCsvFile(table, file);
    const double cpu = cpuSeconds() - start;
    const double wall = double(clock.nsecsElapsed()) / 1e9;
    qint64 fields = 0;
    for (table.First(); !table.Eof(); table.Next())
        for (int i = 0; i < table.FieldCount(); ++i)
            fields += table.Fields(i)->IsNull() ? 0 : 1;
    std::printf("%d %lld %.4f %.4f %.0f\n", table.RecordCount(), fields, cpu, wall, peakResidentBytes());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("--only"))
        return readAlone(arguments[2]);
    const qsizetype at = arguments.indexOf(QLatin1String("--rows"));
    const int rows = at > 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : 1000000;

    const QString path = writeFile(rows);
    const double fileBytes = double(QFileInfo(path).size());
    double bestCpu = 1e9, bestWall = 1e9, peak = 0;
    for (int round = 0; round < 3; ++round) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--only", path});
        child.waitForFinished(-1);
        const QStringList figures = QString::fromLatin1(child.readAllStandardOutput()).split(u' ');
        if (child.exitCode() != 0 || figures.size() != 5 || figures[0].toInt() != rows ||
            figures[1].toLongLong() != qint64(rows) * 5) {
            std::printf("the reading failed: %s\n", child.readAllStandardError().constData());
            return 1;
        }
        bestCpu = std::min(bestCpu, figures[2].toDouble());
        bestWall = std::min(bestWall, figures[3].toDouble());
        peak = std::max(peak, figures[4].toDouble());
    }
    const double speed = fileBytes / 1e6 / bestCpu;
    const double memory = peak / fileBytes;
    std::printf("%d rows, %.1f MB of CSV, best of three readings\n", rows, fileBytes / 1e6);
    std::printf("  speed     %7.1f MB/s of processor time (%.2f s; %.2f s on the clock)  (goal: at least %.0f)\n",
                speed, bestCpu, bestWall, kSpeedGoal);
    std::printf("  memory    %7.2f times the file (peak resident %.1f MiB)  (goal: at most %.0f)\n", memory,
                peak / 1048576, kMemoryGoal);
    return speed >= kSpeedGoal && memory <= kMemoryGoal ? 0 : 1;
}
