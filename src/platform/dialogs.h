// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;

namespace ComboGrid {

// A text-input dialog with a caption, a prompt and a default text. Returns the
// edited text, or the default itself when the user cancels.
QString InputBox(const QString &caption, const QString &prompt, const QString &defaultText,
    QWidget *parent = nullptr);

// Replaces the dialog, for tests and scripted use; an empty function restores it.
// The function answers like the dialog: the text, or the default on cancel.
void SetInputBoxHandler(std::function<QString(
        const QString &caption, const QString &prompt, const QString &defaultText)>
        handler);

// A file to open, or to save as, chosen in Qt's file dialog; empty when the
// user cancels. selectedFilter receives the filter chosen (save only).
QString GetOpenFileName(
    QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
QString GetSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
    const QString &filter, QString *selectedFilter);
// Replaces both file dialogs, for tests and scripted use; an empty function
// restores them. The function answers like the dialog: a path, or empty.
void SetFileDialogHandler(
    std::function<QString(bool save, const QString &caption, const QString &dir)> handler);

// The system clipboard as plain text.
void ClipboardClear();
void ClipboardSetText(const QString &text);
QString ClipboardText();
// The clipboard's rich text as a word processor offers it (text/rtf, also
// text/richtext or application/rtf), as bytes; empty when none is offered.
QByteArray ClipboardRtf();

} // namespace ComboGrid
