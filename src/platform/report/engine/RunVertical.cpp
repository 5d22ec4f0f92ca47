// Vertical bands of a run (VerticalBands.h): the columns they print, found
// once per printing of a report page, and what they print where they cross
// a horizontal band.

#include "platform/report/engine/Run.h"
#include "platform/report/model/Pages.h"

#include <QScopeGuard>
#include <limits>

namespace rpt::engine {

namespace {

using Records = std::vector<std::pair<ds::DataSet*, ds::Bookmark>>;

// Where a dataset stands, to be put back there: a horizontal band may be
// walking a dataset that vertical bands walk too.
class Position {
public:
    // A null set or a bookmark of 0 means there is no record to go back to. The end is noted
    // apart, since it is a state of its own and not a record.
    explicit Position(ds::DataSet* set) : m_set(set), m_bookmark(set ? set->GetBookmark() : 0), m_eof(set && set->Eof())
    {
    }
    void restore() const
    {
        if (!m_set || !m_set->Active())
            return;
        // The end is reached by stepping past the last record, which is skipped when the set
        // already stands there.
        if (m_eof) {
            if (!m_set->Eof()) {
                m_set->Last();
                m_set->Next();
            }
        } else if (m_bookmark != 0 && m_set->GetBookmark() != m_bookmark) {
            m_set->GotoBookmark(m_bookmark);
        }
    }

private:
    ds::DataSet* m_set;
    ds::Bookmark m_bookmark;
    bool m_eof;
};

// The page's vertical bands that print as columns.
std::vector<const Band*> laidOutVertically(const PageBands& bands)
{
    // Bands in the page's skipped list are left out here, so they neither set the left edge of the
    // columns nor cause warnings about their objects.
    std::vector<const Band*> result;
    for (const Band* band : bands.page->bands())
        if (band->vertical() && std::find(bands.skipped.begin(), bands.skipped.end(), band) == bands.skipped.end())
            result.push_back(band);
    return result;
}

// Works from the outermost set inwards, because collectColumns() pushes a master's record before
// those of its details. A set already on its record is not moved.
void goTo(const Records& records)
{
    for (const auto& [set, bookmark] : records)
        if (bookmark != 0 && set->GetBookmark() != bookmark)
            set->GotoBookmark(bookmark);
}

}  // namespace

// Prints the page once for each set of columns. m_slices starts at 1 and layOutColumns() raises it
// during the first pass, so the loop must read it anew each time: if the last column lies in slice
// 2, the page runs three times.
void Run::runReportPageAcross(ReportPage& page, bool first)
{
    const PageBands& bands = bandsOf(page);
    if (bands.verticalMasters.empty()) {
        runReportPage(page, first);
        return;
    }
    m_verticalBands = &bands;
    m_columnsKnown = false;
    m_slices = 1;
    // Runs on the early return and on exceptions too, so columns found for this page cannot be
    // taken for those of the next.
    const auto done = qScopeGuard([this] {
        m_verticalBands = nullptr;
        m_verticalColumns.clear();
        m_columnSets.clear();
        m_columnsKnown = false;
        m_slice = 0;
        m_slices = 1;
    });
    // The number of sets is known once the first band printed.
    for (m_slice = 0; m_slice < m_slices; ++m_slice) {
        if (m_slice > 0 && m_pageOpen)
            finishPage(false);
        runReportPage(page, first && m_slice == 0);
        if (m_stopRequested)
            return;
    }
}

void Run::layOutColumns()
{
    // Stays set through the later passes over the page, so the datasets are walked for columns
    // only once.
    m_columnsKnown = true;
    m_verticalColumns.clear();
    m_columnSets.clear();
    // The leftmost vertical band gives the edge at which every set of columns starts: with bands
    // at 120 and 200, that is 120. Further columns follow side by side, whatever their band's own
    // left is.
    m_columnsLeft = std::numeric_limits<double>::max();
    for (const Band* band : laidOutVertically(*m_verticalBands))
        m_columnsLeft = std::min(m_columnsLeft, band->left());
    m_nextColumnX = m_columnsLeft;
    Records records;
    for (const auto& master : m_verticalBands->verticalMasters)
        collectColumns(*master, records);
    // Slice numbers only rise along the list, so the last column has the highest. Without columns
    // the count stays 1 and the page still prints once.
    m_slices = m_verticalColumns.empty() ? 1 : m_verticalColumns.back().slice + 1;
    warnUncrossedObjects(*m_verticalBands);
}

// The columns of a vertical data band, in the order a horizontal one prints
// its rows: header, group headers, a column per record with the columns of
// its details, group footers, footer.
void Run::collectColumns(DataNode& node, Records& records)
{
    DataBand& band = *node.band;
    ds::DataSet* set = openDataOf(band);
    const int rowCount = band.rowCount();
    if (!set && rowCount <= 0)
        return;
    const Position saved(set);
    if (set)
        set->First();
    // An empty dataset gives no columns at all, not even header and footer. First() has already
    // moved the set, so it is put back.
    if (set && set->Eof()) {
        saved.restore();
        return;
    }
    ExprPtr filter;
    if (!band.filter().trimmed().isEmpty())
        filter = m_expressions->compile(band.filter(), &band, QStringLiteral("Filter"), &band);
    if (node.header)
        addColumn(*node.header, nullptr, records);
    for (GroupNode& g : node.groups)
        g.open = false;
    // Closes the inner groups first: with three groups and downTo 1, the footers of groups 2 and 1
    // are added in that order and group 0 stays open. Groups that are not open add no footer.
    const auto closeGroups = [&](size_t downTo) {
        for (size_t i = node.groups.size(); i-- > downTo;) {
            GroupNode& g = node.groups[i];
            if (g.open && g.footer)
                addColumn(*g.footer, nullptr, records);
            g.open = false;
        }
    };
    // With a dataset the loop ends at its end and n only paces the checks, on every 256th row;
    // without one, n counts up to rowCount.
    for (int n = 0; set ? !set->Eof() : n < rowCount; ++n) {
        if ((n & 0xFF) == 0xFF) {
            checkCancelled();
            m_memory.check(QStringLiteral("columns of %1").arg(band.name()));
        }
        if (!filter || filter->eval().toBool()) {
            // Pushed before the groups are looked at, so the columns of group headers and details
            // carry this record as well. The pop below hands the list back as the caller gave it.
            if (set)
                records.emplace_back(set, set->GetBookmark());
            const size_t changed = changedGroup(node);
            if (changed < node.groups.size()) {
                closeGroups(changed);
                // A change in one group also starts all groups inside it anew.
                for (size_t i = changed; i < node.groups.size(); ++i) {
                    GroupNode& g = node.groups[i];
                    g.lastValue = g.condition ? g.condition->eval() : ps::Value();
                    g.open = true;
                    addColumn(*g.header, nullptr, records);
                }
            }
            addColumn(band, &band, records);
            for (auto& detail : node.details)
                collectColumns(*detail, records);
            if (set)
                records.pop_back();
        }
        if (set)
            set->Next();
    }
    closeGroups(0);
    if (node.footer)
        addColumn(*node.footer, nullptr, records);
    saved.restore();
}

// The next column, beside the last one when it fits, else at the start of
// the next set; a band's vertical child follows it.
void Run::addColumn(Band& band, const Band* dataBand, const Records& records, int depth)
{
    if (!band.visible())
        return;
    const double width = std::max(0.0, band.width());
    double x = m_nextColumnX;
    int slice = m_verticalColumns.empty() ? 0 : m_verticalColumns.back().slice;
    // The 0.01 absorbs rounding. The second condition keeps a column wider than the area from
    // opening one set after another: at the left edge it is placed anyway. With an area of 700, a
    // left edge of 100 and columns of 80, seven fit, the last at 580; the next would end at 740
    // and starts a new set.
    if (x + width > m_area.width() + 0.01 && x > m_columnsLeft + 0.5) {
        ++slice;
        x = m_columnsLeft;
    }
    m_verticalColumns.push_back(VerticalColumn{&band, dataBand, x, slice, records});
    m_nextColumnX = x + width;
    // Each dataset is listed once, for crossVerticalBands() to save and restore its position.
    for (const auto& record : records)
        if (std::find(m_columnSets.begin(), m_columnSets.end(), record.first) == m_columnSets.end())
            m_columnSets.push_back(record.first);
    const Band* child = bandByName(band.child());
    // The child gets no data band, so it counts no row of its own. The depth limit ends chains of
    // bands that name each other as child.
    if (child && child->vertical() && size_t(depth) < kMaxBandNesting)
        addColumn(*const_cast<Band*>(child), nullptr, records, depth + 1);
}

bool Run::crosses(const Band& vertical, const Band& horizontal)
{
    const auto key = std::make_pair(&vertical, &horizontal);
    auto it = m_crossings.find(key);
    if (it != m_crossings.end())
        return it->second;
    // The horizontal band's place is taken relative to the vertical one's top, as the tops of its
    // objects are: tops of 160 and 100 give a part starting at 60. The answer is kept per pair,
    // since it is asked for every column at each print.
    const BandRender::Part part{horizontal.top() - vertical.top(), horizontal.height(), false};
    bool any = false;
    for (const View* view : vertical.views())
        any = any || part.holds(view->top());
    m_crossings.emplace(key, any);
    return any;
}

// An object of a vertical band prints only where a horizontal band crosses it.
void Run::warnUncrossedObjects(const PageBands& bands)
{
    const QList<Band*> all = bands.page->bands();
    for (const Band* vertical : laidOutVertically(bands)) {
        for (const View* view : vertical->views()) {
            bool crossed = false;
            for (const Band* horizontal : all)
                if (!horizontal->vertical())
                    crossed = crossed ||
                              BandRender::Part{horizontal->top() - vertical->top(), horizontal->height(), false}.holds(
                                  view->top());
            if (!crossed)
                warn(QStringLiteral("%1: no horizontal band crosses it in the vertical band %2; it does not print")
                         .arg(view->name(), vertical->name()));
        }
    }
}

// Every column counts for the aggregates over its data band, also where
// it prints in another set of columns or has nothing within this band.
void Run::crossVerticalBands(const Band& band, BandOutput& output)
{
    // While a sub-report prints, m_bands points to the set made by runSubreport(), so its bands
    // are not crossed.
    if (band.vertical() || m_bands != m_verticalBands)
        return;
    if (!m_columnsKnown)
        layOutColumns();
    // A band that no column crosses leaves datasets and aggregates untouched.
    if (std::none_of(m_verticalColumns.begin(), m_verticalColumns.end(),
                     [&](const VerticalColumn& column) { return crosses(*column.band, band); }))
        return;
    std::vector<Position> saved;
    saved.reserve(m_columnSets.size());
    for (ds::DataSet* set : m_columnSets)
        saved.emplace_back(set);
    const BandStyle& style = m_styles.band(band);
    BandOutput cells;
    size_t done = 0;
    for (const VerticalColumn& column : m_verticalColumns) {
        if ((++done & 0x3FF) == 0)
            checkCancelled();
        const bool shown = column.slice == m_slice && crosses(*column.band, band);
        if (shown || column.dataBand)
            goTo(column.records);
        // rowStarting() and rowPrinted() stay paired around the rendering, with the datasets on
        // the column's records. A column not shown here is reported as visible.
        if (column.dataBand)
            m_aggregates.rowStarting(*column.dataBand);
        bool visible = true;
        if (shown) {
            const BandRender::Part part{band.top() - column.band->top(), style.height, style.stretched};
            m_render->renderPart(*column.band, part, m_measuring, cells);
            visible = cells.visible;
        }
        if (column.dataBand)
            m_aggregates.rowPrinted(*column.dataBand, visible);
        if (shown && visible) {
            // Text offsets in cells count from the start of its own texts, so they move by what
            // output already holds: with 40 characters there, offset 5 becomes 45.
            const std::uint32_t base = std::uint32_t(output.texts.size());
            output.texts.append(cells.texts);
            for (DisplayItem item : cells.items) {
                item.x += float(column.x);
                item.textOffset += base;
                output.items.push_back(item);
            }
            output.height = std::max(output.height, cells.height);
            m_render->afterPrint(*column.band, cells);
        }
        m_aggregates.bandPrinted(*column.band);
    }
    for (const Position& position : saved)
        position.restore();
}

}  // namespace rpt::engine
