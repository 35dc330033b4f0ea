// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "edit_mask.h"
#include "key_repeat_filter.h"
#include "types.h"

#include <ComboGrid/combogrid_export.h>
#include <QLineEdit>

namespace ComboGrid {

class TStringGrid;

// The grid's in-place editor: one line edit, a child of the grid's viewport,
// moved from cell to cell. Its text goes back into the grid's cell on every
// change. The virtual hooks let a grid's own editor extend the key, focus, paint
// and mouse handling; a hook that consumes a key sets it to 0.
class COMBOGRID_EXPORT TInplaceEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TInplaceEdit(TStringGrid *grid);

    // The longest text the editor takes, in UTF-16 code units. A line edit lays
    // out and shapes its whole text again on every change and paint, in time
    // that grows faster than the text: at this length a key still answers at
    // once, at three times it a paint takes seconds. The grid does not open
    // the editor on a longer cell (its text stays as it is), and a paste that
    // would make the text longer goes into the cell whole, closing the editor.
    static constexpr int kMaxText = 32768;

    TStringGrid *Grid() const { return m_grid; }

    QString EditMask() const { return m_editMask; }
    // Applies the mask language of masked cells (see TEditMask).
    void SetEditMask(const QString &mask);
    const TEditMask &Mask() const { return m_mask; }

    // The text as the cell stores it: through the mask when one is set.
    QString CellText() const;
    // Sets the text from a cell text, through the mask when one is set. The
    // change goes back into the cell like a typed one.
    void SetCellText(const QString &text);
    int MaxLength() const { return m_maxLength; }
    // 0: no limit; -1: typed characters are refused. A mask's length wins.
    // Typing stops at kMaxText whatever the limit.
    void SetMaxLength(int length);

    // The text rectangle in editor pixels; moving or resizing the editor resets
    // it to (2, 2, Width - 2, Height).
    void SetTextRect(const TRect &r);
    TRect TextRect() const { return m_textRect; }

    // Sets the text from a cell text without it counting as an edit.
    void LoadText(const QString &text);
    bool Loading() const { return m_loading; }

    // Moves and sizes the editor over r (viewport pixels) and resets the text rectangle.
    void MoveTo(const TRect &r);

    // The rectangle of the shown character at offset, in editor pixels:
    // measured from the caret, for a single line of left-to-right text. Empty
    // for an offset past the text.
    QRect CharacterRect(int offset) const;

    // A move to another cell while the editor has the focus: the edit of the
    // cell it leaves ends as a loss of focus ends it (the focus-out hook runs,
    // once, also when the focus does leave before the editor opens again),
    // and the focus-in hook runs when it opens on the next cell with the focus
    // kept. The focus itself stays: passing it through the grid would show
    // assistive technologies a focus change of its own on every move.
    void LeaveCell();
    void EnterCell();

    // Pastes text at the caret as Ctrl+V and a middle click do: cut to the
    // length limit, without NUL characters (which no cell holds, as in the
    // grid's TSV paste), and beyond kMaxText written into the cell whole.
    void PasteText(const QString &text);

Q_SIGNALS:
    // The editor wrote its cell with a text too long for itself (a paste); it
    // is closed right after.
    void longTextWritten();

protected:
    virtual void KeyDown(int &key, Qt::KeyboardModifiers shift);
    virtual void KeyUp(int &key, Qt::KeyboardModifiers shift);
    virtual void WMSetFocus();
    virtual void WMKillFocus();
    // Called after the editor has painted itself.
    virtual void PaintOver() { }
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual void Click() { }

    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

    // The ordinary handling of a key press, for hooks that pass a key on.
    void DefaultKeyPress(QKeyEvent *e);
    // The key event being handled, while KeyDown or KeyUp runs.
    QKeyEvent *CurrentKeyEvent() const { return m_currentKey; }

private:
    bool forwardToGrid(QKeyEvent *e) const;
    void keyUp(QKeyEvent *e);

    TStringGrid *m_grid;
    QString m_editMask;
    TEditMask m_mask;
    QKeyEvent *m_currentKey = nullptr;
    int m_maxLength = 0;
    TRect m_textRect;
    bool m_loading = false;
    bool m_clickPending = false;
    bool m_leftCell = false;
    KeyRepeatFilter m_keyRepeat;
};

} // namespace ComboGrid
