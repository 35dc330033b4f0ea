// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <ComboGrid/combogrid_export.h>
#include <QColor>
#include <cstdint>

namespace ComboGrid {

// A colour as the drawing code names it: either a plain RGB value or one of the
// system colours, which are looked up in the application palette each time they
// are drawn, so a dark palette gives dark faces.
using TColor = std::uint32_t;

// Plain colours are 0x00RRGGBB; system colours carry this marker in the top byte.
constexpr TColor kSystemColorFlag = 0xFF000000u;

enum TSystemColor : TColor {
    clBtnFace = kSystemColorFlag | 1,
    clBtnText,
    clBtnHighlight,
    clBtnShadow,
    cl3DDkShadow,
    clWindow,
    clWindowText,
    clWindowFrame,
    clGrayText,
    clHighlight,
    clHighlightText,
};

// The colour to put on the screen now. Without a running GUI application the
// light default palette of the widgets is used.
COMBOGRID_EXPORT QRgb ColorToRGB(TColor color);

} // namespace ComboGrid
