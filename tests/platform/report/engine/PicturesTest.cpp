// Pictures of a layout and pictures a script loads are drawn in their boxes:
// stretched with or without their proportions, at their own size, centred.

#include "EngineTestSupport.h"

#include "platform/report/model/Hex.h"
#include "platform/report/model/PictureData.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace enginetest;

QByteArray pngBytes(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

std::vector<QRectF> imageBoxes(const rpt::PreparedPage& page)
{
    std::vector<QRectF> boxes;
    for (const rpt::DisplayItem& item : page.items)
        if (item.kind == rpt::ItemKind::Image)
            boxes.emplace_back(item.x, item.y, item.w, item.h);
    return boxes;
}

TEST(EnginePictures, StoredAndLoadedPicturesFillTheirBoxes)
{
    rpt::PictureData stored;
    stored.className = "TPngImage";
    stored.bytes = pngBytes(40, 20, qRgb(255, 0, 0));
    const QByteArray hex = rpt::hex::encode(stored.toBlob());
    QTemporaryDir dir;
    const QString file = dir.filePath("logo.png");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pngBytes(10, 30, qRgb(0, 0, 255)));
    }
    const QByteArray page = R"(
<TfrxReportPage Name="Page1" LeftMargin="0" TopMargin="0" RightMargin="0" BottomMargin="0">
  <TfrxReportTitle Name="T" Top="0" Height="100" Width="718" OnBeforePrint="TOnBeforePrint">
    <TfrxPictureView Name="Verhaeltnis" Left="0" Top="0" Width="100" Height="100" Picture.PropData=")" +
                            hex + R"("/>
    <TfrxPictureView Name="Gedehnt" Left="100" Top="0" Width="100" Height="100" KeepAspectRatio="False" Picture.PropData=")" +
                            hex + R"("/>
    <TfrxPictureView Name="Mitte" Left="200" Top="0" Width="100" Height="100" Stretched="False" Center="True" Picture.PropData=")" +
                            hex + R"("/>
    <TfrxPictureView Name="Geladen" Left="300" Top="0" Width="60" Height="60"/>
  </TfrxReportTitle>
</TfrxReportPage>)";
    const QByteArray script = "procedure TOnBeforePrint(Sender: TfrxComponent);&#13;&#10;begin&#13;&#10;  "
                              "Geladen.Picture.LoadFromFile('" +
                              file.toUtf8() + "');&#13;&#10;end;&#13;&#10;begin&#13;&#10;end.";
    auto result = run(layout(page, script), {});
    ASSERT_EQ(result->error, QString());
    const std::vector<QRectF> boxes = imageBoxes(result->pages.page(0));
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], QRectF(0, 0, 100, 50));     // 40 x 20 kept in proportion
    EXPECT_EQ(boxes[1], QRectF(100, 0, 100, 100));  // stretched to the box
    EXPECT_EQ(boxes[2], QRectF(230, 40, 40, 20));   // its own size, centred
    EXPECT_EQ(boxes[3], QRectF(300, 0, 20, 60));    // the loaded 10 x 30, in proportion
    const rpt::ResourceTable& resources = result->pages.resources();
    const rpt::DisplayItem* loaded = nullptr;
    for (const rpt::DisplayItem& item : result->pages.page(0).items)
        if (item.kind == rpt::ItemKind::Image)
            loaded = &item;
    EXPECT_EQ(resources.imageAt(loaded->image).pixel(0, 0), qRgb(0, 0, 255));

    // A file that is no picture stops the run with the script's place.
    const QString text = dir.filePath("kein-bild.png");
    {
        QFile out(text);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("kein Bild");
    }
    QByteArray broken = script;
    broken.replace(file.toUtf8(), text.toUtf8());
    result = run(layout(page, broken), {});
    EXPECT_EQ(result->error, "T: OnBeforePrint: line 3, column 3: Picture " + text + ": no image that can be read");
}

}  // namespace
