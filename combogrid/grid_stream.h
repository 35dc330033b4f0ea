#pragma once

#include "cell_kind.h"
#include "form_stream.h"
#include "grid_model.h"

// A grid's cell texts and column descriptors as the two lists a stored window
// description keeps for it, "CellData" and "CellKind".
//
// "CellData": vaList, then (column, row, text) for every non-empty cell, row by
// row and within a row column by column, then vaNull.
// "CellKind": vaList, then one record per column 0 .. ColCount - 1: Kind,
// FixedAlign, CellAlign, the number of Items, each item's text (and, for a
// ckCheck column only, its object), DropDownWidth, Indent, EditLimit, Editable;
// then vaNull.
//
// The readers stop at the first fault with EReadError. What was read before it
// stays: the cell texts already stored and the descriptors already appended.

void WriteCellData(TWriter &Writer, const GridModel &Grid);

// Cells the list does not name keep their texts. A position that is negative
// or outside the grid's current ColCount and RowCount is a read error at the
// offset of that index: the cell store has no place for it, and dropping it
// would lose the text without a word.
void ReadCellData(TReader &Reader, GridModel &Grid);

// Writes records for columns 0 .. ColCount - 1; a column without a descriptor
// gets the default one first (through GetCellKind, so it knows its grid).
void WriteCellKind(TWriter &Writer, TCellKindList &Kinds, int ColCount);

// Frees every descriptor, then appends one per record read, whatever the
// grid's column count: the k-th record becomes column k's. Descriptors read
// here know no grid. The record under construction when a fault is met is
// freed, not appended.
void ReadCellKind(TReader &Reader, TCellKindList &Kinds);
