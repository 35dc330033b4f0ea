// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "rtf_table_clipboard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

namespace {

const char kHelperName[] = "rtf-table-clipboard";
// Long enough for a slow remote display, short enough not to hang a script.
constexpr int kHelperTimeoutMs = 30000;

// Next to this program in the build tree; in an installation, where the
// build put it relative to the program (RTF_TABLE_HELPER_FROM_BINDIR).
QStringList helperCandidates()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    const QString dir = QFileInfo(QString::fromLocal8Bit(buf, n)).absolutePath();
    return { dir + QLatin1Char('/') + QLatin1String(kHelperName),
        QDir::cleanPath(dir + QLatin1Char('/') + QStringLiteral(RTF_TABLE_HELPER_FROM_BINDIR)) };
}

qint64 nowMs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool hasOkLine(const QByteArray &output)
{
    return output.startsWith("ok\n") || output.contains("\nok\n");
}

// The helper's own messages ("error: ..." lines) when it gave any; otherwise
// it ended in the platform's start-up, whose first line names the cause.
QString helperMessage(const QByteArray &output)
{
    QStringList own, other;
    for (const QByteArray &line : output.split('\n')) {
        const QString text = QString::fromLocal8Bit(line.trimmed());
        if (text.startsWith(QLatin1String("error: ")))
            own << text.mid(7);
        else if (!text.isEmpty())
            other << text;
    }
    if (!own.isEmpty())
        return own.join(QLatin1String("; "));
    if (!other.isEmpty())
        return QStringLiteral("the clipboard helper could not start: %1").arg(other.first());
    return QStringLiteral("the clipboard helper ended without a word");
}

} // namespace

QString PutOnClipboard(const QByteArray &utf8)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QStringLiteral(
            "--clipboard needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set; "
            "without --clipboard the markup goes to standard output");

    QString helper;
    const QStringList candidates = helperCandidates();
    for (const QString &c : candidates) {
        if (QFileInfo(c).isExecutable()) {
            helper = c;
            break;
        }
    }
    if (helper.isEmpty())
        return QStringLiteral("cannot find the clipboard helper %1 (looked for %2)")
            .arg(QLatin1String(kHelperName), candidates.join(QLatin1String(" and ")));

    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0)
        return QStringLiteral("cannot start the clipboard helper: %1")
            .arg(QString::fromLocal8Bit(strerror(errno)));
    if (pipe2(out, O_CLOEXEC) != 0) {
        const int e = errno;
        close(in[0]);
        close(in[1]);
        return QStringLiteral("cannot start the clipboard helper: %1")
            .arg(QString::fromLocal8Bit(strerror(e)));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own session: closing the terminal rtf-table ran in must not end the
    // helper while it serves the clipboard.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    const QByteArray path = QFile::encodeName(helper);
    char *argv[] = { const_cast<char *>(kHelperName), nullptr };
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.constData(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(in[0]);
    close(out[1]);
    if (spawned != 0) {
        close(in[1]);
        close(out[0]);
        return QStringLiteral("cannot start the clipboard helper %1: %2")
            .arg(helper, QString::fromLocal8Bit(strerror(spawned)));
    }

    // A helper that ends before it has read everything must not end this
    // program with SIGPIPE; its own message says why.
    std::signal(SIGPIPE, SIG_IGN);
    const char *p = utf8.constData();
    qsizetype left = utf8.size();
    while (left > 0) {
        const ssize_t w = write(in[1], p, static_cast<size_t>(left));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        p += w;
        left -= w;
    }
    close(in[1]);

    QByteArray output;
    const qint64 deadline = nowMs() + kHelperTimeoutMs;
    bool timedOut = false;
    while (!hasOkLine(output)) {
        const qint64 wait = deadline - nowMs();
        if (wait <= 0) {
            timedOut = true;
            break;
        }
        pollfd pfd { out[0], POLLIN, 0 };
        const int ready = poll(&pfd, 1, static_cast<int>(wait));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buf[4096];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        output.append(buf, n);
    }
    close(out[0]);
    if (hasOkLine(output))
        return QString(); // the helper serves on by itself

    if (timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    if (timedOut)
        return QStringLiteral("the clipboard helper did not answer within %1 seconds")
            .arg(kHelperTimeoutMs / 1000);
    return helperMessage(output);
}
