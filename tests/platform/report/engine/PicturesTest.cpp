// Pictures of a layout and pictures a script loads are drawn in their boxes:
// stretched with or without their proportions, at their own size, centred;
// each distinct picture is decoded and stored once, however often the band
// it stands in changes; and every picture or file that cannot be used ends
// the run with one line, or is left out with a warning, within the run's
// memory budget.

#include "EngineTestSupport.h"

#include "platform/report/engine/PictureCache.h"
#include "platform/report/export/PdfExport.h"
#include "platform/report/model/Hex.h"
#include "platform/report/model/PictureData.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
    <TfrxPictureView Name="Direkt" Left="400" Top="0" Width="60" Height="60"/>
  </TfrxReportTitle>
</TfrxReportPage>)";
    const QByteArray script = "procedure TOnBeforePrint(Sender: TfrxComponent);&#13;&#10;begin&#13;&#10;  "
                              "Geladen.Picture.LoadFromFile('" +
                              file.toUtf8() + "');&#13;&#10;  DIREKT.LOADFROMFILE('" + file.toUtf8() +
                              "');&#13;&#10;end;&#13;&#10;begin&#13;&#10;end.";
    auto result = run(layout(page, script), {});
    ASSERT_EQ(result->error, QString());
    const std::vector<QRectF> boxes = imageBoxes(result->pages.page(0));
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0], QRectF(0, 0, 100, 50));     // 40 x 20 kept in proportion
    EXPECT_EQ(boxes[1], QRectF(100, 0, 100, 100));  // stretched to the box
    EXPECT_EQ(boxes[2], QRectF(230, 40, 40, 20));   // its own size, centred
    EXPECT_EQ(boxes[3], QRectF(300, 0, 20, 60));    // the loaded 10 x 30, in proportion
    EXPECT_EQ(boxes[4], QRectF(400, 0, 20, 60));    // loaded into the view itself, the name in capitals
    const rpt::ResourceTable& resources = result->pages.resources();
    const rpt::DisplayItem* loaded = nullptr;
    for (const rpt::DisplayItem& item : result->pages.page(0).items)
        if (item.kind == rpt::ItemKind::Image)
            loaded = &item;
    EXPECT_EQ(resources.imageAt(loaded->image).pixel(0, 0), qRgb(0, 0, 255));
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// A small JPEG whose frame header claims width x height pixels: readers take
// the size from there, so it counts as that large without being made.
QByteArray jpegClaiming(int width, int height, QRgb colour)
{
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(colour);
    QByteArray bytes = encoded(small, "jpeg");
    // Segments after the start marker: FF, kind, a 16-bit length; the frame
    // header (C0) holds precision, height and width.
    for (qsizetype at = 2; at + 9 < bytes.size();) {
        if (uchar(bytes[at + 1]) == 0xc0) {
            qToBigEndian<quint16>(quint16(height), bytes.data() + at + 5);
            qToBigEndian<quint16>(quint16(width), bytes.data() + at + 7);
            return bytes;
        }
        at += 2 + qFromBigEndian<quint16>(bytes.constData() + at + 2);
    }
    ADD_FAILURE() << "no frame header in the JPEG";
    return bytes;
}

quint32 crc32(QByteArrayView data)
{
    quint32 crc = 0xffffffff;
    for (char byte : data) {
        crc ^= uchar(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    char number[4];
    qToBigEndian<quint32>(quint32(data.size()), number);
    QByteArray chunk(number, 4);
    chunk += type + data;
    qToBigEndian<quint32>(crc32(type + data), number);
    return chunk + QByteArray(number, 4);
}

// A decompression bomb: a PNG of width x height RGBA pixels in a few bytes
// (here only the first row is there, which is all a reader sees before it
// must make the image).
QByteArray pngBomb(int width, int height)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 8;                                                                         // bits per sample
    header[9] = 6;                                                                         // RGBA
    const QByteArray rows = qCompress(QByteArray(1 + 4 * qsizetype(width), '\0')).mid(4);  // zlib without Qt's length
    return QByteArray("\x89PNG\r\n\x1a\n") + pngChunk("IHDR", header) + pngChunk("IDAT", rows) + pngChunk("IEND", {});
}

QByteArray pictureView(const QByteArray& name, int left, const QByteArray& bytes, const QByteArray& className)
{
    rpt::PictureData data;
    data.className = className;
    data.bytes = bytes;
    return "<TfrxPictureView Name=\"" + name + "\" Left=\"" + QByteArray::number(left) +
           "\" Top=\"0\" Width=\"10\" Height=\"10\" Picture.PropData=\"" + rpt::hex::encode(data.toBlob()) + "\"/>";
}

QByteArray titlePage(const QByteArray& views)
{
    return R"(<TfrxReportPage Name="Page1" LeftMargin="0" TopMargin="0" RightMargin="0" BottomMargin="0">
  <TfrxReportTitle Name="T" Top="0" Height="20" Width="718" OnBeforePrint="TOnBeforePrint">)" +
           views + "</TfrxReportTitle></TfrxReportPage>";
}

qint64 statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
}

// How far the resident memory rose above where it stood, over work; -1 when
// the kernel cannot reset its high-water mark.
qint64 residentGrowth(const std::function<void()>& work)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's shadow memory and the freed blocks it holds back count
    // in the resident set: the figure says nothing about the program.
    work();
    return -1;
#else
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1 || !clear.flush())
        return -1;
    clear.close();
    const qint64 before = statusKiB("VmRSS");
    work();
    return (statusKiB("VmHWM") - before) * 1024;
#endif
}

int imageItems(const rpt::PreparedReport& pages)
{
    int count = 0;
    for (int number = 0; number < pages.pageCount(); ++number)
        for (const rpt::DisplayItem& item : pages.page(number).items)
            count += item.kind == rpt::ItemKind::Image;
    return count;
}

struct ResourceCase {
    const char* name;
    QByteArray views = {};  // of the title band
    QString loadFile = {};  // a file the script loads into the view Geladen (DIR: the temporary folder)
    qint64 memoryBytes;     // the run's budget; the resident memory must not grow by more
    QString line = {};      // pattern of the one line that ends the run; empty: the run prints
    QString warning = {};   // pattern of the run's one warning; empty: none
    int images = 0;         // image items printed
    int decoded = 0;        // pictures decoded
};

TEST(EnginePictures, EveryPictureOrFileThatCannotBeUsedEndsInOneLineOrAWarningWithinTheBudget)
{
    constexpr qint64 MiB = 1024 * 1024;
    QTemporaryDir dir;
    const QString base = dir.path();
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    {
        QFile notImage(dir.filePath("kein-bild.png"));
        ASSERT_TRUE(notImage.open(QIODevice::WriteOnly));
        notImage.write("kein Bild");
        // A PNG larger than pictures may be (sparse: it takes no room on disk).
        QFile large(dir.filePath("riesig.png"));
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        large.write(encoded(QImage(4, 4, QImage::Format_RGB32), "png"));
        ASSERT_TRUE(large.resize(rpt::PictureData::kMaxFileBytes + 1));
    }
    QByteArray fortyLarge, oneLargeInForty;
    for (int i = 1; i <= 40; ++i)
        fortyLarge += pictureView("Bild" + QByteArray::number(i), i * 10,
                                  jpegClaiming(5000, 5000, qRgb(i, 255 - i, 128)), "TJPEGImage");
    QImage large(5000, 5000, QImage::Format_RGB32);
    large.fill(qRgb(40, 90, 160));
    const QByteArray largeJpeg = encoded(large, "jpeg");
    large = QImage();
    for (int i = 1; i <= 40; ++i)
        oneLargeInForty += pictureView("Gleich" + QByteArray::number(i), i * 10, largeJpeg, "TJPEGImage");

    const QString refused =
        "T: OnBeforePrint: line 3, column 3: Picture %1: not a picture file that can be read \\(a regular file of "
        "at most 256 MiB\\)";
    const ResourceCase cases[] = {
        {"40 pictures of 25 megapixels",
         fortyLarge,
         {},
         64 * MiB,
         "Picture Bild1 \\(5000 x 5000 pixels\\): the run's memory limit of 64 MiB is reached \\(\\d+ MiB in use\\)"},
        {"one picture of 25 megapixels in 40 views", oneLargeInForty, {}, 256 * MiB, {}, {}, 40, 1},
        {"a photo of 36 megapixels, beyond what Qt decodes",
         pictureView("Foto", 0, jpegClaiming(7360, 4912, qRgb(0, 0, 0)), "TJPEGImage"),
         {},
         64 * MiB,
         {},
         "Picture Foto \\(7360 x 4912 pixels\\) is left out: Qt decodes pictures of at most 128 MiB"},
        {"a decompression bomb",
         pictureView("Bombe", 0, pngBomb(50000, 50000), "TPngImage"),
         {},
         64 * MiB,
         {},
         "Picture Bombe \\(50000 x 50000 pixels\\) is left out: Qt decodes pictures of at most 128 MiB"},
        {"bytes that are no picture",
         pictureView("Kaputt", 0, "kein Bild", "TPngImage"),
         {},
         64 * MiB,
         {},
         "Picture Kaputt is left out: .+"},
        {"picture data that is no hexadecimal text",
         "<TfrxPictureView Name=\"Hex\" Left=\"0\" Top=\"0\" Width=\"10\" Height=\"10\" Picture.PropData=\"0Z\"/>",
         {},
         64 * MiB,
         {},
         ".*Hex.*Picture\\.PropData.*; the picture is left out"},
        {"/dev/zero", {}, "/dev/zero", 64 * MiB, refused.arg("/dev/zero")},
        {"a FIFO", {}, "DIR/fifo", 64 * MiB, refused.arg("DIR/fifo")},
        {"a missing file", {}, "DIR/fehlt.png", 64 * MiB, refused.arg("DIR/fehlt\\.png")},
        {"a directory", {}, "DIR", 64 * MiB, refused.arg("DIR")},
        {"a file larger than pictures may be", {}, "DIR/riesig.png", 64 * MiB, refused.arg("DIR/riesig\\.png")},
        {"a file that is no picture", {}, "DIR/kein-bild.png", 64 * MiB, refused.arg("DIR/kein-bild\\.png")},
    };
    for (const ResourceCase& c : cases) {
        QByteArray views = c.views;
        QByteArray script = "begin&#13;&#10;end.";
        if (!c.loadFile.isEmpty()) {
            views += R"(<TfrxPictureView Name="Geladen" Left="0" Top="0" Width="10" Height="10"/>)";
            script = "procedure TOnBeforePrint(Sender: TfrxComponent);&#13;&#10;begin&#13;&#10;  "
                     "Geladen.Picture.LoadFromFile('" +
                     QString(c.loadFile).replace(QLatin1String("DIR"), base).toUtf8() +
                     "');&#13;&#10;end;&#13;&#10;begin&#13;&#10;end.";
        }
        rpt::RunOptions options;
        options.limits.memoryBytes = c.memoryBytes;
        const qint64 decodedBefore = rpt::engine::PictureCache::decodedSoFar();
        std::unique_ptr<Result> result;
        const qint64 growth = residentGrowth([&] { result = run(layout(titlePage(views), script), {}, options); });
        const QString line = QString(c.line).replace(QLatin1String("DIR"), QRegularExpression::escape(base));
        if (line.isEmpty()) {
            EXPECT_EQ(result->error, QString()) << c.name;
        } else {
            EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(line)).match(result->error).hasMatch())
                << c.name << ": " << result->error.toStdString();
        }
        if (c.warning.isEmpty()) {
            EXPECT_EQ(result->warnings, QStringList()) << c.name;
        } else {
            ASSERT_EQ(result->warnings.size(), 1) << c.name << ": " << result->warnings.join(u'\n').toStdString();
            EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(c.warning))
                            .match(result->warnings[0])
                            .hasMatch())
                << c.name << ": " << result->warnings[0].toStdString();
        }
        EXPECT_EQ(imageItems(result->pages), c.images) << c.name;
        EXPECT_EQ(rpt::engine::PictureCache::decodedSoFar() - decodedBefore, c.decoded) << c.name;
        EXPECT_LE(result->pages.resources().imageCount(), 1) << c.name;
        if (growth >= 0) {
            EXPECT_LE(growth, c.memoryBytes) << c.name << ": " << growth / MiB << " MiB";
        }
    }
}

// The image objects of a PDF: pdfimages -list names every place an image is
// drawn, each with the number of the object it draws (the 11th column).
QSet<QString> pdfImageObjects(const QString& pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    tool.waitForFinished(30000);
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).trimmed().split(u'\n');
    QSet<QString> objects;
    for (qsizetype at = 2; at < lines.size(); ++at)
        objects.insert(lines[at].split(u' ', Qt::SkipEmptyParts).value(10));
    return objects;
}

TEST(EnginePictures, APictureIsDecodedAndStoredOnceHoweverOftenItsBandChanges)
{
    // A logo that compresses little, twice in the band, and loaded by the
    // script from a file of the same bytes on every row, while the script
    // colours the band per row (so every view of the band changes per row).
    QImage logo(120, 60, QImage::Format_RGB32);
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
            logo.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xff, (x * y) & 0xff, (x ^ y) & 0xff));
    const QByteArray png = encoded(logo, "png");
    QTemporaryDir dir;
    const QString file = dir.filePath("logo.png");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(png);
    }
    QList<QVariantList> rows;
    for (int row = 1; row <= 120; ++row)
        rows << QVariantList{row};
    auto data = table({"Nr:I"}, rows);
    const QByteArray page = R"(
<TfrxReportPage Name="Page1" LeftMargin="10" TopMargin="10" RightMargin="10" BottomMargin="10">
  <TfrxMasterData Name="Zeilen" Top="0" Height="30" Width="718" DataSetName="Daten" OnBeforePrint="ZeilenOnBeforePrint">
    <TfrxMemoView Name="Nr" Left="0" Top="0" Width="100" Height="20" Text="[Daten.&#34;Nr&#34;]"/>)" +
                            pictureView("Logo", 200, png, "TPngImage") + pictureView("Logo2", 300, png, "TPngImage") +
                            R"(
    <TfrxPictureView Name="Geladen" Left="400" Top="0" Width="60" Height="30"/>
  </TfrxMasterData>
</TfrxReportPage>)";
    const QByteArray script = "procedure ZeilenOnBeforePrint(Sender: TfrxComponent);&#13;&#10;begin&#13;&#10;"
                              "  if &#60;Line#&#62; mod 2 = 0 then Zeilen.Color := clSilver else Zeilen.Color := "
                              "clWhite;&#13;&#10;  Geladen.Picture.LoadFromFile('" +
                              file.toUtf8() + "');&#13;&#10;end;&#13;&#10;begin&#13;&#10;end.";
    const qint64 decodedBefore = rpt::engine::PictureCache::decodedSoFar();
    auto result = run(layout(page, script), {{"Daten", data.get()}});
    ASSERT_EQ(result->error, QString());
    EXPECT_GT(result->pages.pageCount(), 1);
    EXPECT_EQ(imageItems(result->pages), 3 * 120);
    EXPECT_EQ(rpt::engine::PictureCache::decodedSoFar() - decodedBefore, 1);
    EXPECT_EQ(result->pages.resources().imageCount(), 1);
    EXPECT_EQ(result->pages.resources().imageAt(0), logo);

    const QString pdf = dir.filePath("zebra.pdf");
    rpt::exportPdfFile(result->pages, pdf);
    EXPECT_EQ(pdfImageObjects(pdf).size(), 1);
}

}  // namespace
