// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "application.h"
#include "combo_button_width.h"
#include "demo_window.h"
#include "form_file.h"

#include <cstdio>

using namespace ComboGrid;

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    TApplication::setApplicationName(QStringLiteral("combogrid-demo"));
    InitComboButtonWidth();
    // Reading the stored description and building the window from it can both throw EFormError;
    // either way the program prints the reason and exits with 1, before any event loop has
    // started.
    try {
        TDemoWindow window(TDemoWindow::StoredDescription());
        TApplication::ShowOnScreen(&window);
        return TApplication::exec();
    } catch (const EFormError &e) {
        std::fprintf(stderr, "combogrid-demo: cannot build the window: %s\n", e.what());
        return 1;
    }
}
