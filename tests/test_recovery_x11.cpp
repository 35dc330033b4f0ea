// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The built program on a real X server, ended each way a user's table may
// end: 終了, the window's close button (the WM_DELETE_WINDOW message a window
// manager sends for it), SIGTERM, and kill -9 once the typing is on disk. Each
// time the next start brings the table back, and its markup is the same, byte
// for byte. Each case has its own state and settings folders.
#include "grid_text.h"
#include "table_recovery.h"
#include "table_window_x11.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

using namespace ComboGrid;

namespace {

// An ending is waited for this long: a sanitizer build checks the whole heap
// for leaks as it exits, which on a busy machine takes more than seconds.
constexpr int kExitDeadlineMs = 60000;

// What a window manager does when its close button is pressed.
bool sendDeleteWindow(const QString &windowId)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    auto atom = [c](const char *name) {
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    };
    xcb_client_message_event_t e {};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = windowId.toUInt();
    e.type = atom("WM_PROTOCOLS");
    e.data.data32[0] = atom("WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, e.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&e));
    const bool ok = xcb_flush(c) > 0;
    xcb_disconnect(c);
    return ok;
}

enum class Ending { Quit, CloseButton, Sigterm, Kill };

class RecoveryX11 : public x11::TableWindow, public testing::WithParamInterface<Ending> {
protected:
    void SetUp() override
    {
        requireTools({ "xdotool", "xclip" });
        ASSERT_TRUE(home.isValid());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    }

    QString stateDir() const { return home.filePath(QStringLiteral("state/create-table")); }

    // The texts of the recovery files in the state folder, or "" for one that
    // does not read (yet).
    QStringList recoveredTexts() const
    {
        QStringList texts;
        const QDir dir(stateDir());
        for (const QString &name : dir.entryList({ QStringLiteral("*.recovery") }, QDir::Files)) {
            QFile f(dir.filePath(name));
            try {
                texts << (f.open(QIODevice::ReadOnly)
                        ? gridText(DecodeTableRecovery(f.readAll()).table.cells)
                        : QString());
            } catch (const ETableRecoveryError &) {
                texts << QString();
            }
        }
        return texts;
    }

    void end(Ending how)
    {
        switch (how) {
        case Ending::Quit:
            quit();
            return;
        case Ending::CloseButton:
            ASSERT_TRUE(sendDeleteWindow(window));
            // A close asked for again while the window still shows, as a user
            // presses the close button again: in the sanitizer build the
            // first request has been seen to go unanswered (not understood
            // yet; the second closes the window at once).
            for (int i = 0; i < 5 && !app.waitForFinished(kExitDeadlineMs / 6); ++i)
                if (shownWindows() > 0)
                    sendDeleteWindow(window);
            break;
        case Ending::Sigterm:
            app.terminate();
            break;
        case Ending::Kill:
            // Not a moment before the typing is on disk: waited for, as the
            // file is written in the program's own time.
            ASSERT_TRUE(x11::waitUntil([&] {
                const QStringList t = recoveredTexts();
                return t.size() == 1 && t.first().contains(QStringLiteral("beta"));
            })) << recoveredTexts().join(QLatin1Char(' ')).toStdString();
            app.kill();
            ASSERT_TRUE(app.waitForFinished(kExitDeadlineMs));
            return;
        }
        ASSERT_TRUE(app.state() == QProcess::NotRunning || app.waitForFinished(kExitDeadlineMs));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
    }

    QTemporaryDir home;
    QProcessEnvironment env;
};

TEST_P(RecoveryX11, TheTableComesBackAfterTheEnding)
{
    start(env);
    click(cell(0, 0));
    typeText(QStringLiteral("head"));
    click(cell(0, 1));
    typeText(QStringLiteral("alpha"));
    click(cell(1, 2));
    // The last cell stays in the editor: typed, not yet ended.
    typeText(QStringLiteral("beta"));
    const QString markup = build();
    ASSERT_TRUE(markup.contains(QStringLiteral("beta"))) << markup.toStdString();

    end(GetParam());

    start(env);
    EXPECT_EQ(build().toStdString(), markup.toStdString());
    // The table is still unsaved: ending cleanly keeps it for the next start.
    quit();
    EXPECT_EQ(recoveredTexts().size(), 1);
}

std::string endingName(const testing::TestParamInfo<Ending> &info)
{
    static const char *const names[] = { "Quit", "CloseButton", "Sigterm", "Kill9" };
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Endings, RecoveryX11,
    testing::Values(Ending::Quit, Ending::CloseButton, Ending::Sigterm, Ending::Kill), endingName);

// A table unchanged since the start leaves no file behind a clean end.
// Two windows at once, each of its own program, both killed: the next start
// brings back both tables, each in a window of its own.
TEST_F(RecoveryX11, TwoWindowsKeepTheirTablesApart)
{
    start(env);
    const QString first = window;
    QProcess other;
    const std::unique_ptr<QProcess, void (*)(QProcess *)> ending(&other, [](QProcess *p) {
        p->kill();
        p->waitForFinished();
    });
    other.setProcessEnvironment(env);
    other.start(QStringLiteral(CREATE_TABLE_BIN), {});
    ASSERT_TRUE(other.waitForStarted());
    const QString second = x11::output(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--sync"),
            QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
            QString::number(other.processId()), QStringLiteral("--name"),
            QStringLiteral("テーブル作成") })
                               .trimmed();
    ASSERT_FALSE(second.isEmpty());

    // Without a window manager the windows lie one on the other: the one
    // typed into is raised and given the keyboard first.
    QStringList markups;
    for (const auto &[id, text] : { std::pair { first, QStringLiteral("one") },
             std::pair { second, QStringLiteral("two") } }) {
        window = id;
        ASSERT_TRUE(x11::xdotool({ QStringLiteral("windowraise"), window }));
        ASSERT_TRUE(
            x11::xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), window }));
        click(cell(0, 1));
        typeText(text);
        click(cell(1, 1));
        markups << build(markups.isEmpty() ? QString() : markups.last());
    }
    ASSERT_TRUE(x11::waitUntil([&] {
        QStringList t = recoveredTexts();
        t.sort();
        return t.size() == 2 && t[0].contains(QStringLiteral("one"))
            && t[1].contains(QStringLiteral("two"));
    })) << recoveredTexts().join(QLatin1Char(' ')).toStdString();
    other.kill();
    other.waitForFinished();
    app.kill();
    app.waitForFinished();

    start(env);
    QStringList ids = x11::output(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
            QStringLiteral("--pid"), QString::number(app.processId()), QStringLiteral("--name"),
            QStringLiteral("テーブル作成") })
                          .trimmed()
                          .split(QLatin1Char('\n'));
    ASSERT_EQ(ids.size(), 2);
    QStringList back;
    for (const QString &id : ids) {
        window = id;
        ASSERT_TRUE(x11::xdotool({ QStringLiteral("windowraise"), window }));
        back << build(back.isEmpty() ? QString() : back.last());
    }
    back.sort();
    markups.sort();
    EXPECT_EQ(back, markups);
}

// A table saved with Ctrl+S and left unchanged: 終了, and the next start
// opens its file again, as the file now is (changed by another program in
// between), named in the title.
TEST_F(RecoveryX11, ASavedTableOpensItsFileAgainAtTheNextStart)
{
    const QString file = home.filePath(QStringLiteral("kept.csv"));
    auto write = [&file](const QByteArray &bytes) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    auto read = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    ASSERT_TRUE(write("名前,値\nりんご,1\n"));
    start(env, { file });
    click(cell(1, 1));
    typeText(QStringLiteral("2"));
    ASSERT_TRUE(x11::xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+s") }));
    ASSERT_TRUE(x11::waitUntil([&] { return read() == "名前,値\nりんご,2\n"; }))
        << read().toStdString();
    quit();

    ASSERT_TRUE(write("名前,値\nみかん,3\n"));
    start(env);
    ASSERT_TRUE(x11::waitUntil([] {
        return !x11::output(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                QStringLiteral("kept.csv") })
                    .trimmed()
                    .isEmpty();
    }));
    const QString markup = build();
    EXPECT_TRUE(markup.contains(QStringLiteral("みかん\\cell"))) << markup.toStdString();
    quit();
}

class CleanEndX11 : public x11::TableWindow { };

TEST_F(CleanEndX11, AnUnchangedTableLeavesNothing)
{
    requireTools({ "xdotool", "xclip" });
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    start(env);
    quit();
    EXPECT_EQ(QDir(home.filePath(QStringLiteral("state/create-table"))).entryList(QDir::Files),
        QStringList());
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
