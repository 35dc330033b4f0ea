// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "cell_kind.h"

#include <QString>

class GridModel;

// The RTF control-word markup of the whole table: the column boundaries from the
// column widths (pixels at 96 dpi, 15 twips each), the heading row, then every
// body row with the horizontal alignment words of its column. Cell texts are
// copied character for character: backslashes and braces are not escaped, so
// control words typed into a cell reach the output as they are.
//
// Reads only; a column without a descriptor counts as left and middle aligned.
QString BuildRtfTable(const GridModel &cells, const TCellKindList &kinds);

// The pieces the markup is made of, for other forms of it.
// The alignment words of a body cell: \qr, \qc, \ql for each horizontal
// member present, in that order.
QString RtfAlignWords(TCellAlignment align);
// "\cellx" and the running sum of the column widths in twips, per column.
QString RtfCellBoundaries(const GridModel &cells);
