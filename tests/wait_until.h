// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QThread>
#include <functional>

// Polls until condition holds; false when the deadline passed first. For a
// state another process or a server brings about, which no signal of ours tells.
inline bool waitUntil(const std::function<bool()> &condition, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}
