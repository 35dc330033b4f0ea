// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMimeData>
#include <QPointer>

namespace ComboGrid {

namespace {
// Puts the program's prompts and clipboard access behind plain functions. A prompt first looks for
// an installed handler and, if there is one, returns its answer without opening a Qt dialog. The
// handlers are static and so shared by the whole program; setting an empty function brings the
// dialogs back. The clipboard functions name the Clipboard mode, which keeps them off the X11
// mouse selection.
std::function<QString(const QString &, const QString &, const QString &)> &handler()
{
    static std::function<QString(const QString &, const QString &, const QString &)> h;
    return h;
}
} // namespace

QString InputBox(
    const QString &caption, const QString &prompt, const QString &defaultText, QWidget *parent)
{
    if (handler())
        return handler()(caption, prompt, defaultText);
    // The window that was active gets the keyboard back when the dialog closes,
    // and with it the control that had it, also where no window manager hands
    // the activation back (a bare X server, the offscreen platform).
    const QPointer<QWidget> active = QApplication::activeWindow();
    bool ok = false;
    const QString text
        = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, defaultText, &ok);
    // The dialog runs its own event loop, in which the window may be destroyed or hidden; the
    // QPointer is then null, or the window is left alone.
    if (active && active->isVisible()) {
        active->activateWindow();
        QApplication::setActiveWindow(active);
    }
    // Cancelling gives the default, not an empty text: with default "10", typing "25" and
    // cancelling returns "10", which a caller cannot tell from accepting it.
    return ok ? text : defaultText;
}

void SetInputBoxHandler(std::function<QString(const QString &, const QString &, const QString &)> h)
{
    handler() = std::move(h);
}

namespace {

// One handler serves both file dialogs; its first argument is true for saving.
std::function<QString(bool, const QString &, const QString &)> &fileHandler()
{
    static std::function<QString(bool, const QString &, const QString &)> h;
    return h;
}

} // namespace

void SetFileDialogHandler(
    std::function<QString(bool save, const QString &caption, const QString &dir)> handler)
{
    fileHandler() = std::move(handler);
}

QString GetOpenFileName(
    QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (fileHandler())
        return fileHandler()(false, caption, dir);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString GetSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
    const QString &filter, QString *selectedFilter)
{
    // The handler gets no filter, and selectedFilter keeps the value it had.
    if (fileHandler())
        return fileHandler()(true, caption, dir);
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter);
}

void ClipboardClear()
{
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

void ClipboardSetText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

QString ClipboardText()
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

QByteArray ClipboardRtf()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data)
        return {};
    // The first type on offer wins, in this order; with none of them the result is empty.
    for (const char *type : { "text/rtf", "text/richtext", "application/rtf" }) {
        const QString name = QLatin1String(type);
        if (data->hasFormat(name))
            return data->data(name);
    }
    return {};
}

} // namespace ComboGrid
