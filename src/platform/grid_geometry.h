// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "grid_model.h"
#include "types.h"

#include <vector>

namespace ComboGrid {

// What a string grid's view looks like from its settings: the heading
// (fixed) rows and columns, the row height, the scroll position (the first body
// column and row in view) and the view's size.
struct GridLayout {
    int FixedCols = 0;
    int FixedRows = 0;
    int RowHeight = 24;
    int LeftCol = 0;
    int TopRow = 0;
    int ViewWidth = 0;
    int ViewHeight = 0;
};

// Where the cells of a string grid lie in its view, in view pixels: column and
// row positions, cell rectangles, hit testing and the scroll limits, worked
// out from the model's column widths and a layout, without any widget.
//
// Fixed columns and rows stay put at the left and top; body columns from
// LeftCol and body rows from TopRow follow them. Every cell is followed by a
// grid line of kLine pixels. Positions are summed in 64 bits and held at kFar,
// far beyond any screen, so that no width or height a caller sets can overflow
// them: everything that far is simply out of view.
//
// The geometry reads the model as it is when asked: make a new one after the
// layout changes.
class GridGeometry {
public:
    static constexpr int kLine = 1;
    static constexpr int kFar = 1 << 30;
    // How far from a heading's right line a press still takes that line.
    static constexpr int kSizingSlack = 2;

    GridGeometry(const GridModel &model, const GridLayout &layout);

    // A column in view with its left edge and the x of the line right of it,
    // or a row with its top edge and the y of the line below it.
    struct Band {
        int Index = 0;
        int Start = 0;
        int End = 0;
        friend bool operator==(const Band &, const Band &) = default;
    };

    // The width of the fixed columns with their lines.
    int FixedColsWidth() const { return m_fixedWidth; }
    int FixedRowsHeight() const;
    // The left edge of a column: -1 for a body column scrolled out at the
    // left, at or beyond the view's width for one out at the right.
    int ColLeft(int col) const;
    // The top edge of a row, likewise.
    int RowTop(int row) const;
    // The cell's rectangle without its grid lines; empty when no part of the
    // cell is in view or the cell does not exist.
    TRect CellRect(int col, int row) const;
    // The column or row under a view coordinate, -1 on none.
    int ColAt(int x) const;
    int RowAt(int y) const;
    // The column whose right line a press at (x, y) in the heading rows
    // takes for sizing, -1 on none.
    int SizingColAt(int x, int y) const;

    // The columns and rows that begin inside the view, fixed ones first, in
    // the order the grid paints them.
    std::vector<Band> ColsInView() const;
    std::vector<Band> RowsInView() const;

    // How many body rows fit below the fixed rows (at least one).
    int BodyRowsInView() const;
    // The last scroll positions that still fill the view.
    int MaxTopRow() const;
    int MaxLeftCol() const;
    // The scroll position that brings a cell into view with the least
    // movement from the current one.
    int TopRowShowing(int row) const;
    int LeftColShowing(int col) const;

private:
    int width(int col) const;

    const GridModel *m_model;
    GridLayout m_layout;
    int m_fixedWidth = 0;
};

} // namespace ComboGrid
