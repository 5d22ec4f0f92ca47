// Sub-reports: the bands of another report page printed where a sub-report
// object stands, as wide as the object, flowing over page breaks like the
// bands around them; sub-reports may nest.

#include "platform/report/engine/Run.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/SpecialViews.h"

namespace rpt::engine {

void Run::runSubreport(const SubreportView& view, double bandTop)
{
    ReportPage* page = nullptr;
    for (ReportPage* candidate : m_report.reportPages())
        if (candidate->hasName(view.page()))
            page = candidate;
    if (!page) {
        warn(QStringLiteral("%1: the sub-report page \"%2\" does not exist").arg(view.name(), view.page()));
        return;
    }
    PageBands& bands = bandsOf(*page);
    if (!bands.verticalMasters.empty())
        warn(QStringLiteral("%1: the vertical bands of the sub-report page \"%2\" are not printed")
                 .arg(view.name(), view.page()));
    PageBands* outerBands = m_bands;
    const double outerX = m_xOffset;
    const double outerWidth = m_bandWidth;
    m_xOffset += view.left();
    m_bandWidth = view.width();
    m_curY = bandTop;
    // The page's own headers and footers stay those of the outer page.
    PageBands inner;
    inner.page = outerBands->page;
    inner.pageHeader = outerBands->pageHeader;
    inner.pageFooter = outerBands->pageFooter;
    inner.columnHeader = outerBands->columnHeader;
    inner.columnFooter = outerBands->columnFooter;
    inner.overlay = outerBands->overlay;
    m_bands = &inner;
    if (bands.title)
        printBand(*bands.title);
    for (auto& master : bands.masters)
        walkData(*master);
    if (bands.summary)
        printBand(*bands.summary);
    m_bands = outerBands;
    m_xOffset = outerX;
    m_bandWidth = outerWidth;
}

}  // namespace rpt::engine
