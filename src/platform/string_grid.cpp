// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "string_grid.h"

#include "form_limits.h"
#include "grid_geometry.h"
#include "inplace_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ComboGrid {

namespace {
constexpr int kLine = GridGeometry::kLine;
constexpr int kFar = GridGeometry::kFar;

// A setting kept within its range: a value outside is clamped, and said so,
// as Qt's own widgets do with their ranges.
int boundedSetting(const char *name, int value, int low, int high)
{
    const int kept = std::clamp(value, low, high);
    if (kept != value)
        qWarning(
            "ComboGrid: %s %d is out of range %d to %d; %d is kept", name, value, low, high, kept);
    return kept;
}
} // namespace

TStringGrid::TStringGrid(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_model.OnShapeChanged = [this] { shapeChanged(); };
    m_model.OnCellChanged = [this](int c, int r) {
        InvalidateCell(c, r);
        // A cell written from outside while the editor shows it: the editor
        // must show the new text, or its next change would write the old back.
        if (m_editor && !m_writingBack && c == m_editorCol && r == m_editorRow
            && m_editor->CellText() != m_model.Cell(c, r)) {
            if (m_model.Cell(c, r).size() > TInplaceEdit::kMaxText)
                RefreshEditor();
            else
                m_editor->LoadText(Cells(c, r));
            // What the editor held is gone: its changes from here are a new edit.
            Q_EMIT cellEditFinished(GridCell { c, r });
            Q_EMIT cellEditStarted(GridCell { c, r });
        }
        if (m_cellChangedReceivers.load(std::memory_order_relaxed) > 0)
            Q_EMIT cellTextChanged(GridCell { c, r });
    };
    m_canvas.OnDrawn = [this](const TRect &r) {
        if (!m_painting)
            viewport()->update(QRect(r.Left, r.Top, r.Width(), r.Height()));
    };
    m_keyRepeat.OnRelease = [this](QKeyEvent *e) { keyUp(e); };
    connect(qApp, &QApplication::focusChanged, this, &TStringGrid::onFocusChanged);
    updateScrollBars();
}

TStringGrid::~TStringGrid()
{
    disconnect(qApp, &QApplication::focusChanged, this, &TStringGrid::onFocusChanged);
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

QSize TStringGrid::sizeHint() const
{
    return QSize(320, 200);
}

void TStringGrid::SetColCount(int count)
{
    m_model.SetColCount(boundedSetting("colCount", count, 1, kMaxFormColCount));
}

void TStringGrid::SetRowCount(int count)
{
    m_model.SetRowCount(boundedSetting("rowCount", count, 1, kMaxFormRowCount));
}

void TStringGrid::SetDefaultColWidth(int width)
{
    const int before = DefaultColWidth();
    m_model.SetDefaultColWidth(boundedSetting("defaultColWidth", width, 0, kMaxFormColWidth));
    if (DefaultColWidth() != before)
        Q_EMIT defaultColWidthChanged(DefaultColWidth());
}

void TStringGrid::SetFixedCols(int count)
{
    m_fixedCols = boundedSetting("fixedCols", count, 0, std::max(0, ColCount() - 1));
    // As a new grid starts: on the first body column, scrolled to it, with the
    // selection anchored there, not wherever the old fixed count left them.
    m_anchorCol = m_leftCol = m_fixedCols;
    moveCurrent(m_fixedCols, m_row, true);
    shapeChanged();
}

void TStringGrid::SetFixedRows(int count)
{
    m_fixedRows = boundedSetting("fixedRows", count, 0, std::max(0, RowCount() - 1));
    m_anchorRow = m_topRow = m_fixedRows;
    moveCurrent(m_col, m_fixedRows, true);
    shapeChanged();
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    height = boundedSetting("defaultRowHeight", height, 0, kMaxFormRowHeight);
    if (height == m_defaultRowHeight)
        return;
    m_defaultRowHeight = height;
    shapeChanged();
    Q_EMIT defaultRowHeightChanged(height);
}

void TStringGrid::SetOptions(TGridOptions options)
{
    if (options == m_options)
        return;
    m_options = options;
    if (m_options & goAlwaysShowEditor)
        m_editorMode = true;
    if (!(m_options & goEditing) || (m_options & goRowSelect))
        HideEditor();
    else
        UpdateEdit();
    Invalidate();
    Q_EMIT optionsChanged(m_options);
}

void TStringGrid::SetDefaultDrawing(bool on)
{
    m_defaultDrawing = on;
    Invalidate();
}

void TStringGrid::shapeChanged()
{
    // Keep the fixed counts, the current cell and the scroll position inside
    // the new shape.
    m_fixedCols = std::clamp(m_fixedCols, 0, std::max(0, ColCount() - 1));
    m_fixedRows = std::clamp(m_fixedRows, 0, std::max(0, RowCount() - 1));
    const int col = std::clamp(m_col, m_fixedCols, ColCount() - 1);
    const int row = std::clamp(m_row, m_fixedRows, RowCount() - 1);
    m_anchorCol = std::clamp(m_anchorCol, m_fixedCols, ColCount() - 1);
    m_anchorRow = std::clamp(m_anchorRow, m_fixedRows, RowCount() - 1);
    const GridGeometry g = cellGeometry();
    m_leftCol = std::clamp(m_leftCol, m_fixedCols, g.MaxLeftCol());
    m_topRow = std::clamp(m_topRow, m_fixedRows, g.MaxTopRow());
    updateScrollBars();
    Invalidate();
    if (col != m_col || row != m_row) {
        moveCurrent(col, row, true);
    } else if (m_editor && !m_editor->isHidden()) {
        // The cell under the editor may have moved or changed its text.
        RefreshEditor();
    } else {
        // A hidden editor's cell may have moved: it is loaded anew when shown.
        setEditorCell(-1, -1);
    }
    announceShape();
}

void TStringGrid::announceShape()
{
    const auto announce = [](int &shown, int now) { return std::exchange(shown, now) != now; };
    if (announce(m_shownColCount, ColCount()))
        Q_EMIT colCountChanged(ColCount());
    if (announce(m_shownRowCount, RowCount()))
        Q_EMIT rowCountChanged(RowCount());
    if (announce(m_shownFixedCols, m_fixedCols))
        Q_EMIT fixedColsChanged(m_fixedCols);
    if (announce(m_shownFixedRows, m_fixedRows))
        Q_EMIT fixedRowsChanged(m_fixedRows);
}

TGridRect TStringGrid::Selection() const
{
    if (m_options & goRowSelect)
        return TGridRect { m_fixedCols, std::min(m_anchorRow, m_row), ColCount() - 1,
            std::max(m_anchorRow, m_row) };
    return TGridRect { std::min(m_anchorCol, m_col), std::min(m_anchorRow, m_row),
        std::max(m_anchorCol, m_col), std::max(m_anchorRow, m_row) };
}

// ---- geometry -------------------------------------------------------------

GridGeometry TStringGrid::cellGeometry() const
{
    return GridGeometry(m_model,
        GridLayout { m_fixedCols, m_fixedRows, m_defaultRowHeight, m_leftCol, m_topRow,
            viewport()->width(), viewport()->height() });
}

TRect TStringGrid::CellRect(int col, int row) const
{
    return cellGeometry().CellRect(col, row);
}

void TStringGrid::MouseToCell(int x, int y, int &col, int &row) const
{
    const GridGeometry g = cellGeometry();
    col = g.ColAt(x);
    row = g.RowAt(y);
    if (col < 0 || row < 0) {
        col = -1;
        row = -1;
    }
}

// ---- scrolling ------------------------------------------------------------

void TStringGrid::updateScrollBars()
{
    m_syncingScroll = true;
    verticalScrollBar()->setRange(0, cellGeometry().MaxTopRow() - m_fixedRows);
    verticalScrollBar()->setPageStep(cellGeometry().BodyRowsInView());
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setValue(m_topRow - m_fixedRows);
    horizontalScrollBar()->setRange(0, cellGeometry().MaxLeftCol() - m_fixedCols);
    horizontalScrollBar()->setPageStep(1);
    horizontalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setValue(m_leftCol - m_fixedCols);
    m_syncingScroll = false;
}

void TStringGrid::scrollContentsBy(int, int)
{
    if (m_syncingScroll)
        return;
    SetTopLeft(
        m_fixedCols + horizontalScrollBar()->value(), m_fixedRows + verticalScrollBar()->value());
}

void TStringGrid::SetTopLeft(int leftCol, int topRow)
{
    const GridGeometry g = cellGeometry();
    leftCol = std::clamp(leftCol, m_fixedCols, g.MaxLeftCol());
    topRow = std::clamp(topRow, m_fixedRows, g.MaxTopRow());
    if (leftCol == m_leftCol && topRow == m_topRow)
        return;
    m_leftCol = leftCol;
    m_topRow = topRow;
    updateScrollBars();
    Invalidate();
    TopLeftChanged();
}

void TStringGrid::scrollInView(int col, int row)
{
    const GridGeometry g = cellGeometry();
    SetTopLeft(g.LeftColShowing(col), g.TopRowShowing(row));
}

// ---- painting -------------------------------------------------------------

void TStringGrid::ensureImage()
{
    // At the screen's scale, so that text is drawn at its full resolution and
    // not blown up from a 1x image; the canvas keeps the pixel rules in logical
    // pixels whatever the scale.
    const qreal scale = viewport()->devicePixelRatioF();
    const QSize size = viewport()->size().expandedTo(QSize(1, 1));
    const QSize device(static_cast<int>(std::ceil(size.width() * scale)),
        static_cast<int>(std::ceil(size.height() * scale)));
    if (m_image.size() != device || m_image.devicePixelRatio() != scale) {
        m_image = QImage(device, QImage::Format_RGB32);
        m_image.setDevicePixelRatio(scale);
        m_image.fill(ColorToRGB(clWindow));
        m_dirty = QRegion(QRect(QPoint(0, 0), size));
    }
    m_canvas.SetImage(&m_image);
}

void TStringGrid::Invalidate()
{
    m_dirty = QRegion(QRect(QPoint(0, 0), viewport()->size()));
    viewport()->update();
}

void TStringGrid::Refresh()
{
    // Painted now, or once shown: asking for both would paint twice.
    m_dirty = QRegion(QRect(QPoint(0, 0), viewport()->size()));
    if (viewport()->isVisible())
        viewport()->repaint();
    else
        viewport()->update();
}

void TStringGrid::RefreshCol(int col)
{
    for (const GridGeometry::Band &c : cellGeometry().ColsInView()) {
        if (c.Index != col)
            continue;
        const QRect q(c.Start, 0, c.End - c.Start + kLine, viewport()->height());
        m_dirty += q;
        if (viewport()->isVisible())
            viewport()->repaint(q);
        else
            viewport()->update(q);
        return;
    }
}

// Qt calls these with its connection lock held: they may not ask the object
// anything (isSignalConnected would wait for that lock forever), so they
// count. A disconnect of several connections at once is told once, and one
// of all signals names none: the count may then stay above the truth, which
// costs an Q_EMIT nobody receives, never a missed one.
void TStringGrid::connectNotify(const QMetaMethod &signal)
{
    QAbstractScrollArea::connectNotify(signal);
    if (signal == QMetaMethod::fromSignal(&TStringGrid::cellTextChanged))
        m_cellChangedReceivers.fetch_add(1, std::memory_order_relaxed);
}

void TStringGrid::disconnectNotify(const QMetaMethod &signal)
{
    QAbstractScrollArea::disconnectNotify(signal);
    if (signal == QMetaMethod::fromSignal(&TStringGrid::cellTextChanged)
        && m_cellChangedReceivers.load(std::memory_order_relaxed) > 0)
        m_cellChangedReceivers.fetch_sub(1, std::memory_order_relaxed);
}

void TStringGrid::InvalidateCell(int col, int row)
{
    // Filling a large grid invalidates every cell it writes, nearly all of
    // them out of view: those are told apart by their index alone. Rows are
    // of one height, and the fixed rows above only push a row further down.
    const bool aboveOrLeft
        = (row >= m_fixedRows && row < m_topRow) || (col >= m_fixedCols && col < m_leftCol);
    // (The widget's height bounds its viewport's.)
    const bool below = row >= m_topRow
        && static_cast<qint64>(row - m_topRow) * (m_defaultRowHeight + kLine) > height();
    if (aboveOrLeft || below)
        return;
    TRect r = CellRect(col, row);
    if (IsRectEmpty(r))
        return;
    const QRect q(r.Left, r.Top, r.Width() + kLine, r.Height() + kLine);
    m_dirty += q;
    viewport()->update(q);
}

bool TStringGrid::EditorShowing() const
{
    return m_editor && m_editor->isVisible();
}

void TStringGrid::paintEvent(QPaintEvent *e)
{
    ensureImage();
    if (!m_dirty.isEmpty()) {
        m_painting = true;
        Paint();
        m_painting = false;
        m_dirty = QRegion();
    }
    QPainter p(viewport());
    const QRectF r(e->rect());
    const qreal scale = m_image.devicePixelRatio();
    p.drawImage(r, m_image, QRectF(r.topLeft() * scale, r.size() * scale));
}

void TStringGrid::Paint()
{
    const QRect clip = m_dirty.boundingRect().intersected(QRect(QPoint(0, 0), viewport()->size()));
    if (clip.isEmpty())
        return;
    m_canvas.Brush.Color = clWindow;
    m_canvas.FillRect(TRect { clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1 });
    const TGridRect sel = Selection();
    const bool editing = (m_options & goEditing) && m_editorMode && EditorShowing();
    const bool focused = HasFocusWithin();

    auto paintCell = [&](int c, int r, const TRect &rect) {
        const QRect q(rect.Left, rect.Top, rect.Width() + kLine, rect.Height() + kLine);
        if (!q.intersects(clip))
            return;
        const bool fixed = c < m_fixedCols || r < m_fixedRows;
        const bool current = c == m_col && r == m_row;
        TGridDrawState state = 0;
        if (fixed)
            state |= gdFixed;
        if (!fixed && sel.Contains(c, r))
            state |= gdSelected;
        if (current)
            state |= gdFocused;
        if (current && editing)
            return;
        m_canvas.Font = font();
        if (m_defaultDrawing) {
            if ((state & gdSelected)
                && (!(state & gdFocused) || (m_options & goDrawFocusSelected))) {
                m_canvas.Brush.Color = clHighlight;
                m_canvas.FontColor = clHighlightText;
            } else {
                m_canvas.Brush.Color = fixed ? clBtnFace : clWindow;
                m_canvas.FontColor = clWindowText;
            }
            m_canvas.FillRect(rect);
        }
        DrawCell(c, r, rect, state);
        if (m_defaultDrawing && current && focused && !(m_options & goRowSelect))
            m_canvas.DrawFocusRect(rect);
    };

    const GridGeometry g = cellGeometry();
    const std::vector<GridGeometry::Band> cols = g.ColsInView();
    for (const GridGeometry::Band &r : g.RowsInView()) {
        for (const GridGeometry::Band &c : cols)
            paintCell(c.Index, r.Index, TRect { c.Start, r.Start, c.End, r.End });
    }
    drawGridLines(clip);
}

void TStringGrid::drawGridLines(const QRect &clip)
{
    // Through the canvas, so that lines meet the cells' edges exactly at any scale.
    struct ClippedFill {
        TCanvas &canvas;
        QRect clip;
        void fillRect(const QRect &r, TColor color)
        {
            const QRect c = r & clip;
            if (c.isEmpty())
                return;
            canvas.Brush.Color = color;
            canvas.FillRect(TRect { c.left(), c.top(), c.right() + 1, c.bottom() + 1 });
        }
    } p { m_canvas, clip };
    const TColor line = clBtnShadow;
    const TColor fixedBack = clBtnFace;
    const TColor bodyBack = clWindow;
    const GridGeometry g = cellGeometry();
    const std::vector<GridGeometry::Band> cols = g.ColsInView();
    const std::vector<GridGeometry::Band> rows = g.RowsInView();
    // The lines follow the cells: each cell's right and bottom edge is its line.
    const int fixedHeight = g.FixedRowsHeight();
    const int gridBottom
        = rows.empty() || rows.back().Index < m_fixedRows ? fixedHeight : rows.back().End + kLine;
    const int gridRight = cols.empty() ? 0 : cols.back().End + kLine;
    const int fixedWidth = g.FixedColsWidth();
    // A line pixel belongs to the fixed area when it lies in a fixed row or a
    // fixed column; each area has its own line option.
    const bool fv = m_options & goFixedVertLine, bv = m_options & goVertLine;
    const bool fh = m_options & goFixedHorzLine, bh = m_options & goHorzLine;
    for (const GridGeometry::Band &c : cols) {
        const bool fixedCol = c.Index < m_fixedCols;
        p.fillRect(QRect(c.End, 0, 1, std::min(fixedHeight, gridBottom)), fv ? line : fixedBack);
        if (gridBottom > fixedHeight)
            p.fillRect(QRect(c.End, fixedHeight, 1, gridBottom - fixedHeight),
                fixedCol ? (fv ? line : fixedBack) : (bv ? line : bodyBack));
    }
    auto hline = [&](int y, bool fixedRow) {
        p.fillRect(QRect(0, y, std::min(fixedWidth, gridRight), 1), fh ? line : fixedBack);
        if (gridRight > fixedWidth)
            p.fillRect(QRect(fixedWidth, y, gridRight - fixedWidth, 1),
                fixedRow ? (fh ? line : fixedBack) : (bh ? line : bodyBack));
    };
    for (const GridGeometry::Band &r : rows)
        hline(r.End, r.Index < m_fixedRows);
}

void TStringGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState)
{
    if (!m_defaultDrawing)
        return;
    m_canvas.SetTextAlign(TTextAlign::Left);
    m_canvas.ExtTextOut(
        ARect.Left + 2, ARect.Top + 2, ExtTextOutOption::Clipped, ARect, m_model.Cell(ACol, ARow));
}

void TStringGrid::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    const GridGeometry g = cellGeometry();
    m_leftCol = std::clamp(m_leftCol, m_fixedCols, g.MaxLeftCol());
    m_topRow = std::clamp(m_topRow, m_fixedRows, g.MaxTopRow());
    updateScrollBars();
    Invalidate();
    if (EditorShowing())
        UpdateEdit();
}

// ---- current cell and editor ----------------------------------------------

void TStringGrid::FocusCell(int col, int row, bool moveAnchor)
{
    moveCurrent(col, row, moveAnchor);
}

void TStringGrid::moveCurrent(int col, int row, bool moveAnchor)
{
    col = std::clamp(col, m_fixedCols, ColCount() - 1);
    row = std::clamp(row, m_fixedRows, RowCount() - 1);
    const bool cellChanged = col != m_col || row != m_row;
    const GridCell previous { m_col, m_row };
    const bool anchorChanged = moveAnchor && (m_anchorCol != col || m_anchorRow != row);
    // The edit of the old cell ends here, as the editor's loss of focus would
    // end it; the editor keeps the focus to open on the new cell (or hands it
    // to the grid where it does not open there).
    const bool editorMoves = cellChanged && m_editor && m_editor->hasFocus();
    if (editorMoves) {
        m_editor->LeaveCell();
        m_keptCursor = -1;
        setEditorCell(-1, -1);
    }
    const bool selectionShown
        = Selection().Left != Selection().Right || Selection().Top != Selection().Bottom;
    m_col = col;
    m_row = row;
    if (moveAnchor) {
        m_anchorCol = col;
        m_anchorRow = row;
    }
    if (cellChanged || anchorChanged || selectionShown)
        Invalidate();
    scrollInView(col, row);
    UpdateEdit();
    const bool editorMoved = editorMoves && m_editor->hasFocus();
    if (editorMoved)
        m_editor->EnterCell();
    if (cellChanged)
        Q_EMIT currentCellMoved(GridCell { col, row }, previous);
    // To an assistive technology the editor on the new cell is a new focus,
    // which Qt announces only when the focus changes hands; it is announced
    // after currentCellChanged, whose receivers may describe the new cell.
    if (editorMoved && m_editor->hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent event(m_editor, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

bool TStringGrid::BaseCanEditShow() const
{
    return (m_options & goEditing) && !(m_options & goRowSelect) && m_editorMode
        && ((m_options & goAlwaysShowEditor) || HasFocusWithin());
}

bool TStringGrid::CanEditShow()
{
    return BaseCanEditShow();
}

TInplaceEdit *TStringGrid::CreateEditor()
{
    return new TInplaceEdit(this);
}

QString TStringGrid::GetEditMask(int ACol, int ARow)
{
    return OnGetEditMask ? OnGetEditMask(this, ACol, ARow) : QString();
}

int TStringGrid::GetEditLimit()
{
    return 0;
}

QString TStringGrid::GetEditText(int ACol, int ARow)
{
    return Cells(ACol, ARow);
}

void TStringGrid::SetEditText(int ACol, int ARow, const QString &value)
{
    SetCells(ACol, ARow, value);
}

void TStringGrid::EditorTextChanged(const QString &text)
{
    if (m_editorCol < 0 || m_editorRow < 0)
        return;
    const GridCell cell { m_editorCol, m_editorRow };
    // The text before is copied only for a receiver: a cell can be long.
    static const QMetaMethod edited = QMetaMethod::fromSignal(&TStringGrid::cellEdited);
    const bool tell = isSignalConnected(edited);
    const QString before = tell ? Cells(cell.col, cell.row) : QString();
    m_writingBack = true;
    SetEditText(cell.col, cell.row, text);
    m_writingBack = false;
    if (tell) {
        QString after = Cells(cell.col, cell.row);
        if (after != before)
            Q_EMIT cellEdited(cell, before, after);
    }
}

void TStringGrid::setEditorCell(int col, int row)
{
    const GridCell was { m_editorCol, m_editorRow };
    const GridCell now { col, row };
    if (was == now)
        return;
    m_editorCol = col;
    m_editorRow = row;
    if (was.col >= 0 && was.row >= 0)
        Q_EMIT cellEditFinished(was);
    if (now.col >= 0 && now.row >= 0)
        Q_EMIT cellEditStarted(now);
}

void TStringGrid::EditorLongTextWritten()
{
    RefreshEditor();
}

void TStringGrid::UpdateEdit()
{
    if (!CanEditShow()) {
        HideEdit();
        return;
    }
    if (!m_editor) {
        m_editor = CreateEditor();
        m_editor->setFont(font());
        Q_EMIT editorCreated(m_editor);
        // Asked again now that the editor exists, so it can take its settings.
        if (!CanEditShow()) {
            HideEdit();
            return;
        }
    }
    const TRect r = CellRect(m_col, m_row);
    if (IsRectEmpty(r)) {
        HideEdit();
        return;
    }
    if (m_editorCol != m_col || m_editorRow != m_row) {
        setEditorCell(-1, -1);
        if (m_model.Cell(m_col, m_row).size() > TInplaceEdit::kMaxText) {
            HideEdit();
            Q_EMIT editorRefused(GridCell { m_col, m_row });
            return;
        }
        m_editor->LoadText(QString());
        m_editor->SetEditMask(GetEditMask(m_col, m_row));
        m_editor->LoadText(GetEditText(m_col, m_row));
        m_editor->SetMaxLength(GetEditLimit());
        m_editor->selectAll();
        setEditorCell(m_col, m_row);
    } else if (m_keptCursor >= 0) {
        // Back from out of view: the key that brought it back acts on the
        // text as it would have on the cell in view.
        if (m_keptSelStart >= 0 && m_keptSelLength > 0) {
            if (m_keptCursor == m_keptSelStart)
                m_editor->setSelection(m_keptSelStart + m_keptSelLength, -m_keptSelLength);
            else
                m_editor->setSelection(m_keptSelStart, m_keptSelLength);
        } else {
            m_editor->setCursorPosition(m_keptCursor);
        }
    }
    m_keptCursor = -1;
    m_editor->MoveTo(r);
    const bool wasVisible = m_editor->isVisible();
    m_editor->show();
    if (!wasVisible)
        InvalidateCell(m_col, m_row);
    if (hasFocus() || (HasFocusWithin() && !m_editor->hasFocus() && window()->isActiveWindow()))
        m_editor->setFocus(Qt::OtherFocusReason);
}

void TStringGrid::HideEdit()
{
    hideEdit(true);
}

void TStringGrid::hideEdit(bool endEdit)
{
    if (!m_editor || m_editor->isHidden())
        return;
    // Hiding a focused child would hand the focus to the next control; the
    // grid keeps it instead, and the editor sees its loss of focus first.
    m_keptCursor = endEdit ? -1 : m_editor->cursorPosition();
    m_keptSelStart = m_editor->selectionStart();
    m_keptSelLength = m_editor->selectedText().size();
    m_hiding = true;
    if (m_editor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    m_editor->hide();
    m_hiding = false;
    if (endEdit) {
        setEditorCell(-1, -1);
    }
    InvalidateCell(m_col, m_row);
}

void TStringGrid::SetEditorMode(bool on)
{
    if (on)
        ShowEditor();
    else
        HideEditor();
}

void TStringGrid::ShowEditor()
{
    m_editorMode = true;
    UpdateEdit();
}

void TStringGrid::HideEditor()
{
    m_editorMode = false;
    HideEdit();
}

void TStringGrid::HideEditorOutOfView()
{
    m_editorMode = false;
    // The editor keeps its cell, text, caret and selection: when the cell
    // comes back into view it goes on where it was, as if it had never gone.
    hideEdit(false);
}

void TStringGrid::RefreshEditor()
{
    if (!m_editor || m_editor->isHidden())
        return;
    setEditorCell(-1, -1);
    UpdateEdit();
}

void TStringGrid::showEvent(QShowEvent *e)
{
    QAbstractScrollArea::showEvent(e);
    // Shown anew after every move into another window, and before any press
    // can reach it there.
    watchWindow();
    // Settings made while the window was hidden (cell kinds, widths, options in
    // any order) reach an editor created before them.
    if (!e->spontaneous())
        RefreshEditor();
}

void TStringGrid::TopLeftChanged()
{
    if (m_editorMode && EditorShowing()) {
        const TRect r = CellRect(m_col, m_row);
        if (IsRectEmpty(r))
            m_editor->setGeometry(0, 0, 0, 0);
        else
            m_editor->MoveTo(r);
    }
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
    Q_EMIT topLeftChanged(GridCell { m_leftCol, m_topRow });
}

void TStringGrid::DoExit()
{
    if (OnExit)
        OnExit(this);
    Q_EMIT exited();
    if (!(m_options & goAlwaysShowEditor))
        HideEditor();
}

void TStringGrid::CancelMode(QObject *) { }

void TStringGrid::watchWindow()
{
    QWindow *now = window()->windowHandle();
    if (now == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = now;
    if (now)
        now->installEventFilter(this);
}

bool TStringGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow
        && (event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonDblClick)
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && window()->windowHandle() == m_watchedWindow && HasFocusWithin()) {
        // The control the window hands the press to. An open popup takes every
        // press; a press on no control, or on the window itself, is nobody's.
        const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
        QWidget *w = nullptr;
        if (!QApplication::activePopupWidget()) {
            w = QWidget::mouseGrabber();
            if (!w)
                w = window()->childAt(p);
        }
        if (w && !w->isWindow() && w->window() == window())
            CancelMode(w);
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

bool TStringGrid::HasFocusWithin() const
{
    return isSelfOrAncestorOf(QApplication::focusWidget());
}

bool TStringGrid::isSelfOrAncestorOf(const QWidget *w) const
{
    return w && (w == this || isAncestorOf(w));
}

void TStringGrid::onFocusChanged(QWidget *old, QWidget *now)
{
    const bool was = isSelfOrAncestorOf(old);
    const bool is = isSelfOrAncestorOf(now);
    if (was != is)
        InvalidateCell(m_col, m_row);
    // Switching to another program, or a dialog opening over the window, takes
    // the focus from the window but does not make another control of it active:
    // only a move to another control of the same window is an exit. The window
    // keeps the editor as its focus widget and gives it back the keyboard when
    // it is active again.
    if (was && !is && now && now->window() == window())
        DoExit();
}

void TStringGrid::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    // A click takes the focus before the press is handled; the press decides
    // where the editor goes, so it is not put back on the old cell here.
    if (!m_hiding && e->reason() != Qt::MouseFocusReason)
        UpdateEdit();
}

// ---- mouse ----------------------------------------------------------------

void TStringGrid::mousePressEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        m_lButtonDown = true;
        WMLButtonDown(p.x(), p.y(), e->modifiers());
    } else if (!HasFocusWithin()) {
        setFocus(Qt::MouseFocusReason);
    }
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    // A double click is a message of its own: it takes the grid's ordinary
    // press handling but not the hook for a single press.
    if (e->button() != Qt::LeftButton)
        return;
    m_lButtonDown = true;
    const QPoint p = e->position().toPoint();
    baseMouseDown(p.x(), p.y(), e->modifiers(), true);
}

void TStringGrid::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_lButtonDown = false;
    const QPoint p = e->position().toPoint();
    WMLButtonUp(p.x(), p.y(), e->modifiers());
}

void TStringGrid::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    if (m_sizingCol >= 0) {
        SetColWidths(m_sizingCol, std::max(0, p.x() - m_sizingOrigin));
        return;
    }
    if (m_selecting && (e->buttons() & Qt::LeftButton)) {
        int c, r;
        MouseToCell(p.x(), p.y(), c, r);
        if (c >= m_fixedCols && r >= m_fixedRows && (c != m_col || r != m_row))
            moveCurrent(c, r, false);
        return;
    }
    const bool sizing = (m_options & goColSizing) && cellGeometry().SizingColAt(p.x(), p.y()) >= 0;
    viewport()->setCursor(sizing ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void TStringGrid::WMLButtonDown(int x, int y, Qt::KeyboardModifiers shift)
{
    baseMouseDown(x, y, shift, false);
}

void TStringGrid::WMLButtonUp(int x, int y, Qt::KeyboardModifiers shift)
{
    baseMouseUp(x, y, shift);
}

void TStringGrid::Perform(TGridMessage msg, int x, int y)
{
    const int sx = static_cast<std::int16_t>(static_cast<std::uint16_t>(x));
    const int sy = static_cast<std::int16_t>(static_cast<std::uint16_t>(y));
    if (msg == TGridMessage::LButtonDown) {
        m_lButtonDown = true;
        WMLButtonDown(sx, sy, Qt::NoModifier);
    } else {
        m_lButtonDown = false;
        WMLButtonUp(sx, sy, Qt::NoModifier);
    }
}

void TStringGrid::baseMouseDown(int x, int y, Qt::KeyboardModifiers shift, bool doubleClick)
{
    if (!HasFocusWithin())
        setFocus(Qt::MouseFocusReason);
    if (m_options & goColSizing) {
        const GridGeometry g = cellGeometry();
        const int c = g.SizingColAt(x, y);
        if (c >= 0) {
            m_sizingCol = c;
            m_sizingOrigin = g.ColLeft(c);
            mouseDown(shift, x, y);
            return;
        }
    }
    int c, r;
    MouseToCell(x, y, c, r);
    if (c >= m_fixedCols && r >= m_fixedRows) {
        const bool again = c == m_col && r == m_row;
        const bool extend = (shift & Qt::ShiftModifier) && (m_options & goRangeSelect);
        moveCurrent(c, r, !extend);
        m_selecting = (m_options & goRangeSelect) != 0;
        if ((again || doubleClick) && (m_options & goEditing))
            ShowEditor();
    }
    mouseDown(shift, x, y);
}

void TStringGrid::mouseDown(Qt::KeyboardModifiers shift, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(this, Qt::LeftButton, shift, x, y);
    Q_EMIT gridMousePressed(Qt::LeftButton, shift, QPoint(x, y));
}

void TStringGrid::baseMouseUp(int x, int y, Qt::KeyboardModifiers shift)
{
    m_selecting = false;
    m_sizingCol = -1;
    if (OnMouseUp)
        OnMouseUp(this, Qt::LeftButton, shift, x, y);
    Q_EMIT gridMouseReleased(Qt::LeftButton, shift, QPoint(x, y));
}

void TStringGrid::contextMenuEvent(QContextMenuEvent *e)
{
    Popup(e->globalPos());
    e->accept();
}

void TStringGrid::Popup(const QPoint &globalPos)
{
    CancelMode(nullptr);
    if (m_popupMenu)
        m_popupMenu->popup(globalPos);
}

// ---- keyboard -------------------------------------------------------------

void TStringGrid::keyPressEvent(QKeyEvent *e)
{
    m_keyRepeat.Press(e);
    dispatchKey(e);
}

void TStringGrid::EditorKeyToGrid(QKeyEvent *e)
{
    dispatchKey(e);
}

void TStringGrid::dispatchKey(QKeyEvent *e)
{
    // One key press is a key-down and, unless that consumed it, a character.
    int key = e->key();
    KeyDown(key, e->modifiers());
    if (key == 0)
        return;
    QString text = e->text();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        text = QStringLiteral("\r");
    else if (text.isEmpty() || !text.at(0).isPrint() || (e->modifiers() & Qt::ControlModifier))
        return;
    KeyPress(text);
}

void TStringGrid::keyReleaseEvent(QKeyEvent *e)
{
    if (m_keyRepeat.Release(e))
        keyUp(e);
}

void TStringGrid::keyUp(QKeyEvent *e)
{
    int key = e->key();
    KeyUp(key, e->modifiers());
}

void TStringGrid::KeyDown(int &key, Qt::KeyboardModifiers shift)
{
    const bool extend = (shift & Qt::ShiftModifier) && (m_options & goRangeSelect);
    const bool ctrl = shift & Qt::ControlModifier;
    int c = m_col;
    int r = m_row;
    switch (key) {
    case Qt::Key_Up:
        --r;
        break;
    case Qt::Key_Down:
        ++r;
        break;
    case Qt::Key_Left:
        --c;
        break;
    case Qt::Key_Right:
        ++c;
        break;
    case Qt::Key_PageUp:
        r -= cellGeometry().BodyRowsInView();
        break;
    case Qt::Key_PageDown:
        r += cellGeometry().BodyRowsInView();
        break;
    case Qt::Key_Home:
        c = m_fixedCols;
        if (ctrl)
            r = m_fixedRows;
        break;
    case Qt::Key_End:
        c = ColCount() - 1;
        if (ctrl)
            r = RowCount() - 1;
        break;
    case Qt::Key_F2:
        if (m_options & goEditing) {
            ShowEditor();
            key = 0;
        }
        return;
    default:
        return;
    }
    moveCurrent(c, r, !extend);
    key = 0;
}

void TStringGrid::KeyPress(QString &text)
{
    if (!(m_options & goEditing) || text.isEmpty())
        return;
    if (text == QLatin1String("\r")) {
        if (!(m_options & goAlwaysShowEditor))
            SetEditorMode(!m_editorMode);
        text.clear();
        return;
    }
    // A key for a current cell scrolled out of view still belongs to it.
    scrollInView(m_col, m_row);
    ShowEditor();
    if (EditorShowing()) {
        m_editor->setFocus(Qt::OtherFocusReason);
        m_editor->insert(text);
        text.clear();
    }
}

void TStringGrid::KeyUp(int &, Qt::KeyboardModifiers) { }

void TStringGrid::inputMethodEvent(QInputMethodEvent *e)
{
    // An input context may send events with nothing in them as the focus moves
    // (Wayland's does): acting on one by moving the focus makes it send another,
    // without end. Nor may handing an event on bring the same one back here.
    if ((e->commitString().isEmpty() && e->preeditString().isEmpty()) || m_inInputMethod) {
        QAbstractScrollArea::inputMethodEvent(e);
        return;
    }
    const QScopedValueRollback<bool> guard(m_inInputMethod, true);
    // A composition begun while the editor is hidden belongs to the cell: show
    // the editor (scrolling its cell back into view) and hand it the whole
    // event, so no character is lost.
    if (m_options & goEditing) {
        scrollInView(m_col, m_row);
        ShowEditor();
    }
    if (EditorShowing()) {
        m_editor->setFocus(Qt::OtherFocusReason);
        QCoreApplication::sendEvent(m_editor, e);
        return;
    }
    QAbstractScrollArea::inputMethodEvent(e);
}

} // namespace ComboGrid
