// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The windows on a real X server, driven by the server's own input (xdotool
// through XTEST): the real heading dialog, a held key with the server's own
// auto-repeat, and keys reaching whatever the server says has the focus.
#include "combo_grid.h"
#include "create_table.h"
#include "demo_window.h"
#include "dialogs.h"
#include "form_file.h"
#include "inplace_edit.h"
#include "qt_printers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace ComboGrid;

namespace {

// Runs xdotool and waits for it, letting the window system's events in as
// they arrive, so that they reach the program in the server's own order and
// pace.
bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForStarted(5000))
        return false;
    (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QPoint globalCentre(TComboGrid *grid, int col, int row)
{
    const TRect r = grid->CellRect(col, row);
    return grid->viewport()->mapToGlobal(QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
}

bool clickAt(const QPoint &p, int button = 1)
{
    return xdotool({ QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
        QStringLiteral("click"), QString::number(button) });
}

QString clipboardOfTheServer()
{
    QProcess p;
    p.start(QStringLiteral("xclip"),
        { QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o") });
    p.waitForStarted(5000);
    (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 5000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

template <class W> void showActive(W &window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST(RealX11, HeadingDialogGivesTheKeyboardBackToTheCell)
{
    SetInputBoxHandler(nullptr);
    TCREATE_TABLE window(TCREATE_TABLE::StoredDescription());
    showActive(window);
    TComboGrid *grid = window.CBG1;
    ASSERT_TRUE(clickAt(globalCentre(grid, 1, 1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->Col() == 1 && grid->Row() == 1; }));

    // The dialog runs its own event loop inside the menu command: it is
    // answered from a timer, with keys typed through the server.
    bool answered = false;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->findChild<QLineEdit *>() || !modal->isActiveWindow())
            return;
        answer.stop();
        answered = xdotool({ QStringLiteral("type"), QStringLiteral("h3") })
            && xdotool({ QStringLiteral("key"), QStringLiteral("Return") });
    });
    answer.start();
    // Right click, then the menu's first entry, 列見出, by keys.
    ASSERT_TRUE(clickAt(globalCentre(grid, 1, 1), 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.PopupMenu1->isVisible(); }));
    ASSERT_TRUE(
        xdotool({ QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return") }));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return answered && !QApplication::activeModalWidget(); }, 10000));
    EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("h3"));

    // The keyboard is back in the cell's editor, not on a button.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return QApplication::focusWidget() == grid->InplaceEditor();
    })) << QApplication::focusWidget();
    const QString before = clipboardOfTheServer();
    ASSERT_TRUE(xdotool({ QStringLiteral("type"), QStringLiteral("xy") }));
    ASSERT_TRUE(xdotool({ QStringLiteral("key"), QStringLiteral("space") }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->Cells(1, 1) == QStringLiteral("xy "); }))
        << grid->Cells(1, 1).toStdString();
    EXPECT_EQ(clipboardOfTheServer(), before);
    EXPECT_TRUE(window.isVisible());
}

// Counts the key presses the program receives, however they are flagged.
struct PressCounter : QObject {
    int presses = 0;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && o->isWidgetType()
            && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Space)
            ++presses;
        return false;
    }
};

TEST(RealX11, HeldSpaceOnACheckCellStepsItOnce)
{
    // The server repeats a held key at its own pace.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xset"),
                  { QStringLiteral("r"), QStringLiteral("rate"), QStringLiteral("250"),
                      QStringLiteral("30") }),
        0);
    TDemoWindow window(TDemoWindow::StoredDescription());
    showActive(window);
    TComboGrid *grid = window.Grid;
    int checkCol = -1;
    for (int c = 0; c < grid->ColCount() && checkCol < 0; ++c) {
        if (grid->GetCellKind(c)->Kind == ckCheck)
            checkCol = c;
    }
    ASSERT_GE(checkCol, 0);
    grid->FocusCell(checkCol, 2, true);
    grid->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }));
    const QString start = grid->Cells(checkCol, 2);
    int clicks = 0;
    grid->OnGridBtnClick = [&clicks](QObject *, int, int) { ++clicks; };
    PressCounter counter;
    qApp->installEventFilter(&counter);
    // The repeats as this server sends them; the unmarked pairs a loaded
    // desktop also delivers are the offscreen test's cases.
    ASSERT_TRUE(
        xdotool({ QStringLiteral("keydown"), QStringLiteral("space"), QStringLiteral("sleep"),
            QStringLiteral("1.5"), QStringLiteral("keyup"), QStringLiteral("space") }));
    QTest::qWait(KeyRepeatFilter::kPairWindowMs * 5);
    qApp->removeEventFilter(&counter);
    ASSERT_GE(counter.presses, 5) << "the server did not repeat the held key";
    EXPECT_EQ(clicks, 1) << counter.presses << " presses";
    EXPECT_NE(grid->Cells(checkCol, 2), start);
    EXPECT_EQ(grid->PressedCol(), -1);
}

} // namespace
