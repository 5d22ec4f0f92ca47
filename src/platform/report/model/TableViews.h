#pragma once
// The table object: a grid of cells in a band. Its TfrxTableColumn children
// give the columns' widths, its TfrxTableRow children the rows' heights,
// each row holding its cells (TfrxTableCell, a memo) from left to right. A
// cell may span columns to its right (ColSpan) and rows below (RowSpan); the
// cells it covers are left out. Rows with AutoSize grow to their tallest
// cell, columns with AutoSize to their widest, within their minimum and
// maximum (0: no limit). Widths and heights are pixels.

#include "platform/report/model/Views.h"

namespace rpt {

class TableColumn : public Component {
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(double MinWidth READ minWidth WRITE setMinWidth)
    Q_PROPERTY(double MaxWidth READ maxWidth WRITE setMaxWidth)
public:
    using Component::Component;
    bool autoSize() const { return attrBool("AutoSize", false); }
    void setAutoSize(bool v) { setAttrBool("AutoSize", v); }
    // MinWidth, or MinimumWidth as some files write it.
    double minWidth() const;
    void setMinWidth(double px) { setAttrNumber("MinWidth", px); }
    double maxWidth() const;
    void setMaxWidth(double px) { setAttrNumber("MaxWidth", px); }
};

class TableRow : public Component {
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(double MinHeight READ minHeight WRITE setMinHeight)
    Q_PROPERTY(double MaxHeight READ maxHeight WRITE setMaxHeight)
public:
    using Component::Component;
    bool autoSize() const { return attrBool("AutoSize", false); }
    void setAutoSize(bool v) { setAttrBool("AutoSize", v); }
    double minHeight() const;
    void setMinHeight(double px) { setAttrNumber("MinHeight", px); }
    double maxHeight() const;
    void setMaxHeight(double px) { setAttrNumber("MaxHeight", px); }
};

class TableCell : public MemoView {
    Q_OBJECT
    Q_PROPERTY(int ColSpan READ colSpan WRITE setColSpan)
    Q_PROPERTY(int RowSpan READ rowSpan WRITE setRowSpan)
public:
    using MemoView::MemoView;
    // At least 1.
    int colSpan() const { return int(std::max<qint64>(1, attrInteger("ColSpan", 1))); }
    void setColSpan(int v) { setAttrInteger("ColSpan", v); }
    int rowSpan() const { return int(std::max<qint64>(1, attrInteger("RowSpan", 1))); }
    void setRowSpan(int v) { setAttrInteger("RowSpan", v); }
};

class TableObject : public View {
    Q_OBJECT
    Q_PROPERTY(int ColumnCount READ columnCount)
    Q_PROPERTY(int RowCount READ rowCount)
public:
    using View::View;
    QList<TableColumn*> columns() const { return childrenOfType<TableColumn>(); }
    QList<TableRow*> rows() const { return childrenOfType<TableRow>(); }
    int columnCount() const { return int(columns().size()); }
    int rowCount() const { return int(rows().size()); }
};

}  // namespace rpt
