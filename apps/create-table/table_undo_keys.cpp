// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "table_undo_keys.h"

#include "inplace_edit.h"
#include "string_grid.h"
#include "table_undo.h"

#include <QKeyEvent>
#include <QShortcut>

using namespace ComboGrid;

namespace {

const QKeySequence kUndo(Qt::CTRL | Qt::Key_Z);
const QKeySequence kRedo(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
const QKeySequence kRedoToo(Qt::CTRL | Qt::Key_Y);

bool isUndoOrRedoKey(const QKeyEvent *key)
{
    // QKeySequence compares modifiers along with the key, so the keypad flag is dropped first:
    // Ctrl+Z carrying it would not equal kUndo.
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

    // After a step of the table, the next typing must count as a new edit, and the editor's own
    // history would undo text from before that step.
    m_undo.OnStep = [this] {
        endEdit();
        forgetEditorHistory();
    };
    connect(grid, &TStringGrid::editorCreated, this, &TTableUndoKeys::attach);
    // An editor made before this object connected is not announced by editorCreated, so it is
    // fetched here.
    if (TInplaceEdit *editor = grid->InplaceEditor())
        attach(editor);
    connect(grid, &TStringGrid::cellEdited, this,
        [this](GridCell cell, const QString &before, const QString &after) {
            m_undo.CellEdited(cell.col, cell.row, before, after, m_edit);
        });
    // Both ends of a cell edit advance the number: from 0, the start makes it 1, changes typed
    // then carry 1, and the finish makes it 2 for whatever follows.
    connect(grid, &TStringGrid::cellEditStarted, this, &TTableUndoKeys::endEdit);
    connect(grid, &TStringGrid::cellEditFinished, this, &TTableUndoKeys::endEdit);
}

void TTableUndoKeys::Undo()
{
    // The editor's history goes first; once it is used up, the same key steps through the table.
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

// The type is tested before the cast, which holds only for key events. An earlier editor may still
// have this filter installed; comparing with m_editor leaves its keys alone.
bool TTableUndoKeys::eventFilter(QObject *watched, QEvent *event)
{
    // A line edit claims these keys for its own history; kept from it and
    // left unaccepted, they reach the window's shortcuts, which decide.
    return event->type() == QEvent::ShortcutOverride && watched == m_editor
        && isUndoOrRedoKey(static_cast<QKeyEvent *>(event));
}

void TTableUndoKeys::attach(TInplaceEdit *editor)
{
    if (m_editor == editor)
        return;
    m_editor = editor;
    editor->installEventFilter(this);
}

void TTableUndoKeys::endEdit()
{
    ++m_edit;
}

void TTableUndoKeys::forgetEditorHistory()
{
    if (!editorShowing() || !(m_editor->isUndoAvailable() || m_editor->isRedoAvailable()))
        return;
    // Cursor and selection are read before the text is loaded again, so that the user finds both
    // where they were.
    const int cursor = m_editor->cursorPosition();
    const int start = m_editor->selectionStart();
    const int length = m_editor->selectionLength();
    m_editor->LoadText(m_editor->CellText());
    if (start >= 0 && length > 0) {
        // A cursor at the start means the selection was made backwards. With start 2, length 3 and
        // cursor 2, setSelection(5, -3) selects the same three characters and leaves the cursor at
        // 2.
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
    // The QPointer turns null when the grid's editor is destroyed, so a stale editor counts as not
    // showing.
    return m_editor && m_editor->isVisible();
}
