// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "faces.h"

#include "draw_routines.h"
#include "format_float.h"

#include <algorithm>
#include <exception>

namespace ComboGrid {

namespace {

// Draws the button, check box and combo button faces on a TCanvas and holds the rules that turn a
// column's TCellKind and a cell's text into what is shown. The combo faces take their width from
// ComboButtonWidth(), which keeps a positive width in this variable; zero means none is known yet.
// For check cells, the Items entries and their attached objects link text and state, read in one
// direction by CheckFaceState and in the other by CheckStateText.
int g_comboButtonWidth = 0;

} // namespace

// Where the widgets library is loaded, it reads the style; the faces alone
// need no widgets.
int (*g_comboButtonStyleWidth)() = nullptr;

int ComboButtonWidth()
{
    if (g_comboButtonWidth > 0)
        return g_comboButtonWidth;
    const int styled = g_comboButtonStyleWidth ? g_comboButtonStyleWidth() : 0;
    // The fallback is not stored, so a style hook set later, or one that returns a positive width
    // later, still takes effect.
    if (styled <= 0)
        return 16;
    g_comboButtonWidth = styled;
    return styled;
}

void SetComboButtonWidth(int width)
{
    // Zero or a negative width clears the stored value, and the next ComboButtonWidth() asks the
    // style again.
    g_comboButtonWidth = std::max(0, width);
}

namespace {

// The check box's half extent from its centre pixel: 13 by 13 pixels.
constexpr int kBoxHalf = 6;
// The X's half extent inside the box frame.
constexpr int kMarkHalf = 3;

void drawArrow(TCanvas &c, int W, int H)
{
    c.Pen.Color = clBtnText;
    const int x0 = W - Half(ComboButtonWidth()) - 4;
    const int y0 = Half(H) - 2;
    // Each row starts one pixel further right and ends one further left, from x0 to x0 + 7 in the
    // first down to x0 + 3 to x0 + 4 in the last, which makes a triangle pointing down.
    for (int i = 0; i < 4; ++i) {
        c.MoveTo(x0 + i, y0 + i);
        c.LineTo(x0 + 7 - i, y0 + i);
    }
}

TRect comboFace(int W, int H)
{
    // Leaves out the strip's last row, which only the pressed face's focus outline reaches.
    return TRect { W - ComboButtonWidth(), 0, W, H - 1 };
}

} // namespace

QString KindCaption(const TCellKind &CellKind)
{
    return CellKind.Items.IsEmpty() ? QString() : CellKind.Items[0];
}

bool UsesCellData(const TCellKind &CellKind)
{
    return !CellKind.Items.IsEmpty() && CellKind.Items[0] == QLatin1String(kUseCellData);
}

QString KindCellText(const TCellKind &CellKind, const QString &CellText)
{
    // A check cell needs its own text, since that is looked up in Items to find the state. Other
    // kinds show the fixed first entry, unless that entry is the kUseCellData marker: a button
    // with the entry "Open" shows "Open" whatever the cell holds.
    if (CellKind.Kind == ckCheck || UsesCellData(CellKind))
        return CellText;
    return KindCaption(CellKind);
}

QString TextUpToNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    // Without a NUL the text comes back whole; "ab", NUL, "cd" gives "ab".
    return nul < 0 ? text : text.left(nul);
}

QString ShownCellText(const TCellKind &CellKind, const QString &CellText)
{
    // For a normal column the second entry is a number format. An empty cell skips it and stays
    // empty, instead of being taken for a number.
    if (CellKind.Kind == ckNormal && CellKind.Items.Count() > 1 && !CellKind.Items[1].isEmpty()
        && !CellText.isEmpty()) {
        try {
            return TextUpToNul(FormatFloat(CellKind.Items[1], StrToFloat(CellText)));
        } catch (const std::exception &) {
            // Not a number, or a format that cannot show it: the text as typed.
        }
    }
    return TextUpToNul(CellText);
}

void DrawKindCell(TCanvas &Canvas, TRect Rect, bool Pressed, bool Focused, const QString &Text,
    const TCellKind &CellKind)
{
    // Any kind but ckButton gets the check box face, so the caller has to keep other kinds away.
    if (CellKind.Kind == ckButton)
        DrawButtonCell(Canvas, Rect, Pressed, Focused, Text);
    else
        DrawCheckCell(Canvas, Rect, Pressed, Focused, Text, CellKind);
}

void DrawButtonCell(TCanvas &Canvas, TRect Rect, bool Pressed, bool Focused, const QString &Caption)
{
    Canvas.SetBkMode(TBkMode::Transparent);
    Canvas.Pen.Width = 1;
    const TRect K = DrawButtonFace(Canvas, Rect, 3, bsNew, false, Pressed, Focused);
    Canvas.SetTextAlign(TTextAlign::Center);
    const int x = K.Left + Half(K.Right - K.Left);
    const int y = K.Top + Half(K.Bottom - K.Top - Canvas.TextHeight(Caption));
    const QString buffer = TextUpToNul(Caption);
    // Saved after the face is drawn, so the colours put back at the end are those DrawButtonFace
    // left.
    const TColor brush = Canvas.Brush.Color;
    const TColor pen = Canvas.Pen.Color;
    Canvas.Brush.Color = clBtnFace;
    // The opaque option fills K with the brush colour, and clipping keeps a long caption off the
    // frame.
    Canvas.ExtTextOut(x, y, ExtTextOutOption::Clipped | ExtTextOutOption::Opaque, K, buffer);
    // The face's outer corners and, when sunken, its dark top and left lines
    // give way to one light edge, so neighbouring buttons read as one bar.
    Canvas.Pen.Color = clBtnHighlight;
    const TPoint edge[]
        = { { Rect.Left, Rect.Bottom - 1 }, { Rect.Left, Rect.Top }, { Rect.Right, Rect.Top } };
    Canvas.Polyline(edge, 3);
    Canvas.Brush.Color = brush;
    Canvas.Pen.Color = pen;
}

void DrawCheckCell(
    TCanvas &Canvas, TRect Rect, bool Pressed, bool, const QString &Text, const TCellKind &CellKind)
{
    Canvas.Brush.Color = clBtnFace;
    Canvas.FillRect(Rect);
    TRect f = Rect;
    Frame3D(Canvas, f, clBtnHighlight, clBtnShadow, 1);
    Frame3D(Canvas, f, clBtnShadow, clBtnHighlight, 1);
    const int cx = f.Left + Half(f.Right - f.Left);
    const int cy = f.Top + Half(f.Bottom - f.Top);
    // Right and bottom are exclusive, hence the extra one: with cx at 20 the box runs from 14 up
    // to 27, 13 pixels with 20 in the middle.
    TRect box { cx - kBoxHalf, cy - kBoxHalf, cx + kBoxHalf + 1, cy + kBoxHalf + 1 };
    const int i = CellKind.Items.IndexOf(Text);
    const bool found = i >= 0;
    // Object 0 marks the checked entry. With "yes" at 0 and "no" at 1, "yes" draws the X, "no" an
    // empty box, and a text not listed a grey one; while pressed, the fill is the button face for
    // all three.
    const bool mark = found && CellKind.Items.Objects(i) == 0;
    Canvas.Brush.Color = Pressed ? clBtnFace : !found ? clGrayText : clWindow;
    Canvas.FillRect(box);
    Frame3D(Canvas, box, clBtnShadow, clBtnHighlight, 1);
    Frame3D(Canvas, box, clWindowFrame, clBtnFace, 1);
    if (mark) {
        InflateRect(box, -1, -1);
        Canvas.Pen.Width = 2;
        Canvas.Pen.Color = clBtnText;
        Canvas.MoveTo(cx - kMarkHalf, cy - kMarkHalf);
        Canvas.LineTo(cx + kMarkHalf, cy + kMarkHalf);
        Canvas.MoveTo(cx + kMarkHalf, cy - kMarkHalf);
        Canvas.LineTo(cx - kMarkHalf, cy + kMarkHalf);
    }
}

Qt::CheckState CheckFaceState(const QString &Text, const TCellKind &CellKind)
{
    // Follows the same rule as DrawCheckCell; the two must change together, or the reported state
    // and the drawn one part.
    const int i = CellKind.Items.IndexOf(Text);
    if (i < 0)
        return Qt::PartiallyChecked;
    return CellKind.Items.Objects(i) == 0 ? Qt::Checked : Qt::Unchecked;
}

bool CheckStateText(Qt::CheckState state, const TCellKind &CellKind, QString &Text)
{
    const TStringList &items = CellKind.Items;
    if (state == Qt::PartiallyChecked) {
        // Partly checked means a text that is not listed. The empty text serves, unless it is
        // itself an entry and so stands for a definite state.
        if (items.IndexOf(QString()) >= 0)
            return false;
        Text.clear();
        return true;
    }
    int found = -1;
    for (int i = 0; i < items.Count(); ++i) {
        const auto object = items.Objects(i);
        const bool checked = object == 0;
        if (checked != (state == Qt::Checked))
            continue;
        // Object 0 settles a checked request and object 1 an unchecked one at once; another
        // non-zero object is only remembered, the first one winning. For unchecked, objects 0, 5,
        // 1 pick the third entry and 0, 5, 7 the second.
        if (object == 1 || checked) {
            found = i;
            break;
        }
        if (found < 0)
            found = i;
    }
    // Text keeps its old value when no entry stands for the state.
    if (found < 0)
        return false;
    Text = items[found];
    return true;
}

void DrawComboButton(TCanvas &Canvas, int W, int H)
{
    DrawButtonFace(Canvas, comboFace(W, H), 1, bsNew, false, false, false);
    drawArrow(Canvas, W, H);
}

void DrawComboButtonDown(TCanvas &Canvas, int W, int H)
{
    DrawButtonFace(Canvas, comboFace(W, H), 1, bsNew, false, true, false);
    drawArrow(Canvas, W, H);
    Canvas.DrawFocusRect(TRect { W - ComboButtonWidth(), 0, W, H });
}

} // namespace ComboGrid
