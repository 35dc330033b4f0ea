// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "combo_grid_task_menu.h"

#include "cell_kinds_dialog.h"
#include "cell_kinds_text.h"

#include <ComboGrid/combo_grid.h>
#include <QAction>
#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>

namespace ComboGrid {

TComboGridTaskMenu::TComboGridTaskMenu(TComboGrid *grid, QObject *parent)
    : QObject(parent)
    , m_grid(grid)
    , m_editAction(new QAction(tr("Edit Column Kinds..."), this))
{
    m_editAction->setObjectName(QStringLiteral("editColumnKinds"));
    connect(m_editAction, &QAction::triggered, this, &TComboGridTaskMenu::editCellKinds);
}

QAction *TComboGridTaskMenu::preferredEditAction() const
{
    return m_editAction;
}

QList<QAction *> TComboGridTaskMenu::taskActions() const
{
    return { m_editAction };
}

void TComboGridTaskMenu::editCellKinds()
{
    if (!m_grid)
        return;
    TCellKindsDialog dialog(m_grid->cellKindValues(), m_grid->ColCount(), m_grid);
    if (dialog.exec() != QDialog::Accepted || !m_grid)
        return;
    const QString text = CellKindsToText(dialog.kinds());
    // Through the cursor, Designer's property sheet records the property as
    // changed (so the form stores it) and pushes the change on the undo stack.
    if (QDesignerFormWindowInterface *form = QDesignerFormWindowInterface::findFormWindow(m_grid))
        form->cursor()->setWidgetProperty(m_grid, QStringLiteral("cellKindsText"), text);
    else
        m_grid->setCellKindsText(text);
}

} // namespace ComboGrid
