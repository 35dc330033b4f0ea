// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "cell_kind.h"
#include "string_grid.h"

#include <ComboGrid/combogrid_export.h>
#include <QVariantList>
#include <functional>
#include <memory>

QT_FORWARD_DECLARE_CLASS(QAbstractItemModel)

namespace ComboGrid {

class TFiler;
class TReader;
class TWriter;

// A string grid whose every column carries a TCellKind that decides how its
// cells are aligned, drawn and edited. Descriptors belong to column indexes,
// not to column contents: moving texts between columns does not move them.
//
// A check cell (ckCheck) steps through the column's Items, each marked by its
// object: 1 is the unchecked state (drawn as an empty box), any other value a
// checked one (drawn with a cross); a text that is none of the items draws a
// grey box. A click or Space on the cell sets its text to the first item
// marked 1 when the text is an item not marked 1, and to the first item
// otherwise. So Items "Yes" (0) and "No" (1) toggle between the two, and a
// column whose items all have object 0 never steps.
//
// Beside the described events (the On... members, raised only when set, with
// the grid as Sender), the grid offers the Qt forms of its surface: a signal
// right after each event (whether or not it is assigned), and properties for
// what a form designer sets (see TStringGrid for the counts and sizes).
class TComboGridPrivate;

class COMBOGRID_EXPORT TComboGrid : public TStringGrid, public TCellKindGrid {
    Q_OBJECT
    // One map per column, from column 0: "kind" (a TCellKindType), "cellAlign"
    // and "fixedAlign" (TCellAlignment bits), "items" (a string list),
    // "itemObjects" (integers beside the items, for check states), "editable",
    // "dropDownWidth", "indent" and "editLimit". A missing key keeps the
    // default of a new column; an unknown key is ignored with a warning.
    // Writing sets every descriptor (the objects stay, so a TCellKind pointer
    // a program holds stays valid) and repaints. Not shown in Designer nor
    // stored in a form: cellKindsText is their form there.
    Q_PROPERTY(QVariantList cellKinds READ cellKindValues WRITE setCellKindValues NOTIFY
            cellKindsChanged DESIGNABLE false STORED false)
    // The cell kinds as one text, which a form file stores: what Qt Designer
    // edits and writes into a .ui form, and uic's setupUi sets. Every
    // descriptor in a versioned JSON text ({"version":1,"columns":[...]}, one
    // object per column from column 0, holding only what differs from a new
    // column). Reading it gives the same kinds as cellKinds; writing it sets
    // every descriptor, as cellKinds does. A text that is malformed, of
    // another version or with a value out of its field's range is refused
    // with a warning and the kinds stay as they were; an unknown key is
    // ignored with a warning naming it. No kinds at all is the empty text.
    Q_PROPERTY(
        QString cellKindsText READ cellKindsText WRITE setCellKindsText NOTIFY cellKindsChanged)
public:
    explicit TComboGrid(QWidget *parent = nullptr);
    ~TComboGrid() override;

    // The column's descriptor, made with the defaults when the column has
    // none yet (also for an index beyond ColCount). It lives as long as the
    // grid, whatever is later written over the kinds. A program may change
    // its fields: the grid shows them at its next paint (update() is enough).
    // A negative index is a fault: a warning, and a descriptor of no column.
    TCellKind *GetCellKind(int ACol);
    TCellKindList &CellKinds();
    const TCellKindList &CellKinds() const;
    // Gives the column the settings of kind (its Grid aside) and repaints.
    void SetCellKind(int ACol, const TCellKind &kind);

    void Invalidate() override { TStringGrid::Invalidate(); }

    // The stream properties the grid keeps itself: "CellData", then "CellKind",
    // both written every time. The base grid defines none of its own (its
    // column widths are a plain property of the description).
    void DefineProperties(TFiler &Filer);
    void ReadCellData(TReader &Reader);
    void WriteCellData(TWriter &Writer) const;
    void ReadCellKind(TReader &Reader);
    void WriteCellKind(TWriter &Writer);

    // The button or check cell held down by the mouse or a key (-1: none),
    // and the state its pressed face is drawn with.
    int PressedCol() const;
    int PressedRow() const;
    TGridDrawState PressedState() const;

    std::function<void(QObject *Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)>
        OnDrawCell;
    std::function<void(QObject *Sender, int ACol, int ARow)> OnGridBtnClick;
    std::function<void(QObject *Sender)> OnEditEnd;

    // Raises OnGridBtnClick when it is assigned, then gridButtonClicked.
    void GridBtnClick(int ACol, int ARow);
    // Raises OnEditEnd when it is assigned, then editEnded.
    void EditEnd();

    QVariantList cellKindValues() const;
    void setCellKindValues(const QVariantList &kinds);
    QString cellKindsText() const;
    void setCellKindsText(const QString &text);
    // Shows a Qt item model's table, its edits written back (null: none;
    // the cells then stay as they are). The model's columns and rows are the
    // body's, after the fixed ones; its horizontal header data fills the
    // first fixed row and its vertical header data the first fixed column.
    // Cells show EditRole (else DisplayRole) as text; a check column shows
    // CheckStateRole where the model gives one, as the column's item drawn
    // with that face (Qt::Checked the first item of object 0, Qt::Unchecked
    // the first of another object, PartiallyChecked a text that is no item).
    // A text the user or the program stores into a body cell goes to the
    // model's setData (CheckStateRole for such a check cell, EditRole
    // otherwise) once the editor leaves the cell; when the model refuses it,
    // the cell shows the model's value again and sourceEditRefused tells.
    // The model's changes, inserts, removes, moves and resets show at once,
    // the current cell staying on its row where that row is still there. A
    // model that fetches its rows lazily is asked for more as the view
    // nears its last row. The grid follows the model's destruction, and
    // never owns it. With a model whose table is empty, one empty body row
    // stays, taking no edits.
    void setSourceModel(QAbstractItemModel *model);
    QAbstractItemModel *sourceModel() const;

    // Steps a check cell's text to its next state (the rule above) and draws
    // the released face with it in Rect. A column without states keeps the text.
    void ToggleCheckValue(QString &Text, const TCellKind &CellKind, TRect Rect);

Q_SIGNALS:
    // Right after OnGridBtnClick, for the same cell: a button cell clicked (by
    // the mouse, Enter or Space), a check cell stepped to its next state (its
    // new text is in the cell), or a choice made in a drop-down list (the
    // chosen text is in the cell). Moving through cells raises nothing.
    void gridButtonClicked(ComboGrid::GridCell cell);
    // Right after OnEditEnd: the in-place editor of the cell lost the focus.
    void editEnded(ComboGrid::GridCell cell);
    // Right after OnDrawCell, for each cell drawn, in viewport pixels; a
    // receiver may draw more on Canvas(). Emitted only while connected.
    void cellDrawn(ComboGrid::GridCell cell, QRect rect, ComboGrid::TGridDrawState state);
    // The descriptors were written as a whole (the cellKinds property, a
    // stored list or SetCellKind).
    void cellKindsChanged();
    // The source model refused a text stored into the cell (setData gave
    // false); the cell shows the model's value again.
    void sourceEditRefused(ComboGrid::GridCell cell, const QString &refused);

protected:
    // For a subclass that draws the pressed face itself.
    void SetPressed(int ACol, int ARow);

    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void Paint() override;
    void DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) override;
    TInplaceEdit *CreateEditor() override;
    bool CanEditShow() override;
    void CancelMode(QObject *sender) override;
    QString GetEditMask(int ACol, int ARow) override;
    int GetEditLimit() override;
    void TopLeftChanged() override;
    void WMLButtonDown(int X, int Y, Qt::KeyboardModifiers Shift) override;
    void WMLButtonUp(int X, int Y, Qt::KeyboardModifiers Shift) override;
    void KeyDown(int &Key, Qt::KeyboardModifiers Shift) override;
    void KeyPress(QString &Text) override;
    void KeyUp(int &Key, Qt::KeyboardModifiers Shift) override;
    void DoExit() override;

private:
    // Draws a face at once, outside the paint cycle.
    void drawFaceNow(const TRect &R, bool Pressed, const QString &Text, const TCellKind &K);
    void narrowComboEditor(int ACol);
    void DrawFixedText(int ACol, int ARow, const TRect &ARect);
    void DrawCellText(int ACol, int ARow, const TRect &ARect);
    // The cell's text as drawn: the stored text up to its first NUL, only as
    // far as its alignment lets it show in r, as a view into the model.
    QStringView shownText(int ACol, int ARow, TCellAlignment align, const TRect &r);
    void placeText(
        const TCellKind &kind, TCellAlignment align, const TRect &r, QStringView text, bool fixed);

    std::unique_ptr<TComboGridPrivate> d;
};

} // namespace ComboGrid
