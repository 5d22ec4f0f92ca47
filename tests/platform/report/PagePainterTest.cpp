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
    rpt::DisplayItem& clipped = canvas.build.text(QStringLiteral("HHHHHHHHHHHHHHHHHHHH"), {20, 20, 40, 20});
    clipped.flags = rpt::tfClip;
    rpt::DisplayItem& turned = canvas.build.text(QStringLiteral("HHHH"), {200, 150, 100, 20});
    turned.rotation = 90;
    const QImage image = canvas.draw();

    const QRect clippedInk = inkBounds(image, QRect(0, 0, 400, 50));
    EXPECT_LE(clippedInk.right(), 59);
    EXPECT_GE(clippedInk.right(), 52);
    // Turned a quarter counter-clockwise about (200, 150): the line runs
    // upwards from there, its baseline 16 px to the right.
    const QRect turnedInk = inkBounds(image, QRect(150, 0, 100, 200));
    ASSERT_FALSE(turnedInk.isNull());
    EXPECT_NEAR(turnedInk.bottom(), 149, 2);
    EXPECT_GT(turnedInk.height(), 25);
    EXPECT_LT(turnedInk.width(), 12);
    EXPECT_NEAR(turnedInk.right() + 1, 216, 1);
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
