// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "combo_grid_task_menu_factory.h"

#include "combo_grid_task_menu.h"

#include <ComboGrid/combo_grid.h>

namespace ComboGrid {

// Answers a request for an extension in two checks, first the interface id and then the object's
// type; a null result means there is none.
TComboGridTaskMenuFactory::TComboGridTaskMenuFactory(QExtensionManager *parent)
    : QExtensionFactory(parent)
{
}

QObject *TComboGridTaskMenuFactory::createExtension(
    QObject *object, const QString &iid, QObject *parent) const
{
    if (iid != QLatin1String(Q_TYPEID(QDesignerTaskMenuExtension)))
        return nullptr;
    // The cast also accepts classes derived from the grid.
    if (auto *grid = qobject_cast<TComboGrid *>(object))
        return new TComboGridTaskMenu(grid, parent);
    return nullptr;
}

} // namespace ComboGrid
