// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

// Reading drawn images as text, so that a test compares whole rows of pixels
// with a picture of what it expects. Each system colour of a test palette in
// which they all differ gets a letter:
//   F clBtnFace   T clBtnText     H clBtnHighlight  S clBtnShadow
//   D cl3DDkShadow W clWindow     X clWindowText    K clWindowFrame
//   G clGrayText  L clHighlight   l clHighlightText
//   . the background the test drew on   ? anything else (text, inverted pixels)

#include "system_colors.h"

#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <algorithm>
#include <ostream>
#include <string>

namespace pixel_probe {

constexpr QRgb kBackground = 0xFFFF00FFu; // magenta: no palette role uses it

inline QPalette DistinctPalette()
{
    QPalette p;
    auto both = [&p](QPalette::ColorRole role, QRgb c) {
        p.setColor(QPalette::Active, role, QColor(c));
        p.setColor(QPalette::Inactive, role, QColor(c));
    };
    both(QPalette::Button, 0xFFC0C0C0u);
    both(QPalette::ButtonText, 0xFF000080u);
    both(QPalette::Light, 0xFFFFFFFFu);
    both(QPalette::Mid, 0xFF808080u);
    both(QPalette::Shadow, 0xFF404040u);
    both(QPalette::Base, 0xFFF0F8E0u);
    both(QPalette::Text, 0xFF101010u);
    both(QPalette::WindowText, 0xFF000000u);
    both(QPalette::Highlight, 0xFF3060C0u);
    both(QPalette::HighlightedText, 0xFFFEFEFEu);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0xFFA0A0A0u));
    return p;
}

// A dark counterpart, to show that faces follow the palette when drawn.
inline QPalette DarkPalette()
{
    QPalette p = DistinctPalette();
    auto both = [&p](QPalette::ColorRole role, QRgb c) {
        p.setColor(QPalette::Active, role, QColor(c));
        p.setColor(QPalette::Inactive, role, QColor(c));
    };
    both(QPalette::Button, 0xFF353535u);
    both(QPalette::ButtonText, 0xFFE0E0E0u);
    both(QPalette::Light, 0xFF5A5A5Au);
    both(QPalette::Mid, 0xFF232323u);
    both(QPalette::Shadow, 0xFF0A0A0Au);
    both(QPalette::Base, 0xFF1E1E1Eu);
    both(QPalette::Text, 0xFFDDDDDDu);
    both(QPalette::WindowText, 0xFFCCCCCCu);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0xFF6A6A6Au));
    return p;
}

inline char Letter(QRgb c)
{
    if (c == kBackground)
        return '.';
    const struct {
        ComboGrid::TColor color;
        char letter;
    } roles[] = {
        { ComboGrid::clBtnFace, 'F' },
        { ComboGrid::clBtnText, 'T' },
        { ComboGrid::clBtnHighlight, 'H' },
        { ComboGrid::clBtnShadow, 'S' },
        { ComboGrid::cl3DDkShadow, 'D' },
        { ComboGrid::clWindow, 'W' },
        { ComboGrid::clWindowText, 'X' },
        { ComboGrid::clWindowFrame, 'K' },
        { ComboGrid::clGrayText, 'G' },
        { ComboGrid::clHighlight, 'L' },
        { ComboGrid::clHighlightText, 'l' },
    };
    for (const auto &r : roles) {
        if ((ComboGrid::ColorToRGB(r.color) | 0xFF000000u) == (c | 0xFF000000u))
            return r.letter;
    }
    return '?';
}

inline QImage Blank(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(kBackground);
    return img;
}

// Columns x0 to x1 - 1 of row y.
inline std::string Row(const QImage &img, int y, int x0 = 0, int x1 = -1)
{
    if (x1 < 0)
        x1 = img.width();
    std::string s;
    for (int x = x0; x < x1; ++x)
        s += Letter(img.pixel(x, y));
    return s;
}

// Rows y0 to y1 - 1 of column x, top first.
inline std::string Column(const QImage &img, int x, int y0 = 0, int y1 = -1)
{
    if (y1 < 0)
        y1 = img.height();
    std::string s;
    for (int y = y0; y < y1; ++y)
        s += Letter(img.pixel(x, y));
    return s;
}

// The whole image, one text line per row.
inline std::string Picture(const QImage &img)
{
    std::string s;
    for (int y = 0; y < img.height(); ++y)
        s += Row(img, y) + '\n';
    return s;
}

// The smallest rectangle holding every pixel that is not `except`, as
// (left, top, right, bottom) with right and bottom exclusive; empty when none.
struct Box {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Empty() const { return Right <= Left; }
    friend bool operator==(const Box &, const Box &) = default;
};

inline void PrintTo(const Box &b, std::ostream *os)
{
    *os << '(' << b.Left << ", " << b.Top << ", " << b.Right << ", " << b.Bottom << ')';
}

inline Box InkBox(const QImage &img, QRgb except, int x0, int y0, int x1, int y1)
{
    Box b { x1, y1, x0, y0 };
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if ((img.pixel(x, y) | 0xFF000000u) == (except | 0xFF000000u))
                continue;
            b.Left = std::min(b.Left, x);
            b.Top = std::min(b.Top, y);
            b.Right = std::max(b.Right, x + 1);
            b.Bottom = std::max(b.Bottom, y + 1);
        }
    }
    if (b.Right <= b.Left)
        return Box {};
    return b;
}

// Sets a palette for one test and puts the previous one back.
class PaletteScope {
public:
    explicit PaletteScope(const QPalette &p)
        : m_old(QGuiApplication::palette())
    {
        QGuiApplication::setPalette(p);
    }
    ~PaletteScope() { QGuiApplication::setPalette(m_old); }
    PaletteScope(const PaletteScope &) = delete;
    PaletteScope &operator=(const PaletteScope &) = delete;

private:
    QPalette m_old;
};

} // namespace pixel_probe
