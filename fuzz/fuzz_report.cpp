// libFuzzer target: arbitrary bytes as a report layout. Loading must either
// succeed or throw rpt::Error; what loads must save, load again and save to
// the same text; its lists, expressions and typed properties must be
// readable without a crash. An inherited layout finds a small parent beside
// it, so merging is exercised too.

#include "platform/report/expr/PreparedExpressions.h"
#include "platform/report/io/ReportFile.h"
#include "platform/report/io/ReportLists.h"
#include "platform/report/model/GraphicViews.h"
#include "platform/report/model/PropertyPath.h"

#include <QDir>
#include <QFile>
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

}  // namespace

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
    return 0;
}
