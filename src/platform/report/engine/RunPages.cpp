// Pages of a run: passes over the report pages, starting and finishing
// pages and columns, page and column headers and footers, overlays, and
// placing printed bands (breaking and splitting them across pages).

#include "platform/report/data/Dataset.h"
#include "platform/report/engine/BandSplit.h"
#include "platform/report/engine/ReportRunner.h"
#include "platform/report/engine/Run.h"
#include "platform/report/model/DialogControls.h"
#include "platform/report/model/Report.h"

#include <QScopeGuard>
#include <algorithm>

namespace rpt::engine {

void Run::execute()
{
    setUp();
    m_script.runMain();
    fire(m_report, "OnStartReport");
    runDialogPages();
    const bool twoPasses = usesTotalPages();
    if (twoPasses) {
        runPass(false);
        m_firstPassPages = m_pageCount;
        // Pages numbered together: from one ResetPageNumbers to the next.
        m_sectionTotals.assign(m_logicalNumbers.size(), 0);
        int sectionMax = 0;
        for (size_t i = m_logicalNumbers.size(); i-- > 0;) {
            sectionMax = std::max(sectionMax, m_logicalNumbers[i]);
            m_sectionTotals[i] = sectionMax;
            if (m_logicalNumbers[i] == 1)
                sectionMax = 0;
        }
    }
    runPass(true);
    fire(m_report, "OnStopReport");
}

// Dialog pages are not shown: each visible one goes through what a user who
// only presses OK causes, once per run: OnShow and OnActivate of the page,
// OnClick of its OK button (ModalResult 1), OnHide. Their controls keep the
// values the layout stores and the events set.
void Run::runDialogPages()
{
    for (DialogPage* page : m_report.dialogPages()) {
        if (!page->attrBool("Visible", true))
            continue;
        fire(*page, "OnShow");
        fire(*page, "OnActivate");
        for (DialogControl* control : page->findChildren<DialogControl*>())
            if (control->modalResult() == 1 && control->visible() && control->enabled()) {
                fire(*control, "OnClick");
                break;
            }
        fire(*page, "OnHide");
    }
}

void Run::runPass(bool finalPass)
{
    m_finalPass = finalPass;
    m_measuring = !finalPass;
    m_pageCount = 0;
    m_logicalPage = 0;
    m_rows = 0;
    m_stopRequested = false;
    m_keeps.clear();
    m_aggregates.resetAll();
    m_out.clear();
    m_system.totalPages = ps::Value(finalPass ? m_firstPassPages : 0);
    bool first = true;
    const auto runPages = [&] {
        for (ReportPage* page : m_report.reportPages()) {
            if (!page->visible() || m_subreportPages.contains(page))
                continue;
            runReportPageOverData(*page, first);
            if (m_stopRequested)
                return;
        }
    };
    // A report bound to a dataset prints all its pages once per record.
    const Dataset* dataset = datasetOf(m_report);
    ds::DataSet* set = dataset ? dataset->dataSet() : nullptr;
    if (set) {
        if (!set->Active())
            set->Open();
        for (set->First(); !set->Eof() && !m_stopRequested; set->Next()) {
            const ds::Bookmark record = set->GetBookmark();
            runPages();
            set->GotoBookmark(record);
        }
    } else {
        runPages();
    }
    if (m_pageOpen)
        finishPage(true);
}

// A report page bound to a dataset (DataSet, DataSetName) prints once per
// record of it, a page set per customer; its bands may walk that dataset
// too, so each record is found again by its bookmark before the next.
void Run::runReportPageOverData(ReportPage& page, bool& first)
{
    const Dataset* dataset = datasetOf(page);
    ds::DataSet* set = dataset ? dataset->dataSet() : nullptr;
    if (!set) {
        if (!page.attrText("DataSet").isEmpty() || !page.attrText("DataSetName").isEmpty())
            warn(QStringLiteral("%1: the dataset \"%2\" is not available; the page prints once")
                     .arg(page.name(), page.attrText("DataSetName").isEmpty() ? page.attrText("DataSet")
                                                                              : page.attrText("DataSetName")));
        runReportPageAcross(page, first);
        first = false;
        return;
    }
    if (!set->Active())
        set->Open();
    for (set->First(); !set->Eof(); set->Next()) {
        const ds::Bookmark record = set->GetBookmark();
        runReportPageAcross(page, first);
        first = false;
        if (m_stopRequested)
            return;
        set->GotoBookmark(record);
    }
}

PageBands& Run::bandsOf(ReportPage& page)
{
    auto it = m_pageBands.find(&page);
    if (it == m_pageBands.end())
        it = m_pageBands.emplace(&page, analysePage(page)).first;
    return it->second;
}

void Run::runReportPage(ReportPage& page, bool first)
{
    const bool continuing = m_pageOpen && page.printOnPreviousPage() && !first;
    if (m_pageOpen && !continuing)
        finishPage(false);
    m_reportPage = &page;
    PageBands& bands = bandsOf(page);
    if (continuing) {
        // A page printed on the previous one keeps that page's frame (page
        // and column headers and footers, overlay) where it has none of its own.
        for (auto part : {&PageBands::pageHeader, &PageBands::pageFooter, &PageBands::columnHeader,
                          &PageBands::columnFooter, &PageBands::overlay})
            if (!(bands.*part))
                bands.*part = m_bands->*part;
    }
    m_bands = &bands;
    if (page.resetPageNumbers() && !continuing)
        m_logicalPage = 0;
    m_titlePending = m_bands->title != nullptr;
    m_firstPageOfReportPage = true;
    if (!continuing)
        startPage();
    if (m_titlePending) {
        m_titlePending = false;
        printBand(*m_bands->title);
    }
    auto handlers = m_handlers.constFind(&page);
    if (handlers != m_handlers.constEnd() && handlers->contains("OnManualBuild")) {
        fire(page, "OnManualBuild");
    } else {
        for (auto& master : m_bands->masters) {
            walkData(*master);
            if (m_stopRequested)
                return;
        }
    }
    if (m_bands->summary)
        printBand(*m_bands->summary);
}

namespace {

// Marks the page as being started or finished for as long as it lives.
class Transition {
public:
    Transition(const Component*& slot, const Component& page) : m_slot(slot), m_saved(slot) { m_slot = &page; }
    ~Transition() { m_slot = m_saved; }
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

private:
    const Component*& m_slot;
    const Component* m_saved;
};

}  // namespace

void Run::refuseBreakInTransition() const
{
    if (!m_transition)
        return;
    const Component* asking = m_printing.empty() ? m_transition : m_printing.back();
    throw FatalError(
        QStringLiteral("%1: a page break asked for while a page is being started or finished").arg(asking->name()));
}

// A band that does not fit where it is goes to the next column or page;
// while a page is being started (a reprinted header), the next page would
// start the same way, so the band can never be placed.
void Run::breakForBand(const Band& band)
{
    if (m_transition)
        throw FatalError(
            QStringLiteral("%1: does not fit on a page with the bands printed on every page (%2 of %3 pixels left)")
                .arg(band.name())
                .arg(std::max(0.0, m_bottomLimit - m_curY), 0, 'f', 0)
                .arg(m_bottomLimit - m_area.top(), 0, 'f', 0));
    nextColumnOrPage();
}

void Run::throwNoRoom(const ReportPage& page, const char* dimension) const
{
    throw Error(QStringLiteral("%1: the page leaves no room for bands (%2 x %3 mm of paper; margins, title, page "
                               "header and footers take all of its %4)")
                    .arg(page.name())
                    .arg(page.paperWidth(), 0, 'f', 1)
                    .arg(page.paperHeight(), 0, 'f', 1)
                    .arg(QLatin1String(dimension)));
}

// The paper as printed, and the area within its margins. Paper larger than
// a PDF page may be (200 inches a side) is printed on the largest one, as
// readers refuse bigger pages; paper without width leaves no room.
void Run::setPaper(const ReportPage& page)
{
    constexpr double kLargestMm = 5080;
    const QSizeF paper = page.paperSizeMm();
    m_page.paperMm = QSizeF(std::clamp(paper.width(), 0.0, kLargestMm), std::clamp(paper.height(), 0.0, kLargestMm));
    if (!(paper.width() <= kLargestMm && paper.height() <= kLargestMm))
        warn(QStringLiteral("%1: paper of %2 x %3 mm is larger than a page can be; printed on %4 x %5 mm")
                 .arg(page.name())
                 .arg(paper.width(), 0, 'g', 6)
                 .arg(paper.height(), 0, 'g', 6)
                 .arg(m_page.paperMm.width(), 0, 'f', 0)
                 .arg(m_page.paperMm.height(), 0, 'f', 0));
    const QRectF sheet = units::scaled(QRectF(QPointF(0, 0), m_page.paperMm), units::kPixelsPerMm);
    // Not QRectF::intersected: it would turn margins wider than the paper
    // (a rectangle of negative size) into room.
    const QRectF printable = page.printableRectPx();
    m_area = QRectF(QPointF(std::max(printable.left(), 0.0), std::max(printable.top(), 0.0)),
                    QPointF(std::min(printable.right(), sheet.right()), std::min(printable.bottom(), sheet.bottom())));
    if (!(m_area.width() >= 1.0))
        throwNoRoom(page, "width");
}

// Each part of a split band goes on a new column or page; the page limit
// ends a band that would split for ever. A band shown by an event while
// another is being made cannot break the page (the break waits for that
// band), so it cannot be split either.
void Run::splitBreak(const Band& band)
{
    const int page = m_pageCount;
    const int column = m_column;
    breakForBand(band);
    if (m_pageCount == page && m_column == column)
        throw FatalError(QStringLiteral("%1: taller than the room left, and the page cannot break while %2 is "
                                        "being made (Engine.ShowBand from an object's event)")
                             .arg(band.name(), m_printing.size() > 1 ? m_printing[m_printing.size() - 2]->name()
                                                                     : QStringLiteral("another band")));
}

void Run::startPage()
{
    checkCancelled();
    ReportPage& page = *m_reportPage;
    const int maxPages = m_options.limits.maxPages;
    if (maxPages > 0 && m_pageCount >= maxPages)
        throw LimitReached(QStringLiteral("%1: the report makes more than %2 pages%3")
                               .arg(page.name())
                               .arg(maxPages)
                               .arg(m_printing.empty()
                                        ? QString()
                                        : QStringLiteral(" (while printing %1)").arg(m_printing.back()->name())));
    m_memory.check(QStringLiteral("page %1").arg(m_pageCount + 1));
    m_page = PreparedPage();
    setPaper(page);
    m_page.landscape = page.orientation() == Orientation::poLandscape;
    m_page.paperSize = page.paperSize();
    ++m_pageCount;
    ++m_logicalPage;
    if (!m_finalPass)
        m_logicalNumbers.push_back(m_logicalPage);
    m_system.page = ps::Value(m_pageCount);
    m_system.pageNumber = ps::Value(m_logicalPage);
    if (m_finalPass && size_t(m_pageCount - 1) < m_sectionTotals.size())
        m_system.totalPagesNumbered = ps::Value(m_sectionTotals[size_t(m_pageCount - 1)]);
    else
        m_system.totalPagesNumbered = m_system.totalPages;
    m_pageOpen = true;
    m_curY = m_area.top();
    m_xOffset = 0;
    m_bandWidth = m_area.width();
    m_bottomLimit = m_area.bottom();
    if (m_bands->pageFooter)
        m_bottomLimit -= m_styles.band(*m_bands->pageFooter).height;
    if (m_bands->columnFooter)
        m_bottomLimit -= m_styles.band(*m_bands->columnFooter).height;
    if (m_bottomLimit - m_curY < 1.0)
        throwNoRoom(page, "height");
    m_render->newPage();
    {
        Transition starting(m_transition, page);
        fire(page, "OnBeforePrint");
        printPageObjects();
    }

    m_columns = std::max(1, page.columns());
    m_columnWidth = m_columns > 1 ? units::mmToPx(page.columnWidth()) : m_area.width();
    if (m_columns > 1 && m_columnWidth <= 0)
        m_columnWidth = m_area.width() / m_columns;
    m_column = 0;
    m_columnTop = m_curY;

    const bool firstPage = m_firstPageOfReportPage;
    m_firstPageOfReportPage = false;
    if (firstPage && m_titlePending && page.titleBeforeHeader()) {
        // The title is printed once, above the page header. It is an
        // ordinary band: taller than the page it splits, and its event may
        // break the page; the pages it goes on to started themselves.
        m_titlePending = false;
        const int pages = m_pageCount;
        printBand(*m_bands->title);
        if (m_pageCount != pages)
            return;
        if (m_bottomLimit - m_curY < 1.0) {
            // The title fills the page: the header heads the next one.
            finishPage(false);
            startPage();
            return;
        }
    }
    Transition starting(m_transition, page);
    if (Band* header = m_bands->pageHeader)
        if (!firstPage || m_styles.band(*header).printOnFirstPage) {
            m_inPageFrame = true;
            printBand(*header);
            m_inPageFrame = false;
        }
    m_columnTop = m_curY;
    // A page whose margins, header and footers leave no room would start
    // page after page without ever printing a band.
    if (m_bottomLimit - m_curY < 1.0)
        throwNoRoom(page, "height");
    startColumn();
    reprintHeaders();
}

// Objects placed on the page outside its bands print on every page of it at
// their place, beneath the bands, evaluated as the page starts.
void Run::printPageObjects()
{
    // Asked at every page: a script may have made objects on the page.
    if (m_reportPage->childrenOfType<View>().isEmpty())
        return;
    m_render->renderPageObjects(*m_reportPage, m_area.size(), m_pageObjects);
    const auto before = std::ptrdiff_t(m_page.items.size());
    placeOutput(*m_reportPage, m_pageObjects, m_area.top());
    std::rotate(m_page.items.begin(), m_page.items.begin() + before, m_page.items.end());
    m_render->afterPrintObjects(m_pageObjects);
}

void Run::startColumn()
{
    if (m_columns > 1) {
        const QList<double> positions = m_reportPage->columnPositions();
        m_xOffset = m_column < positions.size() ? units::mmToPx(positions[m_column]) : m_column * m_columnWidth;
        m_bandWidth = m_columnWidth;
    }
    if (Band* header = m_bands->columnHeader) {
        m_inPageFrame = true;
        printBand(*header);
        m_inPageFrame = false;
    }
}

void Run::finishColumn()
{
    if (Band* footer = m_bands->columnFooter) {
        const double y = m_curY;
        m_curY = m_bottomLimit;
        m_inPageFrame = true;
        printBand(*footer);
        m_inPageFrame = false;
        m_curY = y;
    }
}

void Run::printFixedBand(Band* band, double y)
{
    if (!band)
        return;
    const double saved = m_curY;
    m_curY = y;
    m_inPageFrame = true;
    printBand(*band);
    m_inPageFrame = false;
    m_curY = saved;
}

void Run::finishPage(bool last)
{
    Transition finishing(m_transition, *m_reportPage);
    finishColumn();
    m_xOffset = 0;
    m_bandWidth = m_area.width();
    if (Band* footer = m_bands->pageFooter) {
        const BandStyle& style = m_styles.band(*footer);
        const bool firstPage = m_logicalPage == 1;
        if ((!last || style.printOnLastPage) && (!firstPage || style.printOnFirstPage))
            printFixedBand(footer, m_area.bottom() - style.height);
    }
    printFixedBand(m_bands->overlay, m_area.top());
    fire(*m_reportPage, "OnAfterPrint");
    m_pageOpen = false;
    if (m_finalPass)
        m_out.append(std::move(m_page));
    m_page = PreparedPage();
    if (m_options.progress)
        m_options.progress(RunProgress{m_pageCount, m_rows, m_finalPass});
}

bool Run::nextColumnOrPage()
{
    refuseBreakInTransition();
    if (m_columns > 1 && m_column < m_columns - 1) {
        finishColumn();
        ++m_column;
        m_curY = m_columnTop;
        startColumn();
        return true;
    }
    newPage();
    return true;
}

void Run::newColumn()
{
    if (m_renderDepth > 0) {
        if (m_pendingBreak == PendingBreak::None)
            m_pendingBreak = PendingBreak::Column;
        return;
    }
    nextColumnOrPage();
}

void Run::newPage()
{
    if (m_renderDepth > 0) {
        m_pendingBreak = PendingBreak::Page;
        return;
    }
    if (!m_pageOpen) {
        startPage();
        return;
    }
    refuseBreakInTransition();
    // What a keep scope printed on this page moves to the next one.
    std::vector<DisplayItem> moved;
    QString movedTexts;
    double movedHeight = 0;
    KeepScope* keep = nullptr;
    for (KeepScope& k : m_keeps)
        if (!k.moved && k.page == m_pageCount && k.startY > m_columnTop + 0.5) {
            keep = &k;
            break;
        }
    if (keep) {
        keep->moved = true;
        movedHeight = m_curY - keep->startY;
        for (size_t i = keep->items; i < m_page.items.size(); ++i) {
            DisplayItem item = m_page.items[i];
            const QStringView text = m_page.text(item);
            item.textOffset = std::uint32_t(movedTexts.size());
            movedTexts.append(text);
            item.y -= float(keep->startY);
            moved.push_back(item);
        }
        m_page.items.resize(keep->items);
        m_curY = keep->startY;
    }
    finishPage(false);
    startPage();
    if (keep) {
        for (DisplayItem item : moved) {
            item.y += float(m_curY);
            m_page.setText(item, QStringView(movedTexts).mid(item.textOffset, item.textLength));
            m_page.items.push_back(item);
        }
        m_curY += movedHeight;
        for (KeepScope& k : m_keeps)
            if (!k.moved)
                k.page = m_pageCount;
    }
}

void Run::beginKeep()
{
    m_keeps.push_back(KeepScope{m_pageCount, m_page.items.size(), m_curY, false});
}

void Run::endKeep()
{
    if (!m_keeps.empty())
        m_keeps.pop_back();
}

void Run::reprintHeaders()
{
    for (DataNode* node : m_openNodes) {
        if (node->header && m_styles.band(*node->header).reprintOnNewPage)
            printBand(*node->header);
        for (GroupNode& g : node->groups)
            if (g.open && m_styles.band(*g.header).reprintOnNewPage)
                printBand(*g.header);
    }
}

void Run::placeOutput(const Component& owner, const BandOutput& output, double y)
{
    if (output.items.empty())
        return;
    const qint64 maxItems = m_options.limits.maxItemsPerPage;
    if (maxItems > 0 && qint64(m_page.items.size() + output.items.size()) > maxItems)
        throw LimitReached(QStringLiteral("%1: more than %2 items on page %3 (rows that take no room pile up on one "
                                          "page?)")
                               .arg(owner.name())
                               .arg(maxItems)
                               .arg(m_pageCount));
    const float dx = float(m_area.left() + m_xOffset);
    const float dy = float(y);
    const std::uint32_t base = std::uint32_t(m_page.texts.size());
    m_page.texts.append(output.texts);
    for (DisplayItem item : output.items) {
        item.x += dx;
        item.y += dy;
        item.textOffset += base;
        m_page.items.push_back(item);
    }
}

// What of a band lies within room pixels of its top: lines of text that end
// below are left out, frames, fills and lines drawn downwards end at the
// cut, objects below it are left out; a picture that starts above it is
// kept whole.
void Run::cutAtBottom(BandOutput& output, double room)
{
    const float cut = float(std::max(0.0, room));
    std::vector<DisplayItem> kept;
    kept.reserve(output.items.size());
    for (DisplayItem item : output.items) {
        if (item.y >= cut)
            continue;
        if (item.kind == ItemKind::Text && item.y + item.h > cut + 0.5f)
            continue;
        if ((item.kind == ItemKind::Rect || item.kind == ItemKind::Link) && item.y + item.h > cut)
            item.h = cut - item.y;
        if (item.kind == ItemKind::Line && item.h > 0 && item.y + item.h > cut) {
            item.w *= (cut - item.y) / item.h;  // a slanting line ends where it meets the cut
            item.h = cut - item.y;
        }
        kept.push_back(item);
    }
    output.items = std::move(kept);
    output.height = std::min(output.height, double(cut));
}

// Each part goes on a page (or column) of its own and carries only its own
// items' text (BandSplit), so a band split over n pages writes its text
// once, not n times.
void Run::placeSplitting(Band& band, BandOutput& output)
{
    BandSplit split(std::move(output.items), output.texts, output.height);
    BandOutput part;
    while (split.remaining() > 0.01) {
        const double available = m_bottomLimit - m_curY;
        if (split.done()) {
            // Nothing is left to print: the band's empty rest ends here
            // rather than filling further pages (a height of 1e308).
            m_curY += std::clamp(split.remaining(), 0.0, std::max(available, 0.0));
            return;
        }
        if (split.remaining() <= available + 0.01) {
            const double rest = split.remaining();
            split.takeRest(part);
            placeOutput(band, part, m_curY);
            m_curY += rest;
            return;
        }
        double cut = split.cutAbove(available);
        const bool pageEmpty = m_curY <= m_columnTop + 0.5;
        if (cut <= 0.5 && !pageEmpty) {
            splitBreak(band);
            continue;
        }
        if (cut <= 0.5)
            cut = available;
        split.take(cut, part);
        placeOutput(band, part, m_curY);
        m_curY += cut;
        splitBreak(band);
    }
}

bool Run::printBand(Band& band, bool isDataRow)
{
    checkCancelled();
    // Events print bands inside bands (Engine.ShowBand), bands their
    // children, breaks the page's headers: a layout that does so without
    // end stops here rather than at the end of the stack.
    if (m_printing.size() >= kMaxBandNesting)
        throw FatalError(QStringLiteral("%1: bands printed inside one another more than %2 deep (an event's "
                                        "Engine.ShowBand or a page break that prints the band again?)")
                             .arg(band.name())
                             .arg(kMaxBandNesting));
    m_printing.push_back(&band);
    m_running.push_back(&band);
    const auto printed = qScopeGuard([this] {
        m_printing.pop_back();
        m_running.pop_back();
    });
    const BandStyle& style = m_styles.band(band);
    // A header reprinted on a new page is at the top of one already.
    if (style.startNewPage && !m_inPageFrame && !m_transition && m_curY > m_columnTop + 0.5)
        nextColumnOrPage();
    if (size_t(m_outputDepth) >= m_outputs.size())
        m_outputs.push_back(std::make_unique<BandOutput>());
    BandOutput& output = *m_outputs[size_t(m_outputDepth)];
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(m_outputDepth);
    if (isDataRow)
        m_aggregates.rowStarting(band);
    ++m_renderDepth;
    try {
        m_render->render(band, m_bandWidth, m_measuring, output);
        if (m_verticalBands && output.visible)
            crossVerticalBands(band, output);
    } catch (...) {
        --m_renderDepth;
        throw;
    }
    --m_renderDepth;
    if (m_pendingBreak != PendingBreak::None && m_renderDepth == 0) {
        const PendingBreak pending = m_pendingBreak;
        m_pendingBreak = PendingBreak::None;
        if (pending == PendingBreak::Page)
            newPage();
        else
            nextColumnOrPage();
    }
    if (!output.visible) {
        if (isDataRow)
            m_aggregates.rowPrinted(band, false);
        if (style.printChildIfInvisible && !style.child.isEmpty())
            if (const Band* child = bandByName(style.child))
                printBand(*const_cast<Band*>(child));
        return false;
    }
    double height = output.height;
    if (!m_inPageFrame && m_curY + height > m_bottomLimit + 0.01) {
        const double pageRoom = m_bottomLimit - m_columnTop;
        if (!style.allowSplit && style.height > pageRoom + 0.01) {
            // Drawn taller than any page and not to be split (a label taller
            // than its label page): it starts a page of its own and is cut at
            // the page's bottom, so the next row starts a page as well. (A
            // band that only grew past a page by stretching is split below.)
            if (m_curY > m_columnTop + 0.5)
                breakForBand(band);
            cutAtBottom(output, m_bottomLimit - m_curY);
            height = output.height;
        } else if (style.allowSplit || height > pageRoom) {
            placeSplitting(band, output);
            m_render->afterPrint(band, output);
            if (isDataRow)
                m_aggregates.rowPrinted(band, true);
            m_aggregates.bandPrinted(band);
            return true;
        } else {
            breakForBand(band);
        }
    }
    const double top = m_curY;
    placeOutput(band, output, top);
    m_curY += height;
    const auto subreports = output.subreports;
    const QString childName = style.child;
    m_render->afterPrint(band, output);
    if (isDataRow)
        m_aggregates.rowPrinted(band, true);
    m_aggregates.bandPrinted(band);
    if (!subreports.empty()) {
        const double bottom = m_curY;
        for (const auto& [view, y] : subreports)
            runSubreport(*view, top + y);
        m_curY = std::max(m_curY, bottom);
    }
    if (!childName.isEmpty())
        if (const Band* child = bandByName(childName))
            printBand(*const_cast<Band*>(child));
    return true;
}

void Run::showBand(Band& band)
{
    if (!m_pageOpen)
        startPage();
    const bool data = qobject_cast<DataBand*>(&band) != nullptr;
    if (data) {
        m_system.line = ps::Value(m_system.line.toInt() + 1);
        m_system.lineAbsolute = ps::Value(m_system.lineAbsolute.toInt() + 1);
    }
    printBand(band, data);
    if (data)
        rowDone();
}

}  // namespace rpt::engine
