// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QIdentityProxyModel>
#include <QMainWindow>

class QSqlRelationalTableModel;
namespace ComboGrid {
class TComboGrid;
}

// The orders as the grid reads and writes them. The grid knows a customer by
// name, the orders table by id: a name written into the customer column is
// stored as its customer's id, and a name of no customer is refused. A
// quantity must be a whole number above 0.
class OrdersEditModel : public QIdentityProxyModel {
public:
    explicit OrdersEditModel(QSqlRelationalTableModel *orders, QObject *parent = nullptr);

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The names to choose from, in alphabetical order.
    QStringList customerNames() const;

private:
    QVariant customerId(const QString &name) const;

    QSqlRelationalTableModel *m_orders;
};

// The orders table of the default connection in a grid, every change saved
// as soon as it leaves its cell.
class OrdersWindow : public QMainWindow {
public:
    explicit OrdersWindow(QWidget *parent = nullptr);

private:
    void showOrder(int row);

    QSqlRelationalTableModel *m_orders;
    OrdersEditModel *m_edits;
    ComboGrid::TComboGrid *m_grid;
};
