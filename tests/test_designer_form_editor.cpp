// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The grid on a form in Designer's own form editor (the library Designer is
// built from, offscreen): the plugin found where Designer looks for plugins,
// its task menu's dialog answered, and the kinds written through the form's
// cursor, so that they are one step on the undo stack and are saved with the
// form, and the saved form loads them back.
#include "combo_grid.h"
#include "qt_printers.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QRegularExpression>
#include <QTimer>
#include <QUndoStack>
#include <QtDesigner/QDesignerComponents>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QtDesigner/QDesignerIntegration>
#include <QtDesigner/QDesignerPropertyEditorInterface>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QDesignerWidgetDataBaseInterface>
#include <QtDesigner/QExtensionManager>
#include <gtest/gtest.h>
#include <memory>

using namespace ComboGrid;

namespace {

const char *const kForm = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Form</class>
 <widget class="QWidget" name="Form">
  <property name="geometry"><rect><x>0</x><y>0</y><width>400</width><height>200</height></rect></property>
  <widget class="ComboGrid::TComboGrid" name="grid">
   <property name="geometry"><rect><x>0</x><y>0</y><width>300</width><height>150</height></rect></property>
   <property name="colCount"><number>3</number></property>
  </widget>
 </widget>
 <customwidgets>
  <customwidget>
   <class>ComboGrid::TComboGrid</class>
   <extends>QAbstractScrollArea</extends>
   <header>ComboGrid/combo_grid.h</header>
  </customwidget>
 </customwidgets>
</ui>
)";

void answerNextDialog(std::function<void(QWidget *)> answer)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

class DesignerFormEditor : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Designer reads plugins from designer/ under each library path.
        QCoreApplication::addLibraryPath(QStringLiteral(PLUGINS_DIR));
        QDesignerComponents::initializeResources();
        core = QDesignerComponents::createFormEditor(nullptr);
        // The parts of Designer's main window a form window calls on.
        // The core deletes it.
        core->setPropertyEditor(QDesignerComponents::createPropertyEditor(core, nullptr));
        new QDesignerIntegration(core, core);
        QDesignerComponents::initializePlugins(core);
    }
    static void TearDownTestSuite()
    {
        delete core;
        core = nullptr;
    }

    QDesignerFormWindowInterface *openForm(const QString &contents)
    {
        QDesignerFormWindowInterface *form = core->formWindowManager()->createFormWindow();
        forms.emplace_back(form);
        EXPECT_TRUE(form->setContents(contents));
        return form;
    }

    static inline QDesignerFormEditorInterface *core = nullptr;
    std::vector<std::unique_ptr<QDesignerFormWindowInterface>> forms;
};

TEST_F(DesignerFormEditor, WidgetBoxHasTheGridWithItsIcon)
{
    QDesignerWidgetDataBaseInterface *db = core->widgetDataBase();
    const int index = db->indexOfClassName(QStringLiteral("ComboGrid::TComboGrid"));
    ASSERT_GE(index, 0) << "the plugin was found under the plugin path";
    QDesignerWidgetDataBaseItemInterface *item = db->item(index);
    EXPECT_TRUE(item->isCustom());
    EXPECT_EQ(item->group(), "ComboGrid");
    EXPECT_EQ(item->includeFile(), "ComboGrid/combo_grid.h");
    EXPECT_FALSE(item->icon().isNull());
}

TEST_F(DesignerFormEditor, KindsDialogWritesThroughTheFormUndoablyAndIntoTheFile)
{
    QDesignerFormWindowInterface *form = openForm(QString::fromUtf8(kForm));
    auto *grid = form->findChild<TComboGrid *>(QStringLiteral("grid"));
    ASSERT_NE(grid, nullptr) << "Designer made the grid through the plugin";
    auto *menu = qt_extension<QDesignerTaskMenuExtension *>(core->extensionManager(), grid);
    ASSERT_NE(menu, nullptr) << "the plugin's task menu is registered with Designer";
    const QString before = grid->cellKindsText();

    bool answered = false;
    answerNextDialog([&](QWidget *dialog) {
        if (auto *columns = dialog->findChild<QListWidget *>(QStringLiteral("columns")))
            columns->setCurrentRow(1);
        if (auto *kind = dialog->findChild<QComboBox *>(QStringLiteral("kind"))) {
            kind->setCurrentIndex(kind->findData(int(ckCombo)));
            answered = true;
        }
        static_cast<QDialog *>(dialog)->accept();
    });
    const int steps = form->commandHistory()->count();
    menu->preferredEditAction()->trigger();
    ASSERT_TRUE(answered);
    EXPECT_EQ(grid->GetCellKind(1)->Kind, ckCombo);
    EXPECT_EQ(form->commandHistory()->count(), steps + 1) << "one step on the undo stack";
    EXPECT_TRUE(form->isDirty());

    // Saved with the form, as the one form of the kinds.
    const QString saved = form->contents();
    const QRegularExpression stored(
        QStringLiteral(R"(<property name="cellKindsText">\s*<string>([^<]*)</string>)"));
    const QRegularExpressionMatch match = stored.match(saved);
    ASSERT_TRUE(match.hasMatch()) << qPrintable(saved);
    QString value = match.captured(1);
    value.replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&apos;"), QLatin1String("'"))
        .replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    const QString text = grid->cellKindsText();
    EXPECT_EQ(value, text);
    EXPECT_FALSE(saved.contains(QLatin1String(R"(name="cellKinds")"))) << qPrintable(saved);

    form->commandHistory()->undo();
    // Before GetCellKind, which makes the descriptors it is asked for.
    EXPECT_EQ(grid->cellKindsText(), before);
    EXPECT_EQ(grid->GetCellKind(1)->Kind, ckNormal);
    form->commandHistory()->redo();
    EXPECT_EQ(grid->GetCellKind(1)->Kind, ckCombo);

    // The saved form, opened again, has the kinds.
    QDesignerFormWindowInterface *reopened = openForm(saved);
    auto *again = reopened->findChild<TComboGrid *>(QStringLiteral("grid"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->cellKindsText(), text);
}

} // namespace
