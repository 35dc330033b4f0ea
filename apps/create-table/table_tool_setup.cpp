// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "table_tool_setup.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>
#include <qpa/qplatformfontdatabase.h>

bool SetUpTableToolApplication(QApplication &app)
{
    SetUpTableToolFonts();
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

void SetUpTableToolFonts()
{
    for (const QString &family : QFont::substitutions()) {
        for (const QString &installed : QFont::substitutes(family)) {
            // Fills the font database first, which the first text drawn does anyway.
            if (!QFontDatabase::hasFamily(installed))
                continue;
            // An alias lasts as long as the font database: one filled again
            // (an application font added) no longer knows it, and the family
            // then goes to fontconfig's nearest match.
            QPlatformFontDatabase::registerAliasToFontFamily(installed, family);
            QFont::removeSubstitutions(family);
            break;
        }
    }
}
