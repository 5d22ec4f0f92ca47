#include "platform/report/engine/PictureCache.h"

#include "platform/report/Error.h"
#include "platform/report/engine/MemoryBudget.h"

#include <QBuffer>
#include <QImageReader>
#include <atomic>

namespace rpt::engine {

namespace {

std::atomic<qint64> g_decoded{0};

QString describe(const PictureView& view, QSize size)
{
    if (!size.isValid())
        return QStringLiteral("Picture %1").arg(view.name());
    return QStringLiteral("Picture %1 (%2 x %3 pixels)").arg(view.name()).arg(size.width()).arg(size.height());
}

// Whether Qt's reader will refuse the image for its allocation limit. It
// refuses without decoding, but only while reading; asking first keeps such
// a picture from being charged to the run's budget, which it never uses.
bool beyondQtLimit(QImageReader& reader, QSize size)
{
    const int limitMiB = QImageReader::allocationLimit();
    if (limitMiB <= 0)
        return false;
    const QImage::Format format = reader.imageFormat();
    const int depth = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    return qint64(size.width()) * size.height() * depth / 8 > qint64(limitMiB) * 1024 * 1024;
}

}  // namespace

qint64 PictureCache::decodedSoFar()
{
    return g_decoded.load();
}

void PictureCache::warn(const QString& text) const
{
    if (m_limits.warn)
        m_limits.warn(text);
}

PictureCache::Picture PictureCache::of(const PictureView& view)
{
    const quint64 stamp = view.changeStamp();
    const auto known = m_views.find(&view);
    if (known != m_views.end() && known->second.stamp == stamp)
        return known->second.picture;
    const QByteArray* raw = view.attributes().find("Picture.PropData");
    const QByteArray hex = raw ? *raw : QByteArray();
    if (known != m_views.end() && known->second.hex == hex) {
        known->second.stamp = stamp;
        return known->second.picture;
    }
    const Picture picture = load(view);
    m_views[&view] = ViewEntry{stamp, hex, picture};
    return picture;
}

PictureCache::Picture PictureCache::load(const PictureView& view)
{
    PictureData data;
    try {
        data = view.pictureData();
    } catch (const Error& e) {
        // Loading a layout reads pictures only when they are drawn, so this
        // is the first word of the damage.
        warn(QStringLiteral("%1; the picture is left out").arg(e.text()));
        return {};
    }
    if (data.bytes.isEmpty())
        return {};
    const QByteArray key = ImageStore::contentKey(data.bytes);
    const auto found = m_byContent.constFind(key);
    if (found != m_byContent.cend())
        return found.value();
    const Picture picture = decode(view, data.bytes, key);
    m_byContent.insert(key, picture);
    return picture;
}

PictureCache::Picture PictureCache::decode(const PictureView& view, const QByteArray& bytes, const QByteArray& key)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    const QString what = describe(view, size);
    if (size.isValid() && beyondQtLimit(reader, size)) {
        warn(QStringLiteral("%1 is left out: Qt decodes pictures of at most %2 MiB")
                 .arg(what)
                 .arg(QImageReader::allocationLimit()));
        return {};
    }
    // A reader that does not know the size before decoding is held to Qt's
    // allocation limit; the budget is asked again once the image is there.
    if (m_limits.budget)
        m_limits.budget->check(what, size.isValid() ? qint64(size.width()) * size.height() * 4 : 0);
    QImage image;
    if (!reader.read(&image)) {
        warn(QStringLiteral("%1 is left out: %2").arg(what, reader.errorString()));
        return {};
    }
    ++g_decoded;
    if (m_limits.budget && !size.isValid())
        m_limits.budget->check(describe(view, image.size()));
    return {m_resources.image(image, key, bytes), image.size()};
}

}  // namespace rpt::engine
