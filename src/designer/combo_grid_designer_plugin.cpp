// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "combo_grid_designer_plugin.h"

#include "combo_grid_task_menu_factory.h"

#include <ComboGrid/combo_button_width.h>
#include <ComboGrid/combo_grid.h>
#include <QIcon>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionManager>

using namespace ComboGrid;

// Describes the grid widget to Qt Designer and creates it for forms. Designer reads the
// descriptive strings and the XML template, calls initialize with its core, and asks createWidget
// for each grid. The flag m_initialized makes later calls of initialize return at once.
TComboGridDesignerPlugin::TComboGridDesignerPlugin(QObject *parent)
    : QObject(parent)
{
}

QString TComboGridDesignerPlugin::name() const
{
    // Must be the same qualified class name as in domXml, since Designer matches the two.
    return QStringLiteral("ComboGrid::TComboGrid");
}

QString TComboGridDesignerPlugin::group() const
{
    return QStringLiteral("ComboGrid");
}

QString TComboGridDesignerPlugin::toolTip() const
{
    return QStringLiteral("String grid with a cell kind per column");
}

QString TComboGridDesignerPlugin::whatsThis() const
{
    return QStringLiteral("A string grid whose columns each hold text, text with a drop-down list, "
                          "push buttons or check cells.");
}

QString TComboGridDesignerPlugin::includeFile() const
{
    return QStringLiteral("ComboGrid/combo_grid.h");
}

QIcon TComboGridDesignerPlugin::icon() const
{
    return QIcon(QStringLiteral(":/combogrid/designer/combo_grid.svg"));
}

bool TComboGridDesignerPlugin::isContainer() const
{
    return false;
}

QWidget *TComboGridDesignerPlugin::createWidget(QWidget *parent)
{
    // The new grid belongs to the parent Designer passes in.
    return new TComboGrid(parent);
}

bool TComboGridDesignerPlugin::isInitialized() const
{
    return m_initialized;
}

void TComboGridDesignerPlugin::initialize(QDesignerFormEditorInterface *core)
{
    if (m_initialized)
        return;
    InitComboButtonWidth();
    // Without a core or a manager no menu is registered, but the plugin still counts as
    // initialized.
    if (QExtensionManager *manager = core ? core->extensionManager() : nullptr) {
        // The manager is the factory's parent and so deletes it.
        manager->registerExtensions(
            new TComboGridTaskMenuFactory(manager), Q_TYPEID(QDesignerTaskMenuExtension));
    }
    m_initialized = true;
}

QString TComboGridDesignerPlugin::domXml() const
{
    return QStringLiteral(R"(<ui language="c++">
 <widget class="ComboGrid::TComboGrid" name="comboGrid">
  <property name="geometry">
   <rect><x>0</x><y>0</y><width>320</width><height>200</height></rect>
  </property>
 </widget>
</ui>
)");
}
