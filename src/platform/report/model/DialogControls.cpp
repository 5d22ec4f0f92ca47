/*
 * Gives the text a dialog control shows; a combo box without Text takes line ItemIndex of
 * Items.Text, or an empty string when out of range.
 */
#include "platform/report/model/DialogControls.h"

#include <QRegularExpression>

namespace rpt {

QString DialogControl::text() const
{
    if (hasAttribute("Text") || elementName() != "TfrxComboBoxControl")
        return attrText("Text");
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n"));
    const QStringList lines = attrText("Items.Text").split(lineEnd);
    const int index = itemIndex();
    return index >= 0 && index < lines.size() ? lines[index] : QString();
}

}  // namespace rpt
