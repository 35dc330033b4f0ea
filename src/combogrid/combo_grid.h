// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "cell_kind.h"
#include "string_grid.h"

#include <ComboGrid/combogrid_export.h>
#include <QVariantList>
#include <functional>

namespace ComboGrid {

class TFiler;
class TReader;
class TWriter;

// A string grid whose every column carries a TCellKind that decides how its
// cells are aligned, drawn and edited. Descriptors belong to column indexes,
// not to column contents: moving texts between columns does not move them.
//
// Beside the described events, the grid offers the Qt forms of its surface: the
// signals below (emitted right after the matching event, whether or not it is
// assigned) and properties for what a form designer sets.
class COMBOGRID_EXPORT TComboGrid : public TStringGrid, public TCellKindGrid {
    Q_OBJECT
    // Column and row counts, 1 or more; shrinking drops the cells outside.
    Q_PROPERTY(int colCount READ ColCount WRITE SetColCount)
    Q_PROPERTY(int rowCount READ RowCount WRITE SetRowCount)
    // Heading columns and rows at the left and top, fewer than the counts.
    Q_PROPERTY(int fixedCols READ FixedCols WRITE SetFixedCols)
    Q_PROPERTY(int fixedRows READ FixedRows WRITE SetFixedRows)
    // Width in pixels given to every column; height of every row.
    Q_PROPERTY(int defaultColWidth READ DefaultColWidth WRITE SetDefaultColWidth)
    Q_PROPERTY(int defaultRowHeight READ DefaultRowHeight WRITE SetDefaultRowHeight)
    // A set of TGridOption bits (goEditing, goColSizing, ...).
    Q_PROPERTY(uint options READ Options WRITE SetOptions)
    // One map per column, from column 0: "kind" (a TCellKindType), "cellAlign"
    // and "fixedAlign" (TCellAlignment bits), "items" (a string list),
    // "itemObjects" (integers beside the items, for check states), "editable",
    // "dropDownWidth", "indent" and "editLimit". A missing key keeps the
    // default of a new column. Writing replaces every descriptor and repaints.
    Q_PROPERTY(QVariantList cellKinds READ cellKindValues WRITE setCellKindValues)
public:
    explicit TComboGrid(QWidget *parent = nullptr);
    ~TComboGrid() override;

    // Never null; creates the default descriptor for any column index, also
    // one beyond ColCount.
    TCellKind *GetCellKind(int ACol) { return m_cellKinds.GetCellKind(ACol); }
    TCellKindList &CellKinds() { return m_cellKinds; }
    const TCellKindList &CellKinds() const { return m_cellKinds; }

    void Invalidate() override { TStringGrid::Invalidate(); }

    // The stream properties the grid keeps itself: "CellData", then "CellKind",
    // both written every time. The base grid defines none of its own (its
    // column widths are a plain property of the description).
    void DefineProperties(TFiler &Filer);
    void ReadCellData(TReader &Reader);
    void WriteCellData(TWriter &Writer) const;
    void ReadCellKind(TReader &Reader);
    void WriteCellKind(TWriter &Writer);

    int PressedCol = -1;
    int PressedRow = -1;
    TGridDrawState PressedState = 0;

    std::function<void(QObject *Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)>
        OnDrawCell;
    std::function<void(QObject *Sender, int ACol, int ARow)> OnGridBtnClick;
    std::function<void(QObject *Sender)> OnEditEnd;

    // Raises OnGridBtnClick when it is assigned, then gridButtonClicked.
    void GridBtnClick(int ACol, int ARow);
    // Raises OnEditEnd when it is assigned, then editEnded.
    void EditEnd();

    // The setters uic calls for the properties a Designer form sets.
    void setColCount(int count) { SetColCount(count); }
    void setRowCount(int count) { SetRowCount(count); }
    void setFixedCols(int count) { SetFixedCols(count); }
    void setFixedRows(int count) { SetFixedRows(count); }
    void setDefaultColWidth(int width) { SetDefaultColWidth(width); }
    void setDefaultRowHeight(int height) { SetDefaultRowHeight(height); }
    void setOptions(uint options) { SetOptions(options); }

    QVariantList cellKindValues() const;
    void setCellKindValues(const QVariantList &kinds);
    // Steps a check cell's text to its next state and draws the released face
    // with it in Rect. A column without states keeps the text.
    void ToggleCheckValue(QString &Text, const TCellKind &CellKind, TRect Rect);

Q_SIGNALS:
    // A button cell, or the drop-down button of the editor, was clicked; the
    // cell is the one the button belongs to.
    void gridButtonClicked(int col, int row);
    // The in-place editor lost the focus.
    void editEnded();

protected:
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

    TCellKindList m_cellKinds { this };
};

} // namespace ComboGrid
