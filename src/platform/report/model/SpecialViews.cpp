#include "platform/report/model/SpecialViews.h"

#include "platform/report/model/Hex.h"

namespace rpt {

QString BarcodeView::text() const
{
    if (!hasAttribute("Text") && hasAttribute("HexData")) {
        // 2-D codes: the text as UTF-16LE, in hex.
        auto bytes = hex::decode(rawAttribute("HexData"));
        if (bytes && bytes->size() % 2 == 0)
            return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes->constData()), bytes->size() / 2);
    }
    return attrText("Text");
}

}  // namespace rpt
