// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// A form drawn in Qt Designer with the grid on it, compiled by uic against the
// installed package: the properties the form sets reach the grid, its column
// kinds among them, and the grid works. Given the installed Designer plugin's
// path, it also loads the plugin from there, as Designer would, makes a grid
// through it and edits its kinds in the plugin's dialog.
#include "check.h"
#include "ui_consumer_form.h"

#include <ComboGrid/combo_button_width.h>
#include <ComboGrid/combo_grid.h>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPluginLoader>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionManager>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

using namespace ComboGrid;

// Designer's core as far as the plugin's initialize() needs it: where its task
// menu is registered.
class DesignerCore : public QDesignerFormEditorInterface {
public:
    DesignerCore() { setExtensionManager(new QExtensionManager(this)); }
};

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
    // The kinds as Designer's dialog stores them.
    const TCellKind *combo = grid->GetCellKind(0), *button = grid->GetCellKind(1),
                    *check = grid->GetCellKind(2);
    expect(combo->Kind == ckCombo && combo->Items.Count() == 2
            && combo->Items[1] == QStringLiteral("大阪"),
        "form sets a drop-down column");
    expect(button->Kind == ckButton && button->Items.Count() == 1 && button->Items[0] == "Go",
        "form sets a button column");
    expect(check->Kind == ckCheck && check->Items.Count() == 2
            && check->Items[0] == QStringLiteral("はい") && check->Items.Objects(1) == 1,
        "form sets a check column with its states");
    expect(grid->GetCellKind(3)->Kind == ckNormal, "a column the form leaves out is text");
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
            DesignerCore core;
            plugin->initialize(&core);
            expect(!plugin->icon().isNull() && !plugin->icon().pixmap(22, 22).isNull(),
                "installed plugin has an icon");
            QWidget *w = plugin->createWidget(&form);
            expect(qobject_cast<TComboGrid *>(w) != nullptr, "installed plugin makes a grid");
            expect(w && w->setProperty("rowCount", 12) && w->property("rowCount") == 12,
                "property set through the plugin's grid");
            auto *menu = qt_extension<QDesignerTaskMenuExtension *>(core.extensionManager(), w);
            expect(menu && menu->preferredEditAction()
                    && menu->preferredEditAction()->text() == "Edit Column Kinds...",
                "installed plugin offers the kinds dialog");
            if (menu && menu->preferredEditAction()) {
                // Answered once it is open, as a user would: the first column
                // made a check column.
                QTimer poll;
                QObject::connect(&poll, &QTimer::timeout, [&poll] {
                    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                    if (!dialog)
                        return;
                    poll.stop();
                    if (auto *kind = dialog->findChild<QComboBox *>("kind"))
                        kind->setCurrentIndex(kind->findData(int(ckCheck)));
                    dialog->accept();
                });
                poll.start(10);
                menu->preferredEditAction()->trigger();
                expect(w->property("cellKindsText").toString().contains("\"kind\":\"check\""),
                    "the kinds dialog writes the grid's cellKindsText");
            }
        } else {
            std::printf("%s\n", qPrintable(loader.errorString()));
        }
    }
    return failures == 0 ? 0 : 1;
}
