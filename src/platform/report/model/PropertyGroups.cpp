/*
 * Gathers a display format from its attributes and stores image files as hex text.
 */
#include "platform/report/model/PropertyGroups.h"

#include "platform/report/model/Hex.h"
#include "platform/report/model/PictureData.h"

namespace rpt {

DisplayFormat DisplayFormatGroup::spec() const
{
    DisplayFormat format;
    format.kind = kind();
    format.formatStr = formatStr();
    format.decimalSeparator = decimalSeparator();
    format.thousandSeparator = thousandSeparator();
    return format;
}

void PictureGroup::LoadFromFile(const QString& fileName)
{
    // fromFile() throws before anything is set, so a refused file leaves the old picture.
    setPropData(hex::encode(PictureData::fromFile(fileName).toBlob()));
}

}  // namespace rpt
