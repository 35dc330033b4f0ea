// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "cell_exchange_keys.h"

#include "inplace_edit.h"
#include "string_grid.h"

#include <QChildEvent>
#include <QKeyEvent>

using namespace ComboGrid;

TCellExchangeKeys::TCellExchangeKeys(TStringGrid *grid)
    : QObject(grid)
    , m_grid(grid)
{
    // The grid makes its editor on first use, as a child of its viewport; it
    // is known for what it is once polished (when added, it is not yet built).
    grid->viewport()->installEventFilter(this);
    if (TInplaceEdit *editor = grid->InplaceEditor())
        editor->installEventFilter(this);
}

bool TCellExchangeKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildPolished && watched == m_grid->viewport()) {
        if (auto *editor = qobject_cast<TInplaceEdit *>(static_cast<QChildEvent *>(event)->child()))
            editor->installEventFilter(this);
        return false;
    }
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
