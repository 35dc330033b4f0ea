// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QtDesigner/QDesignerTaskMenuExtension>

class QAction;

namespace ComboGrid {

class TComboGrid;

// The grid's entry in Designer's context menu (and its double-click action):
// "Edit Column Kinds..." opens TCellKindsDialog on the grid's kinds; OK writes
// them as the cellKindsText property through the form's cursor, so that the
// change is one undoable step and is saved with the form. A grid that is not
// on a form (nothing to undo into) gets the property set directly.
class TComboGridTaskMenu : public QObject, public QDesignerTaskMenuExtension {
    Q_OBJECT
    Q_INTERFACES(QDesignerTaskMenuExtension)
public:
    TComboGridTaskMenu(TComboGrid *grid, QObject *parent);

    QAction *preferredEditAction() const override;
    QList<QAction *> taskActions() const override;

    // Opens the dialog, modal, and writes what it gives on OK.
    void editCellKinds();

private:
    QPointer<TComboGrid> m_grid;
    QAction *m_editAction;
};

} // namespace ComboGrid
