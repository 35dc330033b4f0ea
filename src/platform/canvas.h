// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "system_colors.h"
#include "types.h"

#include <ComboGrid/combogrid_export.h>
#include <QFont>
#include <QString>
#include <QStringView>
#include <functional>

class QImage;

namespace ComboGrid {

// The drawing settings keep the values of the routines they stand in for, but
// scoped: the plain names (TA_LEFT, OPAQUE, ...) are macros in other headers a
// program may include.

// Text alignment of ExtTextOut: where the given x lies on the text.
enum class TTextAlign { Left = 0, Right = 2, Center = 6 };
enum class TBkMode { Transparent = 1, Opaque = 2 };
// Options of ExtTextOut, combined with |.
namespace ExtTextOutOption {
enum : int { Opaque = 2, Clipped = 4 };
}

struct COMBOGRID_EXPORT TPen {
    TColor Color = clWindowText;
    int Width = 1;
};
struct COMBOGRID_EXPORT TBrush {
    TColor Color = clWindow;
};

// Drawing on an image with the pixel rules the grid's faces are drawn by:
// rectangles exclude their right and bottom edges, lines exclude their end
// point, and the focus outline inverts pixels so that drawing it twice removes
// it. Lines are set pixel by pixel, not through QPainter, so that these rules
// hold exactly on every platform.
//
// Coordinates are logical pixels. An image with a device pixel ratio above 1
// (a scaled display) gets every logical pixel as the block of device pixels it
// covers, so the rules hold exactly in logical pixels at any scale, while text
// is rendered at the image's full resolution. The origin is the logical point
// that falls on the image's top-left corner, so an image may hold only a part
// of the surface drawn on.
class COMBOGRID_EXPORT TCanvas {
public:
    TCanvas() = default;
    explicit TCanvas(QImage *image)
        : m_image(image)
    {
    }

    void SetImage(QImage *image) { m_image = image; }
    QImage *Image() const { return m_image; }
    void SetOrigin(TPoint origin) { m_origin = origin; }
    TPoint Origin() const { return m_origin; }

    TPen Pen;
    TBrush Brush;
    QFont Font;
    TColor FontColor = clWindowText;

    void FillRect(const TRect &r);
    void MoveTo(int x, int y) { m_pos = TPoint { x, y }; }
    // Draws with the pen from the current position up to, not including, (x, y).
    // A pen wider than one pixel thickens the line across its main direction,
    // centred on it (an even width's odd pixel below a flat line and right of
    // a steep one), and adds no end caps.
    void LineTo(int x, int y);
    void Polyline(const TPoint *points, int count);
    void DrawFocusRect(const TRect &r);
    int TextHeight(const QString &text) const;
    int TextWidth(const QString &text) const;

    void SetTextAlign(TTextAlign align) { m_textAlign = align; }
    TTextAlign TextAlign() const { return m_textAlign; }
    void SetBkMode(TBkMode mode) { m_bkMode = mode; }
    TBkMode BkMode() const { return m_bkMode; }
    // Text with its top at y and x placed by the text alignment. ExtTextOutOption::Opaque
    // fills rect with the brush colour first; ExtTextOutOption::Clipped keeps the glyphs in it,
    // and a long clipped text is laid out only as far as it can show in it.
    // The view form reads only the part it lays out: a clipped text of any
    // length costs what its visible part does.
    void ExtTextOut(int x, int y, int options, const TRect &rect, const QString &text);
    void ExtTextOut(int x, int y, int options, const TRect &rect, QStringView text);
    void TextOut(int x, int y, const QString &text);

    // Raised with the bounds of everything drawn, so that a widget drawing
    // outside its paint cycle can show the pixels it changed.
    std::function<void(const TRect &)> OnDrawn;

private:
    void plot(int x, int y, QRgb color, int width, bool xMajor);
    void drawn(const TRect &r);
    // The device pixels of a logical rectangle, cut to the image.
    QRect deviceRect(const TRect &r) const;
    void fillDevice(const QRect &d, QRgb color);

    QImage *m_image = nullptr;
    TPoint m_origin;
    TPoint m_pos;
    TTextAlign m_textAlign = TTextAlign::Left;
    TBkMode m_bkMode = TBkMode::Opaque;
};

} // namespace ComboGrid
