// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "table_undo_keys.h"

#include "inplace_edit.h"
#include "string_grid.h"
#include "table_undo.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <utility>

using namespace ComboGrid;

namespace {

const QKeySequence kUndo(Qt::CTRL | Qt::Key_Z);
const QKeySequence kRedo(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
const QKeySequence kRedoToo(Qt::CTRL | Qt::Key_Y);

bool isUndoOrRedoKey(const QKeyEvent *key)
{
    const QKeySequence pressed(
        QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    return pressed == kUndo || pressed == kRedo || pressed == kRedoToo;
}

} // namespace

TTableUndoKeys::TTableUndoKeys(TTableUndo &undo, TStringGrid *grid, QWidget *window)
    : QObject(window)
    , m_undo(undo)
    , m_grid(grid)
{
    auto *undoKey = new QShortcut(kUndo, window);
    connect(undoKey, &QShortcut::activated, this, &TTableUndoKeys::Undo);
    auto *redoKey = new QShortcut(window);
    redoKey->setKeys({ kRedo, kRedoToo });
    connect(redoKey, &QShortcut::activated, this, &TTableUndoKeys::Redo);

    m_undo.OnStep = [this] {
        endEdit();
        forgetEditorHistory();
    };
    // The grid makes its editor on first use, as a child of its viewport.
    grid->viewport()->installEventFilter(this);
    if (TInplaceEdit *editor = grid->InplaceEditor())
        attach(editor);
}

void TTableUndoKeys::Undo()
{
    if (editorShowing() && m_editor->isUndoAvailable())
        m_editor->undo();
    else
        m_undo.Undo();
}

void TTableUndoKeys::Redo()
{
    if (editorShowing() && m_editor->isRedoAvailable())
        m_editor->redo();
    else
        m_undo.Redo();
}

bool TTableUndoKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildPolished && watched == m_grid->viewport()) {
        if (auto *editor = qobject_cast<TInplaceEdit *>(static_cast<QChildEvent *>(event)->child()))
            attach(editor);
        return false;
    }
    if (!m_editorObject || watched != m_editorObject.data())
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // A line edit claims these keys for its own history; kept from it and
        // left unaccepted, they reach the window's shortcuts, which decide.
        return isUndoOrRedoKey(static_cast<QKeyEvent *>(event));
    case QEvent::Show:
        m_editorText = m_grid->Cells(m_grid->Col(), m_grid->Row());
        endEdit();
        break;
    case QEvent::Hide:
    case QEvent::Move: // to another cell, or scrolled with it
        endEdit();
        break;
    default:
        break;
    }
    return false;
}

void TTableUndoKeys::attach(TInplaceEdit *editor)
{
    if (m_editorObject && m_editor == editor)
        return;
    m_editorObject = editor;
    m_editor = editor;
    editor->installEventFilter(this);
    // After the grid's own connection: the cell already holds the new text.
    connect(editor, &QLineEdit::textChanged, this, &TTableUndoKeys::editorTextChanged);
    connect(editor, &TInplaceEdit::longTextWritten, this, &TTableUndoKeys::editorTextChanged);
    m_editorText = m_grid->Cells(m_grid->Col(), m_grid->Row());
}

void TTableUndoKeys::editorTextChanged()
{
    const QString now = m_grid->Cells(m_grid->Col(), m_grid->Row());
    const QString before = std::exchange(m_editorText, now);
    if (m_editor->Loading()) {
        endEdit();
        return;
    }
    if (editorShowing())
        m_undo.CellEdited(m_grid->Col(), m_grid->Row(), before, now, m_edit);
}

void TTableUndoKeys::endEdit()
{
    ++m_edit;
}

void TTableUndoKeys::forgetEditorHistory()
{
    if (!editorShowing() || !(m_editor->isUndoAvailable() || m_editor->isRedoAvailable()))
        return;
    const int cursor = m_editor->cursorPosition();
    const int start = m_editor->selectionStart();
    const int length = m_editor->selectionLength();
    m_editor->LoadText(m_editor->CellText());
    if (start >= 0 && length > 0) {
        if (cursor == start)
            m_editor->setSelection(start + length, -length);
        else
            m_editor->setSelection(start, length);
    } else {
        m_editor->setCursorPosition(cursor);
    }
}

bool TTableUndoKeys::editorShowing() const
{
    return m_editorObject && m_editor->isVisible();
}
