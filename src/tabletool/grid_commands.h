// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "cell_kind.h"

#include <QString>
#include <vector>

namespace ComboGrid {
class CellColumn;
class GridModel;
}

// The table window's editing commands on the grid's content, without a window.
// Cell texts move with their rows and columns; of the descriptors only
// CellAlign moves with a column. None of them fails on any grid shape.

// Inserts an empty column at col; the new column takes the alignment of its
// left neighbour (column 0 keeps its own).
void InsertColumn(ComboGrid::GridModel &cells, ComboGrid::TCellKindList &kinds, int col);
// Deletes column col; the only column is emptied instead. Descriptors shift
// left, the last column taking the one beyond it (created with the defaults).
// With removed, the texts of the column deleted or emptied go there by row
// (see GridModel::ColumnCells) instead of being dropped, for an undo.
void DeleteColumn(ComboGrid::GridModel &cells, ComboGrid::TCellKindList &kinds, int col,
    ComboGrid::CellColumn *removed = nullptr);
// Inserts an empty body row at row; the heading row never moves.
void InsertRow(ComboGrid::GridModel &cells, int row);
// Deletes body row row; with only one body row it is emptied instead.
void DeleteRow(ComboGrid::GridModel &cells, int row);
// Writes the heading of col when it differs; returns whether it wrote.
bool SetColumnHeading(ComboGrid::GridModel &cells, int col, const QString &heading);
// Replaces the whole alignment set of col's body cells.
void AlignColumn(ComboGrid::TCellKindList &kinds, int col, ComboGrid::TCellAlignment align);
