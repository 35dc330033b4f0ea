// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "combo_grid_accessible.h"

#include "combo_grid.h"
#include "combo_inplace_edit_accessible.h"
#include "faces.h"
#include "inplace_edit.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <limits>

namespace ComboGrid {

namespace {

quint64 cellKey(int col, int row)
{
    return (quint64(quint32(row)) << 32) | quint32(col);
}

// A window title as the window shows it: the place of the modified mark
// ("[*]") holds nothing, and "[*][*]" stands for a plain "[*]".
QString shownTitle(const QString &title)
{
    static const QString mark = QStringLiteral("[*]");
    QString shown;
    shown.reserve(title.size());
    for (qsizetype i = 0; i < title.size();) {
        if (QStringView(title).mid(i).startsWith(mark)) {
            if (QStringView(title).mid(i + mark.size()).startsWith(mark)) {
                shown += mark;
                i += 2 * mark.size();
            } else {
                i += mark.size();
            }
        } else {
            shown += title.at(i++);
        }
    }
    return shown;
}

void installFactory()
{
    QAccessible::installFactory(&TComboGridAccessible::Factory);
}

} // namespace

// Any program linking the library gets the interface, without a call of its own.
Q_CONSTRUCTOR_FUNCTION(installFactory)

// ---- the table -------------------------------------------------------------

QAccessibleInterface *TComboGridAccessible::Factory(const QString &className, QObject *object)
{
    // By the meta-objects, not by names: the class names carry the namespace,
    // and Qt asks once for the object's own class, then for each base.
    const auto isClass = [&className](const QMetaObject &meta) {
        return className == QLatin1String(meta.className());
    };
    if (isClass(TComboGrid::staticMetaObject)) {
        auto *grid = qobject_cast<TComboGrid *>(object);
        return grid ? new TComboGridAccessible(grid) : nullptr;
    }
    // The grid's editor, asked for before Qt's line edit is made for it.
    if (isClass(TInplaceEdit::staticMetaObject)) {
        auto *editor = qobject_cast<TInplaceEdit *>(object);
        return editor && qobject_cast<TComboGrid *>(editor->Grid())
            ? new TInplaceEditAccessible(editor)
            : nullptr;
    }
    // A plain top-level window that holds a grid is a frame, as a main window
    // is; Qt makes any other QWidget a filler. Asked once per object, for its
    // own class, so that Qt's interfaces for its own window classes stay.
    auto *w = qobject_cast<QWidget *>(object);
    if (w && w->isWindow() && w->windowType() == Qt::Window
        && className == QLatin1String(w->metaObject()->className()) && !w->inherits("QMainWindow")
        && !w->inherits("QDialog") && w->findChild<TComboGrid *>())
        return new QAccessibleWidget(w, QAccessible::Window);
    return nullptr;
}

TComboGridAccessible::TComboGridAccessible(TComboGrid *grid)
    : QAccessibleWidget(grid, QAccessible::Table)
{
    // The signals can still come while the grid is being destroyed (the focus
    // leaves it from QWidget's destructor), when it is no longer a TComboGrid:
    // nothing is announced then.
    // One focus event per move: a move while editing keeps the focus on the
    // editor, which the grid announces anew for the new cell once this has
    // described it, so the cell is announced only where the grid itself has
    // the focus once the move is done.
    m_connections << QObject::connect(
        grid, &TStringGrid::currentCellMoved, grid, [this](GridCell, GridCell) {
            if (!isGrid())
                return;
            describeEditor();
            if (Grid()->HasFocusWithin())
                announceCurrentCellLater();
        });
    QAccessible::installActivationObserver(this);
    accessibilityActiveChanged(QAccessible::isActive());
    // The grid itself taking the focus (not its editor, which speaks for
    // itself): the cell that has it within the grid.
    m_connections << QObject::connect(
        qApp, &QApplication::focusChanged, grid, [this](QWidget *, QWidget *now) {
            if (!now || !isGrid())
                return;
            if (now == widget())
                announceCurrentCellLater();
            else if (now == Grid()->InplaceEditor())
                describeEditor();
        });
    // Not from here: naming the editor raises events that ask for the grid's
    // interface, which is still being made.
    QTimer::singleShot(0, grid, [this] {
        if (isGrid())
            describeEditor();
    });
}

TComboGridAccessible::~TComboGridAccessible()
{
    QAccessible::removeActivationObserver(this);
    QObject::disconnect(m_cellChanges);
    for (const auto &c : std::as_const(m_connections))
        QObject::disconnect(c);
    for (QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
}

void TComboGridAccessible::accessibilityActiveChanged(bool active)
{
    if (!active) {
        QObject::disconnect(m_cellChanges);
        m_cellChanges = {};
        return;
    }
    auto *grid = qobject_cast<TComboGrid *>(widget());
    if (m_cellChanges || !grid)
        return;
    m_cellChanges
        = QObject::connect(grid, &TStringGrid::cellTextChanged, grid, [this](GridCell cell) {
              if (isGrid())
                  announceCellChange(cell.col, cell.row);
          });
}

bool TComboGridAccessible::isGrid() const
{
    return qobject_cast<const TComboGrid *>(widget()) != nullptr;
}

TComboGrid *TComboGridAccessible::Grid() const
{
    return static_cast<TComboGrid *>(widget());
}

void TComboGridAccessible::announceCurrentCell() const
{
    if (!QAccessible::isActive())
        return;
    if (QAccessibleInterface *cell = cellAt(Grid()->Row(), Grid()->Col())) {
        QAccessibleEvent event(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void TComboGridAccessible::announceCurrentCellLater() const
{
    if (!QAccessible::isActive() || m_announcePending)
        return;
    m_announcePending = true;
    QTimer::singleShot(0, Grid(), [this] {
        m_announcePending = false;
        if (isGrid() && QApplication::focusWidget() == widget())
            announceCurrentCell();
    });
}

QString TComboGridAccessible::text(QAccessible::Text t) const
{
    QString s = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && s.isEmpty()) {
        s = shownTitle(widget()->window()->windowTitle());
        if (s.isEmpty())
            s = widget()->objectName();
    }
    return s;
}

QString TComboGridAccessible::cellDescription(int col, int row) const
{
    const QString heading = columnDescription(col);
    QString rowName = rowDescription(row);
    if (rowName.isEmpty())
        rowName = QString::number(row - Grid()->FixedRows() + 1);
    //: The in-place editor as a screen reader reads it: the column's heading,
    //: then the row's heading or number.
    const QString where = QCoreApplication::translate("TComboGrid", "row %1").arg(rowName);
    return heading.isEmpty() ? where : heading + QStringLiteral(", ") + where;
}

void TComboGridAccessible::describeEditor() const
{
    // The editor is Qt's own line edit to a screen reader; it speaks for the
    // cell it stands on through its name (the cell's text) and description
    // (where the cell is), set before Qt announces its focus.
    TComboGrid *grid = Grid();
    QWidget *editor = grid->InplaceEditor();
    if (!editor)
        return;
    const int col = grid->Col();
    const int row = grid->Row();
    // The editor holds no more than its bound: a longer cell, which it does
    // not open on, is named by its start, not copied whole at every move.
    QString start;
    editor->setAccessibleName(TextUpToNul(
        Utf16Of(grid->Model().Cell(col, row), start, TInplaceEdit::kMaxText).toString()));
    editor->setAccessibleDescription(cellDescription(col, row));
}

void TComboGridAccessible::announceCellChange(int col, int row) const
{
    if (!QAccessible::isActive())
        return;
    TComboGrid *grid = Grid();
    // Only cells an assistive technology can know of: ones it asked for, or
    // ones on screen. A paste of thousands of cells makes no interface for
    // each.
    if (!m_cells.contains(cellKey(col, row)) && IsRectEmpty(grid->CellRect(col, row)))
        return;
    QAccessibleInterface *cell = cellAt(row, col);
    if (!cell)
        return;
    if (cell->role() == QAccessible::CheckBox) {
        QAccessible::State changed;
        changed.checked = true;
        changed.checkStateMixed = true;
        QAccessibleStateChangeEvent event(cell, changed);
        QAccessible::updateAccessibility(&event);
    }
    QAccessibleEvent nameChanged(cell, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    if (cell->role() != QAccessible::PushButton) {
        QAccessibleValueChangeEvent valueChanged(cell, grid->Cells(col, row));
        QAccessible::updateAccessibility(&valueChanged);
    }
}

QAccessibleInterface *TComboGridAccessible::focusChild() const
{
    if (!Grid()->HasFocusWithin())
        return nullptr;
    return cellAt(Grid()->Row(), Grid()->Col());
}

QAccessibleInterface *TComboGridAccessible::childAt(int x, int y) const
{
    TComboGrid *grid = Grid();
    const QPoint p = grid->viewport()->mapFromGlobal(QPoint(x, y));
    int col, row;
    grid->MouseToCell(p.x(), p.y(), col, row);
    return cellAt(row, col);
}

int TComboGridAccessible::columnCount() const
{
    return Grid()->ColCount();
}

int TComboGridAccessible::rowCount() const
{
    return Grid()->RowCount();
}

int TComboGridAccessible::cellCount() const
{
    // A grid may have more cells than an int counts; the cells beyond are
    // reached through cellAt.
    const qint64 n = qint64(columnCount()) * rowCount();
    return int(std::min<qint64>(n, std::numeric_limits<int>::max()));
}

bool TComboGridAccessible::editorChild() const
{
    // After the cells, while it shows; its interface names the grid its parent.
    const QWidget *editor = Grid()->InplaceEditor();
    return editor && editor->isVisible() && cellCount() < std::numeric_limits<int>::max();
}

int TComboGridAccessible::childCount() const
{
    return cellCount() + (editorChild() ? 1 : 0);
}

QAccessibleInterface *TComboGridAccessible::child(int index) const
{
    const int cells = cellCount();
    if (index == cells && editorChild())
        return QAccessible::queryAccessibleInterface(Grid()->InplaceEditor());
    if (index < 0 || index >= cells)
        return nullptr;
    return cellAt(index / columnCount(), index % columnCount());
}

int TComboGridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (child && child->object() && child->object() == Grid()->InplaceEditor())
        return editorChild() ? cellCount() : -1;
    auto *cell = dynamic_cast<const TComboGridCellAccessible *>(child);
    if (!cell || cell->Grid() != Grid() || !cell->isValid())
        return -1;
    const qint64 index = qint64(cell->rowIndex()) * columnCount() + cell->columnIndex();
    return index < cellCount() ? int(index) : -1;
}

void *TComboGridAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessibleInterface *TComboGridAccessible::cellAt(int row, int column) const
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    const quint64 key = cellKey(column, row);
    if (const auto it = m_cells.constFind(key); it != m_cells.constEnd())
        return QAccessible::accessibleInterface(*it);
    auto *cell = new TComboGridCellAccessible(Grid(), column, row);
    m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int TComboGridAccessible::selectedCellCount() const
{
    const TGridRect s = Grid()->Selection();
    const qint64 n = qint64(s.Right - s.Left + 1) * (s.Bottom - s.Top + 1);
    return int(std::min<qint64>(n, std::numeric_limits<int>::max()));
}

QList<QAccessibleInterface *> TComboGridAccessible::selectedCells() const
{
    const TGridRect s = Grid()->Selection();
    QList<QAccessibleInterface *> cells;
    for (int r = s.Top; r <= s.Bottom; ++r) {
        for (int c = s.Left; c <= s.Right; ++c) {
            if (QAccessibleInterface *cell = cellAt(r, c))
                cells.append(cell);
        }
    }
    return cells;
}

QString TComboGridAccessible::columnDescription(int column) const
{
    QStringList texts;
    for (int r = 0; r < Grid()->FixedRows(); ++r)
        texts.append(TextUpToNul(Grid()->Cells(column, r)));
    return texts.join(QLatin1Char(' ')).trimmed();
}

QString TComboGridAccessible::rowDescription(int row) const
{
    QStringList texts;
    for (int c = 0; c < Grid()->FixedCols(); ++c)
        texts.append(TextUpToNul(Grid()->Cells(c, row)));
    return texts.join(QLatin1Char(' ')).trimmed();
}

// A column (or row) counts as selected when the selection covers all of its
// body cells, as it does for a whole-row selection.
QList<int> TComboGridAccessible::selectedColumns() const
{
    const TGridRect s = Grid()->Selection();
    QList<int> cols;
    if (s.Top <= Grid()->FixedRows() && s.Bottom >= Grid()->RowCount() - 1) {
        for (int c = s.Left; c <= s.Right; ++c)
            cols.append(c);
    }
    return cols;
}

QList<int> TComboGridAccessible::selectedRows() const
{
    const TGridRect s = Grid()->Selection();
    QList<int> rows;
    if (s.Left <= Grid()->FixedCols() && s.Right >= Grid()->ColCount() - 1) {
        for (int r = s.Top; r <= s.Bottom; ++r)
            rows.append(r);
    }
    return rows;
}

bool TComboGridAccessible::isColumnSelected(int column) const
{
    return selectedColumns().contains(column);
}

bool TComboGridAccessible::isRowSelected(int row) const
{
    return selectedRows().contains(row);
}

// ---- one cell ----------------------------------------------------------------

TComboGridCellAccessible::TComboGridCellAccessible(TComboGrid *grid, int col, int row)
    : m_grid(grid)
    , m_col(col)
    , m_row(row)
{
}

bool TComboGridCellAccessible::isValid() const
{
    return m_grid && m_col < m_grid->ColCount() && m_row < m_grid->RowCount();
}

QWindow *TComboGridCellAccessible::window() const
{
    return m_grid ? m_grid->window()->windowHandle() : nullptr;
}

QAccessibleInterface *TComboGridCellAccessible::parent() const
{
    return m_grid ? QAccessible::queryAccessibleInterface(m_grid.data()) : nullptr;
}

TComboGridCellAccessible::Face TComboGridCellAccessible::face() const
{
    if (m_row < m_grid->FixedRows())
        return Face::Heading;
    const TCellKind &kind = *m_grid->GetCellKind(m_col);
    // A fixed button or check column shows its faces below the headings.
    if (kind.Kind == ckButton)
        return Face::Button;
    if (kind.Kind == ckCheck)
        return Face::Check;
    if (m_col < m_grid->FixedCols())
        return Face::Heading;
    return kind.Kind == ckCombo ? Face::Combo : Face::Text;
}

bool TComboGridCellAccessible::editable() const
{
    const TCellKind &kind = *m_grid->GetCellKind(m_col);
    const Face f = face();
    return (f == Face::Text || f == Face::Combo) && (kind.Kind == ckNormal || kind.Kind == ckCombo)
        && kind.Editable && (m_grid->Options() & goEditing) && !(m_grid->Options() & goRowSelect);
}

// As a mouse press decides: a check column may be clicked only where the
// column and the grid allow editing.
bool TComboGridCellAccessible::checkPressable() const
{
    return face() == Face::Check && m_grid->GetCellKind(m_col)->Editable
        && (m_grid->Options() & goEditing);
}

QString TComboGridCellAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return QString();
    const TCellKind &kind = *m_grid->GetCellKind(m_col);
    const QString &cell = m_grid->Cells(m_col, m_row);
    switch (t) {
    case QAccessible::Name:
        switch (face()) {
        case Face::Button:
            return TextUpToNul(KindCellText(kind, cell));
        case Face::Text:
            return ShownCellText(kind, cell);
        default:
            return TextUpToNul(cell);
        }
    case QAccessible::Value:
        return face() == Face::Button ? QString() : cell;
    default:
        return QString();
    }
}

void TComboGridCellAccessible::setText(QAccessible::Text t, const QString &text)
{
    if (t == QAccessible::Value && isValid() && editable())
        m_grid->SetCells(m_col, m_row, text);
}

QRect TComboGridCellAccessible::rect() const
{
    if (!isValid())
        return QRect();
    const TRect r = m_grid->CellRect(m_col, m_row);
    if (IsRectEmpty(r))
        return QRect();
    const QPoint topLeft = m_grid->viewport()->mapToGlobal(QPoint(r.Left, r.Top));
    return QRect(topLeft, QSize(r.Width(), r.Height()));
}

QAccessible::Role TComboGridCellAccessible::role() const
{
    if (!isValid())
        return QAccessible::NoRole;
    switch (face()) {
    case Face::Heading:
        return m_row < m_grid->FixedRows() ? QAccessible::ColumnHeader : QAccessible::RowHeader;
    case Face::Button:
        return QAccessible::PushButton;
    case Face::Check:
        return QAccessible::CheckBox;
    case Face::Combo:
        return QAccessible::ComboBox;
    case Face::Text:
        break;
    }
    return QAccessible::EditableText;
}

QAccessible::State TComboGridCellAccessible::state() const
{
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    if (!m_grid->isEnabled())
        s.disabled = true;
    if (!m_grid->isVisible())
        s.invisible = true;
    if (IsRectEmpty(m_grid->CellRect(m_col, m_row)))
        s.offscreen = true;
    const bool body = m_col >= m_grid->FixedCols() && m_row >= m_grid->FixedRows();
    if (body) {
        s.focusable = true;
        s.selectable = true;
        s.focused = m_col == m_grid->Col() && m_row == m_grid->Row() && m_grid->HasFocusWithin();
        s.selected = isSelected();
    }
    switch (face()) {
    case Face::Text:
    case Face::Combo:
        s.editable = editable();
        s.readOnly = !s.editable;
        break;
    case Face::Check: {
        // As the face shows it: a cross, an empty box, or a grey box for a
        // text that is none of the states.
        const TStringList &items = m_grid->GetCellKind(m_col)->Items;
        const int i = items.IndexOf(m_grid->Cells(m_col, m_row));
        s.checkable = true;
        s.checked = i >= 0 && items.Objects(i) == 0;
        s.checkStateMixed = i < 0;
        s.readOnly = !checkPressable();
        break;
    }
    case Face::Button:
        s.pressed = m_grid->PressedCol() == m_col && m_grid->PressedRow() == m_row;
        break;
    case Face::Heading:
        break;
    }
    return s;
}

void *TComboGridCellAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    if (t == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

bool TComboGridCellAccessible::isSelected() const
{
    return isValid() && m_col >= m_grid->FixedCols() && m_row >= m_grid->FixedRows()
        && m_grid->Selection().Contains(m_col, m_row);
}

QList<QAccessibleInterface *> TComboGridCellAccessible::columnHeaderCells() const
{
    QList<QAccessibleInterface *> cells;
    QAccessibleInterface *t = table();
    QAccessibleTableInterface *ti = t ? t->tableInterface() : nullptr;
    if (ti) {
        for (int r = 0; r < m_grid->FixedRows(); ++r)
            cells.append(ti->cellAt(r, m_col));
    }
    return cells;
}

QList<QAccessibleInterface *> TComboGridCellAccessible::rowHeaderCells() const
{
    QList<QAccessibleInterface *> cells;
    QAccessibleInterface *t = table();
    QAccessibleTableInterface *ti = t ? t->tableInterface() : nullptr;
    if (ti) {
        for (int c = 0; c < m_grid->FixedCols(); ++c)
            cells.append(ti->cellAt(m_row, c));
    }
    return cells;
}

QStringList TComboGridCellAccessible::actionNames() const
{
    if (!isValid() || !m_grid->isEnabled())
        return {};
    if (face() == Face::Button)
        return { QAccessibleActionInterface::pressAction() };
    if (checkPressable())
        return { QAccessibleActionInterface::toggleAction() };
    return {};
}

void TComboGridCellAccessible::doAction(const QString &actionName)
{
    if (!actionNames().contains(actionName))
        return;
    if (actionName == QAccessibleActionInterface::pressAction()) {
        // As Enter on the cell: the click event, no face drawn.
        m_grid->GridBtnClick(m_col, m_row);
        return;
    }
    // As Space on the cell: a press and a release at its corner, with the
    // faces, the step of the value and the click event that brings. The cell
    // is brought into view first (as current cell where it is a body cell),
    // for the press to land on it. Nothing while a press is under way.
    if (m_grid->LButtonDown())
        return;
    if (m_col >= m_grid->FixedCols())
        m_grid->FocusCell(m_col, m_row, true);
    else
        m_grid->FocusCell(m_grid->Col(), m_row, true);
    const TRect r = m_grid->CellRect(m_col, m_row);
    if (IsRectEmpty(r))
        return;
    m_grid->Perform(TGridMessage::LButtonDown, r.Left, r.Top);
    m_grid->Perform(TGridMessage::LButtonUp, r.Left, r.Top);
}

QStringList TComboGridCellAccessible::keyBindingsForAction(const QString &actionName) const
{
    if (!actionNames().contains(actionName))
        return {};
    return { actionName == QAccessibleActionInterface::pressAction() ? QStringLiteral("Return")
                                                                     : QStringLiteral("Space") };
}

} // namespace ComboGrid
