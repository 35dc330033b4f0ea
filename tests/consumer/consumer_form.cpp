// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// A form drawn in Qt Designer with the grid on it, compiled by uic against the
// installed package: the properties the form sets reach the grid, and the
// grid works. Given the installed Designer plugin's path, it also loads the
// plugin from there, as Designer would, and makes a grid through it.
#include "check.h"
#include "ui_consumer_form.h"

#include <ComboGrid/combo_button_width.h>
#include <ComboGrid/combo_grid.h>
#include <QApplication>
#include <QPluginLoader>
#include <QSignalSpy>
#include <QTest>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

using namespace ComboGrid;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InitComboButtonWidth();

    QWidget form;
    Ui::ConsumerForm ui;
    ui.setupUi(&form);
    TComboGrid *grid = ui.grid;
    expect(grid->ColCount() == 4 && grid->RowCount() == 3, "form sets the counts");
    expect(grid->FixedCols() == 0 && grid->FixedRows() == 1, "form sets the fixed columns");
    expect(grid->DefaultColWidth() == 80 && grid->DefaultRowHeight() == 22, "form sets the sizes");
    expect(grid->Options() == 1039u, "form sets the options");

    // The cell kinds are not a type the property editor edits: set in code.
    grid->setCellKindValues({ QVariantMap {},
        QVariantMap { { "kind", int(ckButton) }, { "items", QStringList { "Go" } } } });
    form.show();
    expect(QTest::qWaitForWindowExposed(&form), "form shown");
    QSignalSpy clicked(grid, &TComboGrid::gridButtonClicked);
    const TRect r = grid->CellRect(1, 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    expect(clicked.count() == 1
            && clicked[0].value(0).value<ComboGrid::GridCell>() == ComboGrid::GridCell { 1, 2 },
        "button cell on the form clicks");

    if (argc > 1) {
        QPluginLoader loader(QString::fromLocal8Bit(argv[1]));
        auto *plugin = qobject_cast<QDesignerCustomWidgetInterface *>(loader.instance());
        expect(plugin != nullptr, "installed Designer plugin loads");
        if (plugin) {
            plugin->initialize(nullptr);
            QWidget *w = plugin->createWidget(&form);
            expect(qobject_cast<TComboGrid *>(w) != nullptr, "installed plugin makes a grid");
            expect(w && w->setProperty("rowCount", 12) && w->property("rowCount") == 12,
                "property set through the plugin's grid");
        } else {
            std::printf("%s\n", qPrintable(loader.errorString()));
        }
    }
    return failures == 0 ? 0 : 1;
}
