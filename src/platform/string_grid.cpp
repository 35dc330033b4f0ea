// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "string_grid.h"

#include "form_limits.h"
#include "grid_geometry.h"
#include "inplace_edit.h"
#include "key_repeat_filter.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <typeinfo>
#include <utility>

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

// The grid's state, out of its public header.
class TStringGridPrivate {
public:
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
    // The counts last announced, so that a change from the model's side is
    // announced too.
    int m_shownColCount = 5;
    int m_shownRowCount = 5;
    int m_shownFixedCols = 1;
    int m_shownFixedRows = 1;

    QImage m_image;
    QRegion m_dirty;
    TCanvas m_canvas;
    bool m_painting = false;
    // The region of the paint event being handled, from the start of its
    // handling (a subclass's paintEvent first) to its end.
    const QRegion *m_paintEventRegion = nullptr;

    // Rows about to come or go in the store, with the view as it was drawn:
    // the rows drawn below them can be moved in the image rather than drawn
    // again (see moveDrawnRows).
    struct RowShift {
        int first;
        int count; // above 0 inserted, below 0 removed
        int topRow, fixedRows, leftCol, fixedCols, col, row;
        TGridRect sel;
        bool drawn; // the image showed the table, nothing waiting to be drawn
    };
    std::optional<RowShift> m_rowShift;
    // Columns about to come or go, with the columns drawn in view as they
    // were: what is drawn of the columns after them is moved in the image at
    // the next paint (see moveDrawnColumns), once all else the command
    // changes (a subclass's column settings, shifted after the cells) has
    // marked what it must draw anew.
    struct ColShift {
        int first;
        int count; // above 0 inserted, below 0 removed
        int topRow, fixedRows, leftCol, fixedCols, col, row;
        TGridRect sel;
        std::vector<GridGeometry::Band> drawn, rows;
    };
    std::optional<ColShift> m_colShift;
    std::function<bool()> m_drawsByContent;
    std::unique_ptr<GridModelObserver> m_rowWatcher;
    bool m_inInputMethod = false;
    KeyRepeatFilter m_keyRepeat;
};

namespace {

// Tells the grid of rows and columns coming and going in its own store,
// before the shape changes; nothing else.
class RowWatcher final : public GridModelObserver {
public:
    RowWatcher(std::function<void(int first, int count)> rows,
        std::function<void(int first, int count)> cols)
        : m_rows(std::move(rows))
        , m_cols(std::move(cols))
    {
    }
    void ColumnsAboutToBeInserted(int first, int last) override { m_cols(first, last - first + 1); }
    void ColumnsInserted(int, int) override { }
    void ColumnsAboutToBeRemoved(int first, int last) override { m_cols(first, first - last - 1); }
    void ColumnsRemoved(int, int) override { }
    void RowsAboutToBeInserted(int first, int last) override { m_rows(first, last - first + 1); }
    void RowsInserted(int, int) override { }
    void RowsAboutToBeRemoved(int first, int last) override { m_rows(first, first - last - 1); }
    void RowsRemoved(int, int) override { }
    void CellsChanged(int, int, int, int) override { }
    void AboutToReset() override { }
    void Reset() override { }

private:
    std::function<void(int, int)> m_rows;
    std::function<void(int, int)> m_cols;
};

} // namespace

TStringGrid::TStringGrid(QWidget *parent)
    : QAbstractScrollArea(parent)
    , d(std::make_unique<TStringGridPrivate>())
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    d->m_model.OnShapeChanged = [this] { shapeChanged(); };
    d->m_rowWatcher = std::make_unique<RowWatcher>(
        [this](int first, int count) {
            // A column move still waiting for its paint: the image is not
            // the table as drawn.
            d->m_rowShift = TStringGridPrivate::RowShift { first, count, d->m_topRow,
                d->m_fixedRows, d->m_leftCol, d->m_fixedCols, d->m_col, d->m_row, Selection(),
                d->m_dirty.isEmpty() && !d->m_image.isNull() && !d->m_colShift };
        },
        [this](int first, int count) { columnsComing(first, count); });
    d->m_model.AddObserver(d->m_rowWatcher.get());
    d->m_drawsByContent = [this] { return typeid(*this) == typeid(TStringGrid); };
    d->m_model.OnCellChanged = [this](int c, int r) {
        InvalidateCell(c, r);
        // A cell written from outside while the editor shows it: the editor
        // must show the new text, or its next change would write the old back.
        if (d->m_editor && !d->m_writingBack && c == d->m_editorCol && r == d->m_editorRow
            && d->m_editor->CellText() != d->m_model.Cell(c, r)) {
            if (d->m_model.Cell(c, r).size() > TInplaceEdit::kMaxText)
                RefreshEditor();
            else
                d->m_editor->LoadText(Cells(c, r));
            // What the editor held is gone: its changes from here are a new edit.
            Q_EMIT cellEditFinished(GridCell { c, r });
            Q_EMIT cellEditStarted(GridCell { c, r });
        }
        if (d->m_cellChangedReceivers.load(std::memory_order_relaxed) > 0)
            Q_EMIT cellTextChanged(GridCell { c, r });
    };
    d->m_canvas.OnDrawn = [this](const TRect &r) {
        if (!d->m_painting)
            viewport()->update(QRect(r.Left, r.Top, r.Width(), r.Height()));
    };
    d->m_keyRepeat.OnRelease = [this](QKeyEvent *e) { keyUp(e); };
    connect(qApp, &QApplication::focusChanged, this, &TStringGrid::onFocusChanged);
    updateScrollBars();
}

TStringGrid::~TStringGrid()
{
    d->m_model.RemoveObserver(d->m_rowWatcher.get());
    disconnect(qApp, &QApplication::focusChanged, this, &TStringGrid::onFocusChanged);
    if (d->m_watchedWindow)
        d->m_watchedWindow->removeEventFilter(this);
}

GridModel &TStringGrid::Model()
{
    return d->m_model;
}

const GridModel &TStringGrid::Model() const
{
    return d->m_model;
}

int TStringGrid::ColCount() const
{
    return d->m_model.ColCount();
}

int TStringGrid::RowCount() const
{
    return d->m_model.RowCount();
}

int TStringGrid::FixedCols() const
{
    return d->m_fixedCols;
}

int TStringGrid::FixedRows() const
{
    return d->m_fixedRows;
}

int TStringGrid::ColWidths(int col) const
{
    return d->m_model.ColWidth(col);
}

void TStringGrid::SetColWidths(int col, int width)
{
    d->m_model.SetColWidth(col, width);
}

int TStringGrid::DefaultColWidth() const
{
    return d->m_model.DefaultColWidth();
}

int TStringGrid::DefaultRowHeight() const
{
    return d->m_defaultRowHeight;
}

TGridOptions TStringGrid::Options() const
{
    return d->m_options;
}

bool TStringGrid::DefaultDrawing() const
{
    return d->m_defaultDrawing;
}

QString TStringGrid::Cells(int col, int row) const
{
    return d->m_model.Cell(col, row).toString();
}

void TStringGrid::SetCells(int col, int row, const QString &text)
{
    d->m_model.SetCell(col, row, text);
}

int TStringGrid::Col() const
{
    return d->m_col;
}

int TStringGrid::Row() const
{
    return d->m_row;
}

void TStringGrid::SetCol(int col)
{
    FocusCell(col, d->m_row, true);
}

void TStringGrid::SetRow(int row)
{
    FocusCell(d->m_col, row, true);
}

int TStringGrid::TopRow() const
{
    return d->m_topRow;
}

int TStringGrid::LeftCol() const
{
    return d->m_leftCol;
}

TCanvas &TStringGrid::Canvas()
{
    return d->m_canvas;
}

QImage &TStringGrid::BackingImage()
{
    return d->m_image;
}

QMenu *TStringGrid::PopupMenu() const
{
    return d->m_popupMenu;
}

void TStringGrid::SetPopupMenu(QMenu *menu)
{
    d->m_popupMenu = menu;
}

TInplaceEdit *TStringGrid::InplaceEditor() const
{
    return d->m_editor;
}

bool TStringGrid::EditorMode() const
{
    return d->m_editorMode;
}

bool TStringGrid::LButtonDown() const
{
    return d->m_lButtonDown;
}

const QRegion &TStringGrid::PaintRegion() const
{
    return d->m_dirty;
}

QSize TStringGrid::sizeHint() const
{
    return QSize(320, 200);
}

void TStringGrid::SetColCount(int count)
{
    d->m_model.SetColCount(boundedSetting("colCount", count, 1, kMaxFormColCount));
}

void TStringGrid::SetRowCount(int count)
{
    d->m_model.SetRowCount(boundedSetting("rowCount", count, 1, kMaxFormRowCount));
}

void TStringGrid::SetDefaultColWidth(int width)
{
    const int before = DefaultColWidth();
    d->m_model.SetDefaultColWidth(boundedSetting("defaultColWidth", width, 0, kMaxFormColWidth));
    if (DefaultColWidth() != before)
        Q_EMIT defaultColWidthChanged(DefaultColWidth());
}

void TStringGrid::SetFixedCols(int count)
{
    d->m_fixedCols = boundedSetting("fixedCols", count, 0, std::max(0, ColCount() - 1));
    // As a new grid starts: on the first body column, scrolled to it, with the
    // selection anchored there, not wherever the old fixed count left them.
    d->m_anchorCol = d->m_leftCol = d->m_fixedCols;
    moveCurrent(d->m_fixedCols, d->m_row, true);
    shapeChanged();
}

void TStringGrid::SetFixedRows(int count)
{
    d->m_fixedRows = boundedSetting("fixedRows", count, 0, std::max(0, RowCount() - 1));
    d->m_anchorRow = d->m_topRow = d->m_fixedRows;
    moveCurrent(d->m_col, d->m_fixedRows, true);
    shapeChanged();
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    height = boundedSetting("defaultRowHeight", height, 0, kMaxFormRowHeight);
    if (height == d->m_defaultRowHeight)
        return;
    d->m_defaultRowHeight = height;
    shapeChanged();
    Q_EMIT defaultRowHeightChanged(height);
}

void TStringGrid::SetOptions(TGridOptions options)
{
    if (options == d->m_options)
        return;
    d->m_options = options;
    if (d->m_options & goAlwaysShowEditor)
        d->m_editorMode = true;
    if (!(d->m_options & goEditing) || (d->m_options & goRowSelect))
        HideEditor();
    else
        UpdateEdit();
    Invalidate();
    Q_EMIT optionsChanged(d->m_options);
}

void TStringGrid::SetDefaultDrawing(bool on)
{
    d->m_defaultDrawing = on;
    Invalidate();
}

void TStringGrid::shapeChanged()
{
    // Keep the fixed counts, the current cell and the scroll position inside
    // the new shape.
    d->m_fixedCols = std::clamp(d->m_fixedCols, 0, std::max(0, ColCount() - 1));
    d->m_fixedRows = std::clamp(d->m_fixedRows, 0, std::max(0, RowCount() - 1));
    const int col = std::clamp(d->m_col, d->m_fixedCols, ColCount() - 1);
    const int row = std::clamp(d->m_row, d->m_fixedRows, RowCount() - 1);
    d->m_anchorCol = std::clamp(d->m_anchorCol, d->m_fixedCols, ColCount() - 1);
    d->m_anchorRow = std::clamp(d->m_anchorRow, d->m_fixedRows, RowCount() - 1);
    const GridGeometry g = cellGeometry();
    d->m_leftCol = std::clamp(d->m_leftCol, d->m_fixedCols, g.MaxLeftCol());
    d->m_topRow = std::clamp(d->m_topRow, d->m_fixedRows, g.MaxTopRow());
    updateScrollBars();
    if (d->m_colShift && !d->m_rowShift)
        viewport()->update(); // what changes is known at the paint
    else if (!moveDrawnRows())
        Invalidate();
    if (col != d->m_col || row != d->m_row) {
        moveCurrent(col, row, true);
    } else if (d->m_editor && !d->m_editor->isHidden()) {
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
    if (announce(d->m_shownColCount, ColCount()))
        Q_EMIT colCountChanged(ColCount());
    if (announce(d->m_shownRowCount, RowCount()))
        Q_EMIT rowCountChanged(RowCount());
    if (announce(d->m_shownFixedCols, d->m_fixedCols))
        Q_EMIT fixedColsChanged(d->m_fixedCols);
    if (announce(d->m_shownFixedRows, d->m_fixedRows))
        Q_EMIT fixedRowsChanged(d->m_fixedRows);
}

TGridRect TStringGrid::Selection() const
{
    if (d->m_options & goRowSelect)
        return TGridRect { d->m_fixedCols, std::min(d->m_anchorRow, d->m_row), ColCount() - 1,
            std::max(d->m_anchorRow, d->m_row) };
    return TGridRect { std::min(d->m_anchorCol, d->m_col), std::min(d->m_anchorRow, d->m_row),
        std::max(d->m_anchorCol, d->m_col), std::max(d->m_anchorRow, d->m_row) };
}

// ---- geometry -------------------------------------------------------------

GridGeometry TStringGrid::cellGeometry() const
{
    return GridGeometry(d->m_model,
        GridLayout { d->m_fixedCols, d->m_fixedRows, d->m_defaultRowHeight, d->m_leftCol,
            d->m_topRow, viewport()->width(), viewport()->height() });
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
    d->m_syncingScroll = true;
    verticalScrollBar()->setRange(0, cellGeometry().MaxTopRow() - d->m_fixedRows);
    verticalScrollBar()->setPageStep(cellGeometry().BodyRowsInView());
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setValue(d->m_topRow - d->m_fixedRows);
    horizontalScrollBar()->setRange(0, cellGeometry().MaxLeftCol() - d->m_fixedCols);
    horizontalScrollBar()->setPageStep(1);
    horizontalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setValue(d->m_leftCol - d->m_fixedCols);
    d->m_syncingScroll = false;
}

void TStringGrid::scrollContentsBy(int, int)
{
    if (d->m_syncingScroll)
        return;
    SetTopLeft(d->m_fixedCols + horizontalScrollBar()->value(),
        d->m_fixedRows + verticalScrollBar()->value());
}

void TStringGrid::SetTopLeft(int leftCol, int topRow)
{
    const GridGeometry g = cellGeometry();
    leftCol = std::clamp(leftCol, d->m_fixedCols, g.MaxLeftCol());
    topRow = std::clamp(topRow, d->m_fixedRows, g.MaxTopRow());
    if (leftCol == d->m_leftCol && topRow == d->m_topRow)
        return;
    d->m_leftCol = leftCol;
    d->m_topRow = topRow;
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
    if (d->m_image.size() != device || d->m_image.devicePixelRatio() != scale) {
        d->m_image = QImage(device, QImage::Format_RGB32);
        d->m_image.setDevicePixelRatio(scale);
        d->m_image.fill(ColorToRGB(clWindow));
        d->m_dirty = QRegion(QRect(QPoint(0, 0), size));
    }
    d->m_canvas.SetImage(&d->m_image);
}

void TStringGrid::Invalidate()
{
    InvalidateRect(QRect(QPoint(0, 0), viewport()->size()));
}

void TStringGrid::InvalidateRect(const QRect &r)
{
    d->m_dirty += r;
    // Asked while a paint that covers r is being handled (a subclass finding,
    // before the base paints, that more changed): that paint draws it, and
    // another update would only paint and flush it twice.
    if (d->m_paintEventRegion && (QRegion(r) - *d->m_paintEventRegion).isEmpty())
        return;
    viewport()->update(r);
}

void TStringGrid::Refresh()
{
    // Painted now, or once shown: asking for both would paint twice.
    d->m_dirty = QRegion(QRect(QPoint(0, 0), viewport()->size()));
    if (viewport()->isVisible())
        viewport()->repaint();
    else
        viewport()->update();
}

QRect TStringGrid::columnArea(int col) const
{
    for (const GridGeometry::Band &c : cellGeometry().ColsInView())
        if (c.Index == col)
            return QRect(c.Start, 0, c.End - c.Start + kLine, viewport()->height());
    return QRect();
}

void TStringGrid::Update()
{
    if (viewport()->isVisible())
        viewport()->repaint();
    else
        viewport()->update();
}

void TStringGrid::RefreshCol(int col)
{
    const QRect q = columnArea(col);
    if (q.isEmpty())
        return;
    d->m_dirty += q;
    if (viewport()->isVisible())
        viewport()->repaint(q);
    else
        viewport()->update(q);
}

void TStringGrid::SetDrawsByContent(std::function<bool()> test)
{
    d->m_drawsByContent = std::move(test);
}

bool TStringGrid::moveDrawnRows()
{
    const std::optional<TStringGridPrivate::RowShift> pending
        = std::exchange(d->m_rowShift, std::nullopt);
    if (!pending)
        return false;
    const TStringGridPrivate::RowShift &s = *pending;
    // Only where every drawn cell shows its text and its column's kind alone,
    // not its row's index, and the view has not scrolled.
    if (!s.drawn || !d->m_defaultDrawing || !d->m_drawsByContent || !d->m_drawsByContent()
        || s.topRow != d->m_topRow || s.fixedRows != d->m_fixedRows || s.leftCol != d->m_leftCol
        || s.fixedCols != d->m_fixedCols)
        return false;
    QImage &image = d->m_image;
    const qreal scale = image.devicePixelRatio();
    const int width = viewport()->width();
    const int height = viewport()->height();
    if (image.width() != static_cast<int>(std::ceil(width * scale))
        || image.height() != static_cast<int>(std::ceil(height * scale)))
        return false;
    const qint64 span = qint64 { d->m_defaultRowHeight } + kLine;
    const qint64 bodyTop = cellGeometry().FixedRowsHeight();
    // Where a body row's band starts in the view, as drawn (rows above the
    // view before it, below it after it).
    auto rowTop = [&](qint64 row) { return bodyTop + (row - d->m_topRow) * span; };
    const int start = std::max(s.first, d->m_topRow);
    const qint64 y0 = rowTop(start);
    if (y0 >= height)
        return true; // nothing in view moves
    const qint64 dy = std::abs(qint64 { s.count }) * span;
    // The image is moved by whole device pixels only.
    const double deviceTop = static_cast<double>(y0) * scale;
    const double deviceShift = static_cast<double>(dy) * scale;
    if (deviceTop != std::floor(deviceTop) || deviceShift != std::floor(deviceShift))
        return false;
    const qint64 top = static_cast<qint64>(deviceTop);
    const qint64 shift = static_cast<qint64>(deviceShift);
    const qint64 lines = image.height();
    const qsizetype stride = image.bytesPerLine();
    uchar *bits = image.bits();
    QRect fresh; // the rows the move leaves to draw, in logical pixels
    if (shift >= lines - top) {
        fresh = QRect(0, static_cast<int>(y0), width, static_cast<int>(height - y0));
    } else if (s.count > 0) {
        for (qint64 y = lines - 1; y >= top + shift; --y)
            std::memcpy(
                bits + y * stride, bits + (y - shift) * stride, static_cast<size_t>(stride));
        fresh = QRect(
            0, static_cast<int>(y0), width, static_cast<int>(std::min<qint64>(dy, height - y0)));
    } else {
        for (qint64 y = top; y + shift < lines; ++y)
            std::memcpy(
                bits + y * stride, bits + (y + shift) * stride, static_cast<size_t>(stride));
        const qint64 from = std::max<qint64>(y0, height - dy);
        fresh = QRect(0, static_cast<int>(from), width, static_cast<int>(height - from));
    }
    d->m_dirty += fresh;
    // The selection and the current cell were drawn on their rows and moved
    // with them: drawn anew where they went and where they are now.
    auto band = [&](qint64 fromRow, qint64 toRow) {
        const qint64 a = std::max(rowTop(std::max<qint64>(fromRow, d->m_topRow)), bodyTop);
        const qint64 b = std::min<qint64>(rowTop(toRow + 1), height);
        if (fromRow <= toRow && a < b)
            d->m_dirty += QRect(0, static_cast<int>(a), width, static_cast<int>(b - a));
    };
    // Rows a..b as drawn before, both where they were and where they went.
    auto drawnBefore = [&](qint64 a, qint64 b) {
        if (s.count > 0)
            band(a, b >= s.first ? b + s.count : b);
        else
            band(std::min<qint64>(a, s.first), b);
    };
    drawnBefore(s.sel.Top, s.sel.Bottom);
    drawnBefore(s.row, s.row);
    const TGridRect now = Selection();
    band(now.Top, now.Bottom);
    band(d->m_row, d->m_row);
    viewport()->update(QRect(0, static_cast<int>(y0), width, static_cast<int>(height - y0)));
    return true;
}

void TStringGrid::columnsComing(int first, int count)
{
    if (d->m_colShift) {
        // A second change before the first was painted: drawn anew.
        d->m_colShift.reset();
        Invalidate();
        return;
    }
    // Only a table drawn as it is can be moved.
    if (!d->m_dirty.isEmpty() || d->m_image.isNull() || d->m_rowShift)
        return;
    d->m_colShift = TStringGridPrivate::ColShift { first, count, d->m_topRow, d->m_fixedRows,
        d->m_leftCol, d->m_fixedCols, d->m_col, d->m_row, Selection(), cellGeometry().ColsInView(),
        cellGeometry().RowsInView() };
}

bool TStringGrid::moveDrawnColumns()
{
    const std::optional<TStringGridPrivate::ColShift> pending
        = std::exchange(d->m_colShift, std::nullopt);
    if (!pending)
        return true;
    const TStringGridPrivate::ColShift &s = *pending;
    const int width = viewport()->width();
    const int height = viewport()->height();
    if ((QRegion(0, 0, width, height) - d->m_dirty).isEmpty())
        return true; // all of it is drawn anew anyway
    // As for rows: every drawn cell shows its text and its column's settings
    // alone (a subclass marks the columns whose settings changed), and the
    // view has not scrolled. Columns before the view or among the fixed ones
    // would move every column in view.
    if (!d->m_defaultDrawing || !d->m_drawsByContent || !d->m_drawsByContent()
        || s.topRow != d->m_topRow || s.fixedRows != d->m_fixedRows || s.leftCol != d->m_leftCol
        || s.fixedCols != d->m_fixedCols || s.first < d->m_leftCol || s.first < d->m_fixedCols)
        return false;
    QImage &image = d->m_image;
    const qreal scale = image.devicePixelRatio();
    if (image.depth() != 32 || image.width() != static_cast<int>(std::ceil(width * scale))
        || image.height() != static_cast<int>(std::ceil(height * scale)))
        return false;
    const GridGeometry g = cellGeometry();
    const std::vector<GridGeometry::Band> cols = g.ColsInView();
    const std::vector<GridGeometry::Band> rows = g.RowsInView();
    if (rows != s.rows)
        return false;
    // The columns before the first that changed keep their places (widths
    // stay with their indexes), unless something else moved them.
    for (const GridGeometry::Band &b : s.drawn) {
        if (b.Index >= s.first)
            break;
        if (std::find(cols.begin(), cols.end(), b) == cols.end())
            return false;
    }
    // Where the change starts: the first column drawn from the first one
    // that changed, or the end of the last one drawn.
    int x0 = s.drawn.empty() ? 0 : s.drawn.back().End + kLine;
    for (const GridGeometry::Band &b : s.drawn) {
        if (b.Index >= s.first) {
            x0 = b.Start;
            break;
        }
    }
    if (x0 >= width)
        return true; // nothing in view changes
    // The columns drawn before at another place, each as wide as it was and
    // drawn whole, side by side: one strip of the image moved sideways.
    int movedFrom = -1, movedTo = -1, dx = 0;
    for (const GridGeometry::Band &b : cols) {
        if (b.Index < s.first + std::max(s.count, 0))
            continue; // kept, or inserted
        const int was = b.Index - s.count;
        const auto old = std::find_if(s.drawn.begin(), s.drawn.end(),
            [was](const GridGeometry::Band &o) { return o.Index == was; });
        if (old == s.drawn.end() || old->End - old->Start != b.End - b.Start
            || old->End + kLine > width || (movedFrom >= 0 && b.Start != movedTo)
            || (movedFrom >= 0 && b.Start - old->Start != dx))
            break;
        if (movedFrom < 0) {
            movedFrom = b.Start;
            dx = b.Start - old->Start;
        }
        movedTo = std::min(b.End + kLine, width);
    }
    QRegion fresh(x0, 0, width - x0, height);
    if (movedFrom >= 0 && dx != 0) {
        // The image is moved by whole device pixels only.
        const double deviceFrom = movedFrom * scale;
        const double deviceTo = movedTo == width ? image.width() : movedTo * scale;
        const double deviceShift = dx * scale;
        if (deviceFrom != std::floor(deviceFrom) || deviceTo != std::floor(deviceTo)
            || deviceShift != std::floor(deviceShift))
            return false;
        const auto from = static_cast<qsizetype>(deviceFrom);
        const auto to = static_cast<qsizetype>(deviceTo);
        const auto shift = static_cast<qsizetype>(deviceShift);
        if (from - shift < 0 || to - shift > image.width())
            return false;
        uchar *bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(bits + y * stride);
            std::memmove(line + from, line + from - shift, static_cast<size_t>(to - from) * 4);
        }
    }
    if (movedFrom >= 0)
        fresh -= QRect(movedFrom, 0, movedTo - movedFrom, height);
    d->m_dirty += fresh;
    // The selection and the current cell were drawn on their columns and
    // moved with them: drawn anew where they went and where they are now, in
    // the rows they span.
    const TGridRect now = Selection();
    const int rowLo = std::min({ s.sel.Top, s.row, now.Top, d->m_row });
    const int rowHi = std::max({ s.sel.Bottom, s.row, now.Bottom, d->m_row });
    int top = height, bottom = 0;
    for (const GridGeometry::Band &r : rows) {
        if (r.Index >= rowLo && r.Index <= rowHi) {
            top = std::min(top, r.Start);
            bottom = std::max(bottom, r.End + kLine);
        }
    }
    if (top < bottom) {
        for (const GridGeometry::Band &b : cols) {
            const bool inserted = b.Index >= s.first && b.Index < s.first + s.count;
            const int was = b.Index < s.first ? b.Index : b.Index - s.count;
            const bool before
                = !inserted && ((was >= s.sel.Left && was <= s.sel.Right) || was == s.col);
            const bool after = (b.Index >= now.Left && b.Index <= now.Right) || b.Index == d->m_col;
            if (before || after)
                d->m_dirty += QRect(b.Start, top, b.End - b.Start + kLine, bottom - top);
        }
    }
    return true;
}

void TStringGrid::InvalidateCol(int col)
{
    const QRect q = columnArea(col);
    if (!q.isEmpty())
        InvalidateRect(q);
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
        d->m_cellChangedReceivers.fetch_add(1, std::memory_order_relaxed);
}

void TStringGrid::disconnectNotify(const QMetaMethod &signal)
{
    QAbstractScrollArea::disconnectNotify(signal);
    if (signal == QMetaMethod::fromSignal(&TStringGrid::cellTextChanged)
        && d->m_cellChangedReceivers.load(std::memory_order_relaxed) > 0)
        d->m_cellChangedReceivers.fetch_sub(1, std::memory_order_relaxed);
}

void TStringGrid::InvalidateCell(int col, int row)
{
    // Filling a large grid invalidates every cell it writes, nearly all of
    // them out of view: those are told apart by their index alone. Rows are
    // of one height, and the fixed rows above only push a row further down.
    const bool aboveOrLeft = (row >= d->m_fixedRows && row < d->m_topRow)
        || (col >= d->m_fixedCols && col < d->m_leftCol);
    // (The widget's height bounds its viewport's.)
    const bool below = row >= d->m_topRow
        && static_cast<qint64>(row - d->m_topRow) * (d->m_defaultRowHeight + kLine) > height();
    if (aboveOrLeft || below)
        return;
    TRect r = CellRect(col, row);
    if (IsRectEmpty(r))
        return;
    const QRect q(r.Left, r.Top, r.Width() + kLine, r.Height() + kLine);
    d->m_dirty += q;
    viewport()->update(q);
}

bool TStringGrid::EditorShowing() const
{
    return d->m_editor && d->m_editor->isVisible();
}

bool TStringGrid::viewportEvent(QEvent *e)
{
    if (e->type() != QEvent::Paint)
        return QAbstractScrollArea::viewportEvent(e);
    const QRegion *outer
        = std::exchange(d->m_paintEventRegion, &static_cast<QPaintEvent *>(e)->region());
    const bool handled = QAbstractScrollArea::viewportEvent(e);
    d->m_paintEventRegion = outer;
    return handled;
}

void TStringGrid::paintEvent(QPaintEvent *e)
{
    ensureImage();
    if (d->m_colShift && !moveDrawnColumns())
        d->m_dirty = QRegion(QRect(QPoint(0, 0), viewport()->size()));
    if (!d->m_dirty.isEmpty()) {
        d->m_painting = true;
        Paint();
        d->m_painting = false;
        d->m_dirty = QRegion();
    }
    QPainter p(viewport());
    const QRectF r(e->rect());
    const qreal scale = d->m_image.devicePixelRatio();
    p.drawImage(r, d->m_image, QRectF(r.topLeft() * scale, r.size() * scale));
}

void TStringGrid::Paint()
{
    const QRect clip
        = d->m_dirty.boundingRect().intersected(QRect(QPoint(0, 0), viewport()->size()));
    if (clip.isEmpty())
        return;
    const GridGeometry g = cellGeometry();
    const std::vector<GridGeometry::Band> cols = g.ColsInView();
    const std::vector<GridGeometry::Band> rows = g.RowsInView();
    auto fillWindow = [this](const QRect &q) {
        d->m_canvas.Brush.Color = clWindow;
        d->m_canvas.FillRect(TRect { q.left(), q.top(), q.right() + 1, q.bottom() + 1 });
    };
    // Drawn by default, the cells and their lines cover the grid's extent:
    // the window colour is laid only beyond it, not under every cell as well.
    if (d->m_defaultDrawing && !cols.empty() && !rows.empty()) {
        const QRect extent(QPoint(0, 0), QPoint(cols.back().End, rows.back().End));
        for (const QRect &q : QRegion(clip) - QRegion(extent))
            fillWindow(q);
    } else {
        fillWindow(clip);
    }
    const TGridRect sel = Selection();
    const bool editing = (d->m_options & goEditing) && d->m_editorMode && EditorShowing();
    const bool focused = HasFocusWithin();

    auto paintCell = [&](int c, int r, const TRect &rect) {
        const QRect q(rect.Left, rect.Top, rect.Width() + kLine, rect.Height() + kLine);
        if (!d->m_dirty.intersects(q))
            return;
        const bool fixed = c < d->m_fixedCols || r < d->m_fixedRows;
        const bool current = c == d->m_col && r == d->m_row;
        TGridDrawState state = 0;
        if (fixed)
            state |= gdFixed;
        if (!fixed && sel.Contains(c, r))
            state |= gdSelected;
        if (current)
            state |= gdFocused;
        if (current && editing) {
            fillWindow(q & clip);
            return;
        }
        d->m_canvas.Font = font();
        if (d->m_defaultDrawing) {
            if ((state & gdSelected)
                && (!(state & gdFocused) || (d->m_options & goDrawFocusSelected))) {
                d->m_canvas.Brush.Color = clHighlight;
                d->m_canvas.FontColor = clHighlightText;
            } else {
                d->m_canvas.Brush.Color = fixed ? clBtnFace : clWindow;
                d->m_canvas.FontColor = clWindowText;
            }
            d->m_canvas.FillRect(rect);
        }
        DrawCell(c, r, rect, state);
        if (d->m_defaultDrawing && current && focused && !(d->m_options & goRowSelect))
            d->m_canvas.DrawFocusRect(rect);
    };

    for (const GridGeometry::Band &r : rows) {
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
    } p { d->m_canvas, clip };
    const TColor line = clBtnShadow;
    const TColor fixedBack = clBtnFace;
    const TColor bodyBack = clWindow;
    const GridGeometry g = cellGeometry();
    const std::vector<GridGeometry::Band> cols = g.ColsInView();
    const std::vector<GridGeometry::Band> rows = g.RowsInView();
    // The lines follow the cells: each cell's right and bottom edge is its line.
    const int fixedHeight = g.FixedRowsHeight();
    const int gridBottom = rows.empty() || rows.back().Index < d->m_fixedRows
        ? fixedHeight
        : rows.back().End + kLine;
    const int gridRight = cols.empty() ? 0 : cols.back().End + kLine;
    const int fixedWidth = g.FixedColsWidth();
    // A line pixel belongs to the fixed area when it lies in a fixed row or a
    // fixed column; each area has its own line option.
    const bool fv = d->m_options & goFixedVertLine, bv = d->m_options & goVertLine;
    const bool fh = d->m_options & goFixedHorzLine, bh = d->m_options & goHorzLine;
    for (const GridGeometry::Band &c : cols) {
        const bool fixedCol = c.Index < d->m_fixedCols;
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
        hline(r.End, r.Index < d->m_fixedRows);
}

void TStringGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState)
{
    if (!d->m_defaultDrawing)
        return;
    d->m_canvas.SetTextAlign(TTextAlign::Left);
    QString wide;
    d->m_canvas.ExtTextOut(ARect.Left + 2, ARect.Top + 2, ExtTextOutOption::Clipped, ARect,
        Utf16Of(d->m_model.Cell(ACol, ARow), wide));
}

void TStringGrid::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    const GridGeometry g = cellGeometry();
    d->m_leftCol = std::clamp(d->m_leftCol, d->m_fixedCols, g.MaxLeftCol());
    d->m_topRow = std::clamp(d->m_topRow, d->m_fixedRows, g.MaxTopRow());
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
    col = std::clamp(col, d->m_fixedCols, ColCount() - 1);
    row = std::clamp(row, d->m_fixedRows, RowCount() - 1);
    const bool cellChanged = col != d->m_col || row != d->m_row;
    const GridCell previous { d->m_col, d->m_row };
    const bool anchorChanged = moveAnchor && (d->m_anchorCol != col || d->m_anchorRow != row);
    // The edit of the old cell ends here, as the editor's loss of focus would
    // end it; the editor keeps the focus to open on the new cell (or hands it
    // to the grid where it does not open there).
    const bool editorMoves = cellChanged && d->m_editor && d->m_editor->hasFocus();
    if (editorMoves) {
        d->m_editor->LeaveCell();
        d->m_keptCursor = -1;
        setEditorCell(-1, -1);
    }
    const bool selectionShown
        = Selection().Left != Selection().Right || Selection().Top != Selection().Bottom;
    d->m_col = col;
    d->m_row = row;
    if (moveAnchor) {
        d->m_anchorCol = col;
        d->m_anchorRow = row;
    }
    if (cellChanged || anchorChanged || selectionShown)
        Invalidate();
    scrollInView(col, row);
    UpdateEdit();
    const bool editorMoved = editorMoves && d->m_editor->hasFocus();
    if (editorMoved)
        d->m_editor->EnterCell();
    if (cellChanged)
        Q_EMIT currentCellMoved(GridCell { col, row }, previous);
    // To an assistive technology the editor on the new cell is a new focus,
    // which Qt announces only when the focus changes hands; it is announced
    // after currentCellChanged, whose receivers may describe the new cell.
    if (editorMoved && d->m_editor->hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent event(d->m_editor, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

bool TStringGrid::BaseCanEditShow() const
{
    return (d->m_options & goEditing) && !(d->m_options & goRowSelect) && d->m_editorMode
        && ((d->m_options & goAlwaysShowEditor) || HasFocusWithin());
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
    if (d->m_editorCol < 0 || d->m_editorRow < 0)
        return;
    const GridCell cell { d->m_editorCol, d->m_editorRow };
    // The text before is copied only for a receiver: a cell can be long.
    static const QMetaMethod edited = QMetaMethod::fromSignal(&TStringGrid::cellEdited);
    const bool tell = isSignalConnected(edited);
    const QString before = tell ? Cells(cell.col, cell.row) : QString();
    d->m_writingBack = true;
    SetEditText(cell.col, cell.row, text);
    d->m_writingBack = false;
    if (tell) {
        QString after = Cells(cell.col, cell.row);
        if (after != before)
            Q_EMIT cellEdited(cell, before, after);
    }
}

bool TStringGrid::EditCell(GridCell cell, const QString &text)
{
    if (cell.col < 0 || cell.row < 0 || cell.col >= ColCount() || cell.row >= RowCount())
        return false;
    if (d->m_model.Cell(cell.col, cell.row) == text)
        return true;
    const QString before = Cells(cell.col, cell.row);
    Q_EMIT cellEditStarted(cell);
    SetCells(cell.col, cell.row, text);
    Q_EMIT cellEdited(cell, before, Cells(cell.col, cell.row));
    Q_EMIT cellEditFinished(cell);
    return true;
}

void TStringGrid::setEditorCell(int col, int row)
{
    const GridCell was { d->m_editorCol, d->m_editorRow };
    const GridCell now { col, row };
    if (was == now)
        return;
    d->m_editorCol = col;
    d->m_editorRow = row;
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
    if (!d->m_editor) {
        d->m_editor = CreateEditor();
        d->m_editor->setFont(font());
        Q_EMIT editorCreated(d->m_editor);
        // Asked again now that the editor exists, so it can take its settings.
        if (!CanEditShow()) {
            HideEdit();
            return;
        }
    }
    const TRect r = CellRect(d->m_col, d->m_row);
    if (IsRectEmpty(r)) {
        HideEdit();
        return;
    }
    if (d->m_editorCol != d->m_col || d->m_editorRow != d->m_row) {
        setEditorCell(-1, -1);
        if (d->m_model.Cell(d->m_col, d->m_row).size() > TInplaceEdit::kMaxText) {
            HideEdit();
            Q_EMIT editorRefused(GridCell { d->m_col, d->m_row });
            return;
        }
        d->m_editor->LoadText(QString());
        d->m_editor->SetEditMask(GetEditMask(d->m_col, d->m_row));
        d->m_editor->LoadText(GetEditText(d->m_col, d->m_row));
        d->m_editor->SetMaxLength(GetEditLimit());
        d->m_editor->selectAll();
        setEditorCell(d->m_col, d->m_row);
    } else if (d->m_keptCursor >= 0) {
        // Back from out of view: the key that brought it back acts on the
        // text as it would have on the cell in view.
        if (d->m_keptSelStart >= 0 && d->m_keptSelLength > 0) {
            if (d->m_keptCursor == d->m_keptSelStart)
                d->m_editor->setSelection(
                    d->m_keptSelStart + d->m_keptSelLength, -d->m_keptSelLength);
            else
                d->m_editor->setSelection(d->m_keptSelStart, d->m_keptSelLength);
        } else {
            d->m_editor->setCursorPosition(d->m_keptCursor);
        }
    }
    d->m_keptCursor = -1;
    d->m_editor->MoveTo(r);
    const bool wasVisible = d->m_editor->isVisible();
    d->m_editor->show();
    if (!wasVisible)
        InvalidateCell(d->m_col, d->m_row);
    if (hasFocus() || (HasFocusWithin() && !d->m_editor->hasFocus() && window()->isActiveWindow()))
        d->m_editor->setFocus(Qt::OtherFocusReason);
}

void TStringGrid::HideEdit()
{
    hideEdit(true);
}

void TStringGrid::hideEdit(bool endEdit)
{
    if (!d->m_editor || d->m_editor->isHidden())
        return;
    // Hiding a focused child would hand the focus to the next control; the
    // grid keeps it instead, and the editor sees its loss of focus first.
    d->m_keptCursor = endEdit ? -1 : d->m_editor->cursorPosition();
    d->m_keptSelStart = d->m_editor->selectionStart();
    d->m_keptSelLength = d->m_editor->selectedText().size();
    d->m_hiding = true;
    if (d->m_editor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    d->m_editor->hide();
    d->m_hiding = false;
    if (endEdit) {
        setEditorCell(-1, -1);
    }
    InvalidateCell(d->m_col, d->m_row);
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
    d->m_editorMode = true;
    UpdateEdit();
}

void TStringGrid::HideEditor()
{
    d->m_editorMode = false;
    HideEdit();
}

void TStringGrid::HideEditorOutOfView()
{
    d->m_editorMode = false;
    // The editor keeps its cell, text, caret and selection: when the cell
    // comes back into view it goes on where it was, as if it had never gone.
    hideEdit(false);
}

void TStringGrid::RefreshEditor()
{
    if (!d->m_editor || d->m_editor->isHidden())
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
    if (d->m_editorMode && EditorShowing()) {
        const TRect r = CellRect(d->m_col, d->m_row);
        if (IsRectEmpty(r))
            d->m_editor->setGeometry(0, 0, 0, 0);
        else
            d->m_editor->MoveTo(r);
    }
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
    Q_EMIT topLeftChanged(GridCell { d->m_leftCol, d->m_topRow });
}

void TStringGrid::DoExit()
{
    if (OnExit)
        OnExit(this);
    Q_EMIT exited();
    if (!(d->m_options & goAlwaysShowEditor))
        HideEditor();
}

void TStringGrid::CancelMode(QObject *) { }

void TStringGrid::watchWindow()
{
    QWindow *now = window()->windowHandle();
    if (now == d->m_watchedWindow)
        return;
    if (d->m_watchedWindow)
        d->m_watchedWindow->removeEventFilter(this);
    d->m_watchedWindow = now;
    if (now)
        now->installEventFilter(this);
}

bool TStringGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->m_watchedWindow
        && (event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonDblClick)
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && window()->windowHandle() == d->m_watchedWindow && HasFocusWithin()) {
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
        InvalidateCell(d->m_col, d->m_row);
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
    if (!d->m_hiding && e->reason() != Qt::MouseFocusReason)
        UpdateEdit();
}

// ---- mouse ----------------------------------------------------------------

void TStringGrid::mousePressEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        d->m_lButtonDown = true;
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
    d->m_lButtonDown = true;
    const QPoint p = e->position().toPoint();
    baseMouseDown(p.x(), p.y(), e->modifiers(), true);
}

void TStringGrid::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    d->m_lButtonDown = false;
    const QPoint p = e->position().toPoint();
    WMLButtonUp(p.x(), p.y(), e->modifiers());
}

void TStringGrid::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    if (d->m_sizingCol >= 0) {
        SetColWidths(d->m_sizingCol, std::max(0, p.x() - d->m_sizingOrigin));
        return;
    }
    if (d->m_selecting && (e->buttons() & Qt::LeftButton)) {
        int c, r;
        MouseToCell(p.x(), p.y(), c, r);
        if (c >= d->m_fixedCols && r >= d->m_fixedRows && (c != d->m_col || r != d->m_row))
            moveCurrent(c, r, false);
        return;
    }
    const bool sizing
        = (d->m_options & goColSizing) && cellGeometry().SizingColAt(p.x(), p.y()) >= 0;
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
        d->m_lButtonDown = true;
        WMLButtonDown(sx, sy, Qt::NoModifier);
    } else {
        d->m_lButtonDown = false;
        WMLButtonUp(sx, sy, Qt::NoModifier);
    }
}

void TStringGrid::baseMouseDown(int x, int y, Qt::KeyboardModifiers shift, bool doubleClick)
{
    if (!HasFocusWithin())
        setFocus(Qt::MouseFocusReason);
    if (d->m_options & goColSizing) {
        const GridGeometry g = cellGeometry();
        const int c = g.SizingColAt(x, y);
        if (c >= 0) {
            d->m_sizingCol = c;
            d->m_sizingOrigin = g.ColLeft(c);
            mouseDown(shift, x, y);
            return;
        }
    }
    int c, r;
    MouseToCell(x, y, c, r);
    if (c >= d->m_fixedCols && r >= d->m_fixedRows) {
        const bool again = c == d->m_col && r == d->m_row;
        const bool extend = (shift & Qt::ShiftModifier) && (d->m_options & goRangeSelect);
        moveCurrent(c, r, !extend);
        d->m_selecting = (d->m_options & goRangeSelect) != 0;
        if ((again || doubleClick) && (d->m_options & goEditing))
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
    d->m_selecting = false;
    d->m_sizingCol = -1;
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
    if (d->m_popupMenu)
        d->m_popupMenu->popup(globalPos);
}

// ---- keyboard -------------------------------------------------------------

void TStringGrid::keyPressEvent(QKeyEvent *e)
{
    d->m_keyRepeat.Press(e);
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
    if (d->m_keyRepeat.Release(e))
        keyUp(e);
}

void TStringGrid::keyUp(QKeyEvent *e)
{
    int key = e->key();
    KeyUp(key, e->modifiers());
}

void TStringGrid::KeyDown(int &key, Qt::KeyboardModifiers shift)
{
    const bool extend = (shift & Qt::ShiftModifier) && (d->m_options & goRangeSelect);
    const bool ctrl = shift & Qt::ControlModifier;
    int c = d->m_col;
    int r = d->m_row;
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
        c = d->m_fixedCols;
        if (ctrl)
            r = d->m_fixedRows;
        break;
    case Qt::Key_End:
        c = ColCount() - 1;
        if (ctrl)
            r = RowCount() - 1;
        break;
    case Qt::Key_F2:
        if (d->m_options & goEditing) {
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
    if (!(d->m_options & goEditing) || text.isEmpty())
        return;
    if (text == QLatin1String("\r")) {
        if (!(d->m_options & goAlwaysShowEditor))
            SetEditorMode(!d->m_editorMode);
        text.clear();
        return;
    }
    // A key for a current cell scrolled out of view still belongs to it.
    scrollInView(d->m_col, d->m_row);
    ShowEditor();
    if (EditorShowing()) {
        d->m_editor->setFocus(Qt::OtherFocusReason);
        d->m_editor->insert(text);
        text.clear();
    }
}

void TStringGrid::KeyUp(int &, Qt::KeyboardModifiers) { }

void TStringGrid::inputMethodEvent(QInputMethodEvent *e)
{
    // An input context may send events with nothing in them as the focus moves
    // (Wayland's does): acting on one by moving the focus makes it send another,
    // without end. Nor may handing an event on bring the same one back here.
    if ((e->commitString().isEmpty() && e->preeditString().isEmpty()) || d->m_inInputMethod) {
        QAbstractScrollArea::inputMethodEvent(e);
        return;
    }
    const QScopedValueRollback<bool> guard(d->m_inInputMethod, true);
    // A composition begun while the editor is hidden belongs to the cell: show
    // the editor (scrolling its cell back into view) and hand it the whole
    // event, so no character is lost.
    if (d->m_options & goEditing) {
        scrollInView(d->m_col, d->m_row);
        ShowEditor();
    }
    if (EditorShowing()) {
        d->m_editor->setFocus(Qt::OtherFocusReason);
        QCoreApplication::sendEvent(d->m_editor, e);
        return;
    }
    QAbstractScrollArea::inputMethodEvent(e);
}

} // namespace ComboGrid
