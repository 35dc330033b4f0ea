// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

class QApplication;

// What the program sets on its application before it makes the window: Qt's
// own Japanese texts for standard buttons and dialogs ("キャンセル" rather than
// "Cancel"), whatever the locale, since every other text of the window is
// Japanese; and the program's icon for the title bar and the task switcher,
// built into the program so that an uninstalled build shows it too.
// Returns false when Qt's Japanese texts are not installed (Debian's
// qt6-translations-l10n); the standard texts then stay English.
bool SetUpTableToolApplication(QApplication &app);
