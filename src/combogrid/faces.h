// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "canvas.h"
#include "cell_kind.h"
#include "types.h"

#include <ComboGrid/combogrid_export.h>
#include <QString>

namespace ComboGrid {

// Width in pixels of the in-place editor's drop-down button: the style's
// scroll-bar extent, read the first time it is needed once a QApplication
// exists (16 before) and kept, so that every editor agrees with the hit tests
// made before; a later change of the style's metric changes nothing.
COMBOGRID_EXPORT int ComboButtonWidth();
// Fixes the width from now on, for faces drawn at a known size (off screen,
// in tests); 0 or less reads the style again when next needed.
COMBOGRID_EXPORT void SetComboButtonWidth(int width);

// The faces that button, check and combo columns show instead of plain text.
// They keep nothing between calls and leave the canvas as stated per routine;
// callers restore what they need. Rectangles exclude their right and bottom
// edges and are taken by value.

// A button or check cell: DrawButtonCell for ckButton, DrawCheckCell for any
// other kind.
COMBOGRID_EXPORT void DrawKindCell(TCanvas &Canvas, TRect Rect, bool Pressed, bool Focused,
    const QString &Text, const TCellKind &CellKind);

// A 3-D push button over the whole cell with its caption centred, sunken and
// moved one pixel right and down when pressed. The cell's left column and top
// row are always clBtnHighlight. The caption is drawn in the canvas font and
// font colour, up to its first NUL character and otherwise whole. Focused
// changes nothing. Leaves the brush clBtnFace, the pen one pixel wide in the
// caller's colour, transparent background mode and TTextAlign::Center text alignment.
COMBOGRID_EXPORT void DrawButtonCell(
    TCanvas &Canvas, TRect Rect, bool Pressed, bool Focused, const QString &Caption);

// A ringed clBtnFace cell with a 13 by 13 box at its centre, whatever the
// cell's size (a small cell's box reaches beyond it). The first Items entry
// equal to Text, ignoring case, decides the look: object 0 an X on a clWindow
// box, any other object an empty clWindow box, no entry an empty clGrayText
// box. Pressed makes the box clBtnFace and keeps the X. The text itself is not
// drawn, and Focused changes nothing. Leaves the brush in the box colour and
// the pen clBtnText two pixels wide after an X, clBtnFace one pixel wide
// otherwise.
COMBOGRID_EXPORT void DrawCheckCell(TCanvas &Canvas, TRect Rect, bool Pressed, bool Focused,
    const QString &Text, const TCellKind &CellKind);

// The state a check cell's face shows for Text, as a Qt check state: Checked
// for the X (an item of object 0), Unchecked for the empty box (an item of
// another object), PartiallyChecked for the grey box (no item).
COMBOGRID_EXPORT Qt::CheckState CheckFaceState(const QString &Text, const TCellKind &CellKind);
// The text that shows state in a check cell: the first item drawn so (for
// Unchecked, one of object 1 before any other), or for PartiallyChecked the
// empty text when it is no item. False when no text shows the state.
COMBOGRID_EXPORT bool CheckStateText(
    Qt::CheckState state, const TCellKind &CellKind, QString &Text);

// The drop-down button at the right end of an editor W by H pixels: a raised
// face ComboButtonWidth wide over all rows but the last, and a seven-pixel
// down arrow centred in it. Leaves the brush clBtnFace, the pen clBtnText at
// its width as found.
COMBOGRID_EXPORT void DrawComboButton(TCanvas &Canvas, int W, int H);
// The same button sunken, the arrow unmoved, and a focus outline over the
// button's full height. Drawing it twice removes the outline again.
COMBOGRID_EXPORT void DrawComboButtonDown(TCanvas &Canvas, int W, int H);

// The caption that every button of a button column shows: Items[0], or
// nothing for a column that has no Items (such a column breaks the rule that
// button and check columns carry at least one entry; it is drawn empty rather
// than failing on every repaint).
COMBOGRID_EXPORT QString KindCaption(const TCellKind &CellKind);
// Whether the column's faces show each cell's own text: Items[0] is exactly
// the magic caption.
COMBOGRID_EXPORT bool UsesCellData(const TCellKind &CellKind);
// The text a body cell of a button or check column hands to its face: the
// cell's own text for check columns and magic-caption columns, the column
// caption otherwise.
COMBOGRID_EXPORT QString KindCellText(const TCellKind &CellKind, const QString &CellText);
// Text as a NUL-terminated buffer would hold it: up to the first NUL. Longer
// texts are not cut.
COMBOGRID_EXPORT QString TextUpToNul(const QString &text);
// The text a body cell of a text column shows, drawn and read alike: in the
// column's number format (Items[1]) when it has one and the text reads as a
// number, else the text as typed; up to the first NUL either way.
COMBOGRID_EXPORT QString ShownCellText(const TCellKind &CellKind, const QString &CellText);

} // namespace ComboGrid
