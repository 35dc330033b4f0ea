// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "source_model_link.h"

#include "combo_grid.h"
#include "faces.h"
#include "grid_model.h"

#include <QScrollBar>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace ComboGrid {

namespace {

// RAII for the link's own writes into the grid.
class Applying {
public:
    explicit Applying(int &depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~Applying() { --m_depth; }
    Applying(const Applying &) = delete;
    Applying &operator=(const Applying &) = delete;

private:
    int &m_depth;
};

// Appends what variantText gives, without a copy of a text on the way.
void appendVariantText(QString &to, const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        to += *static_cast<const QString *>(v.constData());
    else if (v.isValid() && v.canConvert<QString>())
        to += v.toString();
}

QString variantText(const QVariant &v)
{
    // Nearly always a text already: taken as it is, without asking Qt's
    // conversion registry, which showing a million cells would feel.
    if (v.typeId() == QMetaType::QString)
        return *static_cast<const QString *>(v.constData());
    // What a view would show of it: a list, a map or an object is no text.
    return v.canConvert<QString>() ? v.toString() : QString();
}

} // namespace

SourceModelLink::SourceModelLink(TComboGrid *grid)
    : QObject(grid)
    , m_grid(grid)
{
    connect(grid, &TStringGrid::cellTextChanged, this, &SourceModelLink::onCellTextChanged);
    connect(grid, &TStringGrid::cellEditFinished, this, &SourceModelLink::onEditFinished);
    // The focus left the editor, which may stay over its cell: what it holds
    // is what the user meant.
    connect(grid, &TComboGrid::editEnded, this, &SourceModelLink::onEditFinished);
    connect(grid, &TStringGrid::topLeftChanged, this, &SourceModelLink::scheduleFetch);
    connect(grid, &TStringGrid::currentCellMoved, this, &SourceModelLink::scheduleFetch);
    const auto again = [this] {
        if (m_model && m_applying == 0)
            reload();
    };
    connect(grid, &TStringGrid::fixedColsChanged, this, again);
    connect(grid, &TStringGrid::fixedRowsChanged, this, again);
    // Check columns show the model's check states through their items.
    connect(grid, &TComboGrid::cellKindsChanged, this, again);
}

SourceModelLink::~SourceModelLink()
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
}

void SourceModelLink::setModel(QAbstractItemModel *model)
{
    if (model == m_model)
        return;
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_pending.clear();
    m_resetting = false;
    m_model = model;
    if (!model)
        return;
    auto on = [this, model](auto signal, auto slot) {
        m_connections.append(connect(model, signal, this, slot));
    };
    on(&QAbstractItemModel::dataChanged, &SourceModelLink::onDataChanged);
    on(&QAbstractItemModel::headerDataChanged, [this](Qt::Orientation o, int first, int last) {
        if (!m_resetting)
            loadHeadings(o, first, last);
    });
    on(&QAbstractItemModel::rowsInserted, &SourceModelLink::onRowsInserted);
    on(&QAbstractItemModel::rowsRemoved, &SourceModelLink::onRowsRemoved);
    on(&QAbstractItemModel::columnsInserted, &SourceModelLink::onColumnsInserted);
    on(&QAbstractItemModel::columnsRemoved, &SourceModelLink::onColumnsRemoved);
    // Moves and layout changes are read again as a whole, the current cell
    // following its row.
    on(&QAbstractItemModel::layoutAboutToBeChanged, [this] { rememberCurrent(); });
    on(&QAbstractItemModel::rowsAboutToBeMoved, [this] { rememberCurrent(); });
    on(&QAbstractItemModel::columnsAboutToBeMoved, [this] { rememberCurrent(); });
    const auto moved = [this] {
        reload();
        restoreCurrent();
    };
    on(&QAbstractItemModel::layoutChanged, moved);
    on(&QAbstractItemModel::rowsMoved, moved);
    on(&QAbstractItemModel::columnsMoved, moved);
    on(&QAbstractItemModel::modelAboutToBeReset, [this] { m_resetting = true; });
    on(&QAbstractItemModel::modelReset, [this] {
        m_resetting = false;
        reload();
    });
    // The texts stay as they were; the grid lets go of the model.
    on(&QObject::destroyed, [this] {
        for (const auto &c : std::as_const(m_connections))
            disconnect(c);
        m_connections.clear();
        m_pending.clear();
        m_model = nullptr;
    });
    reload();
}

int SourceModelLink::modelRows() const
{
    const int n = m_model->rowCount(QModelIndex());
    if (n < 0)
        qWarning("TComboGrid: the source model reports %d rows; showing none", n);
    return std::max(0, n);
}

int SourceModelLink::modelCols() const
{
    const int n = m_model->columnCount(QModelIndex());
    if (n < 0)
        qWarning("TComboGrid: the source model reports %d columns; showing none", n);
    return std::max(0, n);
}

QString SourceModelLink::cellText(const QModelIndex &index, int gridCol) const
{
    if (const TCellKind *k = m_grid->CellKinds().At(gridCol); k && k->Kind == ckCheck) {
        const QVariant state = m_model->data(index, Qt::CheckStateRole);
        if (state.isValid()) {
            bool ok = false;
            const int s = state.toInt(&ok);
            QString text;
            if (ok && s >= Qt::Unchecked && s <= Qt::Checked
                && CheckStateText(static_cast<Qt::CheckState>(s), *k, text))
                return text;
        }
    }
    QVariant v = m_model->data(index, Qt::EditRole);
    if (!v.isValid())
        v = m_model->data(index, Qt::DisplayRole);
    return variantText(v);
}

QString SourceModelLink::headingText(Qt::Orientation orientation, int section) const
{
    return variantText(m_model->headerData(section, orientation, Qt::DisplayRole));
}

void SourceModelLink::reload()
{
    if (!m_model)
        return;
    const Applying applying(m_applying);
    m_pending.clear();
    const int fc = m_grid->FixedCols();
    const int fr = m_grid->FixedRows();
    const int rows = modelRows();
    const int cols = modelCols();
    m_placeholderRow = rows == 0;
    m_placeholderCol = cols == 0;
    const int colCount = fc + std::max(1, cols);
    const int rowCount = fr + std::max(1, rows);

    // Built beside the grid's store and traded with it: the grid lays
    // itself out once, not once for each row written.
    GridModel &shown = m_grid->Model();
    GridModel built(colCount, rowCount);
    built.SetDefaultColWidth(shown.DefaultColWidth());
    for (int c = 0; c < colCount; ++c)
        built.SetColWidth(c, shown.ColWidth(c));
    // Check columns ask for more than the text; the others only that.
    std::vector<bool> check(static_cast<size_t>(cols));
    for (int mc = 0; mc < cols; ++mc) {
        const TCellKind *k = m_grid->CellKinds().At(fc + mc);
        check[static_cast<size_t>(mc)] = k && k->Kind == ckCheck;
    }
    QString text;
    std::vector<std::uint32_t> ends;
    for (int r = 0; r < rowCount; ++r) {
        // Emptied, keeping its room (clear() would give it back): one buffer
        // for all the rows.
        text.resize(0);
        ends.clear();
        const int mr = r - fr;
        for (int c = 0; c < colCount; ++c) {
            const int mc = c - fc;
            if (r == 0 && fr > 0 && mc >= 0 && mc < cols)
                text += headingText(Qt::Horizontal, mc);
            else if (c == 0 && fc > 0 && mr >= 0 && mr < rows)
                text += headingText(Qt::Vertical, mr);
            else if (mr >= 0 && mc >= 0 && mr < rows && mc < cols) {
                const QModelIndex index = m_model->index(mr, mc);
                if (check[static_cast<size_t>(mc)]) {
                    text += cellText(index, c);
                } else {
                    const QVariant v = m_model->data(index, Qt::EditRole);
                    appendVariantText(
                        text, v.isValid() ? v : m_model->data(index, Qt::DisplayRole));
                }
            } else if (r < fr || c < fc)
                text += shown.Cell(c, r).toString(); // fixed cells the model does not fill
            ends.push_back(static_cast<std::uint32_t>(text.size()));
        }
        built.SetRowAsStored(r, text, ends);
    }
    shown.SwapCells(built);
    scheduleFetch();
}

void SourceModelLink::loadRow(int modelRow)
{
    const int fc = m_grid->FixedCols();
    const int row = m_grid->FixedRows() + modelRow;
    const int cols = std::min(modelCols(), m_grid->ColCount() - fc);
    std::vector<QString> texts;
    texts.reserve(static_cast<size_t>(cols) + 1);
    if (fc > 0)
        texts.push_back(headingText(Qt::Vertical, modelRow));
    for (int c = 0; c < cols; ++c)
        texts.push_back(cellText(m_model->index(modelRow, c), fc + c));
    if (fc > 0)
        m_grid->Model().SetCell(0, row, texts.front());
    std::vector<QStringView> views;
    views.reserve(texts.size());
    for (size_t i = fc > 0 ? 1 : 0; i < texts.size(); ++i)
        views.emplace_back(texts[i]);
    m_grid->Model().SetRowCells(fc, row, views);
}

void SourceModelLink::loadCell(int modelRow, int modelCol)
{
    const int col = m_grid->FixedCols() + modelCol;
    m_grid->SetCells(
        col, m_grid->FixedRows() + modelRow, cellText(m_model->index(modelRow, modelCol), col));
}

void SourceModelLink::loadHeadings(Qt::Orientation orientation, int first, int last)
{
    const Applying applying(m_applying);
    const bool horizontal = orientation == Qt::Horizontal;
    if (horizontal ? m_grid->FixedRows() == 0 : m_grid->FixedCols() == 0)
        return;
    const int count
        = horizontal ? (m_placeholderCol ? 0 : modelCols()) : (m_placeholderRow ? 0 : modelRows());
    if (first < 0 || last >= count || first > last) {
        qWarning("TComboGrid: the source model's header change %d to %d is outside its %d "
                 "sections",
            first, last, count);
        first = std::max(0, first);
        last = std::min(last, count - 1);
    }
    for (int s = first; s <= last; ++s) {
        if (horizontal)
            m_grid->SetCells(m_grid->FixedCols() + s, 0, headingText(orientation, s));
        else
            m_grid->SetCells(0, m_grid->FixedRows() + s, headingText(orientation, s));
    }
}

bool SourceModelLink::usable(const QModelIndex &parent, const char *signal) const
{
    if (parent.isValid())
        return false; // a tree's children: the grid shows the top level only
    if (m_resetting) {
        qWarning("TComboGrid: the source model sent %s during a reset; ignored", signal);
        return false;
    }
    return true;
}

void SourceModelLink::onDataChanged(
    const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.parent().isValid()
        || !usable(QModelIndex(), "dataChanged"))
        return;
    if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole) && !roles.contains(Qt::EditRole)
        && !roles.contains(Qt::CheckStateRole))
        return;
    if (m_placeholderRow || m_placeholderCol) {
        reload();
        return;
    }
    const int rows = std::min(modelRows(), m_grid->RowCount() - m_grid->FixedRows());
    const int cols = std::min(modelCols(), m_grid->ColCount() - m_grid->FixedCols());
    int top = topLeft.row(), left = topLeft.column();
    int bottom = bottomRight.row(), right = bottomRight.column();
    if (top > bottom || left > right || bottom >= rows || right >= cols) {
        qWarning("TComboGrid: the source model's dataChanged (%d, %d) to (%d, %d) is outside "
                 "its %d by %d cells",
            left, top, right, bottom, cols, rows);
        bottom = std::min(bottom, rows - 1);
        right = std::min(right, cols - 1);
    }
    const Applying applying(m_applying);
    const GridModel::UpdateScope batch(m_grid->Model());
    for (int r = top; r <= bottom; ++r) {
        if (left == 0 && right == cols - 1 && right > left)
            loadRow(r);
        else
            for (int c = left; c <= right; ++c)
                loadCell(r, c);
    }
}

void SourceModelLink::onRowsInserted(const QModelIndex &parent, int first, int last)
{
    if (!usable(parent, "rowsInserted"))
        return;
    const int rows = modelRows();
    if (m_placeholderRow || first < 0 || last < first || last >= rows
        || m_grid->RowCount() - m_grid->FixedRows() + (last - first + 1) != rows) {
        if (!m_placeholderRow)
            qWarning("TComboGrid: the source model's rowsInserted %d to %d does not match its "
                     "%d rows; read again",
                first, last, rows);
        reload();
        return;
    }
    const Applying applying(m_applying);
    const int fr = m_grid->FixedRows();
    const int current = m_grid->Row();
    const int n = last - first + 1;
    m_grid->Model().InsertRows(fr + first, n);
    {
        const GridModel::UpdateScope batch(m_grid->Model());
        for (int r = first; r <= last; ++r)
            loadRow(r);
    }
    loadHeadingsFrom(Qt::Vertical, last + 1);
    if (current >= fr + first)
        m_grid->FocusCell(m_grid->Col(), current + n, true);
    scheduleFetch();
}

void SourceModelLink::onRowsRemoved(const QModelIndex &parent, int first, int last)
{
    if (!usable(parent, "rowsRemoved"))
        return;
    const int rows = modelRows();
    const int fr = m_grid->FixedRows();
    if (rows == 0 || m_placeholderRow || first < 0 || last < first
        || m_grid->RowCount() - fr - (last - first + 1) != rows) {
        if (rows != 0 && !m_placeholderRow)
            qWarning("TComboGrid: the source model's rowsRemoved %d to %d does not match its "
                     "%d rows; read again",
                first, last, rows);
        reload();
        return;
    }
    const Applying applying(m_applying);
    const int current = m_grid->Row();
    const int n = last - first + 1;
    m_grid->Model().RemoveRows(fr + first, n);
    loadHeadingsFrom(Qt::Vertical, first);
    if (current > fr + last)
        m_grid->FocusCell(m_grid->Col(), current - n, true);
    scheduleFetch();
}

void SourceModelLink::onColumnsInserted(const QModelIndex &parent, int first, int last)
{
    if (!usable(parent, "columnsInserted"))
        return;
    const int cols = modelCols();
    const int fc = m_grid->FixedCols();
    if (m_placeholderCol || first < 0 || last < first || last >= cols
        || m_grid->ColCount() - fc + (last - first + 1) != cols) {
        reload();
        return;
    }
    const Applying applying(m_applying);
    const int current = m_grid->Col();
    for (int c = first; c <= last; ++c)
        m_grid->Model().InsertColumn(fc + c);
    loadColumnsFrom(first);
    if (current >= fc + first)
        m_grid->FocusCell(current + (last - first + 1), m_grid->Row(), true);
}

void SourceModelLink::onColumnsRemoved(const QModelIndex &parent, int first, int last)
{
    if (!usable(parent, "columnsRemoved"))
        return;
    const int cols = modelCols();
    const int fc = m_grid->FixedCols();
    if (cols == 0 || m_placeholderCol || first < 0 || last < first
        || m_grid->ColCount() - fc - (last - first + 1) != cols) {
        reload();
        return;
    }
    const Applying applying(m_applying);
    const int current = m_grid->Col();
    for (int c = last; c >= first; --c)
        m_grid->Model().RemoveColumn(fc + c);
    loadColumnsFrom(first);
    if (current > fc + last)
        m_grid->FocusCell(current - (last - first + 1), m_grid->Row(), true);
}

void SourceModelLink::rememberCurrent()
{
    m_currentKept = false;
    if (!m_model || m_placeholderRow || m_placeholderCol)
        return;
    m_current = QPersistentModelIndex(
        m_model->index(m_grid->Row() - m_grid->FixedRows(), m_grid->Col() - m_grid->FixedCols()));
    m_currentKept = m_current.isValid();
}

void SourceModelLink::restoreCurrent()
{
    if (!m_currentKept)
        return;
    m_currentKept = false;
    if (m_current.isValid())
        m_grid->FocusCell(
            m_grid->FixedCols() + m_current.column(), m_grid->FixedRows() + m_current.row(), true);
    m_current = QPersistentModelIndex();
}

bool SourceModelLink::inBody(GridCell cell) const
{
    return cell.col >= m_grid->FixedCols() && cell.row >= m_grid->FixedRows();
}

void SourceModelLink::onCellTextChanged(GridCell cell)
{
    if (!m_model || m_applying > 0 || !inBody(cell))
        return;
    // Under the editor, the text is still being typed: it goes to the model
    // when the editor leaves the cell.
    if (m_grid->EditorShowing() && m_grid->Col() == cell.col && m_grid->Row() == cell.row) {
        m_pending.insert({ cell.col, cell.row });
        return;
    }
    writeBack(cell);
}

void SourceModelLink::onEditFinished(GridCell cell)
{
    if (m_pending.erase({ cell.col, cell.row }) > 0 && m_model)
        writeBack(cell);
}

void SourceModelLink::writeBack(GridCell cell)
{
    const int mr = cell.row - m_grid->FixedRows();
    const int mc = cell.col - m_grid->FixedCols();
    const QString text = m_grid->Cells(cell.col, cell.row);
    const QModelIndex index = m_placeholderRow || m_placeholderCol || m_resetting
        ? QModelIndex()
        : m_model->index(mr, mc);
    bool stored = false;
    if (index.isValid()) {
        const TCellKind *k = m_grid->CellKinds().At(cell.col);
        if (k && k->Kind == ckCheck && m_model->data(index, Qt::CheckStateRole).isValid())
            stored = m_model->setData(
                index, static_cast<int>(CheckFaceState(text, *k)), Qt::CheckStateRole);
        else
            stored = m_model->setData(index, text, Qt::EditRole);
    }
    if (stored && m_model) {
        // The model may keep another form of the text (a number, a trimmed
        // name): the cell shows what it holds, whether or not it said so.
        const QModelIndex again = m_model->index(mr, mc);
        if (again.isValid()) {
            const Applying applying(m_applying);
            loadCell(mr, mc);
        }
        return;
    }
    {
        const Applying applying(m_applying);
        // A model that keeps edits before storing them (a database table)
        // drops the refused one, as a view does when an edit is given up.
        if (index.isValid() && m_model)
            m_model->revert();
        if (index.isValid() && m_model && m_model->index(mr, mc).isValid())
            loadCell(mr, mc);
        else
            m_grid->SetCells(cell.col, cell.row, QString());
    }
    Q_EMIT m_grid->sourceEditRefused(cell, text);
}

void SourceModelLink::loadColumnsFrom(int first)
{
    // The kinds stay with the grid's column indexes while the texts moved:
    // what a check column shows of the columns from first on is read again,
    // and so are headings a model numbers by position.
    const GridModel::UpdateScope batch(m_grid->Model());
    loadHeadingsFrom(Qt::Horizontal, first);
    const int rows = m_placeholderRow ? 0 : modelRows();
    const int cols = m_placeholderCol ? 0 : modelCols();
    for (int r = 0; r < rows; ++r)
        for (int c = first; c < cols; ++c)
            loadCell(r, c);
}

void SourceModelLink::loadHeadingsFrom(Qt::Orientation orientation, int first)
{
    const bool horizontal = orientation == Qt::Horizontal;
    if (horizontal ? m_grid->FixedRows() == 0 : m_grid->FixedCols() == 0)
        return;
    const int count
        = horizontal ? (m_placeholderCol ? 0 : modelCols()) : (m_placeholderRow ? 0 : modelRows());
    for (int s = std::max(0, first); s < count; ++s) {
        if (horizontal)
            m_grid->SetCells(m_grid->FixedCols() + s, 0, headingText(orientation, s));
        else
            m_grid->SetCells(0, m_grid->FixedRows() + s, headingText(orientation, s));
    }
}

void SourceModelLink::scheduleFetch()
{
    // Never from inside the model's own signals: a fetch there would start
    // an insert while the model is still telling of the one before.
    if (m_fetchQueued)
        return;
    m_fetchQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_fetchQueued = false;
            fetchIfNear();
        },
        Qt::QueuedConnection);
}

void SourceModelLink::fetchIfNear()
{
    if (!m_model || m_resetting)
        return;
    // A page beyond the last visible row, so that scrolling finds rows ready.
    const int rowHeight = std::max(1, m_grid->DefaultRowHeight() + 1);
    const int page = std::max(1, m_grid->viewport()->height() / rowHeight);
    const int wanted = std::max(m_grid->TopRow(), m_grid->Row()) + 2 * page;
    int rounds = 0;
    while (m_model && m_grid->RowCount() <= wanted && m_model->canFetchMore(QModelIndex())
        && rounds++ < 64)
        m_model->fetchMore(QModelIndex());
}

} // namespace ComboGrid
