/*
 * Builds a QFont from a FontSpec, with the pixel height as whole points; colour and charset are
 * not carried over.
 */
#include "platform/report/model/ValueTypes.h"

namespace rpt {

QFont FontSpec::toQFont() const
{
    QFont font(name);
    font.setPointSizeF(pointSize());
    font.setBold(bold());
    font.setItalic(italic());
    font.setUnderline(underline());
    font.setStrikeOut(strikeOut());
    return font;
}

}  // namespace rpt
