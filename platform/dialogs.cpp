/*
 * Asks the user for one line of text and reads and writes the system clipboard. InputBox goes to a
 * replaceable handler first and shows a modal Qt dialog only while none is installed. The
 * clipboard functions need a running QGuiApplication.
 */
#include "dialogs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>

namespace {
std::function<QString(const QString &, const QString &, const QString &)> &handler()
{
    static std::function<QString(const QString &, const QString &, const QString &)> h;
    return h;
}
} // namespace

QString InputBox(const QString &caption, const QString &prompt, const QString &defaultText,
                 QWidget *parent)
{
    if (handler())
        return handler()(caption, prompt, defaultText);
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, defaultText, &ok);
    // Cancelling gives defaultText, so a caller cannot tell it from accepting the text unchanged.
    return ok ? text : defaultText;
}

void SetInputBoxHandler(std::function<QString(const QString &, const QString &, const QString &)> h)
{
    handler() = std::move(h);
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
