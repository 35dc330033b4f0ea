// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "canvas.h"
#include "types.h"

namespace ComboGrid {

// Button drawing styles. Only the flat-shaded 3-D face of current systems is
// drawn; the name stays so that calls read as the faces were designed.
enum TButtonStyle { bsNew };

// Draws a push-button face on r and returns its content rectangle, the area
// inside the bevel. In the bsNew style only r and isDown count: the bevel width,
// the corner flag and the focused flag are accepted and ignored. Leaves the
// brush solid clBtnFace and does not touch the pen.
//
// The bevel, later lines overwriting earlier ones at the corners (L, T, R, B
// being r, right and bottom exclusive):
//   up:   bottom and right lines of (L, T, R, B) in cl3DDkShadow; top and left
//         lines of (L, T, R-1, B-1) in clBtnHighlight; bottom and right lines of
//         (L+1, T+1, R-1, B-1) in clBtnShadow; (L+1, T+1, R-2, B-2) filled with
//         clBtnFace and returned.
//   down: top and left lines of (L, T, R, B) in cl3DDkShadow; bottom and right
//         lines of (L, T, R, B) in clBtnHighlight; top and left lines of
//         (L+1, T+1, R-1, B-1) in clBtnShadow; (L+2, T+2, R-1, B-1) filled with
//         clBtnFace and returned.
TRect DrawButtonFace(TCanvas &canvas, const TRect &r, int bevelWidth, TButtonStyle style,
    bool isRounded, bool isDown, bool isFocused);

// Draws width rings from the outside in, each with its left and top lines in
// topColor and then its right and bottom lines in bottomColor (so bottomColor
// owns the top-right and bottom-left corners), shrinking r by one pixel on
// every side per ring. On return r is shrunk by width and the pen is one pixel
// wide in bottomColor.
void Frame3D(TCanvas &canvas, TRect &r, TColor topColor, TColor bottomColor, int width);

} // namespace ComboGrid
