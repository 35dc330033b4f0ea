// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "grid_item_model.h"

#include "combo_grid.h"
#include "faces.h"
#include "string_grid.h"

#include <QPointer>
#include <algorithm>
#include <vector>

namespace ComboGrid {

namespace {

// Presents the body of a grid as a Qt table model, translating positions both ways by the number
// of fixed columns and rows. Changes in the grid's store reach an observer, which subtracts the
// fixed counts and raises the matching Qt signals. Reads and writes through the model add the
// counts back and go to the grid or its store. Both directions use one cached shape, which after
// construction changes only inside a begin and end pair, so that the counts agree with the signals
// sent. The store's opening and closing calls must therefore come in pairs, the innermost closed
// first.
Qt::Alignment qtAlignment(TCellAlignment a)
{
    Qt::Alignment q;
    // Left and vertical centre are not tested but are what remains, so a value with none of the
    // tested bits still gives a full alignment. Right wins over centre, and top over bottom.
    q |= (a & caRight) ? Qt::AlignRight : (a & caCenter) ? Qt::AlignHCenter : Qt::AlignLeft;
    q |= (a & caTop) ? Qt::AlignTop : (a & caBottom) ? Qt::AlignBottom : Qt::AlignVCenter;
    return q;
}

// Values a cell's text can be made from; anything else (a list, a map, a
// pointer) is a caller's fault, not a text.
bool textLike(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    // A null or invalid value passes as text: toString gives an empty string for it, so writing
    // one hands the grid an empty text.
    case QMetaType::Nullptr:
    case QMetaType::UnknownType:
        return true;
    default:
        return false;
    }
}

} // namespace

// The store knows this object by a raw pointer, so it has to be removed there before it is
// destroyed while the grid still lives.
class GridItemModelPrivate : public GridModelObserver {
public:
    GridItemModelPrivate(GridItemModel *q, TStringGrid *grid)
        : q(q)
        , grid(grid)
        , combo(qobject_cast<TComboGrid *>(grid))
    {
    }

    // What the model has announced: the counts its users know and the
    // fixed counts the positions are mapped with, until the next reset.
    void takeShape()
    {
        if (!grid) {
            fixedCols = fixedRows = cols = rows = 0;
            return;
        }
        fixedCols = grid->FixedCols();
        fixedRows = grid->FixedRows();
        // Clamped so that a grid with no more columns than fixed ones shows an empty body instead
        // of a negative count; 5 columns with 1 fixed give 4.
        cols = std::max(0, grid->ColCount() - fixedCols);
        rows = std::max(0, grid->RowCount() - fixedRows);
    }

    // Null for a grid that is no TComboGrid; callers test the result and then fall back to plain
    // text cells.
    const TCellKind *kind(int gridCol) const
    {
        return combo ? combo->CellKinds().At(gridCol) : nullptr;
    }
    bool isCheck(int gridCol) const
    {
        const TCellKind *k = kind(gridCol);
        return k && k->Kind == ckCheck;
    }

    // Insert and remove: announced as such inside the body; where fixed
    // columns or rows are touched, the headers move too, and the model resets.
    enum class Pending { None, Announced, Reset };
    // The count is kept from the opening call because the closing callbacks ignore their
    // arguments.
    struct Change {
        Pending what;
        int count;
    };

    // Takes inclusive grid positions. With 1 fixed column, columns 3 to 4 are announced as model
    // columns 2 to 3 with a count of 2, while a change starting at column 0 becomes a reset.
    template <typename Begin> void begin(int first, int last, int fixed, Begin &&announce)
    {
        // Inside a reset nothing may be announced, and the reset's end reads the new shape anyway.
        // The empty entry is still pushed so that the closing call pops its own entry and not an
        // outer one.
        if (resetting > 0) {
            changes.push_back({ Pending::None, 0 });
            return;
        }
        if (first < fixed) {
            q->beginResetModel();
            changes.push_back({ Pending::Reset, 0 });
            return;
        }
        announce(first - fixed, last - fixed);
        changes.push_back({ Pending::Announced, last - first + 1 });
    }
    // Closes the latest opening call; sign is 1 for an insert and -1 for a remove.
    template <typename End> void end(int &count, int sign, End &&announce)
    {
        if (changes.empty())
            return;
        const Change c = changes.back();
        changes.pop_back();
        if (c.what == Pending::Reset) {
            // The shape is read before the reset ends, because views ask for the new counts as
            // soon as they hear of it.
            takeShape();
            q->endResetModel();
        } else if (c.what == Pending::Announced) {
            // The count must be right before announce runs: the Qt end call signals the views,
            // which may query rowCount or columnCount at once.
            count += sign * c.count;
            announce();
        }
    }

    void ColumnsAboutToBeInserted(int first, int last) override
    {
        begin(first, last, fixedCols,
            [this](int f, int l) { q->beginInsertColumns(QModelIndex(), f, l); });
    }
    void ColumnsInserted(int, int) override
    {
        end(cols, 1, [this] { q->endInsertColumns(); });
    }
    void ColumnsAboutToBeRemoved(int first, int last) override
    {
        begin(first, last, fixedCols,
            [this](int f, int l) { q->beginRemoveColumns(QModelIndex(), f, l); });
    }
    void ColumnsRemoved(int, int) override
    {
        end(cols, -1, [this] { q->endRemoveColumns(); });
    }
    void RowsAboutToBeInserted(int first, int last) override
    {
        begin(first, last, fixedRows,
            [this](int f, int l) { q->beginInsertRows(QModelIndex(), f, l); });
    }
    void RowsInserted(int, int) override
    {
        end(rows, 1, [this] { q->endInsertRows(); });
    }
    void RowsAboutToBeRemoved(int first, int last) override
    {
        begin(first, last, fixedRows,
            [this](int f, int l) { q->beginRemoveRows(QModelIndex(), f, l); });
    }
    void RowsRemoved(int, int) override
    {
        end(rows, -1, [this] { q->endRemoveRows(); });
    }

    // The rectangle is inclusive and in grid coordinates. It may span headers and body together,
    // so one call can raise up to three signals.
    void CellsChanged(int left, int top, int right, int bottom) override
    {
        if (resetting > 0)
            return;
        // Grid row 0 alone supplies the header texts, so changes in further fixed rows raise no
        // header signal. A change confined to the fixed columns belongs to no section.
        if (top == 0 && fixedRows > 0 && right >= fixedCols) {
            const int f = std::max(left, fixedCols) - fixedCols;
            const int l = std::min(right - fixedCols, cols - 1);
            if (f <= l)
                Q_EMIT q->headerDataChanged(Qt::Horizontal, f, l);
        }
        if (left == 0 && fixedCols > 0 && bottom >= fixedRows) {
            const int f = std::max(top, fixedRows) - fixedRows;
            const int l = std::min(bottom - fixedRows, rows - 1);
            if (f <= l)
                Q_EMIT q->headerDataChanged(Qt::Vertical, f, l);
        }
        // With 1 fixed column and row, a change from column 0, row 0 to column 2, row 3 becomes
        // model columns 0 to 1 and rows 0 to 2. A change in the fixed row alone gives r1 = -1,
        // below r0 = 0, and no signal.
        const int c0 = std::max(left, fixedCols) - fixedCols;
        const int r0 = std::max(top, fixedRows) - fixedRows;
        const int c1 = std::min(right - fixedCols, cols - 1);
        const int r1 = std::min(bottom - fixedRows, rows - 1);
        if (c0 <= c1 && r0 <= r1)
            Q_EMIT q->dataChanged(q->index(r0, c0), q->index(r1, c1));
    }

    // Resets may nest; the outermost pair is the one the model's users see.
    void AboutToReset() override
    {
        if (resetting++ == 0)
            q->beginResetModel();
    }
    void Reset() override
    {
        if (resetting > 0 && --resetting == 0) {
            takeShape();
            q->endResetModel();
        }
    }

    // The fixed counts changed after the fact: what the model's positions
    // mean changed with them.
    void fixedChanged()
    {
        // Nothing is announced when the cached counts already match, as when a reset has taken
        // them before this signal arrives.
        if (!grid || (grid->FixedCols() == fixedCols && grid->FixedRows() == fixedRows))
            return;
        q->beginResetModel();
        takeShape();
        q->endResetModel();
    }

    // Runs while the grid is being destroyed, so it touches no member of it. With grid null,
    // takeShape sets all counts to zero.
    void gridGone()
    {
        q->beginResetModel();
        grid = nullptr;
        combo = nullptr;
        changes.clear();
        resetting = 0;
        takeShape();
        q->endResetModel();
    }

    // Null without a grid; the insert and remove methods test the grid before they use it.
    GridModel *store() const { return grid ? &grid->Model() : nullptr; }
    // An index of this model within what it announced, without the warning
    // checkIndex gives: views ask about the invalid index as a matter of course.
    bool holds(const QModelIndex &index) const
    {
        return grid && index.isValid() && index.model() == q && index.row() < rows
            && index.column() < cols;
    }

    GridItemModel *q;
    QPointer<TStringGrid> grid;
    // The same object as grid, or null. Unlike the QPointer it does not clear itself, so gridGone
    // has to.
    TComboGrid *combo;
    int fixedCols = 0;
    int fixedRows = 0;
    int cols = 0;
    int rows = 0;
    // Depth of the store's open resets; above 0, inserts, removes and cell changes are not
    // announced one by one.
    int resetting = 0;
    std::vector<Change> changes;
};

GridItemModel::GridItemModel(TStringGrid *grid, QObject *parent)
    : QAbstractTableModel(parent)
    , d(std::make_unique<GridItemModelPrivate>(this, grid))
{
    // The shape is read before observing starts, so that the first notification is already mapped
    // with the right fixed counts.
    d->takeShape();
    if (!grid)
        return;
    grid->Model().AddObserver(d.get());
    connect(grid, &TStringGrid::fixedColsChanged, this, [this] { d->fixedChanged(); });
    connect(grid, &TStringGrid::fixedRowsChanged, this, [this] { d->fixedChanged(); });
    // The store goes with the grid's own destructor, before QObject's
    // destroyed: the model must not touch it from there on.
    connect(grid, &QObject::destroyed, this, [this] { d->gridGone(); });
    if (auto *combo = qobject_cast<TComboGrid *>(grid)) {
        // Alignments and check states follow the descriptors.
        connect(combo, &TComboGrid::cellKindsChanged, this, [this] {
            // An empty body has no valid corner indexes to report.
            if (d->rows > 0 && d->cols > 0)
                Q_EMIT dataChanged(index(0, 0), index(d->rows - 1, d->cols - 1),
                    { Qt::CheckStateRole, Qt::TextAlignmentRole });
        });
    }
}

GridItemModel::~GridItemModel()
{
    // Without this the store would go on calling a destroyed observer. When the grid went first,
    // the pointer is null and there is nothing to leave.
    if (d->grid)
        d->grid->Model().RemoveObserver(d.get());
}

TStringGrid *GridItemModel::grid() const
{
    return d->grid;
}

int GridItemModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : d->rows;
}

int GridItemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : d->cols;
}

QVariant GridItemModel::data(const QModelIndex &index, int role) const
{
    if (!d->holds(index))
        return {};
    const int col = d->fixedCols + index.column();
    const int row = d->fixedRows + index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return d->grid->Model().Cell(col, row).toString();
    case Qt::CheckStateRole:
        if (const TCellKind *k = d->kind(col); k && k->Kind == ckCheck)
            return static_cast<int>(CheckFaceState(d->grid->Cells(col, row), *k));
        // An invalid value tells views to draw no check box in this column.
        return {};
    case Qt::TextAlignmentRole: {
        const TCellKind *k = d->kind(col);
        return static_cast<int>(qtAlignment(k ? k->CellAlign : caLeft | caMiddle));
    }
    default:
        return {};
    }
}

bool GridItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!d->holds(index))
        return false;
    const GridCell cell { d->fixedCols + index.column(), d->fixedRows + index.row() };
    QString text;
    if (role == Qt::CheckStateRole) {
        const TCellKind *k = d->kind(cell.col);
        bool ok = false;
        const int state = value.toInt(&ok);
        // The range is tested before the cast, and CheckStateText comes last because it needs the
        // descriptor. It also refuses a state that no text shows: Unchecked fails in a column
        // whose items all have object 0.
        if (!k || k->Kind != ckCheck || !ok || state < Qt::Unchecked || state > Qt::Checked
            || !CheckStateText(static_cast<Qt::CheckState>(state), *k, text))
            return false;
    } else if (role == Qt::EditRole || role == Qt::DisplayRole) {
        if (!textLike(value)) {
            qWarning("GridItemModel::setData: a %s is no cell text", value.typeName());
            return false;
        }
        text = value.toString();
    } else {
        return false;
    }
    // No dataChanged is raised here: the store reports the write through CellsChanged.
    return d->grid->EditCell(cell, text);
}

QVariant GridItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const bool horizontal = orientation == Qt::Horizontal;
    if (!d->grid || section < 0 || section >= (horizontal ? d->cols : d->rows))
        return {};
    const bool shown = horizontal ? d->fixedRows > 0 : d->fixedCols > 0;
    const int col = horizontal ? d->fixedCols + section : 0;
    const int row = horizontal ? 0 : d->fixedRows + section;
    // Answered before the test for a fixed row, so the column's alignment also holds for numbered
    // sections. Vertical headers keep Qt's default.
    if (role == Qt::TextAlignmentRole && horizontal) {
        const TCellKind *k = d->kind(col);
        return static_cast<int>(qtAlignment(k ? k->FixedAlign : caLeft | caMiddle));
    }
    if (!shown || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    return d->grid->Model().Cell(col, row).toString();
}

bool GridItemModel::setHeaderData(
    int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    const bool horizontal = orientation == Qt::Horizontal;
    // Without a fixed row or column there is no header cell to write: position 0 would then be a
    // body cell.
    if (!d->grid || section < 0 || section >= (horizontal ? d->cols : d->rows)
        || (role != Qt::EditRole && role != Qt::DisplayRole) || !textLike(value)
        || (horizontal ? d->fixedRows : d->fixedCols) == 0)
        return false;
    const GridCell cell = horizontal ? GridCell { d->fixedCols + section, 0 }
                                     : GridCell { 0, d->fixedRows + section };
    return d->grid->EditCell(cell, value.toString());
}

Qt::ItemFlags GridItemModel::flags(const QModelIndex &index) const
{
    if (!d->holds(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const TCellKind *k = d->kind(d->fixedCols + index.column());
    // Decided before goEditing is looked at, so a check column stays checkable in a grid without
    // that option, but is not offered for text editing.
    if (k && k->Kind == ckCheck)
        return f | Qt::ItemIsUserCheckable;
    if (!(d->grid->Options() & goEditing) || (k && (!k->Editable || k->Kind == ckButton)))
        return f;
    return f | Qt::ItemIsEditable;
}

bool GridItemModel::insertRows(int row, int count, const QModelIndex &parent)
{
    // A row equal to the row count is allowed and appends.
    if (parent.isValid() || !d->grid || row < 0 || row > d->rows || count < 1)
        return false;
    // The begin and end calls come from the store's notifications during this call; making them
    // here too would announce the rows twice.
    return d->store()->InsertRows(d->fixedRows + row, count);
}

bool GridItemModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // Compared by subtraction, since row + count could overflow. Of 5 rows, 2 can be removed from
    // row 3 at the latest.
    if (parent.isValid() || !d->grid || row < 0 || count < 1 || row > d->rows - count
        || count >= d->rows)
        return false;
    return d->store()->RemoveRows(d->fixedRows + row, count);
}

bool GridItemModel::insertColumns(int column, int count, const QModelIndex &parent)
{
    if (parent.isValid() || !d->grid || column < 0 || column > d->cols || count < 1)
        return false;
    // Each column is inserted and announced on its own. If the store refuses one, the result is
    // false and those inserted before it stay.
    for (int i = 0; i < count; ++i)
        if (!d->store()->InsertColumn(d->fixedCols + column + i))
            return false;
    return true;
}

bool GridItemModel::removeColumns(int column, int count, const QModelIndex &parent)
{
    if (parent.isValid() || !d->grid || column < 0 || count < 1 || column > d->cols - count
        || count >= d->cols)
        return false;
    // The position stays the same because the columns behind move up after each removal.
    for (int i = 0; i < count; ++i)
        if (!d->store()->RemoveColumn(d->fixedCols + column))
            return false;
    return true;
}

} // namespace ComboGrid
