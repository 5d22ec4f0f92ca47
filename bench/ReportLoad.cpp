// Loading report layouts against parsing the same bytes with pugixml alone:
// the 2 MB layout that is mostly one embedded picture and the layout with
// 200 objects. Prints the median times of alternating runs and two ratios:
// against pugixml's standard parse (load_buffer with its default flags) and
// against pugixml with the flags the loader itself uses (escapes left
// alone), which is the parse inside every load. The goal: at most 2 times
// either; the program fails when it misses it. Loading leaves attributes in
// the parsed document until first used, so the time to load and then read
// every attribute of every object once is printed too, as is parsing the
// expressions (once per run, not on loading).

#include "platform/report/expr/PreparedExpressions.h"
#include "platform/report/io/ReportReader.h"
#include "platform/report/io/XmlSource.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr double kGoal = 2.0;

double seconds(const std::function<void()>& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Timings {
    double pugiSameFlags = 0;
    double pugiDefault = 0;
    double load = 0;
    double loadAndRead = 0;
    double expressions = 0;
};

Timings measure(const QByteArray& bytes, const QString& name, int rounds)
{
    std::vector<double> same, standard, load, loadAndRead, expressions;
    for (int i = 0; i < rounds; ++i) {
        same.push_back(seconds([&] {
            pugi::xml_document doc;
            doc.load_buffer(bytes.constData(), size_t(bytes.size()), rpt::kReportParseFlags, pugi::encoding_utf8);
        }));
        standard.push_back(seconds([&] {
            pugi::xml_document doc;
            doc.load_buffer(bytes.constData(), size_t(bytes.size()));
        }));
        rpt::Report report;
        load.push_back(seconds([&] { rpt::readReport(report, bytes, name); }));
        rpt::Report read;
        loadAndRead.push_back(seconds([&] {
            rpt::readReport(read, bytes, name);
            qsizetype total = 0;
            for (const rpt::Component* object : read.allObjects())
                total += object->attributes().size();
            if (total == 0)
                std::fprintf(stderr, "no attributes\n");
        }));
        expressions.push_back(seconds([&] {
            rpt::expr::PreparedExpressions prepared;
            prepared.prepare(report);
        }));
    }
    return {median(same), median(standard), median(load), median(loadAndRead), median(expressions)};
}

}  // namespace

int main()
{
    const struct {
        const char* file;
        int rounds;
    } layouts[] = {{"picture-2mb.fr3", 41}, {"many-objects.fr3", 401}};
    bool missed = false;
    std::printf("%-18s %9s %12s %12s %12s %10s %10s %12s %12s\n", "layout", "bytes", "pugixml", "pugi flags", "load",
                "ratio", "ratio fl.", "load+read", "expressions");
    for (const auto& layout : layouts) {
        const QString path = QStringLiteral(FORMWERK_FIXTURES "/reports/") + QString::fromLatin1(layout.file);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        measure(bytes, path, 3);  // warm up
        const Timings t = measure(bytes, path, layout.rounds);
        const double ratio = t.load / t.pugiSameFlags;
        std::printf("%-18s %9lld %9.3f ms %9.3f ms %9.3f ms %10.2f %10.2f %9.3f ms %9.3f ms\n", layout.file,
                    static_cast<long long>(bytes.size()), t.pugiDefault * 1e3, t.pugiSameFlags * 1e3, t.load * 1e3,
                    t.load / t.pugiDefault, ratio, t.loadAndRead * 1e3, t.expressions * 1e3);
        missed = missed || ratio > kGoal || t.load / t.pugiDefault > kGoal;
    }
    std::printf("goal: load at most %.1f times pugixml alone: %s\n", kGoal, missed ? "MISSED" : "met");
    return missed ? 1 : 0;
}
