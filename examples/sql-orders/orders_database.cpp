// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "orders_database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Writes error only on failure, and then without a null check: callers must pass a valid pointer.
bool run(QSqlQuery &query, const QString &statement, QString *error)
{
    if (query.exec(statement))
        return true;
    *error = query.lastError().text();
    return false;
}

bool createTables(QSqlDatabase &db, QString *error)
{
    // Customers are filled before orders because foreign keys are already enforced here: each
    // customer_id must exist when its order is inserted.
    const QStringList statements {
        QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT)"),
        QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY,"
                       " customer_id INTEGER REFERENCES customers(id), item TEXT,"
                       " quantity INTEGER, paid INTEGER)"),
        QStringLiteral("INSERT INTO customers (id, name) VALUES (1, 'Aiko Tanaka'),"
                       " (2, 'Ben Carter'), (3, 'Chloe Martin'), (4, 'Daniel Weber')"),
        QStringLiteral("INSERT INTO orders (id, customer_id, item, quantity, paid) VALUES"
                       " (1, 1, 'Notebook A5', 12, 0), (2, 3, 'Fountain pen', 1, 1),"
                       " (3, 2, 'Ink, blue', 6, 0), (4, 4, 'Desk lamp', 2, 1),"
                       " (5, 1, 'Paper clips', 200, 1)"),
    };
    // All of it or nothing: a file left half made would never be filled later.
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    for (const QString &statement : statements) {
        if (!run(query, statement, error)) {
            // In SQLite, CREATE TABLE is part of the transaction too, so this also removes tables
            // already made.
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        *error = db.lastError().text();
        return false;
    }
    return true;
}

} // namespace

bool OpenOrdersDatabase(const QString &path, QString *error)
{
    // Without a name this is the default connection, which Qt's SQL models use when given none. It
    // must therefore be open before the window is built.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(path);
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    // SQLite checks REFERENCES only when asked, once per connection.
    if (!run(query, QStringLiteral("PRAGMA foreign_keys = ON"), error))
        return false;
    // The orders table alone marks a filled file; since both tables are committed together,
    // customers then exists as well. Existing rows are left as they are.
    if (db.tables().contains(QStringLiteral("orders")))
        return true;
    return createTables(db, error);
}
