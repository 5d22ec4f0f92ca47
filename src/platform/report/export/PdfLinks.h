#pragma once
// Link areas in PDF files: the link painter the PDF export gives PagePainter.
//
// Qt writes link areas only through its PDF engine, which has no public
// header; this is the one place that includes it, so the drawing of pages
// (PagePainter) and what shows or prints them depend on public Qt only.
// The version of the private header installed with Qt's development files is
// the one Qt was built with.

class QPainter;
class QRectF;
class QUrl;

namespace rpt {

// Makes deviceArea (device pixels) a link to target on a painter that draws
// into Qt's PDF writer; on any other device nothing happens.
void drawPdfLink(QPainter& painter, const QRectF& deviceArea, const QUrl& target);

}  // namespace rpt
