// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "grid_model.h"

#include <QString>
#include <QStringList>

// A grid as one comparable string: its rows joined by "/", each row's cells
// by "|", "." for an empty cell; "00|.|10/01|.|11" is two rows of three.
inline QString gridText(const ComboGrid::GridModel &g)
{
    QStringList rows;
    for (int r = 0; r < g.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < g.ColCount(); ++c)
            cells << (g.Cell(c, r).isEmpty() ? QStringLiteral(".") : g.Cell(c, r).toString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('/'));
}

// A grid whose cells name their place: column and row, "21" for column 2 of
// row 1 (grids of at most ten columns and rows read unambiguously).
inline ComboGrid::GridModel namedGrid(int cols, int rows)
{
    ComboGrid::GridModel g(cols, rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            g.SetCell(c, r, QStringLiteral("%1%2").arg(c).arg(r));
    return g;
}
