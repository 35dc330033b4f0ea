// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <ComboGrid/combogrid_export.h>
#include <QAbstractTableModel>
#include <memory>

namespace ComboGrid {

class TStringGrid;
class GridItemModelPrivate;

// The body cells of a grid as a Qt table model, live both ways: what the
// grid's store does shows in the model at once (with the begin and end calls
// of an insert or remove where it happens, and a batch of writes such as a
// paste as one dataChanged over its bounds), and what is written through the
// model goes through the grid.
//
// The grid's fixed rows and columns are headers, not data: model row r is
// grid row FixedRows() + r, model column c grid column FixedCols() + c. The
// horizontal header of column c is the text of grid row 0 in that column
// (when the grid has a fixed row), the vertical header of row r the text of
// grid column 0 (when it has a fixed column); without them the sections are
// numbered as Qt numbers them. A change of the fixed counts resets the model.
//
// Roles: DisplayRole and EditRole the cell's text; TextAlignmentRole from the
// column's CellAlign (its FixedAlign for the header); for a check column of a
// TComboGrid, CheckStateRole as its face is drawn: Qt::Checked for an item of
// object 0, Qt::Unchecked for an item of another object, Qt::PartiallyChecked
// for a text that is no item. setData stores the text (or, with
// CheckStateRole, the first item drawn in that state) as one edit of the
// cell: the grid raises cellEditStarted, cellEdited and cellEditFinished as
// for a typed edit. A value that is not text-like is refused.
//
// The model follows its grid's destruction: it is then empty.
class COMBOGRID_EXPORT GridItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridItemModel(TStringGrid *grid, QObject *parent = nullptr);
    ~GridItemModel() override;

    TStringGrid *grid() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
        int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Rows and columns in and out of the grid's body. The grid keeps at
    // least one body row and column: removing them all is refused.
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool insertColumns(int column, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeColumns(int column, int count, const QModelIndex &parent = QModelIndex()) override;

private:
    friend class GridItemModelPrivate;
    std::unique_ptr<GridItemModelPrivate> d;
};

} // namespace ComboGrid
