// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Both windows on a real Wayland compositor (weston, started by the test's
// runner), with Qt's Wayland input-method context as a desktop session has
// it: they start, take typed and committed text, and close; the drop-down
// list opens as a popup of the editor's window below the editor, keeps the
// keyboard with the editor, and a pick reaches the cell. Input is sent in the
// process, as Wayland lets no client inject input.
#include "combo_grid.h"
#include "combo_inplace_edit.h"
#include "create_table.h"
#include "demo_window.h"
#include "dialogs.h"
#include "faces.h"
#include "form_file.h"
#include "qt_printers.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

using namespace ComboGrid;

namespace {

TEST(Wayland, RunsOnTheCompositor)
{
    ASSERT_TRUE(QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        << QGuiApplication::platformName().toStdString();
}

template <class W> void showAndWait(W &window)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The compositor gives the new window the keyboard when it maps it; Qt
    // cannot wait for that on Wayland, so the test gives it a moment.
    QTest::qWait(200);
}

TEST(Wayland, TableWindowTakesTypedAndCommittedText)
{
    TCREATE_TABLE window(TCREATE_TABLE::StoredDescription());
    showAndWait(window);
    QTest::qWait(300); // input-method events the compositor sends as the focus settles
    TComboGrid *grid = window.CBG1;
    grid->setFocus();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return grid->InplaceEditor() && grid->InplaceEditor()->hasFocus(); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(QStringLiteral("日本"));
    QApplication::sendEvent(QApplication::focusWidget(), &commit);
    EXPECT_EQ(grid->Cells(0, 1), QStringLiteral("ab日本"));
    window.close();
    EXPECT_FALSE(window.isVisible());
}

TEST(Wayland, DemoDropDownIsAPopupBelowTheEditorAndAPickReachesTheCell)
{
    TDemoWindow window(TDemoWindow::StoredDescription());
    showAndWait(window);
    TComboGrid *grid = window.Grid;
    int comboCol = -1;
    for (int c = 0; c < grid->ColCount() && comboCol < 0; ++c) {
        if (grid->GetCellKind(c)->Kind == ckCombo)
            comboCol = c;
    }
    ASSERT_GE(comboCol, 0);
    const TRect r = grid->CellRect(comboCol, 3);
    QTest::mouseClick(
        grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.Left + 5, r.Top + 5));
    auto *editor = static_cast<TComboInplaceEdit *>(grid->InplaceEditor());
    ASSERT_TRUE(editor && editor->isVisible());
    QTest::mouseClick(
        editor, Qt::LeftButton, Qt::NoModifier, QPoint(editor->width() - 3, editor->height() / 2));
    TInplaceListBox *list = editor->DropDownList();
    ASSERT_TRUE(list && list->isVisible());
    // A popup of the editor's window, so the compositor places it by its
    // parent; and it stays open with the keyboard on the editor.
    QWindow *popup = list->windowHandle();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->transientParent(), window.windowHandle());
    EXPECT_EQ(popup->type(), Qt::ToolTip);
    QTest::qWait(300);
    EXPECT_TRUE(list->isVisible()) << "the list closed by itself";
    EXPECT_EQ(QApplication::focusWidget(), editor);
    // Directly below the editor, right edges aligned, relative to the window
    // it is placed by.
    const QPoint editorBottomRight
        = editor->mapTo(&window, QPoint(editor->width(), editor->height()));
    const QPoint listTopLeft = popup->position() - window.windowHandle()->position();
    EXPECT_EQ(listTopLeft, QPoint(editorBottomRight.x() - list->width(), editorBottomRight.y()));
    // A pick.
    const QRect item = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(grid->Cells(comboCol, 3), list->item(2)->text());
    window.close();
}

// Near the screen's bottom as the program knows its window, the list is asked
// for above the editor; the compositor, given that corner with leave to slide
// and flip (Qt 6.4), keeps it on the screen.
TEST(Wayland, DropDownNearTheScreensBottomIsAskedForAboveTheEditor)
{
    // A window as tall as the screen: where it is, the compositor decides,
    // and the program takes its top for the screen's.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new TComboGrid(&window);
    layout->addWidget(grid);
    grid->SetColCount(2);
    grid->SetRowCount(200);
    grid->SetOptions(grid->Options() | goEditing | goAlwaysShowEditor);
    TCellKind *combo = grid->GetCellKind(1);
    combo->Kind = ckCombo;
    for (const char *s : { "Tokyo", "Osaka", "Nagoya", "Kobe" })
        combo->Items.Add(QLatin1String(s));
    const QRect screen = window.screen()->availableGeometry();
    window.resize(300, screen.height());
    showAndWait(window);
    int row = grid->RowCount() - 1;
    while (row > grid->FixedRows() && IsRectEmpty(grid->CellRect(1, row)))
        --row;
    const TRect r = grid->CellRect(1, row);
    QTest::mouseClick(
        grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.Left + 5, r.Top + 5));
    auto *editor = static_cast<TComboInplaceEdit *>(grid->InplaceEditor());
    ASSERT_TRUE(editor && editor->isVisible());
    const QRect e(editor->mapToGlobal(QPoint(0, 0)), editor->size());
    ASSERT_GT(e.bottom() + 97, screen.bottom()) << "the cell is not near the screen's bottom";
    QTest::keyClick(editor, Qt::Key_F4);
    TInplaceListBox *list = editor->DropDownList();
    ASSERT_TRUE(list && list->isVisible());
    QWindow *popup = list->windowHandle();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->transientParent(), window.windowHandle());
    const QPoint editorTopLeft = editor->mapTo(&window, QPoint(0, 0));
    const QPoint listTopLeft = popup->position() - window.windowHandle()->position();
    EXPECT_EQ(listTopLeft.y() + list->height(), editorTopLeft.y());
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
}

} // namespace
