// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "table_recovery.h"

#include <QString>
#include <memory>
#include <vector>

// Where the recovery files live: $XDG_STATE_HOME/create-table, or
// ~/.local/state/create-table where the variable is unset, empty or not an
// absolute path (a relative one is ignored, as desktops do). Not created here.
QString TableRecoveryDir();

// One window's recovery file, held by this process for as long as the object
// lives.
//
// Each window has a file of its own, "table-<pid>-<random>.recovery", and
// beside it a lock file ("….recovery.lock") that the window holds locked
// (flock) while it runs. The kernel lets go of the lock however the process
// ends, kill -9 and a crash included, so a lock that can be taken is the
// sign of a file whose window is gone; and a file is only ever written by the
// one process that holds its lock, so two windows never write each other's.
class TRecoverySlot {
public:
    // A new file's name and its lock, taken in dir (made, as 0700, where
    // missing). No recovery file exists until the first write. Null, with the
    // reason in *error, when the folder cannot be made or written.
    static std::unique_ptr<TRecoverySlot> Create(const QString &dir, QString *error);
    // Lets the lock go; the files stay, for the next start to bring back.
    ~TRecoverySlot();
    TRecoverySlot(const TRecoverySlot &) = delete;
    TRecoverySlot &operator=(const TRecoverySlot &) = delete;

    QString FilePath() const { return m_path; }
    // Removes the recovery file; the lock file stays, held, for a later one.
    void RemoveFile();
    // Removes the recovery file and then its lock file, still holding the
    // lock, so that no other start can take a half-removed pair.
    void Remove();

private:
    friend struct TRecoverySlotAccess;
    TRecoverySlot(QString path, int lockFd);

    QString m_path;
    int m_lockFd = -1;
};

// A table left by a window that no longer runs, with its file now held by
// this process: the window that shows the table again keeps it in the same
// file from then on.
struct TLeftTable {
    std::unique_ptr<TRecoverySlot> slot;
    RecoveredTable content;
};

// A recovery file that did not read, renamed to the name it now has (or
// still under its own name, and its lock file kept, when it could not be
// renamed).
struct TSetAsideFile {
    QString from;
    QString to;
    QString reason;
};

struct TLeftTables {
    std::vector<TLeftTable> tables; // in the order of their file names
    std::vector<TSetAsideFile> setAside;
};

// Takes over every recovery file in dir whose window no longer runs (its lock
// is free) and reads it. A file that does not read is renamed, never deleted,
// to "….recovery.unreadable" (or "….unreadable-N" beside an older one), and
// its lock file removed. Lock files left without a recovery file (a window
// ended before its table changed) are removed. Files of running windows are
// left alone, and two starts at once never take the same file.
TLeftTables ClaimLeftTables(const QString &dir);
