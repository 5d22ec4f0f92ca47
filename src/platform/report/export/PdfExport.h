#pragma once
// Prepared pages as a PDF file, through Qt's PDF writer and the one drawing
// routine (PagePainter): each page at its own paper size and orientation,
// texts as text in the fonts the pages name (subsets embedded, so a reader
// can select and search them), lines and frames at their widths, images at
// the resolution they have, link areas, and the document's title and author
// (PdfInfoUpdate.h).
//
// Errors: rpt::Error when nothing is to be written, a page number is out of
// range, the PDF cannot be started or the target refuses a write (for
// exportPdfFile naming the file and the system's reason: "out.pdf: cannot
// write the file: No space left on device"; a full temporary folder:
// "the temporary PDF file in /tmp cannot be written: ..."); whatever
// checkpoint throws passes on. exportPdfFile writes through
// sys::writeFileAtomically: on any error or exception the target file stays
// as it was (or absent) and no temporary file is left. UI thread only (Qt's
// font database). Time O(items of the pages written). Memory: one page read
// back at a time and nothing kept per page written (no list of all pages,
// a finishing step that reads the table of objects in pieces); Qt's writer
// itself keeps a few integers per page (see README, "Benchmarks").

#include <QIODevice>
#include <QList>
#include <QString>
#include <functional>

namespace rpt {

class PreparedReport;

struct PdfOptions {
    // Page numbers (from 0) in the order to write; empty: every page.
    QList<int> pages;
    // Called before each page; throw from it to stop the export.
    std::function<void()> checkpoint;
    // Called for every MiB while the written file is finished (a large
    // report's last step); throw from it to stop the export.
    std::function<void()> finishing;
    // The producing program named in the file.
    QString creator = QStringLiteral("Formwerk");
};

void exportPdf(const PreparedReport& report, QIODevice& device, const PdfOptions& options = {});
void exportPdfFile(const PreparedReport& report, const QString& fileName, const PdfOptions& options = {});

}  // namespace rpt
