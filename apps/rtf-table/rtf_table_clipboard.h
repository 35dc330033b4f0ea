// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// Puts UTF-8 text on the system clipboard so that it stays there after the
// calling program has ended. On the window systems where the program that
// copied serves the clipboard (X11, Wayland), a helper takes the text and
// stays behind in its own session to serve it until another program takes the
// clipboard over: on X11 our own rtf-table-clipboard, on Wayland wl-copy (of
// wl-clipboard), which uses whatever way the compositor offers to a program
// without a window. This waits until the helper has the clipboard; on Wayland
// it reads the clipboard back with wl-paste, as a compositor may refuse the
// selection without a word. A helper that failed never stays behind. Helpers
// start in "/" with no descriptor of the caller's but their pipes.
//
// platform is the Qt platform of the caller ("xcb", "wayland", ...) or empty
// for the one the environment gives (QT_QPA_PLATFORM, else WAYLAND_DISPLAY,
// else DISPLAY).
//
// Returns an empty string on success, otherwise why the text is not on the
// clipboard and what to do about it.
QString PutOnClipboard(const QByteArray &utf8, const QString &platform = QString());
