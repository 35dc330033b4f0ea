// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The clipboard on a real Wayland compositor (weston, started by
// scripts/with-weston.sh --seat), read by another program (wl-paste): the
// markup of rtf-table --clipboard and of the window's button must be what other
// programs read, also after the program that made it has ended, and no helper
// may stay behind once it has failed or been replaced.
#include "process_environment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ProgramRun run(const QString &program, const QStringList &args, const QByteArray &input = {},
    const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    ProgramRun r;
    if (!p.waitForStarted(10000))
        return r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QByteArray clipboard()
{
    return run(QStringLiteral("wl-paste"), { QStringLiteral("--no-newline") }).out;
}

bool waitUntil(const std::function<bool()> &condition, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(100);
    }
    return true;
}

// Live processes on this test's compositor whose command line is exactly argv
// (zombies not counted).
QStringList processes(const QList<QByteArray> &argv)
{
    const QByteArray wanted = argv.join('\0') + '\0';
    QStringList found;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.toInt() <= 0)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly) || cmdline.readAll() != wanted
            || !sharesEnvironment(pid, "WAYLAND_DISPLAY"))
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z "))
            found << pid;
    }
    return found;
}

QStringList copyHelpers()
{
    return processes({ "wl-copy", "--foreground", "--type", "text/plain;charset=utf-8" });
}

class ClipboardWayland : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            << "run under scripts/with-weston.sh --seat";
        for (const char *tool : { "wl-copy", "wl-paste" })
            ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                << tool << " missing";
        // Start from a clipboard someone else owns.
        ASSERT_EQ(run(QStringLiteral("wl-copy"), {}, "before").exitCode, 0);
        ASSERT_TRUE(waitUntil([] { return clipboard() == "before"; }));
        ASSERT_TRUE(waitUntil([] { return copyHelpers().isEmpty(); }));
    }
};

const char kSmallMarkup[]
    = "\\par\\pard\\cellx960\\cellx1920\\box\\intbl A\\cell B\\cell\\row\\intbl\\ql x\\cell\\ql "
      "日本\\cell\\row\\pard";

TEST_F(ClipboardWayland, RtfTableMarkupIsWhatOtherProgramsRead)
{
    const ProgramRun first
        = run(QStringLiteral(RTF_TABLE_BIN), { QStringLiteral("--clipboard") }, "A,B\nx,日本\n");
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.err.toStdString(), "");
    EXPECT_EQ(clipboard().toStdString(), kSmallMarkup);
    EXPECT_EQ(copyHelpers().size(), 1);

    // A second copy replaces the first, whose helper then ends.
    const ProgramRun second
        = run(QStringLiteral(RTF_TABLE_BIN), { QStringLiteral("--clipboard") }, "h\n");
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(clipboard().toStdString(), "\\par\\pard\\cellx960\\box\\intbl h\\cell\\row\\pard");
    EXPECT_TRUE(waitUntil([] { return copyHelpers().size() == 1; }));

    // Another program takes the clipboard: the last helper ends too.
    ASSERT_EQ(run(QStringLiteral("wl-copy"), {}, "other").exitCode, 0);
    EXPECT_TRUE(waitUntil([] { return clipboard() == "other"; }));
    EXPECT_TRUE(waitUntil([] { return copyHelpers().isEmpty(); }));
}

// Where the clipboard cannot be taken, rtf-table says what to do, the
// clipboard keeps what it had, and no helper stays behind.
TEST_F(ClipboardWayland, FailureIsReportedAndLeavesNoHelper)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A wl-copy the compositor refuses: it takes the text and never gets the
    // selection, as under compositors that refuse programs without a window.
    QFile fake(dir.filePath(QStringLiteral("wl-copy")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("#!/bin/sh\necho $$ > '" + QFile::encodeName(dir.filePath(QStringLiteral("pid")))
        + "'\n/bin/cat > /dev/null\nexec /bin/sleep 600\n");
    fake.close();
    fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable(QStringLiteral("wl-paste")),
        dir.filePath(QStringLiteral("wl-paste"))));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), dir.path());
    const ProgramRun refused
        = run(QStringLiteral(RTF_TABLE_BIN), { QStringLiteral("--clipboard") }, "a\n", env);
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_TRUE(refused.err.startsWith(
        "rtf-table: the Wayland compositor did not let wl-copy take the clipboard"))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("leave out --clipboard")) << refused.err.toStdString();
    QFile pidFile(dir.filePath(QStringLiteral("pid")));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const int pid = pidFile.readAll().trimmed().toInt();
    ASSERT_GT(pid, 0);
    EXPECT_NE(kill(pid, 0), 0) << "the refused helper still runs";
    EXPECT_EQ(clipboard(), QByteArray("before"));

    env.insert(QStringLiteral("PATH"), QStringLiteral("/nonexistent"));
    const ProgramRun missing
        = run(QStringLiteral(RTF_TABLE_BIN), { QStringLiteral("--clipboard") }, "a\n", env);
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_TRUE(missing.err.contains("needs wl-copy and wl-paste, which are not installed: "
                                     "install wl-clipboard"))
        << missing.err.toStdString();
    EXPECT_EQ(clipboard(), QByteArray("before"));
}

// The window's button on the compositor, driven by keys sent to the
// compositor's own input (its X11 window in the private Xvfb), since Wayland
// lets no client send input to another.
TEST_F(ClipboardWayland, WindowMarkupIsReadAlsoAfterTheWindowClosed)
{
    const QString x = qEnvironmentVariable("WESTON_X_DISPLAY");
    ASSERT_FALSE(x.isEmpty()) << "run under scripts/with-weston.sh --seat";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty());
    QProcessEnvironment xEnv = QProcessEnvironment::systemEnvironment();
    xEnv.insert(QStringLiteral("DISPLAY"), x);
    auto xdotool = [&](const QStringList &args) {
        return run(QStringLiteral("xdotool"), args, {}, xEnv).exitCode == 0;
    };

    // With Qt's Wayland input-method context, as a desktop session has it.
    QProcess app;
    QProcessEnvironment appEnv = QProcessEnvironment::systemEnvironment();
    appEnv.remove(QStringLiteral("QT_IM_MODULE"));
    QTemporaryDir state; // no table left by another test comes back here
    appEnv.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
    app.setProcessEnvironment(appEnv);
    app.start(QStringLiteral(CREATE_TABLE_BIN), {});
    ASSERT_TRUE(app.waitForStarted());
    // The desktop shell gives a top-level window the keyboard as it maps it:
    // once the compositor's scene holds the window, keys sent after reach it.
    const QByteArray toplevel
        = "role xdg_toplevel, PID " + QByteArray::number(app.processId()) + ",";
    ASSERT_TRUE(waitUntil([&] {
        return run(QStringLiteral("weston-debug"), { QStringLiteral("scene-graph") })
            .out.contains(toplevel);
    })) << app.readAllStandardError().toStdString();

    // Keys reach the compositor through its X window, which has the X
    // keyboard while the pointer is in it (there is no X window manager);
    // the compositor passes them on, in order, to the window with its
    // keyboard, whose grid has the focus. Then Tab on to テーブル作成 and
    // press it.
    const QString compositor = run(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
            QStringLiteral("--classname"), QStringLiteral("^weston") },
        {}, xEnv)
                                   .out.trimmed()
                                   .split('\n')
                                   .first();
    ASSERT_FALSE(compositor.isEmpty());
    ASSERT_TRUE(xdotool({ QStringLiteral("mousemove"), QStringLiteral("--sync"),
        QStringLiteral("--window"), compositor, QStringLiteral("1"), QStringLiteral("1") }));
    ASSERT_TRUE(xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"),
        QStringLiteral("a\\b") }));
    ASSERT_TRUE(xdotool({ QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("space") }));
    const QString empty
        = QStringLiteral("\\intbl\\ql \\cell\\ql \\cell\\ql \\cell\\ql \\cell\\row");
    const QByteArray markup
        = (QStringLiteral("\\par\\pard\\cellx960\\cellx1920\\cellx2880\\cellx3840\\box\\intbl "
                          "\\cell \\cell \\cell \\cell\\row\\intbl\\ql a\\b\\cell\\ql \\cell\\ql "
                          "\\cell\\ql \\cell\\row")
            + empty + empty + QStringLiteral("\\pard"))
              .toUtf8();
    EXPECT_TRUE(waitUntil([&] { return clipboard() == markup; })) << clipboard().toStdString();

    // wl-paste took the keyboard for a moment (a program without a window
    // gets the selection only with it); the compositor's window switcher
    // gives it back to the window as super is released, before it handles
    // the keys that follow. Then Tab on to 終了 and press it: the program
    // ends, the markup stays.
    ASSERT_TRUE(xdotool({ QStringLiteral("keydown"), QStringLiteral("super"), QStringLiteral("key"),
        QStringLiteral("Tab"), QStringLiteral("keyup"), QStringLiteral("super"),
        QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("space") }));
    ASSERT_TRUE(app.waitForFinished(15000)) << app.readAllStandardError().toStdString();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
    EXPECT_EQ(clipboard().toStdString(), markup.toStdString());
    // weston keeps a copy of a text selection itself, as some desktops do, and
    // may have taken it over before the window closed; where the window still
    // held it, it handed it to one helper. The X11 test shows the handing over
    // where nothing else keeps the text.
    EXPECT_LE(copyHelpers().size(), 1);
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
