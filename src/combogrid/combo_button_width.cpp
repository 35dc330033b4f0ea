// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "combo_button_width.h"

#include "faces.h"

#include <QApplication>
#include <QStyle>

namespace ComboGrid {

extern int (*g_comboButtonStyleWidth)();

namespace {

int styleWidth()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return 0;
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void installStyleWidth()
{
    g_comboButtonStyleWidth = styleWidth;
}

} // namespace

// Any program linking the widgets gets the style's width, without a call.
Q_CONSTRUCTOR_FUNCTION(installStyleWidth)

void InitComboButtonWidth()
{
    ComboButtonWidth();
}

} // namespace ComboGrid
