#pragma once
// Prepared pages as display lists: what the engine produces and what every
// output (preview, printer, PDF, images, text exports) reads. Nothing here
// refers to report objects: an output needs only the pages and the
// resources they point into.
//
// Units: positions and sizes in pixels at 96 per inch from the page's top
// left corner (the paper, not the printable area); line widths in pixels;
// font sizes in points.
//
// A display item is a few dozen bytes: it names its font, pen and brush by
// index into the report's ResourceTable and its text by offset and length in
// the page's text pool. Text items are laid out already: one item per line
// of a memo, at its final place, so an output never breaks or measures text
// (justified lines carry the width to spread their words over).
//
// Not thread-safe; UI thread only.

#include "platform/report/pages/ImageStore.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPen>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <cstdint>
#include <vector>

namespace rpt {

// ---- resources shared by all pages of a prepared report

struct FontKey {
    QString family;  // the family to draw with (already mapped from the layout's name)
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const FontKey& other) const = default;
};

// A fill: one colour, or a gradient from color to endColor across the box
// it fills. Horizontal runs from left to right, Vertical from top to
// bottom; HorizontalCenter and VerticalCenter run the same ways from color at
// both sides to endColor in the middle; Elliptic and Rectangle from color at
// the box's edges to endColor at its centre, along ellipses of the box's
// proportions or along rectangles.
enum class Gradient : std::uint8_t {
    None,
    Horizontal,
    Vertical,
    Elliptic,
    Rectangle,
    VerticalCenter,
    HorizontalCenter
};

struct BrushKey {
    QRgb color = 0xff000000;
    QRgb endColor = 0xff000000;  // gradients only
    Gradient gradient = Gradient::None;
    bool operator==(const BrushKey& other) const = default;
};

struct PenKey {
    QRgb color = 0xff000000;
    double width = 1;  // pixels at 96 per inch
    Qt::PenStyle style = Qt::SolidLine;
    bool operator==(const PenKey& other) const = default;
};

size_t qHash(const FontKey& key, size_t seed = 0);
size_t qHash(const PenKey& key, size_t seed = 0);
size_t qHash(const BrushKey& key, size_t seed = 0);

// Fonts, pens, brushes (colours and gradients) and images interned once per report: items
// refer to them by index. Indexes are stable for the table's lifetime.
//
// Images are kept once by their content (ImageStore.h): a caller that has a
// picture's encoded bytes passes ImageStore::contentKey() of them, so a logo
// printed on every page, or shown by two views, is one image however often
// it was decoded; an image given without a key is compared by its pixels.
// They live within the prepared report's memory limit: an image that no
// page in memory shows may leave memory and is read back by imageAt().
class ResourceTable {
public:
    int font(const FontKey& key);
    int pen(const PenKey& key);
    int brush(QRgb color) { return brush(BrushKey{color, color, Gradient::None}); }
    int brush(const BrushKey& key);
    int image(const QImage& image, const QByteArray& contentKey, const QByteArray& encoded = {})
    {
        return m_images.add(image, contentKey, encoded);
    }
    int image(const QImage& image) { return m_images.add(image); }

    const FontKey& fontAt(int index) const { return m_fonts[index]; }
    const PenKey& penAt(int index) const { return m_pens[index]; }
    const BrushKey& brushAt(int index) const { return m_brushes[index]; }
    // The image, read back from the spill file when it left memory (throws
    // rpt::Error when that fails).
    QImage imageAt(int index) const { return m_images.at(index); }
    QSize imageSize(int index) const { return m_images.sizeAt(index); }
    int fontCount() const { return m_fonts.size(); }
    int penCount() const { return m_pens.size(); }
    int imageCount() const { return m_images.count(); }
    // Bytes of the images in memory now (for the memory limit of prepared pages).
    qint64 imageBytes() const { return m_images.bytesInMemory(); }
    ImageStore& images() { return m_images; }
    const ImageStore& images() const { return m_images; }

private:
    QVector<FontKey> m_fonts;
    QHash<FontKey, int> m_fontIndex;
    QVector<PenKey> m_pens;
    QHash<PenKey, int> m_penIndex;
    QVector<BrushKey> m_brushes;
    QHash<BrushKey, int> m_brushIndex;
    ImageStore m_images;
};

// ---- display items

// The shapes below fill their inside with the brush and draw their outline
// with the pen; either may be -1.
enum class ItemKind : std::uint8_t {
    Text,       // one laid-out line of text; font, colour (pen), text
    Line,       // from (x, y) to (x + w, y + h); pen
    Rect,       // a rectangle
    Image,      // an image scaled into the box
    Link,       // a link target over the box (URL in the text); drawn by nothing, kept by PDF
    Ellipse,    // the ellipse within the box
    RoundRect,  // a rectangle with rounded corners; baseline holds their radius
    Polygon,    // a figure made from the box (PolygonShape in flags)
};
constexpr ItemKind kLastItemKind = ItemKind::Polygon;

enum TextFlags : std::uint8_t {
    tfJustify = 0x01,  // spread the words over the width w (not the last line of a paragraph)
    tfRightToLeft = 0x02,
    tfClip = 0x04,  // drawn only between x + clipFrom and x + clipTo along the line (its box's sides)
};

// The figure of a Polygon item, its corners taken from the box.
enum class PolygonShape : std::uint8_t {
    Triangle,   // from the middle of the top to the bottom corners
    Diamond,    // the middles of the four sides
    CheckMark,  // a tick: an open line from the left middle down and up to the top right (pen only)
};

struct DisplayItem {
    ItemKind kind = ItemKind::Text;
    std::uint8_t flags = 0;
    std::int16_t rotation = 0;  // degrees counter-clockwise, text only
    std::int32_t font = -1;     // Text
    std::int32_t pen = -1;      // Text colour, Line, Rect outline
    std::int32_t brush = -1;    // Rect fill
    std::int32_t image = -1;    // Image
    float x = 0, y = 0, w = 0, h = 0;
    // Text: x, y is the top left of the line box, h its height, baseline the
    // distance of the baseline from y. A turned line (rotation) turns about
    // x, y; its box and baseline are those of the line before turning.
    // RoundRect: the radius of its corners.
    float baseline = 0;
    // Text with tfClip: what of the line shows, from x + clipFrom to x +
    // clipTo (the memo's sides), measured along the line as w is.
    float clipFrom = 0, clipTo = 0;
    std::uint32_t textOffset = 0;  // into PreparedPage::texts
    std::uint32_t textLength = 0;
    bool operator==(const DisplayItem& other) const = default;
};

// One page: its paper, its items in painting order, and the pool their texts live in.
struct PreparedPage {
    QSizeF paperMm;  // width and height as printed (landscape already turned)
    bool landscape = false;
    int paperSize = 9;  // the layout's paper number (9: A4), for printers
    std::vector<DisplayItem> items;
    QString texts;
    bool operator==(const PreparedPage& other) const = default;

    QStringView text(const DisplayItem& item) const { return QStringView(texts).mid(item.textOffset, item.textLength); }
    // Appends a text to the pool and points the item at it.
    void setText(DisplayItem& item, QStringView text);
    // Approximate bytes held (for the memory limit).
    qint64 bytes() const;
};

}  // namespace rpt
