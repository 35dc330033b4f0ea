// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// rtf-table's clipboard helper. Reads UTF-8 text from standard input, puts it
// on the clipboard, writes "ok" on a line of its own to standard output, and
// then, with its output closed, serves the clipboard until another program
// takes it over. Its messages go to standard error, which rtf-table reads;
// its own begin with "error: ".
//
// On X11 at most one helper serves at a time on a display: a new one ends the
// one before it (found through a lock file that the serving one holds) before
// it takes the clipboard. A helper also looks, twice a second, whether the
// clipboard's owner is still a window of its own, and ends when it is not: Qt
// ignores the notice of a new owner whose time stamp is not later than its
// own, which left helpers serving nothing until the X server ended.
#include <QByteArray>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// Long enough for the helper before to end, short of rtf-table's own wait.
constexpr int kTakeOverMs = 10000;
constexpr int kOwnerCheckMs = 500;

// The lock a serving helper holds for its display, in the user's runtime
// folder (else /tmp, named for the user).
QByteArray lockPath()
{
    QByteArray display = qgetenv("DISPLAY");
    for (char &c : display) {
        if (!(QChar::fromLatin1(c).isLetterOrNumber() || c == '.' || c == '-'))
            c = '_';
    }
    QByteArray dir = qgetenv("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir(QFile::decodeName(dir)).exists())
        return "/tmp/rtf-table-clipboard-" + QByteArray::number(getuid()) + "-" + display + ".lock";
    return dir + "/rtf-table-clipboard-" + display + ".lock";
}

bool sameProgram(pid_t pid)
{
    char mine[PATH_MAX], theirs[PATH_MAX];
    const ssize_t a = readlink("/proc/self/exe", mine, sizeof mine - 1);
    const ssize_t b = readlink(QByteArray("/proc/" + QByteArray::number(pid) + "/exe").constData(),
        theirs, sizeof theirs - 1);
    return a > 0 && a == b && std::memcmp(mine, theirs, static_cast<size_t>(a)) == 0;
}

// Takes the display's lock, ending the helper that holds it; the descriptor
// stays open (and the lock held) while this helper serves. -1 where no lock
// can be had: the helper then serves as before, on Qt's notice alone.
int becomeTheOnlyHelper()
{
    const QByteArray path = lockPath();
    const int fd = open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat st { };
    if (fd < 0 || fstat(fd, &st) != 0 || st.st_uid != getuid() || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t told = 0;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        char buf[32] = {};
        const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
        const pid_t holder = n > 0 ? static_cast<pid_t>(std::atol(buf)) : 0;
        if (holder > 0 && holder != told && sameProgram(holder)) {
            kill(holder, SIGTERM);
            told = holder;
        }
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000
            > kTakeOverMs)
            break; // serve all the same: a stuck helper must not stop a copy
        const timespec pause { 0, 20 * 1000 * 1000 };
        nanosleep(&pause, nullptr);
    }
    const QByteArray pid = QByteArray::number(getpid()) + '\n';
    if (ftruncate(fd, 0) == 0) [[maybe_unused]]
        const ssize_t w = pwrite(fd, pid.constData(), static_cast<size_t>(pid.size()), 0);
    return fd;
}

// Whether the clipboard's owner is a window this helper's connection made.
bool ownsClipboardOnServer(xcb_connection_t *c, xcb_atom_t clipboardAtom)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    xcb_get_selection_owner_reply_t *reply
        = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboardAtom), nullptr);
    if (!reply)
        return false; // the server is gone
    const xcb_window_t owner = reply->owner;
    free(reply);
    return owner != XCB_NONE && (owner & ~setup->resource_id_mask) == setup->resource_id_base;
}

xcb_atom_t clipboardAtom(xcb_connection_t *c)
{
    xcb_intern_atom_reply_t *reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 9, "CLIPBOARD"), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    free(reply);
    return atom;
}

} // namespace

int main(int argc, char **argv)
{
    // It may serve for long after its caller ended: it must keep no directory
    // busy and no descriptor of the caller's open (a pipe end it held would
    // keep the caller's reader waiting for it), whoever started it.
    close_range(3, ~0U, 0);
    if (chdir("/") != 0)
        std::fprintf(stderr, "warning: cannot change to /: %s\n", std::strerror(errno));
    std::signal(SIGPIPE, SIG_IGN);
    // A display that cannot be reached ends the platform's start-up in an
    // abort; rtf-table passes its message on, and a core file would only litter.
    const rlimit noCore { 0, 0 };
    setrlimit(RLIMIT_CORE, &noCore);

    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        std::fprintf(stderr, "error: cannot read the markup: %s\n", qPrintable(in.errorString()));
        return 1;
    }
    const QString text = QString::fromUtf8(in.readAll());
    in.close();

    // Before the connection, so that every time stamp it sees is later than
    // the ownership of the helper before.
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY")
        && (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
            || qgetenv("QT_QPA_PLATFORM").startsWith("xcb"));
    if (x11)
        becomeTheOnlyHelper();
    QGuiApplication app(argc, argv);
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    xcb_connection_t *connection = nullptr;
    xcb_atom_t clipboardName = XCB_NONE;
    // The offscreen platform answers for X11 too, without a connection.
    auto *x = app.nativeInterface<QNativeInterface::QX11Application>();
    if (x && x->connection() && QGuiApplication::platformName() == QLatin1String("xcb")) {
        connection = x->connection();
        clipboardName = clipboardAtom(connection);
    }
    bool owns = connection && clipboardName != XCB_NONE
        ? ownsClipboardOnServer(connection, clipboardName)
        : clipboard->ownsClipboard();
    // The server refuses an owner whose time stamp is older than the last
    // change; the events read meanwhile bring a later one.
    for (int again = 0; connection && !owns && again < 3; ++again) {
        QCoreApplication::processEvents();
        clipboard->setText(text, QClipboard::Clipboard);
        owns = ownsClipboardOnServer(connection, clipboardName);
    }
    if (!owns) {
        std::fprintf(stderr,
            "error: the %s platform gives no clipboard that other programs can read\n",
            qPrintable(QGuiApplication::platformName()));
        return 1;
    }
    std::fputs("ok\n", stdout);
    std::fflush(stdout);
    // rtf-table stops listening at "ok"; later messages would go nowhere.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
        close(null);
    }
    QObject::connect(clipboard, &QClipboard::changed, &app, [clipboard](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    if (connection) {
        auto *check = new QTimer(&app);
        QObject::connect(check, &QTimer::timeout, &app, [connection, clipboardName] {
            if (!ownsClipboardOnServer(connection, clipboardName))
                QCoreApplication::quit();
        });
        check->start(kOwnerCheckMs);
    }
    return QGuiApplication::exec();
}
