// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "form_loader.h"

namespace ComboGrid {

class TComboGrid;

// Applies one stored property of a grid from a window description: the grid
// settings (ColCount, RowCount, FixedCols, FixedRows, DefaultRowHeight,
// DefaultColWidth, DefaultDrawing, Options, ColWidths) and the lists the grid
// keeps itself ("CellData", "CellKind"). Returns false for a name it does not
// know, so that the caller can handle its own (Align, PopupMenu, ...).
// Throws EFormError naming file and line for a value of the wrong type, a
// count or size beyond the bounds of form_limits.h (FixedCols and FixedRows:
// below the current ColCount and RowCount; ColWidths: no more widths than
// columns), or a list that does not read.
bool ApplyComboGridProperty(TComboGrid &grid, const FormProperty &property, const QString &file);

// TComboGrid as a component class of the description loader: its properties
// as above, and PopupMenu.
TFormClass ComboGridFormClass();

} // namespace ComboGrid
