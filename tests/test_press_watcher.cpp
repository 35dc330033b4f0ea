// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "combo_grid.h"
#include "combo_inplace_edit.h"
#include "faces.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

using namespace ComboGrid;

namespace {

// Presses as the window system delivers them: to a window, which hands them
// to the control under the pointer. A label takes no focus, so only the press
// watcher can tell the grid that something else was pressed.
class PressWatcher : public testing::Test {
protected:
    void SetUp() override
    {
        SetComboButtonWidth(16);
        for (auto *w : { &first, &second }) {
            *w = std::make_unique<QWidget>();
            (*w)->resize(400, 300);
            auto *layout = new QVBoxLayout(w->get());
            layout->addWidget(new QLabel(QStringLiteral("label"), w->get()));
        }
        grid = new TComboGrid(first.get());
        first->layout()->addWidget(grid);
        grid->SetColCount(2);
        grid->SetRowCount(5);
        grid->SetOptions(grid->Options() | goEditing | goAlwaysShowEditor);
        TCellKind *combo = grid->GetCellKind(1);
        combo->Kind = ckCombo;
        combo->Items.Add(QStringLiteral("apple"));
        combo->Items.Add(QStringLiteral("banana"));
        second->move(450, 0);
        for (auto *w : { &first, &second }) {
            (*w)->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w->get()));
        }
        QApplication::setActiveWindow(first.get());
    }

    void TearDown() override
    {
        first.reset();
        second.reset();
    }

    TInplaceListBox *list() const
    {
        auto *editor = static_cast<TComboInplaceEdit *>(grid->InplaceEditor());
        return editor ? editor->DropDownList() : nullptr;
    }

    void openList()
    {
        const TRect r = grid->CellRect(1, 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
            QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        auto *editor = grid->InplaceEditor();
        ASSERT_TRUE(editor && editor->isVisible());
        QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier,
            QPoint(editor->width() - 3, editor->height() / 2));
        ASSERT_TRUE(list() && list()->isVisible());
    }

    // A left press on the label of a window, through that window.
    static void pressLabel(QWidget *window)
    {
        auto *label = window->findChild<QLabel *>();
        const QPoint at = label->mapTo(window, label->rect().center());
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }

    std::unique_ptr<QWidget> first;
    std::unique_ptr<QWidget> second;
    TComboGrid *grid = nullptr;
};

TEST_F(PressWatcher, PressElsewhereInTheWindowClosesTheList)
{
    openList();
    pressLabel(first.get());
    EXPECT_FALSE(list()->isVisible());
}

TEST_F(PressWatcher, PressInTheListLeavesItOpen)
{
    // The list is a window of its own, not something else in the grid's.
    openList();
    QTest::mousePress(list()->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(list()->isVisible());
    QTest::mouseRelease(list()->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

} // namespace
