#include "platform/report/model/PropertyGroups.h"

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

}  // namespace rpt
