// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The built table window as its user meets it on a real X server: started as
// a program of its own, found by its title, clicked and typed into by xdotool
// from another process, its markup read from the system clipboard by xclip
// from a third. Positions are in the client area: without a window manager
// the window has no frame.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <initializer_list>

namespace x11 {

// The program's standard output, or nothing when it does not end in time.
inline QString output(const QString &program, const QStringList &args, int timeoutMs = 10000)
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

inline bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

inline QString clipboard()
{
    return output(QStringLiteral("xclip"),
        { QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard") });
}

class TableWindow : public testing::Test {
protected:
    void requireTools(std::initializer_list<const char *> tools)
    {
        for (const char *tool : tools)
            ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                << tool << " missing";
    }

    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished();
        }
    }

    void start(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(CREATE_TABLE_BIN), {});
        ASSERT_TRUE(app.waitForStarted());
        const QString id = output(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--name"), QStringLiteral("テーブル作成") })
                               .trimmed();
        ASSERT_FALSE(id.isEmpty());
        window = id.split(QLatin1Char('\n')).first();
        QThread::msleep(300);
    }

    void click(int x, int y, int button = 1)
    {
        ASSERT_TRUE(xdotool(
            { QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                QString::number(y), QStringLiteral("click"), QString::number(button) }));
        QThread::msleep(200);
    }

    void typeText(const QString &text)
    {
        ASSERT_TRUE(xdotool(
            { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text }));
        QThread::msleep(200);
    }

    // Presses テーブル作成 (Button1 at 224 + 48, 234 + 4 in the client area, 85
    // by 20) and waits, as the program handles the click in its own time, for
    // markup other than the previous one.
    QString build(const QString &previous = QString())
    {
        click(224 + 48 + 40, 234 + 4 + 10);
        QString clip;
        for (int i = 0; i < 50; ++i) {
            clip = clipboard();
            if (clip.startsWith(QStringLiteral("\\par")) && clip != previous)
                break;
            QThread::msleep(100);
        }
        return clip;
    }

    // Presses 終了 (Button2 at 224 + 140, 234 + 4) and expects a clean end.
    void quit()
    {
        click(224 + 140 + 40, 234 + 4 + 10);
        ASSERT_TRUE(app.waitForFinished(5000));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
    }

    QProcess app;
    QString window;
};

} // namespace x11
