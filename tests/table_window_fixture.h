// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "combo_grid.h"
#include "create_table.h"
#include "dialogs.h"
#include "form_file.h"
#include "grid_text.h"
#include "inplace_edit.h"
#include "qt_printers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The table window built from its stored description, shown and active, with
// helpers that drive it the way a user does.
class TableWindowTest : public testing::Test {
protected:
    // The window must be exposed before a test sends it input. When that wait fails, the assertion
    // leaves SetUp early with grid still null and no dialog handler set, and gtest skips the
    // test's body but still runs TearDown.
    void SetUp() override
    {
        window = std::make_unique<TCREATE_TABLE>(TCREATE_TABLE::StoredDescription());
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        grid = window->CBG1;
        dialogCalls = 0;
        // Answers the input dialog in place of a user and keeps what it was asked. The handler
        // holds this fixture's pointer, so TearDown has to take it out again.
        ComboGrid::SetInputBoxHandler(
            [this](const QString &caption, const QString &prompt, const QString &def) {
                ++dialogCalls;
                lastCaption = caption;
                lastPrompt = prompt;
                lastDefault = def;
                return dialogAnswer.has_value() ? *dialogAnswer : def; // nullopt: cancel
            });
    }

    void TearDown() override
    {
        ComboGrid::SetInputBoxHandler(nullptr);
        window.reset();
    }

    // The midpoint in the viewport's coordinates: a cell from 10 to 74 across gives x 42. A cell
    // out of view has an empty rectangle, so scroll to it first.
    QPoint cellCentre(int col, int row) const
    {
        const ComboGrid::TRect r = grid->CellRect(col, row);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }

    void clickCell(int col, int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, cellCentre(col, row));
    }

    // Types into whatever has the keyboard focus, as a user's keys go.
    void type(const QString &text)
    {
        // Looked up once, so every character of one call goes to the same widget, even when the
        // first one moves the focus.
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        for (QChar ch : text)
            QTest::sendKeyEvent(
                QTest::KeyAction::Click, target, Qt::Key_unknown, ch, Qt::NoModifier);
    }

    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, k, mods);
    }

    QAction *menuItem(const char *name) const
    {
        return window->PopupMenu1->findChild<QAction *>(QLatin1String(name));
    }

    void triggerMenuItem(const char *name)
    {
        QAction *a = menuItem(name);
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }

    // The clipboard is not emptied first: a click that copies nothing returns the text that was
    // there before.
    QString pressBuild()
    {
        QTest::mouseClick(window->Button1, Qt::LeftButton);
        return QGuiApplication::clipboard()->text();
    }

    QString contents() const { return gridText(grid->Model()); }

    std::unique_ptr<TCREATE_TABLE> window;
    ComboGrid::TComboGrid *grid = nullptr;
    // Set it before the step that opens the dialog; left empty, the handler hands back the default
    // text.
    std::optional<QString> dialogAnswer;
    int dialogCalls = 0;
    QString lastCaption, lastPrompt, lastDefault;
};
