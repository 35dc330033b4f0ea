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

// The two halves of the above, for a start that sets them only once its first
// window is on the screen: the window shows neither (drawing the icon from its
// SVG loads an icon engine and a library besides), and the windows and
// dialogs shown by then take both up as soon as they are set.
bool SetUpTableToolTexts(QApplication &app);
void SetUpTableToolIcon();

// Makes each family that has font substitutes (the window's "ＭＳ Ｐゴシック", from
// TApplication::InstallFontSubstitutes) a name of the first of them that is
// installed, in place of the substitution. The window then reports the family
// it names and draws with the same installed one, but the font is found at
// once: a family that is not installed first costs a walk through every
// installed font, and a substitution makes Qt list every fallback for each
// script the window's texts use, both before the first frame. A family none of
// whose substitutes is installed keeps its substitution.
void SetUpTableToolFonts();
