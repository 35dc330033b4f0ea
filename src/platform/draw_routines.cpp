// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "draw_routines.h"

namespace ComboGrid {

namespace {

// One-pixel lines of a rectangle, filled rather than drawn with the pen, which
// the face must leave alone.
void topLine(TCanvas &c, const TRect &r)
{
    // Right and bottom are exclusive here, so Top + 1 makes the strip one pixel high. For a
    // rectangle of {0, 0, 10, 8} this fills row 0, columns 0 to 9.
    c.FillRect(TRect { r.Left, r.Top, r.Right, r.Top + 1 });
}
void leftLine(TCanvas &c, const TRect &r)
{
    c.FillRect(TRect { r.Left, r.Top, r.Left + 1, r.Bottom });
}
void bottomLine(TCanvas &c, const TRect &r)
{
    // The last row inside the rectangle is Bottom - 1, which is row 7 for {0, 0, 10, 8}.
    c.FillRect(TRect { r.Left, r.Bottom - 1, r.Right, r.Bottom });
}
void rightLine(TCanvas &c, const TRect &r)
{
    c.FillRect(TRect { r.Right - 1, r.Top, r.Right, r.Bottom });
}

} // namespace

TRect DrawButtonFace(TCanvas &canvas, const TRect &r, int, TButtonStyle, bool, bool isDown, bool)
{
    const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    TRect content;
    // For {0, 0, 10, 8} the raised face puts the dark shadow on row 7 and column 9, the shadow on
    // row 6 and column 8, and the highlight on row 0 and column 0, which leaves {1, 1, 8, 6} as
    // content.
    if (!isDown) {
        canvas.Brush.Color = cl3DDkShadow;
        bottomLine(canvas, r);
        rightLine(canvas, r);
        canvas.Brush.Color = clBtnHighlight;
        topLine(canvas, TRect { L, T, R - 1, B - 1 });
        leftLine(canvas, TRect { L, T, R - 1, B - 1 });
        canvas.Brush.Color = clBtnShadow;
        bottomLine(canvas, TRect { L + 1, T + 1, R - 1, B - 1 });
        rightLine(canvas, TRect { L + 1, T + 1, R - 1, B - 1 });
        content = TRect { L + 1, T + 1, R - 2, B - 2 };
    } else {
        canvas.Brush.Color = cl3DDkShadow;
        topLine(canvas, r);
        leftLine(canvas, r);
        canvas.Brush.Color = clBtnHighlight;
        bottomLine(canvas, r);
        rightLine(canvas, r);
        canvas.Brush.Color = clBtnShadow;
        topLine(canvas, TRect { L + 1, T + 1, R - 1, B - 1 });
        leftLine(canvas, TRect { L + 1, T + 1, R - 1, B - 1 });
        // Same size as the raised content but one pixel further right and down, {2, 2, 9, 7}
        // against {1, 1, 8, 6}, so a caption placed in it moves with the press. Either way the
        // content is 3 pixels narrower and lower than r.
        content = TRect { L + 2, T + 2, R - 1, B - 1 };
    }
    canvas.Brush.Color = clBtnFace;
    canvas.FillRect(content);
    return content;
}

void Frame3D(TCanvas &canvas, TRect &r, TColor topColor, TColor bottomColor, int width)
{
    canvas.Pen.Width = 1;
    // Right and bottom as the last pixel, so each polyline ends one past it.
    --r.Bottom;
    --r.Right;
    // A width of zero or less draws no ring, and r comes back unchanged because the two increments
    // below undo the decrements above.
    while (width-- > 0) {
        canvas.Pen.Color = topColor;
        const TPoint topLeft[] = { { r.Left, r.Bottom }, { r.Left, r.Top }, { r.Right, r.Top } };
        canvas.Polyline(topLeft, 3);
        canvas.Pen.Color = bottomColor;
        // Runs on to Left - 1 so that the bottom-left pixel, already painted in topColor, is
        // painted over.
        const TPoint bottomRight[]
            = { { r.Right, r.Top }, { r.Right, r.Bottom }, { r.Left - 1, r.Bottom } };
        canvas.Polyline(bottomRight, 3);
        InflateRect(r, -1, -1);
    }
    // Back to exclusive edges. With width 2, {0, 0, 10, 8} became {0, 0, 9, 7}, then {2, 2, 7, 5}
    // after two rings, and leaves as {2, 2, 8, 6}.
    ++r.Bottom;
    ++r.Right;
}

} // namespace ComboGrid
