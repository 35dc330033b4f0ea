// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Runs the built program on a real X server, drives it with synthetic input
// from another process (xdotool) and reads the clipboard from a third (xclip):
// only this shows that the markup reaches the system clipboard, not just Qt's.
#include "process_environment.h"
#include "table_window_x11.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <csignal>

using namespace ComboGrid;

namespace {

using x11::clipboard;

class ClipboardX11 : public x11::TableWindow {
protected:
    void SetUp() override
    {
        requireTools({ "xdotool", "xclip" });
        start();
    }
};

TEST_F(ClipboardX11, ButtonPutsTheMarkupOnTheSystemClipboard)
{
    click(cell(0, 1));
    typeText(QStringLiteral("a\\b{c}"));
    const QString clip = build();
    const QString empty
        = QStringLiteral("\\intbl\\ql \\cell\\ql \\cell\\ql \\cell\\ql \\cell\\row");
    EXPECT_EQ(clip.toStdString(),
        (QStringLiteral("\\par\\pard\\cellx960\\cellx1920\\cellx2880\\cellx3840\\box\\intbl \\cell "
                        "\\cell \\cell \\cell\\row"
                        "\\intbl\\ql a\\b{c}\\cell\\ql \\cell\\ql \\cell\\ql \\cell\\row")
            + empty + empty + QStringLiteral("\\pard"))
            .toStdString());

    // Button2 ends the program. The markup outlives it: with no clipboard
    // manager on this server, a helper serves it on.
    quit();
    EXPECT_EQ(clipboard().toStdString(), clip.toStdString());

    // Until another program takes the clipboard, which ends the helper.
    QProcess other;
    other.start(QStringLiteral("xclip"),
        { QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard") });
    ASSERT_TRUE(other.waitForStarted());
    other.write("other");
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(10000));
    EXPECT_EQ(clipboard().toStdString(), "other");
}

QStringList helpers()
{
    return liveProcesses(QFileInfo(QStringLiteral(CREATE_TABLE_BIN)).absolutePath()
            + QStringLiteral("/rtf-table-clipboard"),
        "DISPLAY");
}

// Session after session hands its markup over as it ends: one helper serves
// the last one's, and none is left once another program takes the clipboard.
TEST_F(ClipboardX11, SessionAfterSessionLeavesOneHelper)
{
    for (int session = 0; session < 4; ++session) {
        SCOPED_TRACE(session);
        if (session > 0)
            start();
        click(cell(0, 1));
        typeText(QStringLiteral("s%1").arg(session));
        const QString clip = build();
        ASSERT_TRUE(clip.contains(QStringLiteral("s%1").arg(session))) << clip.toStdString();
        quit();
        EXPECT_EQ(clipboard().toStdString(), clip.toStdString());
        EXPECT_TRUE(x11::waitUntil([] { return helpers().size() == 1; }))
            << helpers().join(QLatin1Char(' ')).toStdString();
    }
    QProcess other;
    other.start(QStringLiteral("xclip"),
        { QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard") });
    ASSERT_TRUE(other.waitForStarted());
    other.write("other");
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(10000));
    EXPECT_TRUE(x11::waitUntil([] { return helpers().isEmpty(); }))
        << helpers().join(QLatin1Char(' ')).toStdString();
}

struct EndingCase {
    const char *name;
    int signal;
};

class EndingBySignal : public ClipboardX11, public testing::WithParamInterface<EndingCase> { };

// A logout (SIGHUP), a kill (SIGTERM) or Ctrl+C in the terminal it runs from
// ends the program as 終了 does: the markup stays on the clipboard.
TEST_P(EndingBySignal, HandsTheMarkupOverAsTheCloseButtonDoes)
{
    click(cell(0, 1));
    typeText(QStringLiteral("kept"));
    const QString clip = build();
    ASSERT_TRUE(clip.contains(QStringLiteral("kept"))) << clip.toStdString();

    ASSERT_EQ(::kill(static_cast<pid_t>(app.processId()), GetParam().signal), 0);
    ASSERT_TRUE(app.waitForFinished(20000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
    EXPECT_EQ(clipboard().toStdString(), clip.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingBySignal,
    testing::Values(EndingCase { "SIGTERM", SIGTERM }, EndingCase { "SIGHUP", SIGHUP },
        EndingCase { "SIGINT", SIGINT }),
    [](const auto &info) { return std::string(info.param.name); });

// Bytes that are not UTF-8, put on the clipboard by another program: Qt
// hands them over with U+FFFD in place of each bad byte, and X11 gives no
// way to the bytes themselves. The paste says so.
TEST_F(ClipboardX11, PasteOfTextThatIsNotUtf8SaysItWasReplaced)
{
    QProcess other;
    other.start(QStringLiteral("xclip"),
        { QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard") });
    ASSERT_TRUE(other.waitForStarted());
    other.write("caf\xE9\tb\n");
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(10000));

    click(cell(0, 1));
    ASSERT_TRUE(x11::xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+v") }));
    QByteArray err;
    const QDeadlineTimer deadline(10000);
    while (!err.contains("U+FFFD") && !deadline.hasExpired()) {
        app.waitForReadyRead(200);
        err += app.readAllStandardError();
    }
    EXPECT_TRUE(QString::fromLocal8Bit(err).contains(QStringLiteral("U+FFFD（\uFFFD）が 1 個")))
        << err.toStdString();
    // The message box, once shown, has the keyboard; Return closes it.
    const QStringList findBox { QStringLiteral("search"), QStringLiteral("--onlyvisible"),
        QStringLiteral("--name"), QStringLiteral("^create-table$") };
    ASSERT_TRUE(
        x11::xdotool(QStringList { findBox[0], QStringLiteral("--sync") } + findBox.mid(1)));
    ASSERT_TRUE(x11::xdotool({ QStringLiteral("key"), QStringLiteral("Return") }));
    const QDeadlineTimer closing(10000);
    while (x11::xdotool(findBox) && !closing.hasExpired())
        QThread::msleep(50);
    ASSERT_FALSE(x11::xdotool(findBox)) << "the message box stayed";
    const QString clip = build(clipboard());
    EXPECT_TRUE(clip.contains(QStringLiteral("\\intbl\\ql caf\uFFFD\\cell\\ql b\\cell")))
        << clip.toStdString();
    quit();
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
