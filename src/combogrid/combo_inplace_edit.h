// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "canvas.h"
#include "cell_kind.h"
#include "inplace_edit.h"

#include <ComboGrid/combogrid_export.h>
#include <QImage>
#include <QListWidget>

namespace ComboGrid {

class TComboGrid;
class TComboInplaceEdit;

// The drop-down list of a combo column: a floating tool window below the
// editor, not clipped by the editor, the grid or the window. It never takes
// the keyboard focus: the editor keeps it and forwards the keys the list acts
// on, so the window's focus tracking sees no change while the list is open.
class COMBOGRID_EXPORT TInplaceListBox : public QListWidget {
    Q_OBJECT
public:
    TInplaceListBox(TComboInplaceEdit *editor);

    TComboInplaceEdit *Editor;

    // Copies the selected entry into the editor; nothing when none is selected.
    void CopySelection();
    // Selects an entry as code does: not a user's choice, so no OnClick.
    void SetItemIndex(int index);
    // Replaces the entries as code does: the current row Qt drops with the old
    // entries is no user's choice either, so no OnClick.
    void SetItems(const QStringList &items);
    int ItemIndex() const { return currentRow(); }

    // Raised when the user changes the selection (mouse or keys).
    std::function<void(QObject *Sender)> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    bool m_settingIndex = false;
};

// Where the drop-down list of an editor (both in screen coordinates) goes:
// below it, right edges aligned, as wide and high as asked; above it where it
// does not fit below, and cut to the room there is where it fits neither way;
// moved left or right, and narrowed to the screen's width, to lie wholly on
// the screen. An invalid screen leaves the place below the editor.
COMBOGRID_EXPORT QRect DropDownPlace(
    const QRect &editor, int width, int height, const QRect &screen);

// The grid's in-place editor with the settings of the column being edited: a
// private copy of its TCellKind. For a combo column it draws a drop-down
// button at its right edge and opens the list of the column's choices.
class COMBOGRID_EXPORT TComboInplaceEdit : public TInplaceEdit {
    Q_OBJECT
public:
    explicit TComboInplaceEdit(TComboGrid *grid);
    ~TComboInplaceEdit() override;

    const TCellKind &CellKind() const { return m_cellKind; }
    // Null resets only the kind to ckNormal.
    void SetCellKind(const TCellKind *value);

    TInplaceListBox *DropDownList() const { return m_dropDownList; }
    int ButtonDownX() const { return m_buttonDownX; }

    // Narrows the text rectangle to leave room for the drop-down button.
    void SetEditRect();
    void ToggleDropDown();
    void ListClick(QObject *Sender);

    // Surface of the drop-down button, in editor pixels; its image holds the
    // button's strip only, from the canvas's origin on.
    TCanvas ButtonCanvas;
    const QImage &ButtonImage() const { return m_buttonImage; }

protected:
    void KeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void KeyUp(int &key, Qt::KeyboardModifiers shift) override;
    void WMSetFocus() override;
    void WMKillFocus() override;
    void PaintOver() override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void Click() override;
    void resizeEvent(QResizeEvent *e) override;

private:
    bool isCombo() const { return m_cellKind.Kind == ckCombo; }
    bool listShown() const;
    // The available area of the screen the editor is on; empty when none.
    QRect screenArea() const;
    void ensureButtonImage();
    void drawButtonUp();
    // Draws the button outside a paint and shows it, as a window system's
    // immediate drawing would.
    void drawButtonNow(bool down);
    TComboGrid *grid() const;

    TCellKind m_cellKind;
    TInplaceListBox *m_dropDownList = nullptr; // a Qt child of the editor
    int m_buttonDownX = -1;
    QImage m_buttonImage;
    bool m_immediate = false;
    bool m_showImmediate = false;
    int m_dropDownKeyHeld = 0; // a key that opened or closed the list, until released
};

} // namespace ComboGrid
