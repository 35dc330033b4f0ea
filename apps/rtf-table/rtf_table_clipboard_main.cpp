// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// rtf-table's clipboard helper. Reads UTF-8 text from standard input, puts it
// on the clipboard, writes "ok" on a line of its own to standard output, and
// then, with its output closed, serves the clipboard until another program
// takes it over. Its messages go to standard error, which rtf-table reads;
// its own begin with "error: ".
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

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

    QGuiApplication app(argc, argv);
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    if (!clipboard->ownsClipboard()) {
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
    return QGuiApplication::exec();
}
