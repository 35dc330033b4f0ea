// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleWidget>

namespace ComboGrid {

class TComboGrid;
class TInplaceEdit;

// What assistive technologies see of a TComboGrid's in-place editor: editable
// text, as Qt's own line edit shows it, whose parent is the grid's table (not
// the drawing area it lies on) and which is labelled by the heading cells of
// the column it stands in. Its name and description are set by the grid's
// interface (the cell's text; the column's heading and the row).
//
// Qt's own line edit interface is not exported for extension, so the text
// calls are answered here from the line edit's public face: offsets count the
// characters shown (a mask's blanks included), and a character's rectangle is
// measured from the caret with the editor's font, for a single line of
// left-to-right text.
class TInplaceEditAccessible : public QAccessibleWidget,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface {
public:
    explicit TInplaceEditAccessible(TInplaceEdit *editor);

    TInplaceEdit *Editor() const;
    // Null once the editor is no grid's of this kind (while it is destroyed).
    TComboGrid *Grid() const;

    // QAccessibleInterface
    QAccessibleInterface *parent() const override;
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(
        QAccessible::Relation match = QAccessible::AllRelations) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // QAccessibleEditableTextInterface: as typing would, so that the change
    // goes into the cell; nothing on a read-only editor.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;
};

} // namespace ComboGrid
