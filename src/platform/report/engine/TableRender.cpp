// Table objects in a band: each cell is a memo (its text evaluated, its
// display format and highlights applied, its events fired) standing at its
// column and row, as wide and high as the columns and rows it spans. Columns
// with AutoSize take the width of their widest text, rows with AutoSize the
// height of their tallest cell where the band may stretch (as a memo of
// StretchMode smActualHeight does); the table grows or shrinks with its rows
// and the objects below it shift as they do below a stretched memo.
//
// Cost of a print: linear in the cells and their text.

#include "platform/report/engine/BandRender.h"
#include "platform/report/model/TableViews.h"

#include <algorithm>
#include <numeric>

namespace rpt::engine {

struct BandRender::TableGrid {
    struct Spot {
        int row = 0, column = 0, rows = 1, columns = 1;
    };
    std::vector<double> widths;   // of the columns
    std::vector<double> heights;  // of the rows
    std::vector<Placed> cells;    // boxes relative to the table's top left
    std::vector<Spot> spots;      // where each cell stands
};

namespace {

// A size within its bounds; a maximum of 0 sets none.
double bounded(double size, double minimum, double maximum)
{
    if (maximum > 0)
        size = std::min(size, maximum);
    return std::max({size, minimum, 0.0});
}

// The offsets of the columns or rows from the table's edge, one more than there are.
std::vector<double> offsets(const std::vector<double>& sizes)
{
    std::vector<double> result(sizes.size() + 1, 0.0);
    std::partial_sum(sizes.begin(), sizes.end(), result.begin() + 1);
    return result;
}

}  // namespace

void BandRender::warnTable(const TableObject& table, const QString& what)
{
    if (m_context.warn)
        m_context.warn(QStringLiteral("%1 (%2): %3").arg(table.name(), QString::fromLatin1(table.elementName()), what));
}

void BandRender::gatherTable(TableObject& table, Band* band, bool bandStretched, bool measuring, Placed& p)
{
    const QList<TableColumn*> columns = table.columns();
    const QList<TableRow*> rows = table.rows();
    if (columns.isEmpty() || rows.isEmpty()) {
        warnTable(table, QStringLiteral("a table without columns or rows; nothing of it prints"));
        return;
    }
    auto grid = std::make_shared<TableGrid>();
    for (const TableColumn* column : columns)
        grid->widths.push_back(std::max(0.0, column->width()));
    for (const TableRow* row : rows)
        grid->heights.push_back(std::max(0.0, row->height()));
    const double designHeight = std::accumulate(grid->heights.begin(), grid->heights.end(), 0.0);
    const bool autoColumns = std::any_of(columns.begin(), columns.end(), [](auto* c) { return c->autoSize(); });
    const bool autoRows = bandStretched && std::any_of(rows.begin(), rows.end(), [](auto* r) { return r->autoSize(); });
    // Measuring, a text counts only where it sizes a row or a column.
    const bool evaluate = !measuring || autoColumns || autoRows;

    // Cells stand at the column of their place in the row; the cells a span
    // covers are left out: those to its right in its row, and below it down
    // to the row before coveredUntil of their column.
    const int columnCount = int(columns.size());
    std::vector<int> coveredUntil(size_t(columnCount), 0);
    size_t done = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const QList<TableCell*> cells = rows[r]->childrenOfType<TableCell>();
        if (cells.size() > columnCount)
            warnTable(table, QStringLiteral("row %1 has %2 cells for %3 columns; the cells beyond the last column "
                                            "are left out")
                                 .arg(rows[r]->name())
                                 .arg(cells.size())
                                 .arg(columnCount));
        for (int c = 0; c < std::min<int>(columnCount, int(cells.size())); ++c) {
            checkEvery(done++);
            if (coveredUntil[size_t(c)] > r)
                continue;
            TableCell& cell = *cells[c];
            TableGrid::Spot spot{r, c, std::min<int>(cell.rowSpan(), int(rows.size()) - r),
                                 std::min(cell.colSpan(), columnCount - c)};
            for (int cc = c; cc < c + spot.columns; ++cc) {
                checkEvery(done++);
                coveredUntil[size_t(cc)] = r + spot.rows;
            }
            c += spot.columns - 1;
            if (!cell.childrenOfType<View>().isEmpty())
                warnTable(table, QStringLiteral("objects inside its cell %1 are not printed").arg(cell.name()));
            m_context.fire(cell, "OnBeforePrint");
            const ViewStyle& style = m_context.styles->view(cell);
            if (!style.visible)
                continue;
            Placed placed{&cell, &style, {}, 0, {}, style.font, style.textPen, style.fill, style.frame, true, {}};
            evaluateMemo(cell, band, measuring && !evaluate, placed);
            if (!placed.visible)
                continue;
            grid->cells.push_back(std::move(placed));
            grid->spots.push_back(spot);
        }
    }

    if (autoColumns) {
        // The widest line of the cells that stand in the column alone.
        std::vector<double> widest(size_t(columnCount), -1);
        for (size_t i = 0; i < grid->cells.size(); ++i) {
            const TableGrid::Spot& spot = grid->spots[i];
            const Placed& cell = grid->cells[i];
            if (spot.columns != 1 || cell.text.isEmpty() || cell.font < 0)
                continue;
            double width = 0;
            for (const TextLine& line : m_context.text->layout(cell.font, cell.text, 1e9, false, false).lines)
                width = std::max<double>(width, line.width);
            double& w = widest[size_t(spot.column)];
            w = std::max(w, width + 2 * cell.style->gapX);
        }
        for (int c = 0; c < columnCount; ++c)
            if (columns[c]->autoSize() && widest[size_t(c)] >= 0)
                grid->widths[size_t(c)] = bounded(widest[size_t(c)], columns[c]->minWidth(), columns[c]->maxWidth());
    }
    const std::vector<double> xs = offsets(grid->widths);
    for (size_t i = 0; i < grid->cells.size(); ++i) {
        const TableGrid::Spot& spot = grid->spots[i];
        grid->cells[i].box =
            QRectF(xs[size_t(spot.column)], 0, xs[size_t(spot.column + spot.columns)] - xs[size_t(spot.column)], 0);
    }

    if (autoRows) {
        // Rows with AutoSize as high as their tallest cell; a cell spanning
        // rows that needs more than they give makes the last of them that
        // sizes itself taller.
        std::vector<double> tallest(size_t(rows.size()), -1);
        for (size_t i = 0; i < grid->cells.size(); ++i)
            if (grid->spots[i].rows == 1) {
                double& t = tallest[size_t(grid->spots[i].row)];
                t = std::max(t, neededHeight(grid->cells[i]));
            }
        for (int r = 0; r < rows.size(); ++r)
            if (rows[r]->autoSize() && tallest[size_t(r)] >= 0)
                grid->heights[size_t(r)] = bounded(tallest[size_t(r)], rows[r]->minHeight(), rows[r]->maxHeight());
        for (size_t i = 0; i < grid->cells.size(); ++i) {
            const TableGrid::Spot& spot = grid->spots[i];
            if (spot.rows == 1)
                continue;
            int last = -1;
            double given = 0;
            for (int r = spot.row; r < spot.row + spot.rows; ++r) {
                given += grid->heights[size_t(r)];
                if (rows[r]->autoSize())
                    last = r;
            }
            const double need = neededHeight(grid->cells[i]);
            if (last >= 0 && need > given)
                grid->heights[size_t(last)] = bounded(grid->heights[size_t(last)] + need - given,
                                                      rows[last]->minHeight(), rows[last]->maxHeight());
        }
    }
    const std::vector<double> ys = offsets(grid->heights);
    for (size_t i = 0; i < grid->cells.size(); ++i) {
        const TableGrid::Spot& spot = grid->spots[i];
        QRectF& box = grid->cells[i].box;
        box.setTop(ys[size_t(spot.row)]);
        box.setHeight(ys[size_t(spot.row + spot.rows)] - ys[size_t(spot.row)]);
    }
    p.box.setSize(QSizeF(xs.back(), ys.back()));
    p.grow = ys.back() - designHeight;
    p.table = std::move(grid);
}

void BandRender::emitTable(const Placed& p, BandOutput& out)
{
    emitFrame(p.box, p.frame, p.fill, out);
    if (!p.table)
        return;
    for (Placed cell : p.table->cells) {
        cell.box.translate(p.box.topLeft());
        emitMemo(cell, out);
    }
}

void BandRender::addPrintedCells(const Placed& p, BandOutput& out)
{
    for (const Placed& cell : p.table->cells)
        out.printed.push_back(cell.view);
}

}  // namespace rpt::engine
