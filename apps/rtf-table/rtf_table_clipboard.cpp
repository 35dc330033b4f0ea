// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "rtf_table_clipboard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

const char kHelperName[] = "rtf-table-clipboard";
// Long enough for a slow remote display, short enough not to hang a script.
constexpr int kHelperTimeoutMs = 30000;
// One look at the clipboard: until wl-copy has it, wl-paste may ask an owner
// that does not answer (a window that is handing its text over and waits
// here), so a look that takes long counts as not yet, and is taken again.
constexpr int kPasteTimeoutMs = 1500;
// A compositor that lets wl-copy have the clipboard does so at once.
constexpr int kWaylandTimeoutMs = 10000;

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

// A child in its own session (closing the terminal the caller ran in must not
// end a helper that serves the clipboard), in "/" (it must not keep the
// caller's directory busy) and with none of the caller's descriptors but the
// pipes given: an inherited pipe end would keep a reader of the caller's
// output waiting until the helper ends.
struct Child {
    pid_t pid = 0;
    int in = -1; // its standard input
    int out = -1; // its standard output and error, or -1 when they go nowhere
};

QString spawnChild(
    const QString &program, const QList<QByteArray> &args, bool readOutput, Child &child)
{
    int in[2], out[2] = { -1, -1 };
    if (pipe2(in, O_CLOEXEC) != 0)
        return QString::fromLocal8Bit(strerror(errno));
    if (readOutput && pipe2(out, O_CLOEXEC) != 0) {
        const int e = errno;
        close(in[0]);
        close(in[1]);
        return QString::fromLocal8Bit(strerror(e));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    if (readOutput) {
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawn_file_actions_addchdir_np(&actions, "/");
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    const QByteArray path = QFile::encodeName(program);
    std::vector<char *> argv;
    for (const QByteArray &a : args)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    const int spawned
        = posix_spawn(&child.pid, path.constData(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(in[0]);
    if (readOutput)
        close(out[1]);
    if (spawned != 0) {
        close(in[1]);
        if (readOutput)
            close(out[0]);
        return QString::fromLocal8Bit(strerror(spawned));
    }
    child.in = in[1];
    child.out = readOutput ? out[0] : -1;
    return QString();
}

// Writes everything or as much as the child takes before it ends; a helper
// that ends early says why itself, so a broken pipe must not end the caller.
void writeAll(int fd, const QByteArray &data)
{
    std::signal(SIGPIPE, SIG_IGN);
    const char *p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t w = write(fd, p, static_cast<size_t>(left));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        p += w;
        left -= w;
    }
}

// Reads fd until done(output) holds, the other end closes or the deadline
// passes; false when the deadline passed.
bool readUntil(int fd, qint64 deadline, QByteArray &output,
    const std::function<bool(const QByteArray &)> &done)
{
    while (!done(output)) {
        const qint64 wait = deadline - nowMs();
        if (wait <= 0)
            return false;
        pollfd pfd { fd, POLLIN, 0 };
        const int ready = poll(&pfd, 1, static_cast<int>(wait));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return false;
        if (ready < 0)
            return true;
        char buf[65536];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return true;
        output.append(buf, n);
    }
    return true;
}

void endChild(pid_t pid, int signal)
{
    if (signal != 0)
        kill(pid, signal);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
}

bool childEnded(pid_t pid)
{
    int status = 0;
    pid_t r;
    while ((r = waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) { }
    return r == pid;
}

// What the clipboard holds now as text, read by wl-paste; empty and false
// when it cannot be read in time.
bool wlPaste(const QString &program, QByteArray &text)
{
    Child paste;
    if (!spawnChild(program, { "wl-paste", "--no-newline", "--type", "text/plain;charset=utf-8" },
            true, paste)
             .isEmpty())
        return false;
    close(paste.in);
    text.clear();
    const bool inTime = readUntil(
        paste.out, nowMs() + kPasteTimeoutMs, text, [](const QByteArray &) { return false; });
    close(paste.out);
    endChild(paste.pid, inTime ? 0 : SIGKILL);
    return inTime;
}

QString putOnWaylandClipboard(const QByteArray &utf8)
{
    const QString copy = QStandardPaths::findExecutable(QStringLiteral("wl-copy"));
    const QString paste = QStandardPaths::findExecutable(QStringLiteral("wl-paste"));
    if (copy.isEmpty() || paste.isEmpty())
        return QStringLiteral(
            "on Wayland, --clipboard needs wl-copy and wl-paste, which are not installed: install "
            "wl-clipboard (on Debian: apt install wl-clipboard), or leave out --clipboard and "
            "copy standard output yourself");

    // In the foreground of its own session, so that it is the child this
    // waits on and can end if the compositor refuses it; it ends by itself
    // once another program takes the clipboard.
    Child child;
    const QString failure = spawnChild(
        copy, { "wl-copy", "--foreground", "--type", "text/plain;charset=utf-8" }, true, child);
    if (!failure.isEmpty())
        return QStringLiteral("cannot start %1: %2").arg(copy, failure);
    writeAll(child.in, utf8);
    close(child.in);

    // A compositor that refuses the selection says nothing: what is on the
    // clipboard has to be read back.
    QByteArray read;
    const qint64 deadline = nowMs() + kWaylandTimeoutMs;
    QByteArray message;
    bool ended = false;
    while (nowMs() < deadline) {
        if (wlPaste(paste, read) && read == utf8) {
            close(child.out);
            return QString(); // wl-copy serves on by itself
        }
        if (childEnded(child.pid)) {
            ended = true;
            break;
        }
        // Its messages, if any, while waiting a little before the next look.
        readUntil(child.out, nowMs() + 200, message, [](const QByteArray &) { return false; });
    }
    if (!ended)
        endChild(child.pid, SIGTERM);
    readUntil(child.out, nowMs() + 100, message, [](const QByteArray &) { return false; });
    close(child.out);
    const QString said = QString::fromLocal8Bit(message.trimmed()).split(QLatin1Char('\n')).first();
    if (ended)
        return QStringLiteral("wl-copy could not take the clipboard%1")
            .arg(said.isEmpty() ? QString() : QStringLiteral(": ") + said);
    return QStringLiteral(
        "the Wayland compositor did not let wl-copy take the clipboard (wl-paste still reads "
        "other text after %1 seconds); run rtf-table from a window of this desktop that has "
        "the keyboard focus, or leave out --clipboard and copy standard output yourself")
        .arg(kWaylandTimeoutMs / 1000);
}

} // namespace

QString PutOnClipboard(const QByteArray &utf8, const QString &platform)
{
    const QString qpa = platform.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : platform;
    if (qpa.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QStringLiteral(
            "--clipboard needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set; "
            "without --clipboard the markup goes to standard output");
    // Qt itself prefers Wayland where both are offered.
    if (qpa.startsWith(QLatin1String("wayland"))
        || (qpa.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")))
        return putOnWaylandClipboard(utf8);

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

    Child child;
    const QString failure = spawnChild(helper, { kHelperName }, true, child);
    if (!failure.isEmpty())
        return QStringLiteral("cannot start the clipboard helper %1: %2").arg(helper, failure);
    writeAll(child.in, utf8);
    close(child.in);

    QByteArray output;
    const bool inTime = readUntil(child.out, nowMs() + kHelperTimeoutMs, output, hasOkLine);
    close(child.out);
    if (hasOkLine(output))
        return QString(); // the helper serves on by itself
    endChild(child.pid, inTime ? 0 : SIGKILL);
    if (!inTime)
        return QStringLiteral("the clipboard helper did not answer within %1 seconds")
            .arg(kHelperTimeoutMs / 1000);
    return helperMessage(output);
}
