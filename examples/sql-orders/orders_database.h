// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Opens the SQLite file at path as the default connection, creating it with a
// few customers and orders when it has no tables yet. False, with the reason
// in error, when the file cannot be opened or filled.
bool OpenOrdersDatabase(const QString &path, QString *error);
