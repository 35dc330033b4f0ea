// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "table_recovery_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ComboGrid;

namespace {

const QLatin1String kSuffix(".recovery");
const QLatin1String kLockSuffix(".lock");

// Opens and locks a lock file without waiting: -1 when another process holds
// it or it cannot be opened (*openError then says why). The lock must still
// be on the name after it is taken: a window removing its files unlinks the
// lock file while holding it, and whoever opened it before then must not
// take that as its own.
int takeLock(const QString &lockPath, bool create, int *openError = nullptr)
{
    const QByteArray name = QFile::encodeName(lockPath);
    const int fd
        = ::open(name.constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT | O_EXCL : 0), 0600);
    if (fd < 0) {
        if (openError)
            *openError = errno;
        return -1;
    }
    struct stat held {
    }, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0
        || ::stat(name.constData(), &named) != 0 || held.st_ino != named.st_ino
        || held.st_dev != named.st_dev) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QString lockPathOf(const QString &path)
{
    return path + kLockSuffix;
}

// A name beside path that no file has yet.
QString setAsideName(const QString &path)
{
    QString name = path + QLatin1String(".unreadable");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = path + QStringLiteral(".unreadable-%1").arg(n);
    return name;
}

} // namespace

struct TRecoverySlotAccess {
    static std::unique_ptr<TRecoverySlot> make(QString path, int fd)
    {
        return std::unique_ptr<TRecoverySlot>(new TRecoverySlot(std::move(path), fd));
    }
};

QString TableRecoveryDir()
{
    QString base = QFile::decodeName(qgetenv("XDG_STATE_HOME"));
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1String("/.local/state");
    return base + QLatin1String("/create-table");
}

TRecoverySlot::TRecoverySlot(QString path, int lockFd)
    : m_path(std::move(path))
    , m_lockFd(lockFd)
{
}

TRecoverySlot::~TRecoverySlot()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

std::unique_ptr<TRecoverySlot> TRecoverySlot::Create(const QString &dir, QString *error)
{
    // The tables are the user's own: nobody else reads the folder.
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("cannot make the folder %1").arg(dir);
        return nullptr;
    }
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path
            = QStringLiteral("%1/table-%2-%3%4")
                  .arg(dir)
                  .arg(QCoreApplication::applicationPid())
                  .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'))
                  .arg(kSuffix);
        if (QFileInfo::exists(path))
            continue;
        int openError = 0;
        const int fd = takeLock(lockPathOf(path), true, &openError);
        if (fd >= 0)
            return TRecoverySlotAccess::make(path, fd);
        // Taken by a start cleaning up at that moment, or the name is in
        // use: another name does.
        if (openError != 0 && openError != EEXIST) {
            *error = QStringLiteral("cannot make a file in %1: %2")
                         .arg(dir, QString::fromLocal8Bit(std::strerror(openError)));
            return nullptr;
        }
    }
    *error = QStringLiteral("cannot find a free file name in %1").arg(dir);
    return nullptr;
}

void TRecoverySlot::RemoveFile()
{
    QFile::remove(m_path);
}

void TRecoverySlot::Remove()
{
    QFile::remove(m_path);
    QFile::remove(lockPathOf(m_path));
}

TLeftTables ClaimLeftTables(const QString &dir)
{
    TLeftTables left;
    const QDir folder(dir);
    const QStringList names
        = folder.entryList({ QLatin1String("*") + kSuffix }, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        int fd = takeLock(lockPathOf(path), false);
        // A file without its lock file (removed by hand) is nobody's.
        if (fd < 0 && !QFileInfo::exists(lockPathOf(path)))
            fd = takeLock(lockPathOf(path), true);
        if (fd < 0)
            continue; // its window runs, or another start took it just now
        auto slot = TRecoverySlotAccess::make(path, fd);
        QFile file(path);
        if (!file.exists()) {
            // Its window removed it between the listing and the lock.
            slot->Remove();
            continue;
        }
        QString reason;
        if (file.open(QIODevice::ReadOnly)) {
            try {
                left.tables.push_back({ std::move(slot), DecodeTableRecovery(file.readAll()) });
                continue;
            } catch (const ETableRecoveryError &e) {
                reason = e.Reason;
            }
        } else {
            reason = file.errorString();
        }
        const QString to = setAsideName(path);
        if (!QFile::rename(path, to)) {
            // Left where it is, and its lock with it: nothing is deleted.
            left.setAside.push_back({ path, path, reason });
            continue;
        }
        QFile::remove(lockPathOf(path));
        left.setAside.push_back({ path, to, reason });
    }
    // Locks of windows that ended before their table ever changed.
    for (const QString &name :
        folder.entryList({ QLatin1String("*") + kSuffix + kLockSuffix }, QDir::Files)) {
        const QString lock = folder.filePath(name);
        const QString path = lock.chopped(kLockSuffix.size());
        if (QFileInfo::exists(path))
            continue;
        const int fd = takeLock(lock, false);
        if (fd < 0)
            continue;
        if (!QFileInfo::exists(path))
            QFile::remove(lock);
        ::close(fd);
    }
    return left;
}
