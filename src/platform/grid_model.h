// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <ComboGrid/combogridcore_export.h>
#include <QString>
#include <functional>
#include <span>
#include <vector>

// The content of a string grid, without any window: the column and row counts,
// the cell texts and the column widths.
//
// Cells are held row by row; a row only holds as many columns as its last
// written cell needs, so a large grid of short or empty rows stays small.
// Reading any position, also a negative one or one beyond the counts, gives the
// empty string. Writing outside the counts is refused (SetCell returns false):
// the store never grows beyond the grid's shape, whatever position it is given.
class COMBOGRIDCORE_EXPORT GridModel {
public:
    static constexpr int kDefaultColWidth = 64;

    GridModel(int colCount = 5, int rowCount = 5);

    int ColCount() const { return m_colCount; }
    int RowCount() const { return m_rowCount; }
    // Counts below 1 are raised to 1. Shrinking drops the cells that fall
    // outside; growing adds empty cells and, for columns, the default width.
    void SetColCount(int count);
    void SetRowCount(int count);

    const QString &Cell(int col, int row) const;
    // The stored cells of a row, for walking a whole row at once: it may be
    // shorter than ColCount (the rest is empty) but never longer.
    std::span<const QString> RowCells(int row) const;
    bool SetCell(int col, int row, const QString &text);

    // Column widths in pixels; a column beyond the count reads the default.
    int DefaultColWidth() const { return m_defaultColWidth; }
    // Gives every column the new default, as the grid's DefaultColWidth does.
    void SetDefaultColWidth(int width);
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);

    // Bulk moves of whole columns and rows of cells within the current shape.
    // InsertColumnCells(c) moves the cells of columns c.. one place right and
    // leaves column c empty; the cells pushed beyond the last column are lost.
    // RemoveColumnCells(c) moves the cells of columns c+1.. one place left and
    // leaves the last column empty. The row forms do the same for rows.
    void InsertColumnCells(int col);
    void RemoveColumnCells(int col);
    void InsertRowCells(int row);
    void RemoveRowCells(int row);
    // A column's texts by row (index i for row i, possibly shorter than
    // RowCount), to take a column out and put it back as it was: ColumnCells
    // copies them; TakeColumnCells is RemoveColumnCells handing them out;
    // InsertColumnCells(c, texts) is InsertColumnCells(c) leaving texts[i] in
    // row i instead of an empty cell.
    std::vector<QString> ColumnCells(int col) const;
    std::vector<QString> TakeColumnCells(int col);
    void InsertColumnCells(int col, std::vector<QString> texts);
    // Empties every cell, keeping the shape.
    void ClearCells();

    // Raised after a change of the shape or of the widths, and after a bulk move
    // (col/row are then -1), or after one cell changed.
    std::function<void()> OnShapeChanged;
    std::function<void(int col, int row)> OnCellChanged;

private:
    void shapeChanged();

    int m_colCount;
    int m_rowCount;
    int m_defaultColWidth = kDefaultColWidth;
    std::vector<int> m_colWidths;
    std::vector<std::vector<QString>> m_rows;
};
