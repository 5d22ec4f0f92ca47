#pragma once
// The one drawing routine of prepared pages: screen, printer, PDF and images
// all draw a page through PagePainter, so they show the same thing.
//
//   PagePainter pagePainter(prepared.resources());
//   painter.setWorldTransform(PagePainter::pageTransform(device));   // or a zoom
//   pagePainter.paint(painter, prepared.page(0));
//
// The painter's transform maps page pixels (96 per inch, from the paper's top
// left corner) to the device; it must be a scale and a translation (no
// rotation or shear). Everything is drawn in device coordinates: texts with
// fonts sized for the device's resolution (so glyph advances are as exact as
// the device is fine: 1200 dpi for PDF), lines and frames at their widths
// scaled to the device, shapes with their fills (gradients as the PDF's own
// smooth shadings), images scaled into their boxes from the pixels they
// have (a PDF keeps them at their own resolution, compressed without loss). Links are
// handed to the link painter the device's writer supplies (the PDF export
// makes them link areas, export/PdfLinks.h); without one they draw nothing.
// PagePainter uses public Qt only, so the preview and the printer depend on
// no private part of Qt.
//
// Fonts and pens are made once per resource and device scale, not per item.
// The painter's state is restored afterwards. Not thread-safe; UI thread (or
// the thread that owns the painter) only. Costs O(items).

#include "platform/report/pages/DisplayList.h"

#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;
class QRectF;
class QUrl;

namespace rpt {

class PagePainter {
public:
    explicit PagePainter(const ResourceTable& resources);

    // Draws a link item: its box in device pixels and its target (a valid
    // URL). Called with the painter's transform reset.
    using LinkPainter = std::function<void(QPainter& painter, const QRectF& deviceArea, const QUrl& target)>;
    void setLinkPainter(LinkPainter linkPainter) { m_linkPainter = std::move(linkPainter); }

    void paint(QPainter& painter, const PreparedPage& page);

    // Page pixels to device pixels at the device's resolution.
    static QTransform pageTransform(const QPaintDevice& device);
    // The font of key as a QFont drawn at scale (device pixels per page
    // pixel) on a device of dpi dots per inch; at scale dpi / 96 that is the
    // key's own point size.
    static QFont makeFont(const FontKey& key, double scale, double dpi);

private:
    void prepareFor(double scale, double dpi);
    void drawText(QPainter& painter, const PreparedPage& page, const DisplayItem& item);
    void drawLine(QPainter& painter, const DisplayItem& item);
    void drawRect(QPainter& painter, const DisplayItem& item);
    void drawShape(QPainter& painter, const DisplayItem& item);
    // Fills area (in device pixels) with a brush of the table; box is what
    // a gradient spreads over.
    void fill(QPainter& painter, const QPainterPath& area, const QRectF& box, int brush);
    void drawImage(QPainter& painter, const DisplayItem& item);
    void drawLink(QPainter& painter, const PreparedPage& page, const DisplayItem& item);
    QRectF deviceRect(const DisplayItem& item) const;
    // Farther than any paper reaches, in pixels at 96 per inch (about 26 m).
    static constexpr double kFarPx = 1e6;
    static bool withinReach(const DisplayItem& item);
    const QFont& font(int index);
    const QPen& pen(int index);
    void usePen(QPainter& painter, int index);

    const ResourceTable& m_resources;
    LinkPainter m_linkPainter;
    QTransform m_toDevice;
    double m_scale = 0;
    double m_dpi = 0;
    std::vector<std::optional<QFont>> m_fonts;
    std::vector<std::optional<QPen>> m_pens;
    // What the painter holds now, so that it is set only on a change: a font
    // index; a pen index, or kTextColor with the colour of a text.
    static constexpr qint64 kNone = -1;
    static constexpr qint64 kTextColor = qint64(1) << 32;
    qint64 m_painterFont = kNone;
    qint64 m_painterPen = kNone;
};

}  // namespace rpt
