// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "cell_kind.h"
#include "form_stream.h"
#include "grid_model.h"

#include <cstdint>
#include <functional>

namespace ComboGrid {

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
//
// Counts need no bound of their own: every entry, record and item is read from
// at least two bytes of the list, so no count can take more than the input
// holds. Sizes are bounded: a DropDownWidth beyond kMaxFormColWidth
// (form_limits.h) is a read error; zero or less means as wide as the editor.

// One step of a list reader, for a tool that shows a stored list value by
// value: where the value lay (Start up to End), which field of the layout it
// fills ("column", "Kind", "Items" with the entry's Index, ...) and what was
// read. Entry marks the start of a "CellData" entry or a "CellKind" record
// (Index counts them from 0); ListEnd gives the number of them in Index.
struct TListStep {
    enum TType { ListBegin, Entry, Integer, String, Boolean, ListEnd };
    TType Type;
    qsizetype Start;
    qsizetype End;
    const char *Field;
    int Index;
    std::int32_t Value; // an integer's; a Boolean gives its tag here
    QString Text;
    // What the descriptor keeps of an integer: Value itself but for the fields
    // kept in a byte (Kind, FixedAlign, CellAlign: its low byte; Indent: a
    // signed byte).
    std::int32_t Kept = 0;
};
using TListTrace = std::function<void(const TListStep &)>;

void WriteCellData(TWriter &Writer, const GridModel &Grid);

// Cells the list does not name keep their texts. A position that is negative
// or outside the grid's current ColCount and RowCount is a read error at the
// offset of that index: the cell store has no place for it, and dropping it
// would lose the text without a word.
void ReadCellData(TReader &Reader, GridModel &Grid, const TListTrace &Trace = nullptr);

// Writes records for columns 0 .. ColCount - 1; a column without a descriptor
// gets the default one first (through GetCellKind, so it knows its grid).
void WriteCellKind(TWriter &Writer, TCellKindList &Kinds, int ColCount);

// Frees every descriptor, then appends one per record read, whatever the
// grid's column count: the k-th record becomes column k's. Descriptors read
// here know no grid. The record under construction when a fault is met is
// freed, not appended.
void ReadCellKind(TReader &Reader, TCellKindList &Kinds, const TListTrace &Trace = nullptr);

} // namespace ComboGrid
