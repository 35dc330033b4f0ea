// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "combo_button_width.h"

#include "faces.h"

#include <QApplication>
#include <QStyle>

namespace ComboGrid {

void InitComboButtonWidth()
{
    static bool done = false;
    if (done || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    done = true;
    ComboButtonWidth = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

} // namespace ComboGrid
