// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Whether a process runs with the same value of a variable as this test, e.g.
// on this test's X display or compositor: a process an earlier test left
// belongs to that test's server and ends with it, in its own time.
#pragma once

#include <QFile>
#include <QString>

inline bool sharesEnvironment(const QString &pid, const char *variable)
{
    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!environ.open(QIODevice::ReadOnly))
        return false;
    const QByteArray entry = QByteArray(variable) + '=' + qgetenv(variable);
    for (const QByteArray &e : environ.readAll().split('\0')) {
        if (e == entry)
            return true;
    }
    return false;
}
