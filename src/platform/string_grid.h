// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "canvas.h"
#include "grid_model.h"
#include "key_repeat_filter.h"
#include "types.h"

#include <ComboGrid/combogrid_export.h>
#include <QAbstractScrollArea>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QRegion>
#include <QWindow>
#include <atomic>
#include <cstdint>
#include <functional>

namespace ComboGrid {

class GridGeometry;
class TInplaceEdit;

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
using TGridOptions = std::uint32_t;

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
class COMBOGRID_EXPORT TStringGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget *parent = nullptr);
    ~TStringGrid() override;

    GridModel &Model() { return m_model; }
    const GridModel &Model() const { return m_model; }

    int ColCount() const { return m_model.ColCount(); }
    void SetColCount(int count) { m_model.SetColCount(count); }
    int RowCount() const { return m_model.RowCount(); }
    void SetRowCount(int count) { m_model.SetRowCount(count); }
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int count);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int count);
    int ColWidths(int col) const { return m_model.ColWidth(col); }
    void SetColWidths(int col, int width) { m_model.SetColWidth(col, width); }
    int DefaultColWidth() const { return m_model.DefaultColWidth(); }
    void SetDefaultColWidth(int width) { m_model.SetDefaultColWidth(width); }
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int height);
    TGridOptions Options() const { return m_options; }
    void SetOptions(TGridOptions options);
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(bool on);

    // A copy of the cell's text; Model().Cell() gives a view without one.
    QString Cells(int col, int row) const { return m_model.Cell(col, row).toString(); }
    void SetCells(int col, int row, const QString &text) { m_model.SetCell(col, row, text); }

    int Col() const { return m_col; }
    int Row() const { return m_row; }
    void SetCol(int col) { FocusCell(col, m_row, true); }
    void SetRow(int row) { FocusCell(m_col, row, true); }
    // Makes (col, row) the current cell, clamped to the body; keeps the range
    // anchor when moveAnchor is false (extending a range selection).
    void FocusCell(int col, int row, bool moveAnchor);
    TGridRect Selection() const;

    int TopRow() const { return m_topRow; }
    int LeftCol() const { return m_leftCol; }
    void SetTopLeft(int leftCol, int topRow);

    // The cell's rectangle without its grid lines, in viewport pixels; empty
    // when no part of the cell is in view.
    TRect CellRect(int col, int row) const;
    // The cell under a viewport point, -1 for each coordinate on no cell.
    void MouseToCell(int x, int y, int &col, int &row) const;

    void InvalidateCell(int col, int row);
    void Invalidate();
    // Repaints the whole grid now.
    void Refresh();
    // Repaints one column now, with its line: for a change that shows in that
    // column alone (its alignment), which need not redraw the others.
    void RefreshCol(int col);

    TCanvas &Canvas() { return m_canvas; }
    QImage &BackingImage() { return m_image; }

    QMenu *PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu *menu) { m_popupMenu = menu; }
    // Opens the popup menu at a global position, telling the grid first.
    void Popup(const QPoint &globalPos);

    TInplaceEdit *InplaceEditor() const { return m_editor; }
    bool EditorMode() const { return m_editorMode; }
    void SetEditorMode(bool on);
    void ShowEditor();
    void HideEditor();
    // Hides the editor because its cell left the view, keeping what it holds.
    void HideEditorOutOfView();
    // Whether the editor is currently over the current cell.
    bool EditorShowing() const;

    // True from a left press (or double click) until the left release.
    bool LButtonDown() const { return m_lButtonDown; }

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
    // A cell's text changed, by the editor, a program or a stored list.
    void cellChanged(int col, int row);
    // The current cell moved to (col, row).
    void currentCellChanged(int col, int row);
    // The editor would show the cell's text, but it is longer than
    // TInplaceEdit::kMaxText: the editor stays closed there, the text as it is.
    void editorRefused(int col, int row);

protected:
    // Keep track of whether cellChanged has receivers, so that filling a grid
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

    // While Paint runs: the area being redrawn, so that an override drawing
    // more after the base painting keeps to it.
    const QRegion &PaintRegion() const { return m_dirty; }

    // Whether the editor's rule alone would show it (editing on, no row
    // select, editor mode on, and always-show or the grid active).
    bool BaseCanEditShow() const;
    void UpdateEdit();
    void HideEdit();
    // Loads the editor anew from its cell and settings, when it is shown.
    void RefreshEditor();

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
    void ensureImage();
    void drawGridLines(const QRect &clip);
    // Where the cells lie in the view as it is now.
    GridGeometry cellGeometry() const;
    // Within one window: a window the grid owns (a dialog) is not part of it.
    bool isSelfOrAncestorOf(const QWidget *w) const;
    void onFocusChanged(QWidget *old, QWidget *now);
    // Moves the press watcher to the window the grid is in now.
    void watchWindow();
    void dispatchKey(QKeyEvent *e);
    void keyUp(QKeyEvent *e);
    void hideEdit(bool endEdit);

    GridModel m_model { 5, 5 };
    int m_fixedCols = 1;
    int m_fixedRows = 1;
    int m_defaultRowHeight = 24;
    TGridOptions m_options
        = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    bool m_defaultDrawing = true;
    int m_col = 1;
    int m_row = 1;
    int m_anchorCol = 1;
    int m_anchorRow = 1;
    int m_topRow = 1;
    int m_leftCol = 1;
    bool m_editorMode = false;
    TInplaceEdit *m_editor = nullptr;
    int m_editorCol = -1;
    int m_editorRow = -1;
    // The editor's caret and selection as they stood when its cell scrolled
    // out of view, for its return (cursor -1: nothing kept). Hiding the
    // editor takes its focus, and a line edit drops its selection then.
    int m_keptCursor = -1;
    int m_keptSelStart = -1;
    int m_keptSelLength = 0;
    QPointer<QMenu> m_popupMenu;
    QPointer<QWindow> m_watchedWindow;
    bool m_lButtonDown = false;
    bool m_selecting = false;
    int m_sizingCol = -1;
    int m_sizingOrigin = 0;
    bool m_syncingScroll = false;
    bool m_hiding = false;
    bool m_writingBack = false;
    std::atomic<int> m_cellChangedReceivers { 0 }; // see connectNotify

    QImage m_image;
    QRegion m_dirty;
    TCanvas m_canvas;
    bool m_painting = false;
    bool m_inInputMethod = false;
    KeyRepeatFilter m_keyRepeat;
};

} // namespace ComboGrid
