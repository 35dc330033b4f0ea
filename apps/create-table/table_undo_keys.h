// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
namespace ComboGrid {
class TInplaceEdit;
class TStringGrid;
}
class TTableUndo;

// Undo and redo by key in a window that holds a grid: Ctrl+Z undoes, Ctrl+Shift+Z
// and Ctrl+Y redo, wherever the window has the keyboard. While the in-place
// editor holds changes of its own (typed since it came to its cell and since
// the last step of the table), the keys undo and redo inside it, as in any
// text field; otherwise they step through the table's history.
//
// It also makes the typing into a cell steps of that history: every change
// the grid says its editor stored is passed on with the text before, numbered
// by edit. An edit lasts from the grid's start of a cell edit to its end, and
// while nothing else happens to the table; then the next change begins another.
// It belongs to the window.
class TTableUndoKeys : public QObject {
public:
    TTableUndoKeys(TTableUndo &undo, ComboGrid::TStringGrid *grid, QWidget *window);

    void Undo();
    void Redo();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attach(ComboGrid::TInplaceEdit *editor);
    void endEdit();
    // After a step of the table, what the editor could undo belongs to the
    // time before it: the editor keeps its text but forgets its history.
    void forgetEditorHistory();
    bool editorShowing() const;

    TTableUndo &m_undo;
    ComboGrid::TStringGrid *m_grid;
    QPointer<ComboGrid::TInplaceEdit> m_editor;
    int m_edit = 0;
};
