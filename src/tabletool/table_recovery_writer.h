// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "table_recovery.h"
#include "table_recovery_files.h"

#include <QObject>
#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QTimer;

// Writes snapshots into one recovery file on a thread of its own, so that
// encoding and the disk never hold the thread that handles input.
//
// Each write is whole or not at all (QSaveFile: a new file beside the old
// one, synced, then renamed over it; the folder synced after), so the file
// always holds one complete snapshot, whatever moment the process is killed.
// A snapshot handed in while another waits replaces it: only the newest one
// is worth writing.
class TRecoveryWriter {
public:
    explicit TRecoveryWriter(QString path);
    // Writes what is still waiting, then ends the thread.
    ~TRecoveryWriter();
    TRecoveryWriter(const TRecoveryWriter &) = delete;
    TRecoveryWriter &operator=(const TRecoveryWriter &) = delete;

    // Returns at once; the thread encodes and writes the snapshot.
    void Submit(TableSnapshot snapshot);
    // A snapshot already written (or replaced before it was), to take the
    // next one into: its memory is already the process's.
    TableSnapshot TakeSpare();
    // Makes the spare snapshot's memory ready (allocated and touched, with a
    // quarter to spare) for a snapshot of that size, on the writer's thread:
    // the kernel's first touch of a page can cost more than the copy into it.
    void Prepare(TableSnapshotSize size);
    // Whether the memory asked for by Prepare is still being made ready: a
    // snapshot taken now would go into new memory instead.
    bool Preparing() const;
    // Waits until everything handed in is written (or failed) and the memory
    // asked for is ready.
    void Flush();
    // Drops a snapshot not yet begun and waits for one being written, so that
    // nothing writes the file after this returns (until the next Submit).
    void Discard();

    // How many files were written so far, and why the last write failed (empty
    // when it did not).
    int Writes() const;
    QString LastError() const;

private:
    void run();
    void write(const TableSnapshot &snapshot);

    const QString m_path;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<TableSnapshot> m_pending;
    TableSnapshot m_spare;
    std::optional<TableSnapshotSize> m_prepare;
    bool m_busy = false;
    bool m_preparing = false;
    bool m_stop = false;
    int m_writes = 0;
    QString m_error;
    std::thread m_thread;
};

// Keeps one window's table in its recovery file: told of every change, it
// takes a snapshot on the window's thread at most kDelayMs later (however
// many changes came in between) and hands it to its writer, so the file is
// at most about that plus one write behind what was typed.
class TTableRecoveryKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 500;
    // How often a snapshot put off by memory not yet ready looks again.
    static constexpr int kPrepareWaitMs = 50;

    // snapshot fills a snapshot of the table (SnapshotTable into it); size,
    // when given, tells its size (SnapshotSize) at the first change, so that
    // the memory is made ready before the snapshot.
    TTableRecoveryKeeper(std::unique_ptr<TRecoverySlot> slot,
        std::function<void(TableSnapshot &)> snapshot, std::function<TableSnapshotSize()> size = {},
        QObject *parent = nullptr);
    // Writes a change still waiting, and keeps the file (unless Forget).
    ~TTableRecoveryKeeper() override;

    QString FilePath() const;
    TRecoveryWriter &Writer() { return *m_writer; }

    // The table changed.
    void Changed();
    // Takes the snapshot now and waits until it is written: for an ending
    // (logout, a signal, closing with unsaved changes).
    void WriteNow();
    // The table needs no recovery (saved and unchanged, or empty): removes
    // the file and stops writing it until the next change.
    void Forget();

private:
    void takeSnapshot();
    void snapshotWhenReady();

    std::unique_ptr<TRecoverySlot> m_slot;
    std::function<void(TableSnapshot &)> m_snapshot;
    std::function<TableSnapshotSize()> m_size;
    std::unique_ptr<TRecoveryWriter> m_writer;
    QTimer *m_timer = nullptr;
};
