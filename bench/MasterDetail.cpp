// bench_master_detail: the memory table's operations that a report walks per
// row. Prints, from one run:
// Times are processor time of the process.
//   (a) walking every master of a master table and, for each, its 10 detail
//       rows (a detail table linked by MasterSource/MasterFields), for several
//       master counts: seconds and detail rows a second (target: at least
//       500,000 a second at 10,000 masters, and linear: the rate at the
//       largest count at least half the rate at the smallest)
//   (b) GotoBookmark to random rows of a sorted table: microseconds a jump
//   (c) Append and Post of rows with random keys into a sorted table:
//       microseconds an insert
// Options choose the sizes: --walk 500,1000,2000,10000 --jump 10000,100000
// --insert 10000,100000 (an empty list skips that part). Exits non-zero
// when (a) misses its target.

#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kDetailsPerMaster = 10;

// The processor time of this process, in seconds: the machines are shared,
// so the time on the clock says more about the neighbours than about us.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

std::unique_ptr<ds::MemTable> MasterTable(int masters)
{
    auto table = std::make_unique<ds::MemTable>();
    table->FieldDefs().Add(QStringLiteral("NR"), ds::FieldType::Integer);
    table->FieldDefs().Add(QStringLiteral("NAME"), ds::FieldType::String, 30);
    table->Open();
    ds::Field& nr = table->FieldByName(QStringLiteral("NR"));
    ds::Field& name = table->FieldByName(QStringLiteral("NAME"));
    for (int i = 1; i <= masters; ++i) {
        table->Append();
        nr.SetValue(i);
        name.SetValue(QStringLiteral("Kunde %1").arg(i));
        table->Post();
    }
    return table;
}

// The detail rows of one master lie apart from each other, as rows written
// over time do: position by position across all masters.
std::unique_ptr<ds::MemTable> DetailTable(int masters)
{
    auto table = std::make_unique<ds::MemTable>();
    table->FieldDefs().Add(QStringLiteral("KUNDE"), ds::FieldType::Integer);
    table->FieldDefs().Add(QStringLiteral("POS"), ds::FieldType::Integer);
    table->FieldDefs().Add(QStringLiteral("BETRAG"), ds::FieldType::Float);
    table->Open();
    ds::Field& kunde = table->FieldByName(QStringLiteral("KUNDE"));
    ds::Field& pos = table->FieldByName(QStringLiteral("POS"));
    ds::Field& betrag = table->FieldByName(QStringLiteral("BETRAG"));
    for (int p = 1; p <= kDetailsPerMaster; ++p)
        for (int k = 1; k <= masters; ++k) {
            table->Append();
            kunde.SetValue(k);
            pos.SetValue(p);
            betrag.SetValue(0.5 * p);
            table->Post();
        }
    return table;
}

struct WalkResult {
    double seconds = 0;  // processor time
    double wall = 0;
    int rows = 0;
};

WalkResult Walk(int masters)
{
    auto master = MasterTable(masters);
    auto detail = DetailTable(masters);
    ds::DataSource source;
    source.SetDataSet(master.get());
    detail->SetMasterSource(&source);
    detail->SetDetailFields(QStringLiteral("KUNDE"));
    ds::Field& betrag = detail->FieldByName(QStringLiteral("BETRAG"));

    QElapsedTimer timer;
    timer.start();
    const double start = CpuSeconds();
    detail->SetMasterFields(QStringLiteral("NR"));
    WalkResult result;
    double sum = 0;
    for (master->First(); !master->Eof(); master->Next())
        for (detail->First(); !detail->Eof(); detail->Next()) {
            sum += betrag.AsFloat();
            ++result.rows;
        }
    result.seconds = CpuSeconds() - start;
    result.wall = timer.nsecsElapsed() / 1e9;
    const double expected = masters * 0.5 * kDetailsPerMaster * (kDetailsPerMaster + 1) / 2;
    if (result.rows != masters * kDetailsPerMaster || sum != expected)
        std::printf("    wrong walk: %d rows, sum %.1f (expected %d rows, sum %.1f)\n", result.rows, sum,
                    masters * kDetailsPerMaster, expected);
    return result;
}

// A table of Rows rows with random keys, sorted on them.
std::unique_ptr<ds::MemTable> SortedTable(int rows)
{
    auto table = std::make_unique<ds::MemTable>();
    table->FieldDefs().Add(QStringLiteral("KEY"), ds::FieldType::Integer);
    table->FieldDefs().Add(QStringLiteral("TEXT"), ds::FieldType::String, 20);
    table->Open();
    ds::Field& key = table->FieldByName(QStringLiteral("KEY"));
    QRandomGenerator random(4711);
    for (int i = 0; i < rows; ++i) {
        table->Append();
        key.SetValue(int(random.bounded(1000000)));
        table->Post();
    }
    table->SortOn(QStringLiteral("KEY"));
    return table;
}

double MicrosecondsPerJump(int rows)
{
    auto table = SortedTable(rows);
    std::vector<ds::Bookmark> bookmarks;
    for (table->First(); !table->Eof(); table->Next())
        bookmarks.push_back(table->GetBookmark());
    QRandomGenerator random(815);
    constexpr int kJumps = 10000;
    const double start = CpuSeconds();
    for (int i = 0; i < kJumps; ++i)
        table->GotoBookmark(bookmarks[random.bounded(int(bookmarks.size()))]);
    return (CpuSeconds() - start) * 1e6 / kJumps;
}

double MicrosecondsPerInsert(int rows)
{
    ds::MemTable table;
    table.FieldDefs().Add(QStringLiteral("KEY"), ds::FieldType::Integer);
    table.FieldDefs().Add(QStringLiteral("TEXT"), ds::FieldType::String, 20);
    table.Open();
    table.SortOn(QStringLiteral("KEY"));
    ds::Field& key = table.FieldByName(QStringLiteral("KEY"));
    QRandomGenerator random(4711);
    const double start = CpuSeconds();
    for (int i = 0; i < rows; ++i) {
        table.Append();
        key.SetValue(int(random.bounded(1000000)));
        table.Post();
    }
    return (CpuSeconds() - start) * 1e6 / rows;
}

std::vector<int> Sizes(const QStringList& args, const QString& option, std::vector<int> fallback)
{
    int at = args.indexOf(option);
    if (at < 0 || at + 1 >= args.size())
        return fallback;
    std::vector<int> sizes;
    for (const QString& part : args[at + 1].split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes.push_back(part.toInt());
    return sizes;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const std::vector<int> walks = Sizes(args, QStringLiteral("--walk"), {500, 1000, 2000, 10000});
    const std::vector<int> jumps = Sizes(args, QStringLiteral("--jump"), {10000, 100000});
    const std::vector<int> inserts = Sizes(args, QStringLiteral("--insert"), {10000, 100000});

    bool ok = true;
    double firstRate = 0;
    double lastRate = 0;
    for (int masters : walks) {
        WalkResult walk = Walk(masters);
        double rate = walk.rows / walk.seconds;
        std::printf(
            "(a) %6d masters x %d details: %8.3f s processor time (%.3f s on the clock), %10.0f detail rows/s\n",
            masters, kDetailsPerMaster, walk.seconds, walk.wall, rate);
        if (firstRate == 0)
            firstRate = rate;
        lastRate = rate;
        if (walk.rows != masters * kDetailsPerMaster)
            ok = false;
    }
    if (!walks.empty()) {
        bool fastEnough = walks.back() < 10000 || lastRate >= 500000;
        bool linear = lastRate >= firstRate / 2;
        std::printf("    target: >= 500000 rows/s at 10000 masters (%s), linear (%s)\n", fastEnough ? "met" : "MISSED",
                    linear ? "met" : "MISSED");
        ok = ok && fastEnough && linear;
    }
    for (int rows : jumps)
        std::printf("(b) GotoBookmark in a sorted table of %7d rows: %8.2f us a jump\n", rows,
                    MicrosecondsPerJump(rows));
    for (int rows : inserts)
        std::printf("(c) %7d inserts into a sorted table: %8.2f us an insert\n", rows, MicrosecondsPerInsert(rows));
    return ok ? 0 : 1;
}
