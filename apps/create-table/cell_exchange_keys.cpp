// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "cell_exchange_keys.h"

#include "inplace_edit.h"
#include "string_grid.h"

#include <QKeyEvent>

using namespace ComboGrid;

TCellExchangeKeys::TCellExchangeKeys(TStringGrid *grid)
    : QObject(grid)
    , m_grid(grid)
{
    // The grid makes its editor on first use, and says so.
    connect(grid, &TStringGrid::editorCreated, this,
        [this](TInplaceEdit *editor) { editor->installEventFilter(this); });
    if (TInplaceEdit *editor = grid->InplaceEditor())
        editor->installEventFilter(this);
}

bool TCellExchangeKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || watched != m_grid->InplaceEditor())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const bool copy = key->matches(QKeySequence::Copy);
    const bool paste = key->matches(QKeySequence::Paste);
    // Kept from the editor and left unaccepted, the override lets the
    // shortcut run.
    return (copy || paste) && meansCells(paste);
}

bool TCellExchangeKeys::meansCells(bool paste) const
{
    const TInplaceEdit *editor = m_grid->InplaceEditor();
    if (!editor || !editor->isVisible())
        return true;
    const TGridRect s = m_grid->Selection();
    if (s.Left != s.Right || s.Top != s.Bottom)
        return true;
    const QString text = editor->text();
    if (text.isEmpty() || (editor->hasSelectedText() && editor->selectedText() == text))
        return true;
    return paste ? false : !editor->hasSelectedText();
}
