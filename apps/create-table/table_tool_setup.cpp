// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "table_tool_setup.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

bool SetUpTableToolApplication(QApplication &app)
{
    SetUpTableToolIcon();
    return SetUpTableToolTexts(app);
}

bool SetUpTableToolTexts(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(
            QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QApplication::installTranslator(translator);
    return true;
}

void SetUpTableToolIcon()
{
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/create-table.svg")));
}
