// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "delimited_text.h"
#include "grid_model.h"

#include <QString>

// Cell ranges exchanged with spreadsheets as tab-separated text, the form they
// put on the clipboard.

// The cells from (left, top) to (right, bottom), both corners included, as
// TSV: one line per row, each ended by LF; a cell holding a tab, a line break
// or a quote is quoted. Positions outside the grid read as empty cells.
QString GridRangeToTsv(const ComboGrid::GridModel &cells, int left, int top, int right, int bottom);

// The cells a paste wrote; empty when the text held none.
struct PastedRange {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    bool isEmpty() const { return right < left || bottom < top; }
};

// Writes TSV text into the grid with its first field at (col, row), each line
// on the next row down, growing the column and row counts as far as the text
// reaches. The text's rectangle replaces the cells under it (a short line
// empties the rest of its row in the rectangle); nothing else moves. Quoted fields are read as
// spreadsheets write them; text whose quotes do not pair up is taken as it stands, quotes and all,
// rather than refused. NUL characters, which no cell can hold, are dropped. A negative col or row
// counts as 0.
PastedRange PasteTsv(ComboGrid::GridModel &cells, int col, int row, const QString &tsv);

// PasteTsv in its two halves, for a paste that must know its rectangle before
// it writes (to keep what it covers): the text read as PasteTsv reads it, the
// rectangle those rows would cover (empty when they hold nothing or would reach
// beyond the largest count), and the writing.
TextRows ParseTsv(const QString &tsv);
PastedRange TsvPasteRange(int col, int row, const TextRows &rows);
PastedRange PasteTsvRows(ComboGrid::GridModel &cells, int col, int row, const TextRows &rows);
// A paste of TSV made ready without touching the grid: the rectangle the text
// covers (as TsvPasteRange gives it) and, for each row of it, the whole row
// as the paste leaves it, the cells outside the rectangle kept. Once the
// counts reach the rectangle, cells.SwapRows(range.top, rows) writes it, as
// PasteTsv would, and leaves the rows it replaced in the block; swapping again
// takes the paste back. Empty range and block when the text holds nothing or
// would reach beyond the largest count.
struct TsvPasteRows {
    PastedRange range;
    ComboGrid::GridModel::RowBlock rows;
    // UTF-16 units of the pasted fields, of the cells they cover and of the
    // cells the rows keep outside the rectangle.
    qint64 PastedUnits = 0;
    qint64 CoveredUnits = 0;
    qint64 OutsideUnits = 0;
};
TsvPasteRows BuildTsvPasteRows(
    const ComboGrid::GridModel &cells, int col, int row, const QString &tsv);
// The same three without a string per field, for a paste of a large range.
DelimitedCells ParseTsvCells(const QString &tsv);
PastedRange TsvPasteRange(int col, int row, const DelimitedCells &rows);
PastedRange PasteTsvCells(
    ComboGrid::GridModel &cells, int col, int row, const DelimitedCells &rows);
