// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <ComboGrid/combogridcore_export.h>
#include <cstdint>

namespace ComboGrid {

// Pixel rectangle with Right and Bottom one past the last pixel, as the drawing
// rules of the grid and its faces count them. QRect's inclusive right()/bottom()
// invites off-by-one errors there, so the grid code speaks in TRect.
struct COMBOGRIDCORE_EXPORT TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    // Spelled out, not defaulted: the installed headers are C++17.
    friend constexpr bool operator==(const TRect &a, const TRect &b)
    {
        return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
    }
    friend constexpr bool operator!=(const TRect &a, const TRect &b) { return !(a == b); }
};

struct COMBOGRIDCORE_EXPORT TPoint {
    int X = 0;
    int Y = 0;
    friend constexpr bool operator==(const TPoint &a, const TPoint &b)
    {
        return a.X == b.X && a.Y == b.Y;
    }
    friend constexpr bool operator!=(const TPoint &a, const TPoint &b) { return !(a == b); }
};

constexpr TRect Rect(int l, int t, int r, int b)
{
    return TRect { l, t, r, b };
}

// Empty when it covers no pixel.
constexpr bool IsRectEmpty(const TRect &r)
{
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

// Left and top edges inside, right and bottom edges outside.
constexpr bool PtInRect(const TRect &r, TPoint p)
{
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

constexpr void InflateRect(TRect &r, int dx, int dy)
{
    r.Left -= dx;
    r.Top -= dy;
    r.Right += dx;
    r.Bottom += dy;
}

// Halving that truncates toward zero: half of -3 is -1.
constexpr int Half(int x)
{
    return x / 2;
}

// A cell of a grid by column and row: what every cell signal of the grids
// carries, as one value, so that a receiver cannot take the two the wrong way
// round (Qt's item views name the row first).
struct GridCell {
    int col = -1;
    int row = -1;
    friend constexpr bool operator==(const GridCell &a, const GridCell &b)
    {
        return a.col == b.col && a.row == b.row;
    }
    friend constexpr bool operator!=(const GridCell &a, const GridCell &b) { return !(a == b); }
};

// Grid draw state, one byte as the grid passes it to DrawCell.
enum TGridDrawStateFlag : std::uint8_t { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = std::uint8_t;

} // namespace ComboGrid
