// What the report engine's costs grow with: layouts that do a lot in one
// place must cost in proportion to what they print. Three parts, each its
// own goal (the program exits with 1 when one is missed):
//
//   shift     one band of 25,000, 50,000 and 100,000 memos below a
//             stretching one, printed once (prepare only): the processor
//             time per object at 100,000 at most 2 times that at 25,000.
//   split     one memo of a band split over 100, 200 and 400 pages, every
//             page spilled to the temporary file (a memory limit of 0):
//             the bytes the process writes (/proc/self/io wchar) and its
//             processor time per page at 400 pages at most 1.25 and 2 times
//             those at 100; system time printed beside.
//   datasets  20,000 masters with two details each, the details bound by
//             DataSet through the dataset list in the root's PropData,
//             against the same bound by DataSetName: processor time at most
//             1.1 times.
//
// Processor time rather than wall time: the machine may be busy.
//
// Usage: bench_report_costs [shift|split|datasets]...   (all when none is named)

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/report/data/DatasetRegistry.h"
#include "platform/report/engine/ReportRunner.h"
#include "platform/report/io/PropData.h"
#include "platform/report/io/ReportReader.h"
#include "platform/report/model/Hex.h"
#include "platform/report/model/Report.h"
#include "platform/report/pages/PreparedReport.h"

#include <QFile>
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

// The shift and split goals bound cost per unit, not total cost: growth in exact proportion gives
// a ratio of 1.0. With 4 times as many objects, a per-object limit of 2.0 still allows 8 times the
// total processor time, while quadratic growth would give about 4.0 and miss it.
constexpr double kShiftGoal = 2.0;
constexpr double kSplitBytesGoal = 1.25;
constexpr double kSplitTimeGoal = 2.0;
// This one compares two total times over the same rows, so it allows a tenth more time for the
// binding by DataSet.
constexpr double kDatasetGoal = 1.1;

// What one run of measured work added to the process's counters. system is already part of cpu, so
// the two must not be summed. wall is only printed; the goals are judged on cpu and written.
struct Cost {
    double wall = 0;     // seconds
    double cpu = 0;      // seconds of processor time (user and system): the machine may be busy
    double system = 0;   // seconds of system time
    qint64 written = 0;  // bytes the process wrote (wchar)
};

// A running total since the process started, so only the difference of two calls means anything.
// It counts bytes handed to write calls, whether or not they have reached a disk. Without a
// readable /proc/self/io or a wchar line the result is 0 on both calls, and the difference is 0
// too.
qint64 bytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    return 0;
}

// Joins whole seconds and microseconds: 3 s and 250,000 us give 3.25.
double seconds(const timeval& time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

// Totals for the whole process, all its threads included, so work spread over several threads can
// cost more processor time than wall time.
std::pair<double, double> processorSeconds()  // user and system
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// Runs work exactly once, between two sets of readings. Whatever must not count, such as building
// the layout, filling tables or printing results, has to happen outside the callable.
Cost measure(const std::function<void()>& work)
{
    const qint64 written = bytesWritten();
    const auto [user, system] = processorSeconds();
    // The wall clock is read last before the work and first after it, so that reading the other
    // counters stays out of the wall time.
    const auto start = std::chrono::steady_clock::now();
    work();
    Cost cost;
    cost.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto [userAfter, systemAfter] = processorSeconds();
    cost.system = systemAfter - system;
    // Needs cost.system from the line above. User time going from 2.0 to 5.0 and system time from
    // 0.5 to 1.5 give 3.0 + 1.0 = 4.0 s.
    cost.cpu = userAfter - user + cost.system;
    cost.written = bytesWritten() - written;
    return cost;
}

// Wraps the bands in a report with one A4 page. Both arguments go into the XML as they are, so
// callers must escape quotes and line breaks inside attribute values themselves. The margins leave
// 190 mm, which is 718 pixels at 96 per inch, the width the bands use.
QByteArray layout(const QByteArray& pageContent, const QByteArray& rootAttributes = {})
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"6.0\" ScriptLanguage=\"PascalScript\" "
           "ScriptText.Text=\"begin&#13;&#10;end.\" " +
           rootAttributes +
           "><TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" "
           "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">" +
           pageContent + "</TfrxReportPage></TfrxReport>";
}

// Prepares the layout over the datasets into pages that keep memoryLimit bytes in memory.
int prepare(const QByteArray& xml, rpt::DatasetRegistry& datasets, qint64 memoryLimit = 10'000'000)
{
    // The report and its pages are local, so a measurement around this function covers reading the
    // layout, preparing it and destroying both, and every call starts from a fresh report.
    rpt::Report report;
    rpt::readReport(report, xml, QStringLiteral("bench.fr3"));
    rpt::PreparedReport pages(memoryLimit);
    rpt::ReportRunner(report, datasets).prepare(pages);
    return pages.pageCount();
}

// ---- shift

QByteArray manyObjects(int count)
{
    // This first memo counts as one of the objects, which is why the loop starts at 1. Its three
    // lines of text need more than its height of 18, so it has to grow towards the memos that
    // start at 20.
    QByteArray objects = "<TfrxMemoView Name=\"Oben\" Left=\"0\" Top=\"0\" Width=\"718\" Height=\"18\" "
                         "StretchMode=\"smActualHeight\" Text=\"eins&#13;&#10;zwei&#13;&#10;drei\"/>";
    // A grid of 100 memos per row, 7 wide and 20 apart: number 250 lands at left 50 * 7 = 350 and
    // top 20 + 2 * 20 = 60. The last column ends at 700, inside the band's 718.
    for (int i = 1; i < count; ++i)
        objects += "<TfrxMemoView Name=\"M" + QByteArray::number(i) + "\" Left=\"" + QByteArray::number(i % 100 * 7) +
                   "\" Top=\"" + QByteArray::number(20 + i / 100 * 20) + "\" Width=\"7\" Height=\"18\" Text=\"x\"/>";
    // Leaves room below the last row: for 25,000 objects that row starts at 20 + 249 * 20 = 5000
    // and ends at 5018, and the band is 5040 high. That is more than a page holds, hence
    // AllowSplit on the band.
    const int height = 40 + count / 100 * 20;
    return layout("<TfrxMasterData Name=\"Daten\" Top=\"0\" Height=\"" + QByteArray::number(height) +
                  "\" Width=\"718\" RowCount=\"1\" Stretched=\"True\" AllowSplit=\"True\">" + objects +
                  "</TfrxMasterData>");
}

bool benchShift()
{
    std::printf("shift: one band of n memos below a stretching one, printed once\n");
    std::vector<double> perObject;
    // Ascending order matters: the ratio below takes the last entry against the first.
    for (int count : {25000, 50000, 100000}) {
        const QByteArray xml = manyObjects(count);
        // The band has a fixed RowCount and no dataset, so an empty registry is enough.
        rpt::DatasetRegistry none;
        int pages = 0;
        const Cost cost = measure([&] { pages = prepare(xml, none); });
        perObject.push_back(cost.cpu / count);
        std::printf("  %6d objects  %7.2f s  (processor %7.2f s, %6.1f us/object, %d pages)\n", count, cost.wall,
                    cost.cpu, perObject.back() * 1e6, pages);
    }
    const double ratio = perObject.back() / perObject.front();
    std::printf("  time per object, 100,000 against 25,000: %.2f (goal: at most %.1f)\n", ratio, kShiftGoal);
    return ratio <= kShiftGoal;
}

// ---- split

QByteArray longMemo(int lines)
{
    // Padding the number to six digits keeps all lines equally long, so the text per page does not
    // grow with the page count and distort the bytes per page. The largest run has 400 * 63 =
    // 25,200 lines.
    QByteArray text;
    for (int i = 1; i <= lines; ++i)
        text += "Zeile " + QByteArray::number(i).rightJustified(6, '0') + ": Lorem ipsum dolor sit&#13;&#10;";
    return layout("<TfrxMasterData Name=\"Daten\" Top=\"0\" Height=\"20\" Width=\"718\" RowCount=\"1\" "
                  "Stretched=\"True\" AllowSplit=\"True\"><TfrxMemoView Name=\"Lang\" Left=\"0\" Top=\"0\" "
                  "Width=\"718\" Height=\"18\" StretchMode=\"smActualHeight\" Text=\"" +
                  text + "\"/></TfrxMasterData>");
}

bool benchSplit()
{
    std::printf("split: one memo split over many pages, every page spilled to the temporary file\n");
    // Only used to choose how much text to generate, 6,300 lines for 100 pages. The ratios divide
    // by the number of pages actually made.
    constexpr int kLinesPerPage = 63;  // Arial 10 on A4 with margins of 10 mm
    std::vector<Cost> costs;
    std::vector<int> pageCounts;
    for (int pages : {100, 200, 400}) {
        const QByteArray xml = longMemo(pages * kLinesPerPage);
        rpt::DatasetRegistry none;
        int made = 0;
        // The limit of 0 replaces the default of 10,000,000 bytes and is what makes this part
        // measure spilling.
        costs.push_back(measure([&] { made = prepare(xml, none, 0); }));
        pageCounts.push_back(made);
        const Cost& c = costs.back();
        std::printf("  %4d pages  %7.2f s  processor %6.2f s  system %6.2f s  written %8.1f MB  (%6.1f KB/page)\n",
                    made, c.wall, c.cpu, c.system, c.written / 1e6, c.written / 1e3 / made);
    }
    // The casts keep the division from being done in integers. For example, 10 MB over 100 pages
    // and 48 MB over 400 are 0.10 and 0.12 MB per page, a ratio of 1.2, which meets the goal.
    const double bytesRatio =
        (double(costs.back().written) / pageCounts.back()) / (double(costs.front().written) / pageCounts.front());
    const double timeRatio = (costs.back().cpu / pageCounts.back()) / (costs.front().cpu / pageCounts.front());
    std::printf("  per page, 400 against 100 pages: bytes written %.2f (goal: at most %.2f), time %.2f (goal: at most "
                "%.1f)\n",
                bytesRatio, kSplitBytesGoal, timeRatio, kSplitTimeGoal);
    // If the bytes could not be read, their ratio is 0 / 0, which is not a number; the comparison
    // is then false and the goal counts as missed.
    return bytesRatio <= kSplitBytesGoal && timeRatio <= kSplitTimeGoal;
}

// ---- datasets

// The root's PropData of an older file: the designer's position, the
// dataset list and a few variables.
QByteArray rootPropData()
{
    using namespace rpt::propdata;
    Stream stream;
    stream.properties.push_back({"Left", Value::integerValue(300)});
    stream.properties.push_back({"Top", Value::integerValue(120)});
    Value datasets;
    datasets.type = ValueType::Collection;
    // Each item pairs a component name with a dataset name. The second names must match those
    // benchDatasets registers, and the component name of the details must match the DataSet
    // attribute in masterDetail.
    for (const auto& [component, user] :
         {std::pair{"frmMain.frxDBKunden", "Kunden"}, std::pair{"frmMain.frxDBPositionen", "Positionen"}}) {
        CollectionItem item;
        item.properties.push_back({"DataSet", Value::identifier(component)});
        item.properties.push_back({"DataSetName", Value::textValue(QString::fromLatin1(user))});
        datasets.items.push_back(item);
    }
    stream.properties.push_back({"Datasets", datasets});
    Value variables;
    variables.type = ValueType::Collection;
    // Neither layout refers to these variables; they only make the block larger. The inner quotes
    // are part of each value.
    for (int i = 0; i < 20; ++i) {
        CollectionItem item;
        item.properties.push_back({"Name", Value::textValue(QStringLiteral("Variable%1").arg(i))});
        item.properties.push_back({"Value", Value::textValue(QStringLiteral("'Wert %1'").arg(i))});
        variables.items.push_back(item);
    }
    stream.properties.push_back({"Variables", variables});
    stream.closed = true;
    // The inner call turns the stream into bytes and the outer one into hex digits, which can
    // stand in an XML attribute without escaping.
    return rpt::hex::encode(encode(stream));
}

// Both variants carry the same PropData and bind the master by DataSetName, so the attribute on
// the detail band is the only difference between the layouts being timed.
QByteArray masterDetail(bool byComponent)
{
    const QByteArray detailBinding = byComponent ? "DataSet=\"frmMain.frxDBPositionen\"" : "DataSetName=\"Positionen\"";
    return layout("<TfrxMasterData Name=\"Kopf\" Top=\"0\" Height=\"20\" Width=\"718\" DataSetName=\"Kunden\">"
                  "<TfrxMemoView Name=\"K\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"18\" "
                  "Text=\"[Kunden.&#34;NAME&#34;]\"/></TfrxMasterData>"
                  "<TfrxDetailData Name=\"Zeilen\" Top=\"40\" Height=\"20\" Width=\"718\" " +
                      detailBinding +
                      "><TfrxMemoView Name=\"P\" Left=\"20\" Top=\"0\" Width=\"300\" Height=\"18\" "
                      "Text=\"[Positionen.&#34;TEXT&#34;]\"/></TfrxDetailData>",
                  "PropData=\"" + rootPropData() + "\"");
}

// fill links the details to the masters through the address of source, so an instance must stay in
// place once it is filled.
struct MasterDetailData {
    std::unique_ptr<ds::MemTable> masters = std::make_unique<ds::MemTable>();
    std::unique_ptr<ds::MemTable> details = std::make_unique<ds::MemTable>();
    ds::DataSource source;
};

void fill(MasterDetailData& data, int masters)
{
    data.masters->FieldDefs().Add(QStringLiteral("NR"), ds::FieldType::Integer);
    data.masters->FieldDefs().Add(QStringLiteral("NAME"), ds::FieldType::String, 40);
    data.masters->Open();
    data.details->FieldDefs().Add(QStringLiteral("KUNDE"), ds::FieldType::Integer);
    data.details->FieldDefs().Add(QStringLiteral("TEXT"), ds::FieldType::String, 40);
    data.details->Open();
    for (int i = 1; i <= masters; ++i) {
        data.masters->Append();
        // Fields are addressed by position, in the order in which their definitions were added
        // above.
        data.masters->Fields(0)->SetAsInteger(i);
        data.masters->Fields(1)->SetAsString(QStringLiteral("Kunde %1").arg(i));
        data.masters->Post();
        for (int j = 1; j <= 2; ++j) {
            data.details->Append();
            data.details->Fields(0)->SetAsInteger(i);
            data.details->Fields(1)->SetAsString(QStringLiteral("Position %1.%2").arg(i).arg(j));
            data.details->Post();
        }
    }
    // The tables are linked after all rows are in. From then on KUNDE in the details is matched
    // against NR of the current master, which gives two details for each.
    data.source.SetDataSet(data.masters.get());
    data.details->SetMasterSource(&data.source);
    data.details->SetDetailFields(QStringLiteral("KUNDE"));
    data.details->SetMasterFields(QStringLiteral("NR"));
}

bool benchDatasets()
{
    constexpr int kMasters = 20000;
    std::printf("datasets: %d masters with 2 details each, details bound by DataSet or by DataSetName\n", kMasters);
    MasterDetailData data;
    fill(data, kMasters);
    rpt::DatasetRegistry datasets;
    datasets.add(QStringLiteral("Kunden"), data.masters.get());
    datasets.add(QStringLiteral("Positionen"), data.details.get());
    const QByteArray byComponent = masterDetail(true);
    const QByteArray byName = masterDetail(false);
    // Starting values far above any real run, so the first round replaces them.
    double component = 1e9, name = 1e9;
    int pages = 0;
    for (int round = 0; round < 3; ++round) {
        // The variants take turns, so a slow phase of the machine touches both, and the minimum
        // drops runs that were disturbed. All six runs share the same filled tables.
        name = std::min(name, measure([&] { pages = prepare(byName, datasets); }).cpu);
        component = std::min(component, measure([&] { pages = prepare(byComponent, datasets); }).cpu);
    }
    const double ratio = component / name;
    std::printf("  by DataSetName                 %7.2f s  (processor time, best of three; %d pages)\n", name, pages);
    std::printf("  by DataSet through PropData    %7.2f s\n", component);
    std::printf("  ratio                          %7.2f    (goal: at most %.1f)\n", ratio, kDatasetGoal);
    return ratio <= kDatasetGoal;
}

}  // namespace

int main(int argc, char** argv)
{
    // Must be set before the application object is built, which is when Qt picks its platform. It
    // lets the program run without a display, and a value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList parts = app.arguments().mid(1);
    if (parts.isEmpty())
        parts = {"shift", "split", "datasets"};
    bool met = true;
    for (const QString& part : parts) {
        // The part is called before met is looked at, so a missed goal does not keep later parts
        // from running. With the operands swapped, they would be skipped after the first miss.
        if (part == QLatin1String("shift"))
            met = benchShift() && met;
        else if (part == QLatin1String("split"))
            met = benchSplit() && met;
        else if (part == QLatin1String("datasets"))
            met = benchDatasets() && met;
        else {
            // Names are checked only when their turn comes, so parts named before an unknown one
            // have already run. The exit code 2 tells this from a missed goal.
            std::fprintf(stderr, "usage: bench_report_costs [shift|split|datasets]...\n");
            return 2;
        }
    }
    return met ? 0 : 1;
}
