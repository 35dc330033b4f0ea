// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// Turns SIGTERM, SIGHUP (the session ends) and SIGINT into a call on the
// event loop, where the program may do anything, instead of the process
// ending at once with what it holds. A signal handler may only write to a
// descriptor: it writes a byte into a socket pair whose other end a socket
// notifier reads. One object at a time; the signals' former handling comes
// back when it is destroyed.
class TTerminationSignals : public QObject {
public:
    explicit TTerminationSignals(std::function<void()> onSignal, QObject *parent = nullptr);
    ~TTerminationSignals() override;

private:
    void readSignal();

    std::function<void()> m_onSignal;
    QSocketNotifier *m_notifier = nullptr;
};
