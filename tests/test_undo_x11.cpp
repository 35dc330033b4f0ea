// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Runs the built program on a real X server: deletes a column through the
// real popup menu, presses Ctrl+Z, and reads the markup from the system
// clipboard with xclip, from another process, before and after.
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

class UndoX11 : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char *tool : { "xdotool", "xclip" })
            ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                << tool << " missing";
        app.start(QStringLiteral(CREATE_TABLE_BIN), {});
        ASSERT_TRUE(app.waitForStarted());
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

    // Client coordinates: without a window manager the window has no frame.
    void click(int x, int y, int button = 1)
    {
        ASSERT_TRUE(xdotool(
            { QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                QString::number(y), QStringLiteral("click"), QString::number(button) }));
        QThread::msleep(200);
    }

    void keys(const QStringList &names)
    {
        for (const QString &k : names) {
            ASSERT_TRUE(xdotool({ QStringLiteral("key"), k }));
            QThread::msleep(120);
        }
    }

    void typeText(const QString &text)
    {
        ASSERT_TRUE(xdotool(
            { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text }));
        QThread::msleep(200);
    }

    // Presses テーブル作成 and waits for markup other than the previous one.
    QString build(const QString &previous)
    {
        // Button1 lies at (224 + 48, 234 + 4) in the client area, 85 by 20.
        click(224 + 48 + 40, 234 + 4 + 10);
        QString clip;
        for (int i = 0; i < 50; ++i) {
            clip = run(QStringLiteral("xclip"),
                { QStringLiteral("-o"), QStringLiteral("-selection"),
                    QStringLiteral("clipboard") });
            if (clip.startsWith(QStringLiteral("\\par")) && clip != previous)
                break;
            QThread::msleep(100);
        }
        return clip;
    }

    QProcess app;
    QString window;
};

TEST_F(UndoX11, CtrlZBringsBackAColumnDeletedThroughTheMenu)
{
    // Cells (0, 1) and (1, 1): columns 64 wide, rows 17 high plus one-pixel lines.
    click(30, 26);
    typeText(QStringLiteral("left"));
    click(95, 26);
    typeText(QStringLiteral("gone"));
    const QString before = build(QString());
    ASSERT_TRUE(before.contains(QStringLiteral("gone"))) << before.toStdString();
    ASSERT_EQ(before.count(QStringLiteral("\\cellx")), 4);

    // The popup menu on column 1; its fourth item (after the separator) is 列の削除.
    click(95, 26, 3);
    keys({ QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
        QStringLiteral("Return") });
    const QString deleted = build(before);
    EXPECT_EQ(deleted.count(QStringLiteral("\\cellx")), 3) << deleted.toStdString();
    EXPECT_FALSE(deleted.contains(QStringLiteral("gone")));

    keys({ QStringLiteral("ctrl+z") });
    const QString undone = build(deleted);
    EXPECT_EQ(undone.toStdString(), before.toStdString());

    keys({ QStringLiteral("ctrl+y") });
    EXPECT_EQ(build(undone).toStdString(), deleted.toStdString());
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
