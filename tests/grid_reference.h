// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "cell_kind.h"
#include "grid_model.h"

// The commands take shortcuts (whole-row and whole-column moves); these are
// the steps as the menu has always performed them, cell by cell.
inline void referenceInsertColumn(ComboGrid::GridModel &g, ComboGrid::TCellKindList &k, int c)
{
    g.SetColCount(g.ColCount() + 1);
    const int C = g.ColCount();
    for (int i = 0; i < g.RowCount(); ++i) {
        // From the right, so that each text is read before it is overwritten: with C = 4 and c =
        // 1, column 3 takes 2, 2 takes 1, and 1 takes 0 until it is blanked below. Column 0 has no
        // left neighbour.
        for (int b = C - 1; b >= c; --b)
            if (b > 0)
                g.SetCell(b, i, g.Cell(b - 1, i));
        g.SetCell(c, i, QString());
    }
    // Nothing resets the new column's alignment: it keeps its left neighbour's, or at c = 0 the
    // old first column's.
    for (int b = C - 1; b >= c; --b)
        if (b > 0)
            k.GetCellKind(b)->SetCellAlign(k.GetCellKind(b - 1)->CellAlign);
}

inline void referenceDeleteColumn(ComboGrid::GridModel &g, ComboGrid::TCellKindList &k, int c)
{
    const int C = g.ColCount();
    // A sole column is emptied, not removed, and keeps its alignment.
    if (C < 2) {
        for (int j = 0; j < g.RowCount(); ++j)
            g.SetCell(0, j, QString());
        return;
    }
    for (int i = 0; i < g.RowCount(); ++i)
        for (int x = c; x <= C - 1; ++x)
            g.SetCell(x, i, g.Cell(x + 1, i));
    for (int a = c; a <= C - 1; ++a)
        k.GetCellKind(a)->SetCellAlign(k.GetCellKind(a + 1)->CellAlign);
    // Shrinks last, as the shift still reads the last column.
    g.SetColCount(C - 1);
}

inline void referenceInsertRow(ComboGrid::GridModel &g, int r)
{
    g.SetRowCount(g.RowCount() + 1);
    const int R = g.RowCount();
    for (int i = 0; i < g.ColCount(); ++i) {
        // Row 1 never takes row 0's text.
        for (int b = R - 1; b >= r; --b)
            if (b > 1)
                g.SetCell(i, b, g.Cell(i, b - 1));
        g.SetCell(i, r, QString());
    }
}

inline void referenceDeleteRow(ComboGrid::GridModel &g, int r)
{
    const int R = g.RowCount();
    // With two rows, row 1 is emptied whatever r is, and both rows stay.
    if (R < 3) {
        for (int i = 0; i < g.ColCount(); ++i)
            g.SetCell(i, 1, QString());
        return;
    }
    for (int i = 0; i < g.ColCount(); ++i)
        for (int j = r; j <= R - 1; ++j)
            g.SetCell(i, j, g.Cell(i, j + 1));
    g.SetRowCount(R - 1);
}
