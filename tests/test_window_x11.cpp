// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The built program on a real X server, driven from other processes as a user
// drives it: a markup variant chosen with its check box reaches the system
// clipboard and is still chosen after the program is started again; the
// window carries its icon for the window manager and task switcher.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000)) {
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

class WindowX11 : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char *tool : { "xdotool", "xclip", "xprop", "xmodmap" })
            ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                << tool << " missing";
        ASSERT_TRUE(config.isValid());
    }

    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished();
        }
    }

    // Starts the program with its settings in this test's own directory.
    void start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(CREATE_TABLE_BIN), {});
        ASSERT_TRUE(app.waitForStarted());
        const QString id = run(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--name"), QStringLiteral("テーブル作成") })
                               .trimmed();
        ASSERT_FALSE(id.isEmpty());
        window = id.split(QLatin1Char('\n')).first();
        // A desktop has keys (or an input method) for the characters its user
        // types. Without them xdotool maps a spare key for each character just
        // before pressing it, and the program may read that press under the
        // old map and drop it. Giving the characters keys while the program is
        // connected (the server keeps them while it is) makes the typing below
        // what a user's keyboard sends.
        QProcess xmodmap;
        xmodmap.start(QStringLiteral("xmodmap"),
            { QStringLiteral("-e"), QStringLiteral("keycode any = U65E5"), QStringLiteral("-e"),
                QStringLiteral("keycode any = U672C"), QStringLiteral("-e"),
                QStringLiteral("keycode any = UFF71") });
        ASSERT_TRUE(xmodmap.waitForFinished(10000) && xmodmap.exitCode() == 0)
            << xmodmap.readAllStandardError().toStdString();
        QThread::msleep(300);
    }

    // Positions in the client area; without a window manager there is no frame.
    void click(int x, int y)
    {
        ASSERT_TRUE(xdotool(
            { QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                QString::number(y), QStringLiteral("click"), QStringLiteral("1") }));
        QThread::msleep(150);
    }

    void typeIntoCell(int x, int y, const QString &text)
    {
        click(x, y);
        ASSERT_TRUE(xdotool(
            { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text }));
        QThread::msleep(200);
    }

    // Presses テーブル作成 (Button1 at 224 + 48, 234 + 4, 85 by 20) and reads the
    // clipboard from another process once the markup is there.
    QString build()
    {
        click(224 + 48 + 40, 234 + 4 + 10);
        QString clip;
        for (int i = 0; i < 50 && !clip.startsWith(QStringLiteral("\\par")); ++i) {
            clip = run(QStringLiteral("xclip"),
                { QStringLiteral("-o"), QStringLiteral("-selection"),
                    QStringLiteral("clipboard") });
            if (!clip.startsWith(QStringLiteral("\\par")))
                QThread::msleep(100);
        }
        return clip;
    }

    // Presses 終了.
    void quit()
    {
        click(224 + 140 + 40, 234 + 4 + 10);
        ASSERT_TRUE(app.waitForFinished(5000));
        EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
    }

    QTemporaryDir config;
    QProcess app;
    QString window;
};

TEST_F(WindowX11, VariantChosenInTheWindowIsUsedAndRememberedAfterARestart)
{
    start();
    const QString icon = run(
        QStringLiteral("xprop"), { QStringLiteral("-id"), window, QStringLiteral("_NET_WM_ICON") });
    EXPECT_TRUE(icon.contains(QStringLiteral("Icon ("))) << icon.toStdString();

    typeIntoCell(30, 26, QStringLiteral("日本."));
    click(4 + 6, 234 + 4 + 10); // the box ASCII のみ, the first in Panel1's free part
    const QString empty
        = QStringLiteral("\\intbl\\ql \\cell\\ql \\cell\\ql \\cell\\ql \\cell\\row");
    EXPECT_EQ(build().toStdString(),
        (QStringLiteral("\\par\\pard\\cellx960\\cellx1920\\cellx2880\\cellx3840\\box\\intbl \\cell "
                        "\\cell \\cell \\cell\\row\\intbl\\ql {\\uc0\\u26085\\u26412}.\\cell\\ql "
                        "\\cell\\ql \\cell\\ql \\cell\\row")
            + empty + empty + QStringLiteral("\\pard"))
            .toStdString());
    quit();

    QFile settings(config.filePath(QStringLiteral("create-table/create-table.conf")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("unicodeEscapes=true"));

    start();
    typeIntoCell(30, 26, QStringLiteral("ｱ"));
    EXPECT_TRUE(build().contains(QStringLiteral("\\intbl\\ql {\\uc0\\u-143}\\cell")));
    quit();
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
