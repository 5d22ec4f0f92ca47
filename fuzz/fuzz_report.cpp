// libFuzzer target: arbitrary bytes as a report layout. Loading must either
// succeed or throw rpt::Error; what loads must save, load again and save to
// the same text; its lists, expressions and typed properties must be
// readable without a crash. An inherited layout finds a small parent beside
// it, so merging is exercised too. Then the layout runs as a report over a
// small table "Daten" (fields Name, Anzahl, Betrag, Datum, Aktiv) under
// small limits (20 pages, 5000 items a page, 64 MiB, one second), and every
// page is painted: the run ends with pages or with rpt::Error, never with a
// crash, a hang or unbounded memory.

#include "OffscreenGui.h"
#include "platform/dataset/MemTable.h"
#include "platform/report/data/DatasetRegistry.h"
#include "platform/report/engine/ReportRunner.h"
#include "platform/report/expr/PreparedExpressions.h"
#include "platform/report/io/ReportFile.h"
#include "platform/report/io/ReportLists.h"
#include "platform/report/model/GraphicViews.h"
#include "platform/report/model/PropertyPath.h"
#include "platform/report/pages/PagePainter.h"
#include "platform/report/pages/PreparedReport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString layoutPath()
{
    static const QString path = [] {
        const QString dir = QDir::temp().filePath(QStringLiteral("fuzz_report"));
        QDir().mkpath(dir);
        QFile parent(dir + QStringLiteral("/parent.fr3"));
        if (parent.open(QIODevice::WriteOnly))
            parent.write("<TfrxReport Version=\"4.9\"><TfrxReportPage Name=\"Page1\"><TfrxMasterData Name=\"M\" "
                         "Height=\"20\"><TfrxMemoView Name=\"Memo1\" Text=\"[a]\"/></TfrxMasterData>"
                         "</TfrxReportPage></TfrxReport>");
        return dir + QStringLiteral("/layout.fr3");
    }();
    return path;
}

void readEverything(const rpt::Report& report)
{
    try {
        rpt::reportDatasets(report);
        rpt::reportVariables(report);
    } catch (const rpt::Error&) {
    }
    rpt::expr::PreparedExpressions expressions;
    expressions.prepare(report);
    for (rpt::Component* object : report.allObjects()) {
        object->effectiveFont();
        object->frameAt();
        object->boundsMm();
        rpt::readProperty(object, u"Font.Name");
        if (auto* memo = qobject_cast<rpt::MemoView*>(object)) {
            memo->text();
            memo->highlights();
            memo->displayFormatSpec();
        }
        if (auto* picture = qobject_cast<rpt::PictureView*>(object)) {
            try {
                picture->pictureData();
            } catch (const rpt::Error&) {
            }
        }
    }
}

std::unique_ptr<ds::MemTable> sampleTable()
{
    auto table = std::make_unique<ds::MemTable>();
    table->FieldDefs().Add(QStringLiteral("Name"), ds::FieldType::String, 40);
    table->FieldDefs().Add(QStringLiteral("Anzahl"), ds::FieldType::Integer, 0);
    table->FieldDefs().Add(QStringLiteral("Betrag"), ds::FieldType::Float, 0);
    table->FieldDefs().Add(QStringLiteral("Datum"), ds::FieldType::Date, 0);
    table->FieldDefs().Add(QStringLiteral("Aktiv"), ds::FieldType::Boolean, 0);
    table->Open();
    const QVariantList rows[] = {{QStringLiteral("Anna Bäcker"), 3, 12.5, QDate(2024, 2, 29), true},
                                 {QStringLiteral("Zoë"), -1, -0.25, QDate(1899, 12, 30), false},
                                 {QString(), 0, 1e15, QVariant(), QVariant()}};
    for (const QVariantList& row : rows) {
        table->Append();
        for (int i = 0; i < row.size(); ++i)
            table->Fields(i)->SetValue(row[i]);
        table->Post();
    }
    return table;
}

// Runs the report under small limits and paints its pages small.
void runAndPaint(rpt::Report& report)
{
    static const std::unique_ptr<ds::MemTable> table = sampleTable();
    rpt::DatasetRegistry datasets;
    datasets.add(QStringLiteral("Daten"), table.get());
    rpt::RunOptions options;
    options.limits.maxPages = 20;
    options.limits.maxItemsPerPage = 5000;
    options.limits.memoryBytes = qint64(64) << 20;
    QElapsedTimer clock;
    clock.start();
    options.cancelled = [&clock] { return clock.elapsed() > 1000; };
    options.warning = [](const QString&) {};
    rpt::PreparedReport pages(qint64(1) << 20);
    try {
        rpt::ReportRunner(report, datasets).prepare(pages, options);
    } catch (const rpt::Error&) {
    }
    QImage image(60, 85, QImage::Format_ARGB32_Premultiplied);
    rpt::PagePainter painter(pages.resources());
    for (int i = 0; i < pages.pageCount(); ++i) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.scale(0.075, 0.075);
        painter.paint(p, pages.page(i));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startOffscreenGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    rpt::Report report;
    try {
        rpt::readReport(report, bytes, layoutPath());
    } catch (const rpt::Error&) {
        return 0;
    }
    readEverything(report);
    // Saved (an inherited layout in full), loaded again and saved: the same text.
    rpt::writeReport(report);
    const QByteArray saved = rpt::writeReport(report, rpt::SaveOptions{true});
    rpt::Report again;
    rpt::LoadOptions asWritten;
    asWritten.resolveInherited = false;
    rpt::readReport(again, saved, layoutPath(), asWritten);
    if (rpt::writeReport(again) != saved)
        abort();
    runAndPaint(report);
    return 0;
}
