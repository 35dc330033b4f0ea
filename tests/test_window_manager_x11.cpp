// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The windows on a small X screen (640 x 480) with a window manager that
// frames them (openbox): the frame counts when a window is fitted on the
// screen, the drop-down list stays wholly on the screen at its edges, and the
// list answers the desktop's keys and raises no event for a cell the user only
// passed through. The test starts its own server and window manager before
// the application object connects, and checks what the server says (the
// frame's extents, where windows are) besides what Qt says.
#include "application.h"
#include "combo_grid.h"
#include "combo_inplace_edit.h"
#include "create_table.h"
#include "form_file.h"
#include "qt_printers.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace ComboGrid;

namespace {

const QRect kScreen(0, 0, 640, 480);

// ---- the server's view -------------------------------------------------------

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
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
    if (!p.waitForStarted(5000))
        return false;
    (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Left, right, top, bottom as the window manager set them; empty until it has.
QList<int> frameExtents(WId window)
{
    const QString out = run(QStringLiteral("xprop"),
        { QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_FRAME_EXTENTS") });
    const int eq = out.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {};
    QList<int> values;
    for (const QString &part : out.mid(eq + 1).split(QLatin1Char(','))) {
        bool ok = false;
        const int v = part.trimmed().toInt(&ok);
        if (!ok)
            return {};
        values.append(v);
    }
    return values.size() == 4 ? values : QList<int> {};
}

// The window's rectangle on the screen as the server has it.
QRect serverGeometry(WId window)
{
    const QString out
        = run(QStringLiteral("xwininfo"), { QStringLiteral("-id"), QString::number(window) });
    auto value = [&](const char *label) {
        const int at = out.indexOf(QLatin1String(label));
        if (at < 0)
            return -1;
        return out.mid(at + int(qstrlen(label))).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
    };
    return QRect(value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"),
        value("Height:"));
}

// The window with the frame the window manager put around it, as the server
// has them; invalid until the frame's extents are known.
QRect serverFrame(WId window)
{
    const QList<int> e = frameExtents(window);
    if (e.isEmpty())
        return QRect();
    return serverGeometry(window).adjusted(-e[0], -e[2], e[1], e[3]);
}

QRect globalRect(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The frame is known and the window manager has put the window where its
// program asked.
bool waitForFrame(QWidget *window)
{
    return QTest::qWaitFor(
        [&] {
            return serverFrame(window->winId()).isValid()
                && window->frameGeometry() != window->geometry();
        },
        10000);
}

// ---- the window's frame on a small screen -------------------------------------

TEST(SmallScreen, TableWindowWithItsFrameAndButtonsOnTheScreen)
{
    TCREATE_TABLE window(TCREATE_TABLE::StoredDescription());
    TApplication::ShowOnScreen(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
    ASSERT_TRUE(waitForFrame(&window)) << "the window manager set no frame extents";
    const QRect available = window.screen()->availableGeometry();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return available.contains(serverFrame(window.winId())); }, 10000))
        << serverFrame(window.winId()) << " on " << available;
    const QList<QPushButton *> buttons = window.findChildren<QPushButton *>();
    ASSERT_FALSE(buttons.isEmpty());
    const QRect client = serverGeometry(window.winId());
    for (QPushButton *b : buttons) {
        const QRect r(client.topLeft() + b->mapTo(&window, QPoint(0, 0)), b->size());
        EXPECT_TRUE(available.contains(r)) << b->text().toStdString() << ' ' << r;
    }
}

struct LargeCase {
    const char *name;
    QSize size;
    QSize minimum;
    bool shrinks; // else it is larger than the screen even at its minimum
};

class LargeWindow : public testing::TestWithParam<LargeCase> { };

TEST_P(LargeWindow, KeepsItsTitleBarAndItsCornerInReach)
{
    const LargeCase &c = GetParam();
    QWidget window;
    window.setWindowTitle(QString::fromLatin1(c.name));
    auto *layout = new QVBoxLayout(&window);
    auto *button = new QPushButton(QStringLiteral("OK"), &window);
    layout->addStretch();
    layout->addWidget(button, 0, Qt::AlignRight);
    window.setMinimumSize(c.minimum);
    window.resize(c.size);
    window.move(100, 100);
    TApplication::ShowOnScreen(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
    ASSERT_TRUE(waitForFrame(&window));
    const QRect available = window.screen()->availableGeometry();
    if (c.shrinks) {
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return available.contains(serverFrame(window.winId())); }, 10000))
            << serverFrame(window.winId());
        const QRect client = serverGeometry(window.winId());
        EXPECT_TRUE(available.contains(
            QRect(client.topLeft() + button->mapTo(&window, QPoint(0, 0)), button->size())));
    } else {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return serverFrame(window.winId()).topLeft() == available.topLeft(); }, 10000))
            << serverFrame(window.winId());
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargeWindow,
    testing::Values(LargeCase { "Taller", QSize(400, 700), QSize(100, 100), true },
        LargeCase { "Wider", QSize(900, 300), QSize(100, 100), true },
        LargeCase { "BothWays", QSize(900, 700), QSize(100, 100), true },
        LargeCase { "LargerThanTheScreenAtItsMinimum", QSize(800, 600), QSize(800, 600), false }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- the drop-down list --------------------------------------------------------

// A small window with a grid whose last column is a drop-down column, moved
// by its frame to a corner of the screen.
class DropDownAtEdges : public testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("drop-down"));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        grid = new TComboGrid(window.get());
        layout->addWidget(grid);
        grid->SetColCount(3);
        grid->SetRowCount(5);
        grid->SetFixedCols(0);
        grid->SetDefaultRowHeight(20);
        grid->SetOptions(grid->Options() | goEditing | goAlwaysShowEditor);
        for (int c : { 1, 2 }) {
            TCellKind *combo = grid->GetCellKind(c);
            combo->Kind = ckCombo;
            for (const char *s : { "Tokyo", "Osaka", "Nagoya", "Sapporo", "Fukuoka", "Kobe" })
                combo->Items.Add(QLatin1String(s));
        }
        grid->OnGridBtnClick = [this](QObject *, int c, int r) { clicks << QPoint(c, r); };
        window->resize(grid->ColCount() * 64 + 10, 5 * 21 + 10);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 10000));
        ASSERT_TRUE(waitForFrame(window.get()));
    }

    void moveTo(Qt::Corner corner)
    {
        const QRect available = window->screen()->availableGeometry();
        const QRect frame = serverFrame(window->winId());
        QRect target(QPoint(), frame.size());
        if (corner == Qt::TopLeftCorner || corner == Qt::BottomLeftCorner)
            target.moveLeft(available.left());
        else
            target.moveRight(available.right());
        if (corner == Qt::TopLeftCorner || corner == Qt::TopRightCorner)
            target.moveTop(available.top());
        else
            target.moveBottom(available.bottom());
        window->move(target.topLeft());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return serverFrame(window->winId()) == target
                    && window->frameGeometry().topLeft() == target.topLeft();
            },
            10000))
            << serverFrame(window->winId()) << " instead of " << target;
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QPoint centre(int col, int row) const
    {
        const TRect r = grid->CellRect(col, row);
        return grid->viewport()->mapToGlobal(
            QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }

    bool clickAt(const QPoint &p)
    {
        return xdotool({ QStringLiteral("mousemove"), QString::number(p.x()),
            QString::number(p.y()), QStringLiteral("click"), QStringLiteral("1") });
    }

    bool key(const char *keys) { return xdotool({ QStringLiteral("key"), QLatin1String(keys) }); }

    TComboInplaceEdit *editor() const
    {
        return static_cast<TComboInplaceEdit *>(grid->InplaceEditor());
    }

    bool listShown() const
    {
        return editor() && editor()->DropDownList() && editor()->DropDownList()->isVisible();
    }

    // Opens the list with a click on the cell, then on its drop-down button.
    void openOn(int col, int row)
    {
        ASSERT_TRUE(clickAt(centre(col, row)));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return grid->Col() == col && grid->Row() == row && editor() && editor()->isVisible()
                && editor()->hasFocus();
        }));
        const QRect e = globalRect(editor());
        ASSERT_TRUE(clickAt(QPoint(e.right() - 3, e.center().y())));
        ASSERT_TRUE(QTest::qWaitFor([&] { return listShown(); }));
    }

    std::unique_ptr<QWidget> window;
    TComboGrid *grid = nullptr;
    QList<QPoint> clicks;
};

struct EdgeCase {
    const char *name;
    Qt::Corner corner;
    int dropDownWidth;
    bool above;
};

class DropDownEdge : public DropDownAtEdges, public testing::WithParamInterface<EdgeCase> { };

TEST_P(DropDownEdge, ListWhollyOnTheScreenBesideTheCell)
{
    const EdgeCase &c = GetParam();
    grid->GetCellKind(2)->DropDownWidth = c.dropDownWidth;
    moveTo(c.corner);
    openOn(2, grid->RowCount() - 1);
    TInplaceListBox *list = editor()->DropDownList();
    const QRect available = window->screen()->availableGeometry();
    const QRect e = globalRect(editor());
    QRect shown;
    // Where the server has it, once the list's window is there.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        shown = serverGeometry(list->windowHandle()->winId());
        return shown == list->geometry();
    })) << shown
        << " but the list is at " << list->geometry();
    EXPECT_TRUE(available.contains(shown)) << shown << " on " << available;
    EXPECT_FALSE(shown.intersects(e)) << shown << " over the editor at " << e;
    EXPECT_EQ(shown.height(), 97);
    EXPECT_EQ(shown.width(), std::min(std::max(c.dropDownWidth, e.width()), available.width()));
    if (c.above)
        EXPECT_EQ(shown.bottom(), e.top() - 1);
    else
        EXPECT_EQ(shown.top(), e.bottom() + 1);
    EXPECT_TRUE(clicks.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Corners, DropDownEdge,
    testing::Values(EdgeCase { "TopLeftBelow", Qt::TopLeftCorner, 0, false },
        EdgeCase { "TopLeftWideMovedRight", Qt::TopLeftCorner, 300, false },
        EdgeCase { "BottomRightAbove", Qt::BottomRightCorner, 0, true },
        EdgeCase { "BottomLeftWiderThanTheScreen", Qt::BottomLeftCorner, 1000, true }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DropDownAtEdges, PassingThroughComboCellsRaisesNoEvent)
{
    moveTo(Qt::TopLeftCorner);
    grid->SetCells(1, 1, QStringLiteral("Osaka"));
    openOn(1, 1);
    ASSERT_TRUE(key("Escape"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listShown(); }));
    ASSERT_TRUE(clickAt(centre(2, 2)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->Col() == 2 && grid->Row() == 2; }));
    openOn(2, 3); // with the list open, on to the next drop-down cell
    ASSERT_TRUE(clickAt(centre(1, 2)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->Col() == 1 && grid->Row() == 2; }));
    ASSERT_TRUE(key("Down"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->Row() == 3; }));
    EXPECT_TRUE(clicks.isEmpty()) << clicks.size() << " events, the first for " << clicks.value(0);
    // A pick by keys is still one.
    ASSERT_TRUE(key("F4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return listShown(); }));
    ASSERT_TRUE(key("Down"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clicks.isEmpty(); }));
    EXPECT_EQ(clicks, QList<QPoint> { QPoint(1, 3) });
}

struct KeyCase {
    const char *name;
    const char *open;
    const char *close;
};

class DropDownKeysX11 : public DropDownAtEdges, public testing::WithParamInterface<KeyCase> { };

TEST_P(DropDownKeysX11, OpenAndCloseTheList)
{
    moveTo(Qt::TopLeftCorner);
    grid->SetCells(1, 2, QStringLiteral("Nagoya"));
    ASSERT_TRUE(clickAt(centre(1, 2)));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return grid->Row() == 2 && editor() && editor()->hasFocus(); }));
    ASSERT_TRUE(key(GetParam().open));
    ASSERT_TRUE(QTest::qWaitFor([&] { return listShown(); }));
    EXPECT_EQ(editor()->DropDownList()->ItemIndex(), 2);
    ASSERT_TRUE(key(GetParam().close));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listShown(); }));
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("Nagoya"));
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(QApplication::focusWidget(), editor());
    EXPECT_TRUE(clicks.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Keys, DropDownKeysX11,
    testing::Values(KeyCase { "F4", "F4", "F4" }, KeyCase { "AltDown", "alt+Down", "alt+Down" },
        KeyCase { "AltDownThenAltUp", "alt+Down", "alt+Up" }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- the server and the window manager ------------------------------------------

// Starts a program that ends with this process, however it ends, and keeps
// none of its output channels open: a runner reading them would wait for a
// server that outlived the test.
pid_t spawn(const std::vector<std::string> &args, int keepFd = -1)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(1);
    const int null = open("/dev/null", O_RDWR);
    for (int fd : { 0, 1, 2 })
        dup2(null, fd);
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != keepFd)
            close(fd);
    }
    execvp(argv[0], argv.data());
    _exit(127);
}

void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Xvfb on a display it picks itself and names on a pipe; -1 when it did not
// start within the deadline.
pid_t startServer(std::string &display)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = spawn({ "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                "640x480x24", "-nolisten", "tcp" },
        fds[1]);
    close(fds[1]);
    std::string number;
    pollfd p { fds[0], POLLIN, 0 };
    char c;
    while (pid > 0 && poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (pid <= 0 || number.empty()) {
        stop(pid);
        return -1;
    }
    display = ":" + number;
    return pid;
}

bool windowManagerRunning()
{
    QProcess p;
    p.start(QStringLiteral("xprop"),
        { QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") });
    return p.waitForFinished(5000) && p.exitCode() == 0
        && QString::fromUtf8(p.readAllStandardOutput()).contains(QLatin1String("window id"));
}

} // namespace

// The application connects to a server of the test's own, with a window
// manager on it; both are started before it and stopped after the tests.
int main(int argc, char **argv)
{
    for (const char *tool : { "Xvfb", "openbox", "xdotool", "xprop", "xwininfo" }) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
            std::fprintf(stderr, "skipped: %s is not installed\n", tool);
            return 77;
        }
    }
    std::string display;
    const pid_t server = startServer(display);
    if (server < 0) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    setenv("XDG_STATE_HOME", config.path().toLocal8Bit().constData(), 1);
    const pid_t wm = spawn({ "openbox", "--sm-disable" });
    int status = 1;
    QElapsedTimer clock;
    clock.start();
    while (wm > 0 && !windowManagerRunning() && !clock.hasExpired(20000))
        QThread::msleep(50);
    if (wm > 0 && windowManagerRunning()) {
        TApplication app(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    } else {
        std::fprintf(stderr, "openbox did not start\n");
    }
    stop(wm);
    stop(server);
    return status;
}
