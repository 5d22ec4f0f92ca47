/*
 * Passes a link area to Qt's PDF engine when the painter draws through one; the type check is what
 * makes the downcast valid.
 */
#include "platform/report/export/PdfLinks.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QUrl>
#include <QtGui/private/qpdf_p.h>

namespace rpt {

void drawPdfLink(QPainter& painter, const QRectF& deviceArea, const QUrl& target)
{
    QPaintEngine* engine = painter.paintEngine();
    if (engine && engine->type() == QPaintEngine::Pdf)
        static_cast<QPdfEngine*>(engine)->drawHyperlink(deviceArea, target);
}

}  // namespace rpt
