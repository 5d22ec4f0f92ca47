/*
 * Converts a picture between the hexadecimal text of Picture.PropData and PictureData, reporting
 * undecodable data as an Error with the attribute's place.
 */
#include "platform/report/model/GraphicViews.h"

#include "platform/report/model/Hex.h"

#include <stdexcept>

namespace rpt {

PictureData PictureView::pictureData() const
{
    const QByteArray* raw = attributes().find("Picture.PropData");
    if (!raw || raw->isEmpty())
        return {};
    qsizetype bad = 0;
    auto blob = hex::decode(*raw, &bad);
    // The decoder counts from 0 and the message from 1, so a bad first character is reported as
    // character 1.
    if (!blob)
        throw Error(QStringLiteral("not hexadecimal at character %1").arg(bad + 1), errorPlace("Picture.PropData"));
    try {
        return PictureData::fromBlob(*blob);
    } catch (const std::invalid_argument& e) {
        throw Error(QString::fromUtf8(e.what()), errorPlace("Picture.PropData"));
    }
}

void PictureView::setPictureData(const PictureData& data)
{
    setRawAttribute("Picture.PropData", hex::encode(data.toBlob()));
}

}  // namespace rpt
