// The drawing routine of prepared pages, drawn into images: where ink lands
// (boxes, baselines, widths, justified lines, clips, turned text, images),
// never pixel for pixel.

#include "platform/report/pages/PagePainter.h"
#include "PageBuilder.h"

#include <QImage>
#include <QPainter>
#include <QUrl>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The bounding box of the pixels that are not white.
QRect inkBounds(const QImage& image, const QRect& area)
{
    QRect bounds;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QRect inkBounds(const QImage& image)
{
    return inkBounds(image, image.rect());
}

struct Canvas {
    rpt::ResourceTable resources;
    rpt::PreparedPage page;
    reporttest::PageBuilder build{resources, page};

    // Drawn at zoom (device pixels per page pixel) on a white image of size.
    QImage draw(QSize size = {400, 200}, double zoom = 1, rpt::PagePainter::LinkPainter links = {})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setWorldTransform(rpt::PagePainter::pageTransform(image) * QTransform::fromScale(zoom, zoom));
        rpt::PagePainter pagePainter(resources);
        pagePainter.setLinkPainter(std::move(links));
        pagePainter.paint(painter, page);
        return image;
    }
};

TEST(PagePainter, FillsOutlinesAndLinesAtTheirWidths)
{
    Canvas canvas;
    canvas.build.fill({10, 10, 50, 20}, qRgb(255, 0, 0));
    canvas.build.frame({100, 10, 60, 40}, qRgb(0, 0, 255), 4);
    canvas.build.line({200, 50}, {300, 50}, qRgb(0, 0, 0), 6);

    for (double zoom : {1.0, 2.0}) {
        const QImage image = canvas.draw(QSize(400, 200) * zoom, zoom);
        auto at = [&](double x, double y) { return image.pixel(int(x * zoom), int(y * zoom)); };
        EXPECT_EQ(at(35, 20), qRgb(255, 0, 0)) << zoom;
        EXPECT_EQ(at(9, 20), qRgb(255, 255, 255)) << zoom;
        EXPECT_EQ(at(61, 20), qRgb(255, 255, 255)) << zoom;
        // A frame is centred on the box's edges and leaves the inside alone.
        EXPECT_EQ(inkBounds(image, QRect(90 * zoom, 0, 80 * zoom, 70 * zoom)),
                  QRect(98 * zoom, 8 * zoom, 64 * zoom, 44 * zoom))
            << zoom;
        EXPECT_EQ(at(130, 30), qRgb(255, 255, 255)) << zoom;
        // A 6 px line is 6 px thick at zoom 1 and 12 at zoom 2.
        const QRect lineInk = inkBounds(image, QRect(190 * zoom, 30 * zoom, 150 * zoom, 40 * zoom));
        EXPECT_EQ(lineInk.top(), 47 * zoom) << zoom;
        EXPECT_EQ(lineInk.height(), 6 * zoom) << zoom;
    }
}

TEST(PagePainter, PutsTextOnItsBaselineAndSpreadsJustifiedLines)
{
    Canvas canvas;
    canvas.build.text(QStringLiteral("HHH"), {20, 20, 300, 20});
    rpt::DisplayItem& justified = canvas.build.text(QStringLiteral("H H H"), {20, 60, 300, 20});
    justified.flags = rpt::tfJustify;
    canvas.build.text(QStringLiteral("H H H"), {20, 100, 300, 20});

    for (double zoom : {1.0, 3.0}) {
        const QImage image = canvas.draw(QSize(400, 200) * zoom, zoom);
        const QRect plain = inkBounds(image, QRect(0, 15 * zoom, 400 * zoom, 30 * zoom));
        ASSERT_FALSE(plain.isNull());
        // Capitals stand on the baseline (y + 16) and rise 0.72 em, 9.5 px at 10 pt.
        EXPECT_NEAR(plain.bottom() + 1, 36 * zoom, 1) << zoom;
        EXPECT_NEAR(plain.height(), 9.5 * zoom, 1.5 * zoom) << zoom;
        EXPECT_NEAR(plain.left(), 21 * zoom, 1.5 * zoom) << zoom;
        // The justified line reaches the end of its width, the plain one not.
        const QRect spread = inkBounds(image, QRect(0, 55 * zoom, 400 * zoom, 30 * zoom));
        EXPECT_NEAR(spread.right() + 1, 320 * zoom, 2 * zoom) << zoom;
        EXPECT_NEAR(spread.left(), plain.left(), 1) << zoom;
        const QRect unspread = inkBounds(image, QRect(0, 95 * zoom, 400 * zoom, 30 * zoom));
        EXPECT_LT(unspread.right(), 80 * zoom) << zoom;
    }
}

TEST(PagePainter, ClipsAndTurnsText)
{
    Canvas canvas;
    // A line wider than its memo, shown only from 10 to 40 px after its start.
    rpt::DisplayItem& clipped = canvas.build.text(QStringLiteral("HHHHHHHHHHHHHHHHHHHH"), {20, 20, 200, 20});
    clipped.flags = rpt::tfClip;
    clipped.clipFrom = 10;
    clipped.clipTo = 40;
    rpt::DisplayItem& turned = canvas.build.text(QStringLiteral("HHHH"), {200, 150, 100, 20});
    turned.rotation = 90;
    const QImage image = canvas.draw();

    const QRect clippedInk = inkBounds(image, QRect(0, 0, 400, 50));
    EXPECT_GE(clippedInk.left(), 30);
    EXPECT_LE(clippedInk.left(), 32);
    EXPECT_LE(clippedInk.right(), 59);
    EXPECT_GE(clippedInk.right(), 57);
    // Turned a quarter counter-clockwise about (200, 150): the line runs
    // upwards from there, its baseline 16 px to the right.
    const QRect turnedInk = inkBounds(image, QRect(150, 0, 100, 200));
    ASSERT_FALSE(turnedInk.isNull());
    EXPECT_NEAR(turnedInk.bottom(), 149, 2);
    EXPECT_GT(turnedInk.height(), 25);
    EXPECT_LT(turnedInk.width(), 12);
    EXPECT_NEAR(turnedInk.right() + 1, 216, 1);
}

// Figures fill their inside and leave the box's corners alone.
TEST(PagePainter, DrawsFiguresWithinTheirBoxes)
{
    Canvas canvas;
    const int red = canvas.resources.brush(qRgb(255, 0, 0));
    const int blue = canvas.resources.pen({qRgb(0, 0, 255), 2});
    const auto figure = [&](rpt::ItemKind kind, QRectF box, int flags = 0) -> rpt::DisplayItem& {
        rpt::DisplayItem& item = canvas.build.add(kind, box);
        item.brush = red;
        item.pen = blue;
        item.flags = std::uint8_t(flags);
        return item;
    };
    figure(rpt::ItemKind::Ellipse, {10, 10, 80, 40});
    figure(rpt::ItemKind::RoundRect, {100, 10, 80, 40}).baseline = 15;
    figure(rpt::ItemKind::Polygon, {190, 10, 80, 40}, int(rpt::PolygonShape::Triangle));
    figure(rpt::ItemKind::Polygon, {280, 10, 80, 40}, int(rpt::PolygonShape::Diamond));
    rpt::DisplayItem& tick = figure(rpt::ItemKind::Polygon, {10, 100, 40, 40}, int(rpt::PolygonShape::CheckMark));
    tick.brush = -1;
    const QImage image = canvas.draw();

    const struct {
        const char* name;
        QRect box;
        std::vector<QPoint> inside, outside;
    } cases[] = {
        {"ellipse", {10, 10, 80, 40}, {{50, 30}, {15, 30}}, {{13, 13}, {87, 47}}},
        {"rounded rectangle", {100, 10, 80, 40}, {{140, 30}, {104, 30}, {140, 13}}, {{101, 11}, {179, 49}}},
        {"triangle", {190, 10, 80, 40}, {{230, 15}, {200, 45}, {260, 45}}, {{194, 14}, {266, 14}}},
        {"diamond", {280, 10, 80, 40}, {{320, 30}, {290, 30}, {320, 14}}, {{284, 14}, {356, 46}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inkBounds(image, c.box.adjusted(-3, -3, 3, 3)), c.box.adjusted(-1, -1, 1, 1)) << c.name;
        for (const QPoint& p : c.inside)
            EXPECT_EQ(image.pixel(p), qRgb(255, 0, 0)) << c.name << " " << p.x() << "," << p.y();
        for (const QPoint& p : c.outside)
            EXPECT_EQ(image.pixel(p), qRgb(255, 255, 255)) << c.name << " " << p.x() << "," << p.y();
    }
    // A tick is a line, not a filled figure: from the left middle down and up to the top right.
    EXPECT_EQ(image.pixel(40, 130), qRgb(255, 255, 255));
    EXPECT_NE(image.pixel(11, 120), qRgb(255, 255, 255));
    EXPECT_NE(image.pixel(26, 139), qRgb(255, 255, 255));
    EXPECT_NE(image.pixel(49, 101), qRgb(255, 255, 255));
}

// Gradients run from the start colour to the end colour across the box
// they fill, in the directions their kind says.
TEST(PagePainter, ShadesGradientsAcrossTheirBoxes)
{
    Canvas canvas;
    const rpt::Gradient kinds[] = {rpt::Gradient::Horizontal,     rpt::Gradient::Vertical,
                                   rpt::Gradient::Elliptic,       rpt::Gradient::Rectangle,
                                   rpt::Gradient::VerticalCenter, rpt::Gradient::HorizontalCenter};
    for (int i = 0; i < 6; ++i) {
        rpt::DisplayItem& item = canvas.build.add(rpt::ItemKind::Rect, QRectF(10 + i * 64, 10, 60, 100));
        item.brush = canvas.resources.brush(rpt::BrushKey{qRgb(0, 0, 0), qRgb(250, 250, 250), kinds[i]});
    }
    rpt::DisplayItem& ellipse = canvas.build.add(rpt::ItemKind::Ellipse, QRectF(10, 120, 60, 60));
    ellipse.brush = canvas.resources.brush(rpt::BrushKey{qRgb(0, 0, 0), qRgb(250, 250, 250), rpt::Gradient::Vertical});
    const QImage image = canvas.draw();
    // The brightness at points of a box: 0 black (start) to 250 (end).
    const auto level = [&](int i, double fx, double fy) {
        return qGray(image.pixel(int(10 + i * 64 + fx * 59), int(10 + fy * 99)));
    };
    const auto near = [](int value, int expected) { return std::abs(value - expected) <= 20; };
    const struct {
        const char* name;
        double start[2], middle[2], end[2];  // points where the start, the middle and the end colour lie
    } cases[] = {
        {"horizontal", {0, 0.5}, {0.5, 0.5}, {1, 0.5}},
        {"vertical", {0.5, 0}, {0.5, 0.5}, {0.5, 1}},
        {"elliptic", {0, 0.5}, {0.25, 0.5}, {0.5, 0.5}},
        {"rectangle", {0.5, 0}, {0.5, 0.25}, {0.5, 0.5}},
        {"vertical centre", {0.5, 0}, {0.5, 0.25}, {0.5, 0.5}},
        {"horizontal centre", {0, 0.5}, {0.25, 0.5}, {0.5, 0.5}},
    };
    for (int i = 0; i < 6; ++i) {
        const auto& c = cases[i];
        EXPECT_TRUE(near(level(i, c.start[0], c.start[1]), 0)) << c.name << ": " << level(i, c.start[0], c.start[1]);
        EXPECT_TRUE(near(level(i, c.middle[0], c.middle[1]), 125))
            << c.name << ": " << level(i, c.middle[0], c.middle[1]);
        EXPECT_TRUE(near(level(i, c.end[0], c.end[1]), 250)) << c.name << ": " << level(i, c.end[0], c.end[1]);
    }
    // Mirrored kinds come back to the start colour; the rectangle's and the
    // ellipse's run the same way from every side.
    EXPECT_TRUE(near(level(4, 0.5, 1), 0));
    EXPECT_TRUE(near(level(5, 1, 0.5), 0));
    EXPECT_TRUE(near(level(2, 0.5, 0), 0));
    EXPECT_TRUE(near(level(3, 1, 0.5), 0));
    EXPECT_LE(std::abs(level(3, 0.5, 0.25) - level(3, 0.5, 0.75)), 12);
    // A figure shades within itself: the ellipse's top is dark, its bottom light, its corners untouched.
    EXPECT_LT(qGray(image.pixel(40, 123)), 40);
    EXPECT_GT(qGray(image.pixel(40, 176)), 210);
    EXPECT_EQ(image.pixel(12, 122), qRgb(255, 255, 255));
}

TEST(PagePainter, ScalesImagesIntoTheirBoxes)
{
    Canvas canvas;
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 255, 0));
    picture.setPixel(0, 1, qRgb(0, 0, 255));
    picture.setPixel(1, 1, qRgb(0, 0, 0));
    canvas.build.image({100, 50, 80, 60}, picture);
    canvas.build.link({0, 0, 50, 50}, QStringLiteral("https://example.org/"));
    const QImage image = canvas.draw();

    EXPECT_EQ(inkBounds(image), QRect(100, 50, 80, 60));  // a link draws nothing
    EXPECT_EQ(image.pixel(110, 60), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(170, 60), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(110, 100), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(170, 100), qRgb(0, 0, 0));
}

// Links go to the link painter the device's writer gives (the PDF export's
// makes link areas), in device pixels; a target that is no URL goes nowhere.
TEST(PagePainter, HandsLinksToTheLinkPainter)
{
    Canvas canvas;
    canvas.build.link({10, 15, 50, 20}, QStringLiteral("https://example.org/artikel?nr=7"));
    canvas.build.link({0, 0, 5, 5}, QStringLiteral("http://[kaputt"));
    std::vector<std::pair<QRectF, QUrl>> links;
    const QImage image = canvas.draw(QSize(400, 200), 2, [&](QPainter& painter, const QRectF& area, const QUrl& url) {
        EXPECT_TRUE(painter.worldTransform().isIdentity());
        links.emplace_back(area, url);
    });
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].first, QRectF(20, 30, 100, 40));
    EXPECT_EQ(links[0].second, QUrl(QStringLiteral("https://example.org/artikel?nr=7")));
    EXPECT_TRUE(inkBounds(image).isEmpty());
}

}  // namespace
