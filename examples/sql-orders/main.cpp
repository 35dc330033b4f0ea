// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// sql-orders [--database PATH]: the orders of a SQLite file in the grid. The
// file is orders.sqlite in the user's data folder unless one is named.
#include "orders_database.h"
#include "orders_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sql-orders"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The orders of a SQLite database in a grid."));
    parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"),
        QStringLiteral("The SQLite file to use; made with a few orders when new."),
        QStringLiteral("PATH"));
    parser.addOption(database);
    parser.process(app);

    QString path = parser.value(database);
    if (path.isEmpty()) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "sql-orders: cannot make the folder %s\n", qPrintable(folder));
            return 1;
        }
        path = folder + QStringLiteral("/orders.sqlite");
    }
    QString error;
    if (!OpenOrdersDatabase(path, &error)) {
        std::fprintf(
            stderr, "sql-orders: cannot open %s: %s\n", qPrintable(path), qPrintable(error));
        return 1;
    }

    OrdersWindow window;
    window.show();
    return QApplication::exec();
}
