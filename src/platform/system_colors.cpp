// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "system_colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace ComboGrid {

namespace {

// Turns a colour value into an opaque screen colour: a plain one is unpacked byte by byte, a
// marked one is matched here to a palette role. Nothing is cached, so a changed palette shows at
// the next lookup.
QColor fromPalette(const QPalette &p, TColor c)
{
    switch (c) {
    case clBtnFace:
        return p.color(QPalette::Active, QPalette::Button);
    case clBtnText:
        return p.color(QPalette::Active, QPalette::ButtonText);
    case clBtnHighlight:
        return p.color(QPalette::Active, QPalette::Light);
    case clBtnShadow:
        return p.color(QPalette::Active, QPalette::Mid);
    case cl3DDkShadow:
        return p.color(QPalette::Active, QPalette::Shadow);
    case clWindow:
        return p.color(QPalette::Active, QPalette::Base);
    case clWindowText:
        return p.color(QPalette::Active, QPalette::Text);
    case clWindowFrame:
        return p.color(QPalette::Active, QPalette::WindowText);
    case clGrayText:
        return p.color(QPalette::Disabled, QPalette::Text);
    case clHighlight:
        return p.color(QPalette::Active, QPalette::Highlight);
    case clHighlightText:
        return p.color(QPalette::Active, QPalette::HighlightedText);
    default:
        // Marked values outside the enum, such as 0xFF00000C, come out black.
        return Qt::black;
    }
}

} // namespace

QRgb ColorToRGB(TColor color)
{
    // All eight marker bits must be set, so 0x80FF8000 still counts as plain: its top byte is
    // dropped and the result is 255, 128, 0.
    if ((color & kSystemColorFlag) != kSystemColorFlag)
        return qRgb(static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
            static_cast<int>(color & 0xFF));
    const QPalette palette = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::palette()
        : QPalette();
    return fromPalette(palette, color).rgb();
}

} // namespace ComboGrid
