// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "grid_commands.h"

#include "grid_model.h"

using namespace ComboGrid;

// The alignments move with the columns written in place, not through
// SetCellAlign, which has the whole grid drawn again: at its next paint the
// grid compares each column's settings with those it drew there (the columns
// it moved included) and draws anew only a column whose face changed.
void InsertColumn(GridModel &cells, TCellKindList &kinds, int col)
{
    cells.InsertColumn(col);
    const int count = cells.ColCount();
    for (int b = count - 1; b >= col; --b) {
        if (b > 0)
            kinds.GetCellKind(b)->CellAlign = kinds.GetCellKind(b - 1)->CellAlign;
    }
}

void DeleteColumn(GridModel &cells, TCellKindList &kinds, int col, CellColumn *removed)
{
    const int count = cells.ColCount();
    if (count < 2) {
        if (removed)
            *removed = cells.ColumnCells(0);
        for (int j = 0; j < cells.RowCount(); ++j)
            cells.SetCell(0, j, QString());
        return;
    }
    cells.RemoveColumn(col, removed);
    for (int a = col; a <= count - 1; ++a)
        kinds.GetCellKind(a)->CellAlign = kinds.GetCellKind(a + 1)->CellAlign;
}

void InsertRow(GridModel &cells, int row)
{
    if (row >= 1) {
        cells.InsertRows(row, 1);
        return;
    }
    cells.SetRowCount(cells.RowCount() + 1);
    // Row 0 only on a grid without a heading row: the row below the first is
    // left in place (the heading row of a normal grid never moves), so this
    // takes the cell-by-cell way.
    const int count = cells.RowCount();
    for (int i = 0; i < cells.ColCount(); ++i) {
        for (int b = count - 1; b >= row; --b) {
            if (b > 1)
                cells.SetCell(i, b, cells.Cell(i, b - 1));
        }
        cells.SetCell(i, row, QString());
    }
}

void DeleteRow(GridModel &cells, int row)
{
    const int count = cells.RowCount();
    if (count < 3) {
        for (int i = 0; i < cells.ColCount(); ++i)
            cells.SetCell(i, 1, QString());
        return;
    }
    cells.RemoveRows(row, 1);
}

bool SetColumnHeading(GridModel &cells, int col, const QString &heading)
{
    if (heading == cells.Cell(col, 0))
        return false;
    return cells.SetCell(col, 0, heading);
}

void AlignColumn(TCellKindList &kinds, int col, TCellAlignment align)
{
    kinds.GetCellKind(col)->SetCellAlign(align);
}
