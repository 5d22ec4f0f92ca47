#pragma once
// The structure of a report page: which bands print once, on every page,
// and which belong to which data band. Bands are taken in the order of their
// place in the designer (Top):
//
//   Header1          the header of the data band below it
//   GroupHeader1     groups of the data band below them, outermost first
//   MasterData1      level 1 (master), 2 (detail), 3 (sub-detail), 4 to 6
//   Header2
//   DetailData1      a data band of a deeper level belongs to the one above
//   Footer2          a footer closes the innermost data band without one
//   GroupFooter1     a group footer the innermost group without one
//   Footer1
//
// Child bands are not placed: they print after the band that names them.
// Bands marked Vertical (headers, footers, data and group bands) make a
// tree of their own in the order of their Left, read the same way from left
// to right (VerticalBands.h); other kinds marked so are listed as skipped.
// Cost: O(bands log bands) once per run.

#include "platform/report/engine/Expressions.h"
#include "platform/report/model/Pages.h"

#include <memory>
#include <vector>

namespace rpt::engine {

struct GroupNode {
    GroupHeaderBand* header = nullptr;
    Band* footer = nullptr;
    ExprPtr condition;
    ps::Value lastValue;
    bool open = false;
};

struct DataNode {
    DataBand* band = nullptr;
    int level = 1;
    Band* header = nullptr;
    Band* footer = nullptr;
    std::vector<GroupNode> groups;  // outermost first
    std::vector<std::unique_ptr<DataNode>> details;
    DataNode* parent = nullptr;
};

struct PageBands {
    ReportPage* page = nullptr;
    Band* title = nullptr;
    Band* summary = nullptr;
    Band* pageHeader = nullptr;
    Band* pageFooter = nullptr;
    Band* columnHeader = nullptr;
    Band* columnFooter = nullptr;
    Band* overlay = nullptr;
    std::vector<std::unique_ptr<DataNode>> masters;
    std::vector<std::unique_ptr<DataNode>> verticalMasters;  // the vertical bands' tree
    std::vector<Band*> skipped;  // bands of unknown kinds, and kinds that cannot be vertical marked so

    // The data node of a data band; nullptr when the band is none of this page's.
    DataNode* nodeOf(const Band* band) const;
    // The data band an aggregate in this band counts by default: the data
    // band of a header, footer or group band, else the first master (of
    // the vertical ones for a vertical band).
    const Band* defaultDataBand(const Band* band) const;
};

PageBands analysePage(ReportPage& page);

// The level of a data band (1 master, 2 detail, 3 sub-detail, 4 to 6).
int dataLevel(const DataBand& band);

}  // namespace rpt::engine
