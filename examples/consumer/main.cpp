// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include <ComboGrid/combo_button_width.h>
#include <ComboGrid/combo_grid.h>
#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

using namespace ComboGrid;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InitComboButtonWidth();

    QMainWindow window;
    auto *grid = new TComboGrid(&window);
    grid->SetColCount(3);
    grid->SetRowCount(5);
    grid->SetOptions(grid->Options() | goEditing);
    grid->setCellKindValues({
        QVariantMap {
            { "kind", ckCombo }, { "items", QStringList { "Tokyo", "Osaka", "Nagoya" } } },
        QVariantMap { { "kind", ckButton }, { "items", QStringList { "Order" } } },
        QVariantMap { { "kind", ckCheck }, { "items", QStringList { "Yes", "No" } } },
    });
    for (int c = 0; c < 3; ++c)
        grid->SetCells(c, 0, QStringList { "City", "Action", "Paid" }[c]);

    QObject::connect(grid, &TComboGrid::gridButtonClicked, [&](int col, int row) {
        window.statusBar()->showMessage(
            QStringLiteral("button in row %1: %2").arg(row).arg(grid->Cells(0, row)));
        qInfo("gridButtonClicked %d %d", col, row);
    });
    window.setCentralWidget(grid);
    window.resize(400, 200);
    window.show();
    return app.exec();
}
