/*
 * Sorts a page's bands by position and turns the flat list into trees of data nodes. analysePage
 * feeds the sorted bands one at a time to a PageAnalysis, whose add fills a slot of the result,
 * keeps the band pending, attaches it to the tree or passes over it, so the outcome depends on the
 * order of the calls. Horizontal and vertical bands go through separate analyses that share one
 * list of skipped bands. nodeOf and defaultDataBand search the finished trees.
 */
#include "platform/report/engine/BandTree.h"

#include <algorithm>
#include <functional>

namespace rpt::engine {

int dataLevel(const DataBand& band)
{
    switch (band.kind()) {
    case BandKind::MasterData:
        return 1;
    case BandKind::DetailData:
        return 2;
    case BandKind::SubdetailData:
        return 3;
    default: {
        // The deeper levels share one kind, so the last character of the element name tells them
        // apart: a name ending in 5 gives 5, while one ending in 9 or a letter, or an empty name,
        // gives 4.
        const QByteArray& element = band.elementName();
        const int digit = element.isEmpty() ? 4 : element.back() - '0';
        return digit >= 4 && digit <= 6 ? digit : 4;
    }
    }
}

namespace {

// Visits a node before its details. A false from visit ends only the list being walked: the outer
// levels go on to their next node, so a visit that has its answer must keep returning false, as
// both callers' do.
void forEachNode(const std::vector<std::unique_ptr<DataNode>>& nodes, const std::function<bool(DataNode&)>& visit)
{
    for (const auto& node : nodes) {
        if (!visit(*node))
            return;
        forEachNode(node->details, visit);
    }
}

}  // namespace

DataNode* PageBands::nodeOf(const Band* band) const
{
    DataNode* found = nullptr;
    for (const auto* tree : {&masters, &verticalMasters})
        forEachNode(*tree, [&](DataNode& node) {
            if (node.band == band)
                found = &node;
            return !found;
        });
    return found;
}

const Band* PageBands::defaultDataBand(const Band* band) const
{
    const Band* result = nullptr;
    for (const auto* tree : {&masters, &verticalMasters})
        forEachNode(*tree, [&](DataNode& node) {
            if (node.band == band || node.footer == band || node.header == band)
                result = node.band;
            for (const GroupNode& g : node.groups)
                if (g.footer == band || g.header == band)
                    result = node.band;
            return !result;
        });
    const auto& tree = band && band->vertical() ? verticalMasters : masters;
    // Bands tied to no data band, such as a page footer, get the first root; a tree without data
    // bands gives nullptr.
    if (!result && !tree.empty())
        result = tree.front()->band;
    return result;
}

namespace {

// Where a band that a page has once goes; nullptr for the other kinds.
Band** singleBand(PageBands& bands, BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
        return &bands.title;
    case BandKind::ReportSummary:
        return &bands.summary;
    case BandKind::PageHeader:
        return &bands.pageHeader;
    case BandKind::PageFooter:
        return &bands.pageFooter;
    case BandKind::ColumnHeader:
        return &bands.columnHeader;
    case BandKind::ColumnFooter:
        return &bands.columnFooter;
    case BandKind::Overlay:
        return &bands.overlay;
    default:
        return nullptr;
    }
}

// The bands of a page taken one by one in the order of their Top: headers
// and group headers wait for the data band below them, footers close the
// innermost open data band or group without one.
class PageAnalysis {
public:
    // vertical: the analysis of the vertical bands, which have no bands
    // printed once or on every page.
    PageAnalysis(PageBands& result, bool vertical)
        : m_result(result), m_masters(vertical ? result.verticalMasters : result.masters), m_vertical(vertical)
    {
    }

    void add(Band* band)
    {
        // Of two bands of such a kind the later in position order wins, as it overwrites the slot.
        if (Band** single = singleBand(m_result, band->kind())) {
            if (m_vertical)
                m_result.skipped.push_back(band);
            else
                *single = band;
            return;
        }
        switch (band->kind()) {
        case BandKind::Header:
            m_pendingHeader = band;
            break;
        case BandKind::GroupHeader:
            m_pendingGroups.push_back(static_cast<GroupHeaderBand*>(band));
            break;
        case BandKind::MasterData:
        case BandKind::DetailData:
        case BandKind::SubdetailData:
        case BandKind::DeeperData:
            addData(static_cast<DataBand*>(band));
            break;
        case BandKind::Footer:
            addFooter(band);
            break;
        case BandKind::GroupFooter:
            addGroupFooter(band);
            break;
        case BandKind::Child:
            break;
        default:
            m_result.skipped.push_back(band);
            break;
        }
    }

private:
    void addData(DataBand* band)
    {
        auto node = std::make_unique<DataNode>();
        node->band = band;
        node->level = dataLevel(*band);
        node->header = std::exchange(m_pendingHeader, nullptr);
        for (GroupHeaderBand* g : m_pendingGroups)
            node->groups.push_back(GroupNode{g, nullptr, nullptr, {}, false});
        m_pendingGroups.clear();
        // Closed bands take no more details or footers. With levels 1, 2 and 3 open, a new level 2
        // closes 3 and 2 and becomes another detail of 1; a new level 1 closes them all and
        // becomes a root.
        while (!m_open.empty() && m_open.back()->level >= node->level)
            m_open.pop_back();
        // m_open and parent can keep this pointer: the node lives on the heap, and the move below
        // changes only its owner.
        DataNode* raw = node.get();
        if (m_open.empty()) {
            m_masters.push_back(std::move(node));
        } else {
            raw->parent = m_open.back();
            m_open.back()->details.push_back(std::move(node));
        }
        m_open.push_back(raw);
    }

    // A footer leaves its data band open, so a deeper data band after it still becomes that band's
    // detail.
    void addFooter(Band* band)
    {
        for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
            if (!(*it)->footer) {
                (*it)->footer = band;
                return;
            }
    }

    void addGroupFooter(Band* band)
    {
        for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
            for (auto g = (*it)->groups.rbegin(); g != (*it)->groups.rend(); ++g)
                if (!g->footer) {
                    g->footer = band;
                    return;
                }
        m_result.skipped.push_back(band);
    }

    PageBands& m_result;
    std::vector<std::unique_ptr<DataNode>>& m_masters;
    bool m_vertical;
    std::vector<DataNode*> m_open;  // innermost last
    Band* m_pendingHeader = nullptr;
    std::vector<GroupHeaderBand*> m_pendingGroups;
};

}  // namespace

PageBands analysePage(ReportPage& page)
{
    PageBands result;
    result.page = &page;
    QList<Band*> horizontal;
    QList<Band*> vertical;
    for (Band* band : page.bands())
        (band->vertical() ? vertical : horizontal).push_back(band);
    // The sort is stable because equal tops must keep the page's own order, which then decides how
    // group headers nest.
    std::stable_sort(horizontal.begin(), horizontal.end(),
                     [](const Band* a, const Band* b) { return a->top() < b->top(); });
    std::stable_sort(vertical.begin(), vertical.end(),
                     [](const Band* a, const Band* b) { return a->left() < b->left(); });
    PageAnalysis downThePage(result, false);
    for (Band* band : horizontal)
        downThePage.add(band);
    PageAnalysis acrossThePage(result, true);
    for (Band* band : vertical)
        acrossThePage.add(band);
    return result;
}

}  // namespace rpt::engine
