// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// Puts UTF-8 text on the system clipboard. On the window systems where the
// program that copied serves the clipboard (X11, Wayland), the text would be
// gone when rtf-table ends, so a helper program, rtf-table-clipboard, takes
// it, puts it on the clipboard and stays behind in its own session to serve
// it until another program takes the clipboard over; this waits only until
// the helper has the clipboard.
//
// Returns an empty string on success, otherwise why the text is not on the
// clipboard: no display, no helper, or the helper's own message.
QString PutOnClipboard(const QByteArray &utf8);
