// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// TComboGrid's cellKindsText property.
#include "cell_kinds_text.h"
#include "combo_grid.h"

#include <QDebug>

namespace ComboGrid {

QString TComboGrid::cellKindsText() const
{
    return CellKindsToText(cellKindValues());
}

void TComboGrid::setCellKindsText(const QString &text)
{
    QString error;
    QStringList ignored;
    const std::optional<QVariantList> kinds = CellKindsFromText(text, &error, &ignored);
    // A form is a file anyone can edit: say what was wrong in it, never throw.
    for (const QString &what : std::as_const(ignored))
        qWarning(
            "TComboGrid %s: cellKindsText: %s ignored", qPrintable(objectName()), qPrintable(what));
    if (!kinds) {
        qWarning("TComboGrid %s: cellKindsText refused, the cell kinds are kept: %s",
            qPrintable(objectName()), qPrintable(error));
        return;
    }
    setCellKindValues(*kinds);
}

} // namespace ComboGrid
