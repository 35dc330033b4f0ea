// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

namespace ComboGrid {

// The bounds on what a stored window description may set. A description is a
// file anyone can edit or damage; every count and size it gives is checked
// against these before it reaches a widget, and a value beyond them is refused
// with the file, the line and the property named, rather than allocating until
// memory runs out or overflowing the pixel arithmetic of the grid and of Qt.

// Levels of nested objects, the window itself being the first: the table
// window needs four; the parser and the loaders recurse once per level.
inline constexpr int kMaxFormDepth = 32;

// ColCount and RowCount, as large as a spreadsheet's; FixedCols and FixedRows
// stay below the count they are applied to.
inline constexpr int kMaxFormColCount = 65536;
inline constexpr int kMaxFormRowCount = 1048576;

// DefaultColWidth, each of ColWidths and a column's DropDownWidth; and
// DefaultRowHeight. Chosen so that all columns at the widest (all rows at the
// tallest), each with its grid line, still sum to less than 2^31 pixels.
inline constexpr int kMaxFormColWidth = 32000;
inline constexpr int kMaxFormRowHeight = 2000;

// Width, Height, ClientWidth and ClientHeight of a window or component (0 up
// to this), Left and Top (this far either side of 0): beyond any screen, and
// within the 16-bit coordinates of the X protocol even when added.
inline constexpr int kMaxFormExtent = 16384;

// Font.Height, in pixels either side of 0 (negative: the character height).
inline constexpr int kMaxFormFontHeight = 1000;

} // namespace ComboGrid
