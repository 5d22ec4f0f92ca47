#pragma once
// Vertical bands: bands marked Vertical run across the page from left to
// right as horizontal bands run down it. Their Left is where the first of
// them starts, their Width the width of a column; a vertical data band
// prints a column per record of its dataset (or RowCount columns), with its
// header, footer, group headers and footers and detail bands as columns too,
// in the order horizontal ones print as rows (BandTree.h).
//
// The columns cross every horizontal band: where a horizontal band prints,
// each column prints the objects of its band whose top lies within the
// horizontal band's height in the designer (the vertical band's Top plus the
// object's), with the vertical band's datasets on the column's records and
// the horizontal ones on theirs, so that a memo "[Zeilen."Name"]
// [Spalten."Monat"]" in a vertical data band makes a grid. Such objects
// stretch where the horizontal band may (Stretched) and make it taller.
// Aggregates over a vertical data band count its columns within one
// horizontal band and start anew after its vertical footer.
//
// Columns that do not fit beside each other on the page go on further
// pages: the page's bands print again, the same way, once for each set of
// columns that fits (each set starts where the first vertical band does).
//
// Cost: the columns are found once per printing of the report page (one
// walk over the vertical datasets, bookmarks kept); a horizontal band then
// costs a dataset positioning and a band part per column it crosses.

#include "platform/dataset/Types.h"

#include <utility>
#include <vector>

namespace ds {
class DataSet;
}

namespace rpt {
class Band;
}

namespace rpt::engine {

struct VerticalColumn {
    Band* band = nullptr;
    // The data band of which the column is a row (for aggregates); nullptr
    // for headers, footers and group bands.
    const Band* dataBand = nullptr;
    double x = 0;   // from the left of the printable area
    int slice = 0;  // the printing of the page's bands (0: the first) that shows it
    // The vertical datasets' records of the column, outermost first.
    std::vector<std::pair<ds::DataSet*, ds::Bookmark>> records;
};

}  // namespace rpt::engine
