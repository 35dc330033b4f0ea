// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <ComboGrid/combo_grid.h>
#include <QMainWindow>
#include <QStatusBar>

// A window of orders: a drop-down column of cities, a button column and a
// check column that steps, with the grid's heading row and column.
inline ComboGrid::TComboGrid *SetUpOrders(QMainWindow &window)
{
    auto *grid = new ComboGrid::TComboGrid(&window);
    // Column 0 and row 0 are headings (FixedCols and FixedRows are 1): the
    // kinds go to the body columns 1 to 3.
    grid->setColCount(4);
    grid->setRowCount(5);
    grid->setOptions(grid->Options() | ComboGrid::goEditing);

    ComboGrid::TCellKind city;
    city.Kind = ComboGrid::ckCombo;
    for (const char *name : { "Tokyo", "Osaka", "Nagoya" })
        city.Items.Add(QString::fromUtf8(name));
    grid->SetCellKind(1, city);

    ComboGrid::TCellKind order;
    order.Kind = ComboGrid::ckButton;
    order.Items.Add(QStringLiteral("Order"));
    grid->SetCellKind(2, order);

    // A click steps a check cell to the first item marked 1 (unchecked, an
    // empty box), and from that one back to the first item (here checked, a
    // cross): Yes and No toggle.
    ComboGrid::TCellKind paid;
    paid.Kind = ComboGrid::ckCheck;
    paid.Items.AddObject(QStringLiteral("Yes"), 0);
    paid.Items.AddObject(QStringLiteral("No"), 1);
    grid->SetCellKind(3, paid);

    const QStringList headings { QString(), QStringLiteral("City"), QStringLiteral("Action"),
        QStringLiteral("Paid") };
    for (int c = 0; c < 4; ++c)
        grid->SetCells(c, 0, headings[c]);
    for (int r = 1; r < 5; ++r) {
        grid->SetCells(0, r, QString::number(r));
        grid->SetCells(3, r, QStringLiteral("No"));
    }

    // A button click, a check step and a pick in the drop-down list all come
    // here, with the cell.
    QObject::connect(
        grid, &ComboGrid::TComboGrid::gridButtonClicked, [&window, grid](ComboGrid::GridCell cell) {
            window.statusBar()->showMessage(QStringLiteral("row %1: %2 %3")
                                                .arg(cell.row)
                                                .arg(grid->Cells(1, cell.row))
                                                .arg(grid->Cells(3, cell.row)));
            qInfo("gridButtonClicked col %d row %d", cell.col, cell.row);
        });
    window.setCentralWidget(grid);
    return grid;
}
