// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "application.h"
#include "combo_button_width.h"
#include "create_table.h"
#include "form_file.h"
#include "table_tool_setup.h"

#include <QSettings>

#include <cstdio>

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    InitComboButtonWidth();
    TApplication::setApplicationName(QStringLiteral("create-table"));
    SetUpTableToolApplication(app);
    try {
        // ~/.config/create-table/create-table.conf: the markup variants chosen.
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
            QStringLiteral("create-table"), QStringLiteral("create-table"));
        TCREATE_TABLE window(TCREATE_TABLE::StoredDescription());
        window.keepMarkupModesIn(&settings);
        window.show();
        return TApplication::exec();
    } catch (const EFormError &e) {
        std::fprintf(stderr, "create-table: cannot build the window: %s\n", e.what());
        return 1;
    }
}
