// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "orders.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Declared after app, so the window and its grid are destroyed while the application still
    // exists.
    QMainWindow window;
    SetUpOrders(window);
    window.resize(400, 200);
    window.show();
    return app.exec();
}
