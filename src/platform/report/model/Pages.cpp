/*
 * Derives column positions and the printable area from page attributes, and sets a new page's
 * defaults.
 */
#include "platform/report/model/Pages.h"

#include "platform/report/model/Bands.h"

namespace rpt {

QList<double> ReportPage::columnPositions() const
{
    QList<double> result;
    QString text = attrText("ColumnPositions.Text");
    // Without this each line would keep its CR and a blank line would not count as empty.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    // An unreadable line becomes 0, so later columns keep their index.
    for (const QString& line : lines)
        result.push_back(attrtext::parseNumber(line.toUtf8()).value_or(0));
    return result;
}

QRectF ReportPage::printableRectPx() const
{
    // With the defaults: 190 x 277 mm at (10, 10).
    QRectF mm(leftMargin(), topMargin(), paperWidth() - leftMargin() - rightMargin(),
              paperHeight() - topMargin() - bottomMargin());
    return units::scaled(mm, units::kPixelsPerMm);
}

void ReportPage::initDefaults()
{
    setPaperWidth(210);
    setPaperHeight(297);
    setPaperSize(9);
    setLeftMargin(10);
    setRightMargin(10);
    setTopMargin(10);
    setBottomMargin(10);
}

}  // namespace rpt
