// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "canvas.h"
#include "grid_model.h"
#include "types.h"

#include <ComboGrid/combogrid_export.h>
#include <QAbstractScrollArea>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QRegion>
#include <QWindow>
#include <cstdint>
#include <functional>
#include <memory>

namespace ComboGrid {

class GridGeometry;
class TInplaceEdit;

Q_NAMESPACE_EXPORT(COMBOGRID_EXPORT)

// What a grid lets the user do and how it draws its lines; a set of them is
// the grid's options property (a flags property in Designer).
enum TGridOption : std::uint32_t {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6,
    goColSizing = 1u << 7,
    goRowMoving = 1u << 8,
    goColMoving = 1u << 9,
    goEditing = 1u << 10,
    goTabs = 1u << 11,
    goRowSelect = 1u << 12,
    goAlwaysShowEditor = 1u << 13,
    goThumbTracking = 1u << 14,
};
Q_DECLARE_FLAGS(TGridOptions, TGridOption)
Q_FLAG_NS(TGridOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridOptions)

struct COMBOGRID_EXPORT TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool Contains(int col, int row) const
    {
        return col >= Left && col <= Right && row >= Top && row <= Bottom;
    }
    friend bool operator==(const TGridRect &a, const TGridRect &b)
    {
        return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
    }
    friend bool operator!=(const TGridRect &a, const TGridRect &b) { return !(a == b); }
};

// Messages that a grid can be sent through Perform, as if from the window system.
enum class TGridMessage { LButtonDown, LButtonUp };

// A scrollable string grid: the cell store of GridModel on screen, with fixed
// heading rows and columns, a current cell, range selection, keyboard movement,
// column sizing and one in-place editor. It scrolls by whole cells, like the
// grids it stands in for, so the first visible body row and column (TopRow,
// LeftCol) are its scroll position.
//
// Cells are drawn into a backing image through Canvas by the DrawCell hook, for
// the visible cells only; drawing outside a paint cycle goes to the same image
// and shows at once. Subclasses override the hooks below to change drawing,
// editing and mouse and key handling.
//
// Properties a form designer sets, each with a setter named after it and a
// signal when it changes (from any side: a paste that adds columns raises
// colCountChanged). Values out of range are clamped, with a warning:
// colCount 1 to 65,536 and rowCount 1 to 1,048,576; fixedCols and fixedRows
// 0 to one less than the count; defaultColWidth 0 to 32,000 and
// defaultRowHeight 0 to 2,000 pixels.
class TStringGridPrivate;

class COMBOGRID_EXPORT TStringGrid : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(int colCount READ ColCount WRITE setColCount NOTIFY colCountChanged)
    Q_PROPERTY(int rowCount READ RowCount WRITE setRowCount NOTIFY rowCountChanged)
    Q_PROPERTY(int fixedCols READ FixedCols WRITE setFixedCols NOTIFY fixedColsChanged)
    Q_PROPERTY(int fixedRows READ FixedRows WRITE setFixedRows NOTIFY fixedRowsChanged)
    Q_PROPERTY(int defaultColWidth READ DefaultColWidth WRITE setDefaultColWidth NOTIFY
            defaultColWidthChanged)
    Q_PROPERTY(int defaultRowHeight READ DefaultRowHeight WRITE setDefaultRowHeight NOTIFY
            defaultRowHeightChanged)
    Q_PROPERTY(ComboGrid::TGridOptions options READ Options WRITE setOptions NOTIFY optionsChanged)
public:
    explicit TStringGrid(QWidget *parent = nullptr);
    ~TStringGrid() override;

    GridModel &Model();
    const GridModel &Model() const;

    int ColCount() const;
    void SetColCount(int count);
    int RowCount() const;
    void SetRowCount(int count);
    int FixedCols() const;
    void SetFixedCols(int count);
    int FixedRows() const;
    void SetFixedRows(int count);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int DefaultColWidth() const;
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const;
    void SetDefaultRowHeight(int height);
    TGridOptions Options() const;
    void SetOptions(TGridOptions options);
    bool DefaultDrawing() const;
    void SetDefaultDrawing(bool on);

    // A copy of the cell's text; Model().Cell() gives a view without one.
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString &text);
    // Stores a text into a cell as one edit of it, as if typed there:
    // cellEditStarted, cellEdited (before and after) and cellEditFinished
    // around the change, so that whoever keeps an undo history records it.
    // False outside the counts; the text the cell holds already is no edit
    // (true, nothing raised).
    bool EditCell(ComboGrid::GridCell cell, const QString &text);

    // The properties' setters: the same as the ones above.
    void setColCount(int count) { SetColCount(count); }
    void setRowCount(int count) { SetRowCount(count); }
    void setFixedCols(int count) { SetFixedCols(count); }
    void setFixedRows(int count) { SetFixedRows(count); }
    void setDefaultColWidth(int width) { SetDefaultColWidth(width); }
    void setDefaultRowHeight(int height) { SetDefaultRowHeight(height); }
    void setOptions(TGridOptions options) { SetOptions(options); }

    int Col() const;
    int Row() const;
    void SetCol(int col);
    void SetRow(int row);
    // Makes (col, row) the current cell, clamped to the body; keeps the range
    // anchor when moveAnchor is false (extending a range selection).
    void FocusCell(int col, int row, bool moveAnchor);
    TGridRect Selection() const;

    int TopRow() const;
    int LeftCol() const;
    void SetTopLeft(int leftCol, int topRow);

    // The cell's rectangle without its grid lines, in viewport pixels; empty
    // when no part of the cell is in view.
    TRect CellRect(int col, int row) const;
    // The cell under a viewport point, -1 for each coordinate on no cell.
    void MouseToCell(int x, int y, int &col, int &row) const;

    void InvalidateCell(int col, int row);
    void Invalidate();
    // A column, with its line, drawn anew at the next paint.
    void InvalidateCol(int col);
    // Repaints the whole grid now.
    void Refresh();
    // Paints now what waits to be drawn (the cells changed or moved since the
    // last paint), where Refresh draws every cell.
    void Update();
    // Repaints one column now, with its line: for a change that shows in that
    // column alone (its alignment), which need not redraw the others.
    void RefreshCol(int col);

    TCanvas &Canvas();
    QImage &BackingImage();

    QMenu *PopupMenu() const;
    void SetPopupMenu(QMenu *menu);
    // Opens the popup menu at a global position, telling the grid first.
    void Popup(const QPoint &globalPos);

    TInplaceEdit *InplaceEditor() const;
    bool EditorMode() const;
    void SetEditorMode(bool on);
    void ShowEditor();
    void HideEditor();
    // Hides the editor because its cell left the view, keeping what it holds.
    void HideEditorOutOfView();
    // Whether the editor is currently over the current cell.
    bool EditorShowing() const;

    // True from a left press (or double click) until the left release.
    bool LButtonDown() const;

    // Passes a message through the grid's own handling at once; coordinates are
    // cut to signed 16 bits, as a message parameter carries them.
    void Perform(TGridMessage msg, int x, int y);

    std::function<QString(TStringGrid *, int, int)> OnGetEditMask;
    std::function<void(QObject *)> OnExit;
    std::function<void(QObject *)> OnTopLeftChanged;
    std::function<void(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)> OnMouseDown;
    std::function<void(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)> OnMouseUp;

    // Called by the editor.
    void EditorTextChanged(const QString &text);
    void EditorKeyToGrid(QKeyEvent *e);
    // The editor wrote a text longer than it takes into its cell: it closes.
    void EditorLongTextWritten();

    // The grid and its editor, or a control they own in the grid's window,
    // have the focus.
    bool HasFocusWithin() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // A cell's text changed, by the editor (once for each change it makes), a
    // program or a stored list; writing the text a cell already holds is no
    // change.
    void cellTextChanged(ComboGrid::GridCell cell);
    // The editor stored a change into its cell, with the text before and
    // after: one for every change typed, pasted or undone in the editor. A
    // program's own SetCells raises only cellTextChanged.
    void cellEdited(ComboGrid::GridCell cell, const QString &before, const QString &after);
    // The editor came to a cell with its text, and left it (moved on, closed,
    // or its text replaced from outside): the changes between belong to one
    // edit.
    void cellEditStarted(ComboGrid::GridCell cell);
    void cellEditFinished(ComboGrid::GridCell cell);
    // The grid made its in-place editor (once, on first use).
    void editorCreated(ComboGrid::TInplaceEdit *editor);
    // The current cell moved.
    void currentCellMoved(ComboGrid::GridCell current, ComboGrid::GridCell previous);
    // The editor would show the cell's text, but it is longer than
    // TInplaceEdit::kMaxText: the editor stays closed there, the text as it is.
    void editorRefused(ComboGrid::GridCell cell);
    // Right after OnTopLeftChanged: the first visible body column and row.
    void topLeftChanged(ComboGrid::GridCell topLeft);
    // Right after OnExit: the focus left the grid and its editor.
    void exited();
    // Right after OnMouseDown and OnMouseUp, at a viewport point.
    void gridMousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void gridMouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);

    void colCountChanged(int count);
    void rowCountChanged(int count);
    void fixedColsChanged(int count);
    void fixedRowsChanged(int count);
    void defaultColWidthChanged(int width);
    void defaultRowHeightChanged(int height);
    void optionsChanged(ComboGrid::TGridOptions options);

protected:
    // Keep track of whether cellTextChanged has receivers, so that filling a grid
    // of millions of cells does not pay for a signal nobody listens to.
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

    virtual void Paint();
    virtual void DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState);
    virtual TInplaceEdit *CreateEditor();
    virtual bool CanEditShow();
    virtual QString GetEditMask(int ACol, int ARow);
    virtual int GetEditLimit();
    virtual QString GetEditText(int ACol, int ARow);
    virtual void SetEditText(int ACol, int ARow, const QString &value);
    virtual void TopLeftChanged();
    virtual void DoExit();
    // The window tells its active control that something else was pressed or
    // a menu opens; sender is the control pressed, null for a menu.
    virtual void CancelMode(QObject *sender);

    virtual void WMLButtonDown(int x, int y, Qt::KeyboardModifiers shift);
    virtual void WMLButtonUp(int x, int y, Qt::KeyboardModifiers shift);
    // A hook that consumes the key sets it to 0.
    virtual void KeyDown(int &key, Qt::KeyboardModifiers shift);
    // The character of a key press: its text, or "\r" for Enter.
    virtual void KeyPress(QString &text);
    virtual void KeyUp(int &key, Qt::KeyboardModifiers shift);

    // Draws the area (viewport pixels) anew at the next paint.
    void InvalidateRect(const QRect &r);
    // Whether every cell drawn shows only its text and its column's settings,
    // never its row's position: then rows inserted or removed move what is
    // drawn below them instead of drawing it again. A subclass that draws
    // more sets its own test; the default holds for this class alone.
    void SetDrawsByContent(std::function<bool()> test);

    // While Paint runs: the area being redrawn, so that an override drawing
    // more after the base painting keeps to it.
    const QRegion &PaintRegion() const;

    // Whether the editor's rule alone would show it (editing on, no row
    // select, editor mode on, and always-show or the grid active).
    bool BaseCanEditShow() const;
    void UpdateEdit();
    void HideEdit();
    // Loads the editor anew from its cell and settings, when it is shown.
    void RefreshEditor();

    bool viewportEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    // Watches left presses anywhere in the grid's window (on its window
    // system window, which every press into it passes), to tell the grid (when
    // it is the active control) that something else was pressed.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void baseMouseDown(int x, int y, Qt::KeyboardModifiers shift, bool doubleClick);
    void baseMouseUp(int x, int y, Qt::KeyboardModifiers shift);
    void moveCurrent(int col, int row, bool moveAnchor);
    void scrollInView(int col, int row);
    void updateScrollBars();
    void shapeChanged();
    void announceShape();
    void ensureImage();
    void drawGridLines(const QRect &clip);
    // Where the cells lie in the view as it is now.
    GridGeometry cellGeometry() const;
    // The area of a column in view with its line; empty when out of view.
    QRect columnArea(int col) const;
    // After rows came or went: moves what is drawn of the rows below them,
    // false where the grid must be drawn anew instead.
    bool moveDrawnRows();
    // Columns about to come or go in the store: noted for the next paint.
    void columnsComing(int first, int count);
    // At the paint after columns came or went: moves what is drawn of the
    // columns after them and marks the rest to be drawn, false where the
    // grid must be drawn anew instead.
    bool moveDrawnColumns();
    // Within one window: a window the grid owns (a dialog) is not part of it.
    bool isSelfOrAncestorOf(const QWidget *w) const;
    void onFocusChanged(QWidget *old, QWidget *now);
    // Moves the press watcher to the window the grid is in now.
    void watchWindow();
    void dispatchKey(QKeyEvent *e);
    void keyUp(QKeyEvent *e);
    void hideEdit(bool endEdit);
    // The cell the editor holds the text of (-1, -1: none), announcing the
    // end of one edit and the start of the next.
    void setEditorCell(int col, int row);
    void mouseDown(Qt::KeyboardModifiers shift, int x, int y);

    std::unique_ptr<TStringGridPrivate> d;
};

} // namespace ComboGrid
