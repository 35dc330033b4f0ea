// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "table_recovery_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

using namespace ComboGrid;

TRecoveryWriter::TRecoveryWriter(QString path)
    : m_path(std::move(path))
    , m_thread([this] { run(); })
{
}

TRecoveryWriter::~TRecoveryWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void TRecoveryWriter::Submit(TableSnapshot snapshot)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_pending)
            std::swap(m_spare, *m_pending);
        m_pending = std::move(snapshot);
    }
    m_wake.notify_one();
}

void TRecoveryWriter::Prepare(TableSnapshotSize size)
{
    {
        std::lock_guard lock(m_mutex);
        m_prepare = size;
    }
    m_wake.notify_one();
}

namespace {

// Resizing touches every element, and so every page, here rather than in
// the snapshot; a snapshot then resizes within what is touched.
template <typename T> void makeRoom(std::vector<T> &v, size_t needed)
{
    if (v.size() < needed)
        v.resize(needed + needed / 4);
}

} // namespace

TableSnapshot TRecoveryWriter::TakeSpare()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_spare, TableSnapshot());
}

bool TRecoveryWriter::Preparing() const
{
    std::lock_guard lock(m_mutex);
    return m_prepare.has_value() || m_preparing;
}

void TRecoveryWriter::Flush()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_pending && !m_busy && !m_prepare; });
}

void TRecoveryWriter::Discard()
{
    std::optional<TableSnapshot> dropped;
    std::unique_lock lock(m_mutex);
    dropped.swap(m_pending); // freed outside the lock
    m_idle.wait(lock, [this] { return !m_busy; });
}

int TRecoveryWriter::Writes() const
{
    std::lock_guard lock(m_mutex);
    return m_writes;
}

QString TRecoveryWriter::LastError() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

void TRecoveryWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_pending || m_prepare; });
        if (m_prepare && !m_pending) {
            const TableSnapshotSize size = *m_prepare;
            m_prepare.reset();
            TableSnapshot spare = std::exchange(m_spare, TableSnapshot());
            m_busy = true;
            m_preparing = true;
            lock.unlock();
            makeRoom(spare.rowCells, size.rows);
            makeRoom(spare.lengths, size.texts);
            makeRoom(spare.chars, size.units);
            lock.lock();
            m_busy = false;
            m_preparing = false;
            m_spare = std::move(spare);
            m_idle.notify_all();
            continue;
        }
        if (!m_pending)
            return; // stopping with nothing left to write
        TableSnapshot snapshot = std::move(*m_pending);
        m_pending.reset();
        m_busy = true;
        lock.unlock();
        write(snapshot);
        lock.lock();
        std::swap(m_spare, snapshot);
        m_busy = false;
        m_prepare.reset(); // the spare is one of the table's size now
        if (!m_pending)
            m_idle.notify_all();
    }
}

void TRecoveryWriter::write(const TableSnapshot &snapshot)
{
    const QByteArray bytes = EncodeTableRecovery(snapshot);
    QSaveFile file(m_path);
    QString error;
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        error = QStringLiteral("%1: %2").arg(m_path, file.errorString());
    if (error.isEmpty()) {
        // The rename is only durable once the folder is synced too.
        const int dir = ::open(QFile::encodeName(QFileInfo(m_path).path()).constData(),
            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    std::lock_guard lock(m_mutex);
    m_error = error;
    if (error.isEmpty())
        ++m_writes;
}

TTableRecoveryKeeper::TTableRecoveryKeeper(std::unique_ptr<TRecoverySlot> slot,
    std::function<void(TableSnapshot &)> snapshot, std::function<TableSnapshotSize()> size,
    QObject *parent)
    : QObject(parent)
    , m_slot(std::move(slot))
    , m_snapshot(std::move(snapshot))
    , m_size(std::move(size))
    , m_writer(std::make_unique<TRecoveryWriter>(m_slot->FilePath()))
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(kDelayMs);
    connect(m_timer, &QTimer::timeout, this, &TTableRecoveryKeeper::snapshotWhenReady);
}

TTableRecoveryKeeper::~TTableRecoveryKeeper()
{
    if (m_timer->isActive())
        takeSnapshot();
    m_writer.reset(); // writes what waits before the lock goes
    if (!QFileInfo::exists(m_slot->FilePath()))
        m_slot->Remove();
}

QString TTableRecoveryKeeper::FilePath() const
{
    return m_slot->FilePath();
}

void TTableRecoveryKeeper::Changed()
{
    // Not restarted by later changes: steady typing must not put the write
    // off for ever.
    if (m_timer->isActive())
        return;
    m_timer->start(kDelayMs);
    if (m_size)
        m_writer->Prepare(m_size());
}

void TTableRecoveryKeeper::WriteNow()
{
    takeSnapshot();
    m_writer->Flush();
}

void TTableRecoveryKeeper::Forget()
{
    m_timer->stop();
    m_writer->Discard();
    m_slot->RemoveFile();
}

void TTableRecoveryKeeper::snapshotWhenReady()
{
    // A table so large that its memory is not ready after the delay: taken
    // now, the snapshot would fault in every page on the input thread.
    if (m_writer->Preparing()) {
        m_timer->start(kPrepareWaitMs);
        return;
    }
    takeSnapshot();
}

void TTableRecoveryKeeper::takeSnapshot()
{
    m_timer->stop();
    TableSnapshot s = m_writer->TakeSpare();
    m_snapshot(s);
    m_writer->Submit(std::move(s));
}
