// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The built table window as its user meets it on a real X server: started as
// a program of its own, found by its title, clicked and typed into by xdotool
// from another process, its markup read from the system clipboard by xclip
// from a third. Places to click come from the window's stored description and
// its size on screen; without a window manager the window has no frame.
//
// X delivers one client's input in the order it was sent, so a click and the
// keys after it need no pause between them; what the program does in its own
// time (a popup opening, markup reaching the clipboard, an ending) is waited
// for as the state it leaves, with a deadline.
#pragma once

#include "form_file.h"
#include "wait_until.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <vector>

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

using ::waitUntil;

// An object of the stored description by its name, at any depth.
inline const ComboGrid::FormObject *findObject(const ComboGrid::FormObject &in, const QString &name)
{
    if (in.name == name)
        return &in;
    for (const ComboGrid::FormObject &child : in.children) {
        if (const ComboGrid::FormObject *found = findObject(child, name))
            return found;
    }
    return nullptr;
}

inline int integer(const ComboGrid::FormObject *object, const char *property)
{
    const ComboGrid::FormProperty *p = object ? object->Find(QLatin1String(property)) : nullptr;
    return p ? static_cast<int>(p->value.integer) : 0;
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

    // A start without an XDG_STATE_HOME of the test's own choosing (unset or
    // the one the test runs with) gets a folder of its own: a table left by
    // another program under test would come back in this one's window.
    void start(QProcessEnvironment env = QProcessEnvironment::systemEnvironment(),
        const QStringList &args = {})
    {
        if (env.value(QStringLiteral("XDG_STATE_HOME"))
            == QString::fromLocal8Bit(qgetenv("XDG_STATE_HOME")))
            env.insert(QStringLiteral("XDG_STATE_HOME"),
                m_states.emplace_back(std::make_unique<QTemporaryDir>())->path());
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(CREATE_TABLE_BIN), args);
        ASSERT_TRUE(app.waitForStarted());
        const QString id = output(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--name"), QStringLiteral("テーブル作成") })
                               .trimmed();
        ASSERT_FALSE(id.isEmpty());
        window = id.split(QLatin1Char('\n')).first();
        // Shown (--onlyvisible, waited for by --sync) is what input needs:
        // without a window manager keys go to the window under the pointer,
        // where each click first puts it.
        readLayout();
    }

    // The program's windows that are mapped (the table window, an open menu
    // or dialog).
    int shownWindows() const
    {
        const QString ids = output(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                QString::number(app.processId()), QStringLiteral("") })
                                .trimmed();
        return ids.isEmpty() ? 0 : static_cast<int>(ids.split(QLatin1Char('\n')).size());
    }

    void click(QPoint p, int button = 1)
    {
        ASSERT_TRUE(xdotool({ QStringLiteral("mousemove"), QStringLiteral("--window"), window,
            QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
            QString::number(button) }));
    }

    void typeText(const QString &text)
    {
        ASSERT_TRUE(xdotool(
            { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text }));
    }

    // The middle of a body or heading cell: the description's column widths
    // and row height, each with its one-pixel grid line.
    QPoint cell(int col, int row) const
    {
        return QPoint(
            col * (m_colWidth + 1) + m_colWidth / 2, row * (m_rowHeight + 1) + m_rowHeight / 2);
    }

    // The middle of a control of the bottom panel (Panel1, along the bottom
    // of the window) or of the button panel in it (Panel2, at its right).
    QPoint panelControl(const char *name) const
    {
        const ComboGrid::FormObject *c = findObject(m_form, QLatin1String(name));
        const ComboGrid::FormObject *buttons = findObject(m_form, QStringLiteral("Panel2"));
        int left = integer(c, "Left");
        if (buttons && findObject(*buttons, QLatin1String(name)))
            left += m_width - integer(buttons, "Width");
        return inPanel(left + 10, integer(c, "Top") + integer(c, "Height") / 2);
    }

    // A point of the bottom panel, from its top-left corner.
    QPoint inPanel(int x, int y) const
    {
        return QPoint(
            x, m_height - integer(findObject(m_form, QStringLiteral("Panel1")), "Height") + y);
    }

    // Presses テーブル作成 and waits, as the program handles the click in its
    // own time, for markup other than the previous one.
    QString build(const QString &previous = QString())
    {
        click(panelControl("Button1"));
        QString clip;
        waitUntil([&] {
            clip = clipboard();
            return clip.startsWith(QStringLiteral("\\par")) && clip != previous;
        });
        return clip;
    }

    // Presses 終了 and expects a clean end.
    void quit()
    {
        click(panelControl("Button2"));
        ASSERT_TRUE(app.waitForFinished(20000));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
    }

    QProcess app;
    QString window;

private:
    void readLayout()
    {
        QFile file(QStringLiteral(CREATE_TABLE_FORM));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        m_form = ComboGrid::ParseForm(file.readAll(), file.fileName());
        const ComboGrid::FormObject *grid = findObject(m_form, QStringLiteral("CBG1"));
        ASSERT_NE(grid, nullptr);
        m_rowHeight = integer(grid, "DefaultRowHeight");
        const ComboGrid::FormProperty *widths = grid->Find(QStringLiteral("ColWidths"));
        ASSERT_TRUE(widths && !widths->value.ints.isEmpty());
        m_colWidth = static_cast<int>(widths->value.ints.first());
        const QString shell = output(QStringLiteral("xdotool"),
            { QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window });
        for (const QString &line : shell.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("WIDTH=")))
                m_width = line.mid(6).toInt();
            else if (line.startsWith(QLatin1String("HEIGHT=")))
                m_height = line.mid(7).toInt();
        }
        ASSERT_GT(m_width, 0) << shell.toStdString();
        ASSERT_GT(m_height, 0) << shell.toStdString();
    }

    ComboGrid::FormObject m_form;
    std::vector<std::unique_ptr<QTemporaryDir>> m_states;
    int m_colWidth = 0;
    int m_rowHeight = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace x11
