// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "combo_inplace_edit_accessible.h"

#include "combo_grid.h"
#include "inplace_edit.h"

namespace ComboGrid {

// Answers an accessibility client from the live editor: nothing is stored here, so each query
// reads the widget anew. Grid() leads to the table that serves as parent and supplies the heading
// cells used as labels. Offset-based calls count in the displayed text, while the Value text is
// the line edit's own text(). Ranged edits all end in replaceText, which checks the range, selects
// it and lets the line edit change it; a whole new value goes through SetCellText.
TInplaceEditAccessible::TInplaceEditAccessible(TInplaceEdit *editor)
    : QAccessibleWidget(editor, QAccessible::EditableText)
{
}

TInplaceEdit *TInplaceEditAccessible::Editor() const
{
    // Needs no run-time check because the constructor accepts nothing but a TInplaceEdit. Callers
    // use the result without testing it, so the widget must still exist.
    return static_cast<TInplaceEdit *>(widget());
}

TComboGrid *TInplaceEditAccessible::Grid() const
{
    // Unlike Editor(), this tolerates a widget that is gone: qobject_cast passes null on, and the
    // result is null.
    auto *editor = qobject_cast<TInplaceEdit *>(widget());
    return editor ? qobject_cast<TComboGrid *>(editor->Grid()) : nullptr;
}

QAccessibleInterface *TInplaceEditAccessible::parent() const
{
    // The editor lies on the grid's drawing area, which is nothing to a
    // reader: it is part of the table.
    if (TComboGrid *grid = Grid())
        return QAccessible::queryAccessibleInterface(grid);
    return QAccessibleWidget::parent();
}

QList<QPair<QAccessibleInterface *, QAccessible::Relation>> TInplaceEditAccessible::relations(
    QAccessible::Relation match) const
{
    auto rels = QAccessibleWidget::relations(match);
    TComboGrid *grid = Grid();
    // The match argument is a set of flags, so headings are looked up only when labels are among
    // the relations asked for.
    if (!grid || !(match & QAccessible::Label))
        return rels;
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
    QAccessibleTableInterface *cells = table ? table->tableInterface() : nullptr;
    if (!cells)
        return rels;
    // Every fixed row contributes a label, topmost first: with two fixed rows and the editor in
    // column 3, cells (0,3) and (1,3) are added. Without fixed rows only the inherited relations
    // remain.
    for (int r = 0; r < grid->FixedRows(); ++r) {
        if (QAccessibleInterface *heading = cells->cellAt(r, grid->Col()))
            rels.append({ heading, QAccessible::Label });
    }
    return rels;
}

QString TInplaceEditAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return Editor()->text();
    return QAccessibleWidget::text(t);
}

void TInplaceEditAccessible::setText(QAccessible::Text t, const QString &text)
{
    if (t == QAccessible::Value) {
        // On a read-only editor the request ends here unanswered; it isn't handed to the base
        // class.
        if (!Editor()->isReadOnly())
            Editor()->SetCellText(text);
        return;
    }
    QAccessibleWidget::setText(t, text);
}

QAccessible::State TInplaceEditAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = Editor()->isReadOnly();
    s.editable = !s.readOnly;
    s.selectableText = true;
    return s;
}

void *TInplaceEditAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The cast must come before the conversion to void pointer: with several base classes each
    // interface has its own address inside the object.
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

// ---- text --------------------------------------------------------------------

void TInplaceEditAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // Both offsets are already zero here, so an unknown index or no selection reports the empty
    // range 0 to 0.
    if (selectionIndex != 0 || !Editor()->hasSelectedText())
        return;
    *startOffset = Editor()->selectionStart();
    *endOffset = Editor()->selectionEnd();
}

int TInplaceEditAccessible::selectionCount() const
{
    return Editor()->hasSelectedText() ? 1 : 0;
}

void TInplaceEditAccessible::addSelection(int startOffset, int endOffset)
{
    // A line edit holds one selection, so adding one replaces the present one.
    setSelection(0, startOffset, endOffset);
}

void TInplaceEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        Editor()->deselect();
}

void TInplaceEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // Clients give an end offset, the line edit wants a length: 2 to 5 becomes start 2, length 3.
    if (selectionIndex == 0)
        Editor()->setSelection(startOffset, endOffset - startOffset);
}

int TInplaceEditAccessible::cursorPosition() const
{
    return Editor()->cursorPosition();
}

void TInplaceEditAccessible::setCursorPosition(int position)
{
    Editor()->setCursorPosition(position);
}

QString TInplaceEditAccessible::text(int startOffset, int endOffset) const
{
    if (startOffset < 0 || endOffset < startOffset)
        return QString();
    // An end beyond the text is cut by mid(); "abcdef" from 2 to 5 gives "cde".
    return Editor()->displayText().mid(startOffset, endOffset - startOffset);
}

int TInplaceEditAccessible::characterCount() const
{
    return int(Editor()->displayText().size());
}

QRect TInplaceEditAccessible::characterRect(int offset) const
{
    const QRect r = Editor()->CharacterRect(offset);
    return r.isValid() ? QRect(Editor()->mapToGlobal(r.topLeft()), r.size()) : QRect();
}

int TInplaceEditAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint p = Editor()->mapFromGlobal(point);
    // Points outside the editor yield -1, tested in the editor's own coordinates after the mapping
    // from the screen.
    return Editor()->rect().contains(p) ? Editor()->cursorPositionAt(p) : -1;
}

void TInplaceEditAccessible::scrollToSubstring(int, int endIndex)
{
    Editor()->setCursorPosition(endIndex);
}

QString TInplaceEditAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    // One run of the editor's font, which a reader learns from the widget.
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

void TInplaceEditAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void TInplaceEditAccessible::insertText(int offset, const QString &text)
{
    // An empty range replaces nothing, so the text goes in at the offset.
    replaceText(offset, offset, text);
}

void TInplaceEditAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    TInplaceEdit *editor = Editor();
    // An end equal to the length is allowed, so that text can be appended: in "abc" offset 3
    // passes and 4 is refused.
    if (editor->isReadOnly() || startOffset < 0 || endOffset < startOffset
        || endOffset > characterCount())
        return;
    // Through the line edit's own insertion, which keeps to the mask and the
    // length limit, and writes the cell as typing does.
    editor->setSelection(startOffset, endOffset - startOffset);
    if (text.isEmpty())
        editor->del();
    else
        editor->insert(text);
}

} // namespace ComboGrid
