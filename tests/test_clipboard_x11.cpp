// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Runs the built program on a real X server, drives it with synthetic input
// from another process (xdotool) and reads the clipboard from a third (xclip):
// only this shows that the markup reaches the system clipboard, not just Qt's.
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QString run(const QString &program, const QStringList &args, int timeoutMs = 10000)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

class ClipboardX11 : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char *tool : { "xdotool", "xclip" })
            ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                << tool << " missing";
        app.start(QStringLiteral(CREATE_TABLE_BIN), {});
        ASSERT_TRUE(app.waitForStarted());
        // The window appears at its stored place; without a window manager it
        // has no frame, so its client area starts there.
        const QString id = run(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--name"), QStringLiteral("テーブル作成") })
                               .trimmed();
        ASSERT_FALSE(id.isEmpty());
        window = id.split(QLatin1Char('\n')).first();
        QThread::msleep(300);
    }

    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished();
        }
    }

    void click(int x, int y)
    {
        ASSERT_TRUE(xdotool(
            { QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                QString::number(y), QStringLiteral("click"), QStringLiteral("1") }));
        QThread::msleep(150);
    }

    QProcess app;
    QString window;
};

TEST_F(ClipboardX11, ButtonPutsTheMarkupOnTheSystemClipboard)
{
    // Cell (0, 1): columns 64 wide, rows 17 high plus one-pixel lines.
    click(30, 26);
    ASSERT_TRUE(xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
        QStringLiteral("a\\b{c}") }));
    QThread::msleep(200);
    // Button1 lies at (224 + 48, 234 + 4) in the client area, 85 by 20.
    click(224 + 48 + 40, 234 + 4 + 10);
    // The program handles the click in its own time; wait for the markup.
    QString clip;
    for (int i = 0; i < 50 && !clip.startsWith(QStringLiteral("\\par")); ++i) {
        clip = run(QStringLiteral("xclip"),
            { QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard") });
        if (!clip.startsWith(QStringLiteral("\\par")))
            QThread::msleep(100);
    }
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
    click(224 + 140 + 40, 234 + 4 + 10);
    ASSERT_TRUE(app.waitForFinished(5000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
    const QString after = run(QStringLiteral("xclip"),
        { QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard") });
    EXPECT_EQ(after.toStdString(), clip.toStdString());

    // Until another program takes the clipboard, which ends the helper.
    QProcess other;
    other.start(QStringLiteral("xclip"),
        { QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard") });
    ASSERT_TRUE(other.waitForStarted());
    other.write("other");
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(10000));
    EXPECT_EQ(
        run(QStringLiteral("xclip"),
            { QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard") })
            .toStdString(),
        "other");
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
