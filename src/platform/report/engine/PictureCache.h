#pragma once
// The pictures of one run: each distinct picture, by the content of its
// encoded bytes, is decoded once and interned once in the prepared report's
// ResourceTable, however many views show it and however often they or their
// bands change. A view's picture is looked at again only after the view
// itself changed (its own change stamp: a band coloured per row changes
// nothing here), and decoded again only when its bytes became ones not seen
// before in this run (a script's LoadFromFile of another file).
//
// Before decoding, the run's memory budget is asked for 4 bytes per pixel of
// the size the picture's header gives; running out throws rpt::LimitReached
// naming the picture and its size:
//   "Picture Logo (5000 x 5000 pixels): the run's memory limit of 64 MiB is reached (165 MiB in use)"
// A picture that cannot be used is left out with a warning naming it: a
// damaged Picture.PropData, data Qt cannot decode, or a picture larger than
// Qt decodes (QImageReader::allocationLimit(), 128 MiB unless changed: a
// decompression bomb, a photo of 36 megapixels):
//   "Picture Foto (7360 x 4912 pixels) is left out: Qt decodes pictures of at most 128 MiB"
//
// Costs of of(): O(1) when the view did not change; O(size of its picture
// data) when it did (comparing, and for new bytes hashing them); a decode
// per distinct picture. UI thread only.

#include "platform/report/model/GraphicViews.h"
#include "platform/report/pages/DisplayList.h"

#include <QHash>
#include <QSize>
#include <functional>
#include <unordered_map>

namespace rpt::engine {

class MemoryBudget;

struct PictureLimits {
    const MemoryBudget* budget = nullptr;      // none: no check
    std::function<void(const QString&)> warn;  // none: warnings are dropped
};

class PictureCache {
public:
    struct Picture {
        int image = -1;  // in the ResourceTable; -1: none or left out
        QSize size;      // pixels
    };

    PictureCache(ResourceTable& resources, PictureLimits limits) : m_resources(resources), m_limits(std::move(limits))
    {
    }

    Picture of(const PictureView& view);

    // Pictures decoded so far by all caches of the process, for tests.
    static qint64 decodedSoFar();

private:
    Picture load(const PictureView& view);
    Picture decode(const PictureView& view, const QByteArray& bytes, const QByteArray& key);
    void warn(const QString& text) const;

    struct ViewEntry {
        quint64 stamp = 0;
        QByteArray hex;  // Picture.PropData as last looked at
        Picture picture;
    };
    ResourceTable& m_resources;
    PictureLimits m_limits;
    std::unordered_map<const PictureView*, ViewEntry> m_views;
    QHash<QByteArray, Picture> m_byContent;  // ImageStore::contentKey
};

}  // namespace rpt::engine
