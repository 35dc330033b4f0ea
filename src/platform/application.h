// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>

namespace ComboGrid {

// The application object. An exception that escapes an event handler would
// otherwise unwind through Qt's own frames; here it is caught, reported in a
// message box (or on standard error when no window can be shown) and the
// program carries on with the next event.
class TApplication : public QApplication {
public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Where a caught error goes; the default shows a message box.
    static void ShowError(const QString &message);

    // The window font, falling back to an installed metric-compatible Japanese
    // proportional font when the named one is missing.
    static void InstallFontSubstitutes();

    // Shows a top-level window wholly on the screen it opens on: a stored
    // position that would put part of it off that screen (a smaller screen or a
    // larger scale than it was designed for) is moved in. Where the windowing
    // system places windows itself (Wayland), a position is only a wish that
    // it may ignore. The frame a window manager adds counts: the window is
    // fitted again once the frame is known; one larger than the screen is
    // made as small as its minimum size allows, with its title bar kept at the
    // screen's top left.
    static void ShowOnScreen(QWidget *window);
    // Fits a shown window's frame, as it stands, within the available area.
    static void FitFramedWindow(QWidget *window, const QRect &available);
};

// The rectangle moved, as little as it takes, so that it lies within screen;
// one larger than the screen keeps its top-left corner on it.
QRect FitOnScreen(const QRect &window, const QRect &screen);

} // namespace ComboGrid
