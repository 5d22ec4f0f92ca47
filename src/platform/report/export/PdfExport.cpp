#include "platform/report/export/PdfExport.h"

#include "platform/report/Error.h"
#include "platform/report/export/PdfFinish.h"
#include "platform/report/export/PdfLinks.h"
#include "platform/report/pages/PagePainter.h"
#include "platform/report/pages/PreparedReport.h"
#include "platform/report/pages/TempFile.h"
#include "platform/system/AtomicFile.h"

#include <QDir>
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

// The pages to write in their order: options.pages, or without it every
// page (counted, not listed: a report may have millions).
class PageChoice {
public:
    PageChoice(const PreparedReport& report, const QList<int>& pages) : m_pages(pages), m_all(report.pageCount())
    {
        for (int index : pages)
            if (index < 0 || index >= report.pageCount())
                throw Error(QStringLiteral("page %1 does not exist (the report has %2 pages)")
                                .arg(index + 1)
                                .arg(report.pageCount()));
        if (size() == 0)
            throw Error(QStringLiteral("the report has no pages to write"));
    }
    qsizetype size() const { return m_pages.isEmpty() ? m_all : m_pages.size(); }
    int operator[](qsizetype n) const { return m_pages.isEmpty() ? int(n) : m_pages[n]; }

private:
    const QList<int>& m_pages;
    int m_all;
};

}  // namespace

// Qt's writer makes the PDF in a temporary file; finishPdf copies it to the
// target with the author and the subset names put right.
void exportPdf(const PreparedReport& report, QIODevice& device, const PdfOptions& options)
{
    const PageChoice pages(report, options.pages);
    QFile qtPdf;
    qtPdf.open(createUnlinkedTempFile(QStringLiteral("the temporary PDF file")), QIODevice::ReadWrite,
               QFileDevice::AutoCloseHandle);
    {
        QPdfWriter writer(&qtPdf);
        writer.setTitle(report.title);
        writer.setCreator(options.creator);
        writer.setPageLayout(layoutOf(report.page(pages[0])));
        QPainter painter;
        if (!painter.begin(&writer))
            throw Error(QStringLiteral("the PDF cannot be started"));
        PagePainter pagePainter(report.resources());
        pagePainter.setLinkPainter(drawPdfLink);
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
        throw Error(QStringLiteral("the temporary PDF file in %1 cannot be written: %2")
                        .arg(QDir::tempPath(), qtPdf.errorString()));
    finishPdf(qtPdf, device, {report.title, report.author, options.creator}, options.finishing);
}

void exportPdfFile(const PreparedReport& report, const QString& fileName, const PdfOptions& options)
{
    try {
        sys::writeFileAtomically(fileName, [&](QIODevice& device) { exportPdf(report, device, options); });
    } catch (const sys::FileWriteError& e) {
        ErrorPlace place;
        place.file = e.fileName();
        throw Error(QStringLiteral("cannot write the file: ") + e.reason(), place);
    }
}

}  // namespace rpt
