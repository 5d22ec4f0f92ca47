#pragma once
// Display lists written by hand for the tests of drawing and exports.

#include "platform/report/pages/DisplayList.h"

#include <QRectF>

namespace reporttest {

class PageBuilder {
public:
    PageBuilder(rpt::ResourceTable& resources, rpt::PreparedPage& page) : m_resources(resources), m_page(page) {}

    rpt::DisplayItem& add(rpt::ItemKind kind, QRectF box);
    // One line of black Liberation Sans with its baseline at 0.8 of the box.
    rpt::DisplayItem& text(const QString& text, QRectF box, double pointSize = 10);
    rpt::DisplayItem& fill(QRectF box, QRgb color);
    rpt::DisplayItem& frame(QRectF box, QRgb color, double width);
    rpt::DisplayItem& line(QPointF from, QPointF to, QRgb color, double width);
    rpt::DisplayItem& image(QRectF box, const QImage& image);
    rpt::DisplayItem& link(QRectF box, const QString& url);

private:
    rpt::ResourceTable& m_resources;
    rpt::PreparedPage& m_page;
};

}  // namespace reporttest
