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
        const QByteArray& element = band.elementName();
        const int digit = element.isEmpty() ? 4 : element.back() - '0';
        return digit >= 4 && digit <= 6 ? digit : 4;
    }
    }
}

namespace {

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
    forEachNode(masters, [&](DataNode& node) {
        if (node.band == band)
            found = &node;
        return !found;
    });
    return found;
}

const Band* PageBands::defaultDataBand(const Band* band) const
{
    const Band* result = nullptr;
    forEachNode(masters, [&](DataNode& node) {
        if (node.band == band || node.footer == band || node.header == band)
            result = node.band;
        for (const GroupNode& g : node.groups)
            if (g.footer == band || g.header == band)
                result = node.band;
        return !result;
    });
    if (!result && !masters.empty())
        result = masters.front()->band;
    return result;
}

PageBands analysePage(ReportPage& page)
{
    PageBands result;
    result.page = &page;
    QList<Band*> bands = page.bands();
    std::stable_sort(bands.begin(), bands.end(), [](const Band* a, const Band* b) { return a->top() < b->top(); });

    std::vector<DataNode*> open;  // innermost last
    Band* pendingHeader = nullptr;
    std::vector<GroupHeaderBand*> pendingGroups;
    for (Band* band : bands) {
        switch (band->kind()) {
        case BandKind::ReportTitle:
            result.title = band;
            break;
        case BandKind::ReportSummary:
            result.summary = band;
            break;
        case BandKind::PageHeader:
            result.pageHeader = band;
            break;
        case BandKind::PageFooter:
            result.pageFooter = band;
            break;
        case BandKind::ColumnHeader:
            result.columnHeader = band;
            break;
        case BandKind::ColumnFooter:
            result.columnFooter = band;
            break;
        case BandKind::Overlay:
            result.overlay = band;
            break;
        case BandKind::Header:
            pendingHeader = band;
            break;
        case BandKind::GroupHeader:
            pendingGroups.push_back(static_cast<GroupHeaderBand*>(band));
            break;
        case BandKind::MasterData:
        case BandKind::DetailData:
        case BandKind::SubdetailData:
        case BandKind::DeeperData: {
            auto* dataBand = static_cast<DataBand*>(band);
            if (dataBand->vertical()) {
                result.skipped.push_back(band);
                break;
            }
            auto node = std::make_unique<DataNode>();
            node->band = dataBand;
            node->level = dataLevel(*dataBand);
            node->header = std::exchange(pendingHeader, nullptr);
            for (GroupHeaderBand* g : pendingGroups)
                node->groups.push_back(GroupNode{g, nullptr, nullptr, {}, false});
            pendingGroups.clear();
            while (!open.empty() && open.back()->level >= node->level)
                open.pop_back();
            DataNode* raw = node.get();
            if (open.empty()) {
                result.masters.push_back(std::move(node));
            } else {
                raw->parent = open.back();
                open.back()->details.push_back(std::move(node));
            }
            open.push_back(raw);
            break;
        }
        case BandKind::Footer:
            for (auto it = open.rbegin(); it != open.rend(); ++it)
                if (!(*it)->footer) {
                    (*it)->footer = band;
                    break;
                }
            break;
        case BandKind::GroupFooter: {
            bool placed = false;
            for (auto it = open.rbegin(); it != open.rend() && !placed; ++it)
                for (auto g = (*it)->groups.rbegin(); g != (*it)->groups.rend(); ++g)
                    if (!g->footer) {
                        g->footer = band;
                        placed = true;
                        break;
                    }
            if (!placed)
                result.skipped.push_back(band);
            break;
        }
        case BandKind::Child:
            break;
        case BandKind::Other:
            result.skipped.push_back(band);
            break;
        }
    }
    return result;
}

}  // namespace rpt::engine
