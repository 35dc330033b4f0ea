// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Whether a process runs with the same value of a variable as this test, e.g.
// on this test's X display or compositor: a process an earlier test left
// belongs to that test's server and ends with it, in its own time.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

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

// The live processes (not ended and waiting to be reaped) of a program file
// that run with the same value of the variable as this test.
inline QStringList liveProcesses(const QString &program, const char *variable)
{
    const QString path = QFileInfo(program).canonicalFilePath();
    QStringList found;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.toInt() <= 0
            || QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() != path
            || !sharesEnvironment(pid, variable))
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray s = stat.readAll();
        const qsizetype close = s.lastIndexOf(')');
        if (close > 0 && s.mid(close + 2, 1) != "Z")
            found << pid;
    }
    return found;
}
