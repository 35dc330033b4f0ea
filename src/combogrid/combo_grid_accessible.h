// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QtGlobal>

namespace ComboGrid {

class TComboGrid;

// What assistive technologies see of a TComboGrid: a table of all its cells,
// heading rows and columns included, one child per cell in row order. Fixed
// rows are column headings and fixed columns row headings, except where a
// button or check column is fixed: its cells below the headings are the faces
// they show. Body cells take their role and actions from their column's kind:
// push buttons named by their caption (press = Enter), check boxes (toggle =
// Space, where a click may step them), combo boxes and editable text.
//
// The grid's own focus, current-cell and cell-text changes are announced from
// the moment this interface exists; Qt creates it the first time something
// asks for the grid, which every assistive technology does before it listens.
//
// While the grid's in-place editor shows, it is the table's last child, after
// the cells (see TInplaceEditAccessible); with the focus it speaks for the
// current cell: its name is the cell's text, its description the column's
// heading and the row, and it is labelled by the column's heading cells. A
// move with the editor keeps the focus on it and is announced once, by it. The cells' column and
// row headers are the heading cells of their column and row, headings included, as Qt's bridge asks
// a heading cell for them.
//
// The library installs the factory when it is loaded: a program using the grid
// needs to do nothing for it. The factory also makes a plain top-level window
// that holds a grid a frame, where Qt would make it a filler.
class TComboGridAccessible : public QAccessibleWidget,
                             public QAccessibleTableInterface,
                             public QAccessible::ActivationObserver {
public:
    explicit TComboGridAccessible(TComboGrid *grid);
    ~TComboGridAccessible() override;

    // Cell changes are followed only while an assistive technology listens:
    // a paste of a million cells otherwise pays a call for each to tell no one.
    void accessibilityActiveChanged(bool active) override;

    static QAccessibleInterface *Factory(const QString &className, QObject *object);

    TComboGrid *Grid() const;
    // False while the grid is being destroyed past its own destructor.
    bool isGrid() const;

    // QAccessibleInterface
    QAccessibleInterface *focusChild() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTableInterface. Selecting through it is not offered: the grid
    // selects one range from its current cell, which the keys and the mouse
    // move, so these calls answer false and change nothing.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    // The texts of the heading cells of a column (or row), joined by spaces.
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override { }

    // The grid's name when none is set: its window's title, else its object
    // name.
    QString text(QAccessible::Text t) const override;

private:
    // The children: the cells row by row, then the editor while it shows.
    int cellCount() const;
    bool editorChild() const;
    void announceCurrentCell() const;
    void announceCurrentCellLater() const;
    void describeEditor() const;
    QString cellDescription(int col, int row) const;
    void announceCellChange(int col, int row) const;

    // Cell interfaces by position, made when first asked for and kept
    // registered with Qt until the grid goes.
    mutable QHash<quint64, QAccessible::Id> m_cells;
    QList<QMetaObject::Connection> m_connections;
    QMetaObject::Connection m_cellChanges;
    mutable bool m_announcePending = false;
};

// One cell of the grid, by position: it stays valid while the position lies
// within the grid's counts.
class TComboGridCellAccessible : public QAccessibleInterface,
                                 public QAccessibleTableCellInterface,
                                 public QAccessibleActionInterface {
public:
    TComboGridCellAccessible(TComboGrid *grid, int col, int row);

    // QAccessibleInterface
    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    // Name: what the cell shows (a button's caption, a number in its display
    // format). Value: the cell's text, except for buttons.
    QString text(QAccessible::Text t) const override;
    // The value of a cell that may be edited in place becomes its text.
    void setText(QAccessible::Text t, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTableCellInterface
    bool isSelected() const override;
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override { return m_col; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    // QAccessibleActionInterface: pressAction on a button cell below the
    // heading rows, toggleAction on a check cell a click would step.
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

    TComboGrid *Grid() const { return m_grid; }

private:
    enum class Face { Heading, Text, Combo, Button, Check };
    Face face() const;
    bool editable() const;
    bool checkPressable() const;

    QPointer<TComboGrid> m_grid;
    int m_col;
    int m_row;
};

} // namespace ComboGrid
