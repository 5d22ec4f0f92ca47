#include "platform/report/export/PdfExport.h"

#include "platform/report/Error.h"
#include "platform/report/export/PdfFinish.h"
#include "platform/report/pages/PagePainter.h"
#include "platform/report/pages/PreparedReport.h"
#include "platform/report/pages/TempFile.h"
#include "platform/system/AtomicFile.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace rpt {

namespace {

QPageLayout layoutOf(const PreparedPage& page)
{
    const QSizeF portrait = page.landscape ? page.paperMm.transposed() : page.paperMm;
    // A size within a fraction of a millimetre of a standard one becomes it
    // (A4 stays A4 for readers and printers).
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

QList<int> pagesToWrite(const PreparedReport& report, const PdfOptions& options)
{
    QList<int> pages = options.pages;
    if (pages.isEmpty())
        for (int index = 0; index < report.pageCount(); ++index)
            pages << index;
    for (int index : pages)
        if (index < 0 || index >= report.pageCount())
            throw Error(QStringLiteral("page %1 does not exist (the report has %2 pages)")
                            .arg(index + 1)
                            .arg(report.pageCount()));
    if (pages.isEmpty())
        throw Error(QStringLiteral("the report has no pages to write"));
    return pages;
}

}  // namespace

// Qt's writer makes the PDF in a temporary file; finishPdf copies it to the
// target with the author and the subset names put right.
void exportPdf(const PreparedReport& report, QIODevice& device, const PdfOptions& options)
{
    const QList<int> pages = pagesToWrite(report, options);
    QFile qtPdf;
    qtPdf.open(createUnlinkedTempFile(QStringLiteral("the temporary PDF file")), QIODevice::ReadWrite,
               QFileDevice::AutoCloseHandle);
    {
        QPdfWriter writer(&qtPdf);
        writer.setTitle(report.title);
        writer.setCreator(options.creator);
        writer.setPageLayout(layoutOf(report.page(pages.front())));
        QPainter painter;
        if (!painter.begin(&writer))
            throw Error(QStringLiteral("the PDF cannot be started"));
        PagePainter pagePainter(report.resources());
        for (qsizetype n = 0; n < pages.size(); ++n) {
            if (options.checkpoint)
                options.checkpoint();
            const PreparedPage& page = report.page(pages[n]);
            if (n > 0) {
                writer.setPageLayout(layoutOf(page));
                writer.newPage();
            }
            painter.setWorldTransform(PagePainter::pageTransform(writer));
            pagePainter.paint(painter, page);
        }
        painter.end();
    }
    // Qt's writer does not look at the results of its writes.
    if (!qtPdf.flush() || qtPdf.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("the temporary PDF file cannot be written: ") + qtPdf.errorString());
    finishPdf(qtPdf, device, {report.title, report.author, options.creator}, options.finishing);
}

void exportPdfFile(const PreparedReport& report, const QString& fileName, const PdfOptions& options)
{
    try {
        sys::writeFileAtomically(fileName, [&](QIODevice& device) { exportPdf(report, device, options); });
    } catch (const sys::FileWriteError& e) {
        ErrorPlace place;
        place.file = e.fileName();
        throw Error(e.reason(), place);
    }
}

}  // namespace rpt
