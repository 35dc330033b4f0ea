// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The grid as a user meets it on a desktop: where it starts, what its editor
// shows whatever order its settings came in, held keys, keys for a cell out of
// view, dialogs opened over it, input methods, the drop-down button's face, and
// sizes no screen has.
#include "combo_grid.h"
#include "combo_inplace_edit.h"
#include "create_table.h"
#include "demo_window.h"
#include "dialogs.h"
#include "faces.h"
#include "form_file.h"
#include "qt_printers.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

using namespace ComboGrid;

namespace {

// Drives shown widgets with mouse, wheel, key and input method events, then checks cell texts,
// focus and the state of the in-place editor. GridWindow is the shared fixture for held keys,
// scrolling, input methods and the button face, with its columns numbered by this enum; other
// tests build a window of their own to vary its settings, sizes or end. Much of the typing is
// addressed to the widget that has the focus at that moment, which may be the grid or its editor.
// Where a result depends on timers or window events, the test runs the event loop before it looks.
enum Column { kText, kCombo, kButton, kCheck, kColumns };

// A grid of a text, a combo, a button and a check column in a window with a
// second control, shown and active.
class GridWindow : public testing::Test {
protected:
    void SetUp() override
    {
        // With 16 pixels for the button, the point three pixels from the editor's right edge,
        // clicked further down, falls on it.
        SetComboButtonWidth(16);
        window = std::make_unique<QWidget>();
        window->resize(500, 300);
        auto *layout = new QVBoxLayout(window.get());
        grid = new TComboGrid(window.get());
        other = new QPushButton(QStringLiteral("other"), window.get());
        layout->addWidget(grid);
        layout->addWidget(other);
        grid->SetColCount(kColumns);
        // At 20 pixels each, 40 rows need 800 pixels in a window 300 high, so a cell can be
        // scrolled out of view.
        grid->SetRowCount(40);
        // Makes column 0, the text column, a body cell that can be edited.
        grid->SetFixedCols(0);
        grid->SetDefaultRowHeight(20);
        TCellKind *combo = grid->GetCellKind(kCombo);
        combo->Kind = ckCombo;
        for (const char *s : { "apple", "banana", "cherry" })
            combo->Items.Add(QLatin1String(s));
        grid->GetCellKind(kButton)->Kind = ckButton;
        grid->GetCellKind(kButton)->Items.Add(QStringLiteral("OK"));
        TCellKind *check = grid->GetCellKind(kCheck);
        check->Kind = ckCheck;
        check->Items.AddObject(QStringLiteral("Yes"), 0);
        check->Items.AddObject(QStringLiteral("No"), 1);
        // With these options a click on a text cell is enough to start typing; the tests send no
        // key to open the editor first.
        grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goEditing
            | goAlwaysShowEditor);
        // Records column and row of each click in order.
        grid->OnGridBtnClick = [this](QObject *, int c, int r) { clicks.emplace_back(c, r); };
        window->show();
        // QApplication::focusWidget() is null while no window of the program is active, and the
        // tests send keys to what it returns.
        QApplication::setActiveWindow(window.get());
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The window owns grid and other, so both pointers are invalid from here on. The list of
    // clicks, which the grid's handler writes to, is still alive while the grid is destroyed.
    void TearDown() override { window.reset(); }

    // Asks the grid each time instead of keeping a pointer. The cast is unchecked and relies on
    // the grid's editor being a TComboInplaceEdit.
    TComboInplaceEdit *editor() const
    {
        return static_cast<TComboInplaceEdit *>(grid->InplaceEditor());
    }

    // Clicks the middle of the cell, in viewport coordinates. The cell has to be in view: one that
    // is scrolled away has an empty rectangle, and the click would miss it.
    void clickCell(int col, int row)
    {
        const TRect r = grid->CellRect(col, row);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
            QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }

    std::unique_ptr<QWidget> window;
    // Owned by the window, as is the button below.
    TComboGrid *grid = nullptr;
    QPushButton *other = nullptr;
    std::vector<std::pair<int, int>> clicks;
};

// ---- where a grid starts ---------------------------------------------------

struct FixedCase {
    const char *name;
    int fixedCols, fixedRows;
    // The cell expected to be current, top left and selected. Indexes start at 0, so two fixed
    // columns make column 2 the first body column.
    int col, row;
};

class FirstCell : public testing::TestWithParam<FixedCase> { };

TEST_P(FirstCell, IsTheFirstBodyCellWhateverTheFixedCounts)
{
    const FixedCase &c = GetParam();
    TStringGrid grid;
    grid.resize(300, 200);
    grid.SetColCount(6);
    grid.SetRowCount(6);
    // Move away first: the fixed counts set the grid back to its first body cell.
    grid.FocusCell(4, 4, true);
    grid.SetFixedCols(c.fixedCols);
    grid.SetFixedRows(c.fixedRows);
    EXPECT_EQ(grid.Col(), c.col);
    EXPECT_EQ(grid.Row(), c.row);
    EXPECT_EQ(grid.LeftCol(), c.col);
    EXPECT_EQ(grid.TopRow(), c.row);
    // The selection is a single cell, so both corners are the same. The extra parentheses keep the
    // macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(grid.Selection(), (TGridRect { c.col, c.row, c.col, c.row }));
}

INSTANTIATE_TEST_SUITE_P(Counts, FirstCell,
    testing::Values(FixedCase { "NoFixedColumn", 0, 1, 0, 1 },
        FixedCase { "OneOfEach", 1, 1, 1, 1 }, FixedCase { "TwoColumnsNoRow", 2, 0, 2, 0 },
        FixedCase { "NoneAtAll", 0, 0, 0, 0 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TableWindowStart, FirstCommandAndTypingLandInTheFirstColumn)
{
    TCREATE_TABLE window(TCREATE_TABLE::StoredDescription());
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.CBG1->Col(), 0);
    EXPECT_EQ(window.CBG1->Row(), 1);
    // focusWidget() is evaluated once, so both letters go to the widget that had the focus before
    // the first, even if typing moves it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
    EXPECT_EQ(window.CBG1->Cells(0, 1), QStringLiteral("ab"));
    // The neighbouring column must have received nothing.
    EXPECT_EQ(window.CBG1->Cells(1, 1), QString());
}

// ---- the editor follows settings made in any order -------------------------

enum Setting { kOptions, kWidths, kKinds };

// The parameter is the order itself: the three settings are applied one after another as listed.
class SettingOrder : public testing::TestWithParam<std::vector<Setting>> { };

TEST_P(SettingOrder, EditorShownHasTheColumnsKindAndRectangle)
{
    QWidget window;
    window.resize(400, 200);
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new TComboGrid(&window);
    layout->addWidget(grid);
    grid->SetColCount(3);
    grid->SetRowCount(5);
    grid->SetFixedCols(1);
    for (Setting s : GetParam()) {
        switch (s) {
        case kOptions:
            grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goEditing
                | goAlwaysShowEditor);
            break;
        case kWidths:
            grid->SetColWidths(1, 110);
            break;
        case kKinds:
            // Kind is assigned on the descriptor, not through a call on the grid. When the options
            // come first, the editor still has to pick up this later change.
            grid->GetCellKind(1)->Kind = ckCombo;
            grid->GetCellKind(1)->Items.Add(QStringLiteral("x"));
            break;
        }
    }
    // Shown without being made active, as a window may open behind another.
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *editor = static_cast<TComboInplaceEdit *>(grid->InplaceEditor());
    // The editor is used right after, so a null pointer has to end the test here.
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    const TRect r = grid->CellRect(1, 1);
    // Built from width and height because QRect counts its right and bottom edges as inside, one
    // less than left plus width.
    EXPECT_EQ(editor->geometry(), QRect(r.Left, r.Top, r.Width(), r.Height()));
    EXPECT_EQ(editor->CellKind().Kind, ckCombo);
}

// Four of the six possible orders, with the options first, in the middle and last.
INSTANTIATE_TEST_SUITE_P(Orders, SettingOrder,
    testing::Values(std::vector<Setting> { kOptions, kWidths, kKinds },
        std::vector<Setting> { kOptions, kKinds, kWidths },
        std::vector<Setting> { kWidths, kOptions, kKinds },
        std::vector<Setting> { kKinds, kWidths, kOptions }),
    [](const auto &info) {
        // Joins the steps into a name such as OptionsWidthsKinds, which is unique for each order
        // and has just letters.
        std::string name;
        for (Setting s : info.param)
            name += s == kOptions ? "Options" : s == kWidths ? "Widths" : "Kinds";
        return name;
    });

TEST(DemoWindowStart, EditorOnTheComboCellHasItsButtonAndWidth)
{
    TDemoWindow window(TDemoWindow::StoredDescription());
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *editor = static_cast<TComboInplaceEdit *>(window.Grid->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    const TRect r = window.Grid->CellRect(window.Grid->Col(), window.Grid->Row());
    EXPECT_EQ(editor->geometry(), QRect(r.Left, r.Top, r.Width(), r.Height()));
    // Compared with the descriptor of the current column, so the check follows the cell the window
    // starts on.
    EXPECT_EQ(editor->CellKind().Kind, window.Grid->GetCellKind(window.Grid->Col())->Kind);
}

// ---- held keys ---------------------------------------------------------------

// One key event as a window system delivers it: with a timestamp, and flagged
// as a repeat or not.
struct KeyStep {
    bool press;
    // Milliseconds. A release and a press with equal times belong to one repeat.
    quint64 time;
    // Becomes the event's auto-repeat flag. Where it is false for a repeat, the equal times are
    // the one thing that gives the repeat away.
    bool flagged;
};

// Builds the event by hand to control its timestamp and repeat flag. Space and Return carry the
// text a keyboard would send with them; another key gets an empty text.
void sendKey(QWidget *to, int key, const KeyStep &s)
{
    QKeyEvent e(s.press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier,
        key == Qt::Key_Space ? QStringLiteral(" ")
                             : (key == Qt::Key_Return ? QStringLiteral("\r") : QString()),
        s.flagged);
    // Has to be set before sending, since sendEvent delivers the event at once.
    e.setTimestamp(s.time);
    QApplication::sendEvent(to, &e);
}

// A key held from t=1000 to t=2000 with five repeats at 500, 530, ...; each
// repeat is a release and a press with the same timestamp.
std::vector<KeyStep> held(bool flagged)
{
    // The first press and the last release are real and stay unflagged in both variants. With the
    // five pairs between them the list has 12 steps.
    std::vector<KeyStep> steps { { true, 1000, false } };
    for (int i = 0; i < 5; ++i) {
        // Gives 1500, 1530 and so on up to 1620.
        const quint64 t = 1500 + 30 * i;
        steps.push_back({ false, t, flagged });
        steps.push_back({ true, t, flagged });
    }
    // No press shares this time, so it counts as the true end of the hold.
    steps.push_back({ false, 2000, false });
    return steps;
}

struct HeldCase {
    const char *name;
    std::vector<KeyStep> steps;
    // Completed presses expected on the button, and also the steps the check cell moves on.
    int clicks;
};

// WithParamInterface adds just the parameter. TestWithParam would bring a second testing::Test
// base beside the one of GridWindow.
class HeldSpace : public GridWindow, public testing::WithParamInterface<HeldCase> { };

TEST_P(HeldSpace, OnePressAtTheFirstDownOneClickAtTheLastUp)
{
    for (int col : { kButton, kCheck }) {
        clicks.clear();
        // The check cell starts empty in each round, so that its final text tells how many steps
        // it took.
        grid->SetCells(kCheck, 1, QString());
        grid->FocusCell(col, 1, true);
        grid->setFocus();
        QWidget *target = QApplication::focusWidget();
        // In these two columns Space goes to the grid itself, not to an editor.
        ASSERT_EQ(target, grid);
        // The events follow one another without the event loop running between them, so a delayed
        // release can take effect only in the wait afterwards.
        for (const KeyStep &s : GetParam().steps)
            sendKey(target, Qt::Key_Space, s);
        // A release waits a moment for a press that would make it a repeat.
        QTest::qWait(KeyRepeatFilter::kPairWindowMs * 3);
        EXPECT_EQ(static_cast<int>(clicks.size()), GetParam().clicks) << "column " << col;
        // -1 means that no button is left drawn as pressed.
        EXPECT_EQ(grid->PressedCol(), -1);
        if (col == kCheck) { // one step from empty: Yes; two: No
            EXPECT_EQ(grid->Cells(kCheck, 1),
                GetParam().clicks == 1 ? QStringLiteral("Yes") : QStringLiteral("No"));
        }
    }
}

// In TwoTaps the second press comes 240 ms after the release, so these are two clicks. In FromCode
// all times are 0, as in events built without a timestamp: a press followed by a release must
// still count as a click, because a repeat is a release followed by a press.
INSTANTIATE_TEST_SUITE_P(Repeats, HeldSpace,
    testing::Values(HeldCase { "Flagged", held(true), 1 }, HeldCase { "Unflagged", held(false), 1 },
        HeldCase { "TwoTaps",
            { { true, 1000, false }, { false, 1060, false }, { true, 1300, false },
                { false, 1360, false } },
            2 },
        HeldCase { "FromCode", { { true, 0, false }, { false, 0, false } }, 1 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GridWindow, HeldEnterInTheListClosesItOnlyAtTheLastUp)
{
    clickCell(kCombo, 1);
    const int w = editor()->width();
    // Three pixels from the right edge is on the drop-down button, so this opens the list.
    QTest::mouseClick(editor(), Qt::LeftButton, Qt::NoModifier, QPoint(w - 3, 5));
    ASSERT_TRUE(editor()->DropDownList()->isVisible());
    // Unflagged repeats, so the timestamps alone show that the key is still down.
    std::vector<KeyStep> steps = held(false);
    // Kept back so that the list can be checked while Enter is held.
    const KeyStep last = steps.back();
    steps.pop_back();
    for (const KeyStep &s : steps)
        sendKey(editor(), Qt::Key_Return, s);
    // Longer than a release is held back. If the release of a repeat were taken for the real one,
    // the list would have closed by the end of this wait.
    QTest::qWait(KeyRepeatFilter::kPairWindowMs * 3);
    EXPECT_TRUE(editor()->DropDownList()->isVisible());
    sendKey(editor(), Qt::Key_Return, last);
    // The real release also takes effect after a delay, so the event loop runs until the list has
    // closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !editor()->DropDownList()->isVisible(); }));
}

// ---- keys for a cell out of view ---------------------------------------------

TEST_F(GridWindow, TypingAfterTheCellScrolledAwayGoesOnInIt)
{
    clickCell(kText, 2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    // An angle delta of -120 is one notch of a usual wheel, turned down. Six of them move row 2
    // out of view.
    for (int i = 0; i < 6; ++i) {
        QWheelEvent wheel(QPointF(20, 60), grid->viewport()->mapToGlobal(QPointF(20, 60)), QPoint(),
            QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &wheel);
    }
    ASSERT_TRUE(IsRectEmpty(grid->CellRect(kText, 2))) << "the wheel did not scroll the cell away";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("def"));
    EXPECT_EQ(grid->Cells(kText, 2), QStringLiteral("abcdef"));
    // Typing has to bring the cell back into view.
    EXPECT_FALSE(IsRectEmpty(grid->CellRect(kText, 2)));
    ASSERT_TRUE(editor()->isVisible());
    // The editor continues with the whole text, not with the last three letters alone.
    EXPECT_EQ(editor()->text(), QStringLiteral("abcdef"));
}

// A key typed while the cell is out of view acts as it would in view: on the
// selection and at the caret the editor had when the wheel took the cell away.
struct ScrolledTypingCase {
    const char *name;
    std::function<void(QLineEdit *)> prepare; // after the click on "v3"
    const char *expected; // after typing K
};

class ScrolledTyping : public GridWindow, public testing::WithParamInterface<ScrolledTypingCase> {
protected:
    // Negative steps scroll down and positive ones up, one notch each, so wheel(6) undoes
    // wheel(-6).
    void wheel(int steps)
    {
        for (int i = 0; i < std::abs(steps); ++i) {
            QWheelEvent e(QPointF(20, 60), grid->viewport()->mapToGlobal(QPointF(20, 60)), QPoint(),
                QPoint(0, steps < 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                false);
            QApplication::sendEvent(grid->viewport(), &e);
        }
    }
};

TEST_P(ScrolledTyping, KeyActsAsInView)
{
    grid->SetCells(kText, 2, QStringLiteral("v3"));
    // Row 3 gets the same text because the first half of the test changes row 2. The second half
    // can then start from the same state.
    grid->SetCells(kText, 3, QStringLiteral("v3"));
    clickCell(kText, 2);
    // prepare works on the editor, so the click must have given it the focus.
    ASSERT_EQ(QApplication::focusWidget(), editor());
    GetParam().prepare(editor());
    // Read before scrolling. Both values serve the second half too, where row 3 has the same text
    // and the same preparation.
    const int cursor = editor()->cursorPosition();
    const QString selected = editor()->selectedText();
    wheel(-6);
    ASSERT_TRUE(IsRectEmpty(grid->CellRect(kText, 2))) << "the wheel did not scroll the cell away";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("K"));
    EXPECT_EQ(grid->Cells(kText, 2), QLatin1String(GetParam().expected));
    ASSERT_TRUE(editor()->isVisible());
    // The key may have gone to the grid, but afterwards the editor has the focus again.
    EXPECT_EQ(QApplication::focusWidget(), editor());
    EXPECT_EQ(editor()->text(), QLatin1String(GetParam().expected));

    // Scrolled away and back without a key: the editor is there again as it
    // was, with its selection and caret.
    clickCell(kText, 3);
    GetParam().prepare(editor());
    wheel(-6);
    ASSERT_TRUE(IsRectEmpty(grid->CellRect(kText, 3)));
    wheel(6);
    ASSERT_FALSE(IsRectEmpty(grid->CellRect(kText, 3)));
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), editor());
    EXPECT_EQ(editor()->selectedText(), selected);
    EXPECT_EQ(editor()->cursorPosition(), cursor);
}

// The click selects all of "v3", so K replaces it. With the caret at 1, K goes between the two
// characters. setSelection(2, -1) selects the "3" from right to left, which leaves "vK".
INSTANTIATE_TEST_SUITE_P(Selections, ScrolledTyping,
    testing::Values(ScrolledTypingCase { "WholeTextSelected", [](QLineEdit *) {}, "K" },
        ScrolledTypingCase {
            "CaretInTheMiddle", [](QLineEdit *e) { e->setCursorPosition(1); }, "vK3" },
        ScrolledTypingCase {
            "SelectedBackwards", [](QLineEdit *e) { e->setSelection(2, -1); }, "vK" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GridWindow, InputMethodCommitForACellOutOfViewReachesIt)
{
    clickCell(kText, 2);
    // Makes row 20 the first row below the heading, so row 2 is out of view without a wheel event.
    grid->SetTopLeft(0, 20);
    ASSERT_TRUE(IsRectEmpty(grid->CellRect(kText, 2)));
    // An empty composition text with a commit string is how an input method delivers finished
    // text.
    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(QStringLiteral("日本"));
    QApplication::sendEvent(QApplication::focusWidget(), &commit);
    // Looks at the last two characters, which are the committed ones.
    EXPECT_EQ(grid->Cells(kText, 2).right(2), QStringLiteral("日本"));
}

// ---- input methods ---------------------------------------------------------------

TEST_F(GridWindow, EmptyInputMethodEventMovesNothing)
{
    // Wayland's input context sends these as the focus moves; showing the
    // editor for one moves the focus again, and the context sends another.
    clickCell(kText, 1);
    // Hides the editor and puts the focus on the grid, where the next event is to arrive.
    grid->HideEditor();
    grid->setFocus();
    // Taking the focus must not show the editor by itself, or the check after the empty event
    // would prove nothing.
    ASSERT_FALSE(editor()->isVisible());
    QInputMethodEvent empty(QString(), {});
    QApplication::sendEvent(grid, &empty);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_FALSE(editor()->isVisible());
    // The same kind of event with text in it must open the editor. This shows that ignoring empty
    // events does not block real input.
    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(QStringLiteral("a"));
    QApplication::sendEvent(grid, &commit);
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(grid->Cells(kText, 1), QStringLiteral("a"));
}

// ---- modal windows opened over the grid -----------------------------------------

// Answers the next modal dialog when it has opened.
void answerNextDialog(std::function<void(QWidget *)> answer)
{
    // Returns at once and polls every 10 ms, so it is called before the dialog opens. The dialog's
    // own event loop then runs the timer.
    auto *timer = new QTimer;
    timer->setInterval(10);
    // Captured by value, because this function has long returned when the timer fires.
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // Stopped before answering: the answer may run events itself, and another tick would
            // answer twice.
            timer->stop();
            // The timer is still emitting its signal here, so it cannot be deleted directly.
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

TEST_F(GridWindow, DialogFromAGridEventKeepsTheEdit)
{
    clickCell(kText, 1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
    // Puts the caret between a and b, to see later whether it was kept.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    answerNextDialog([](QWidget *modal) { static_cast<QDialog *>(modal)->accept(); });
    QDialog dialog(window.get());
    // Blocks until the timer has accepted the dialog.
    dialog.exec();
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_TRUE(grid->EditorMode());
    // What a window manager does when a dialog closes; the test on a real X
    // server leaves it to the server.
    QApplication::setActiveWindow(window.get());
    EXPECT_EQ(QApplication::focusWidget(), editor());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    EXPECT_EQ(grid->Cells(kText, 1), QStringLiteral("axb")); // the caret was kept too
}

class TableWindowDialog : public testing::Test {
protected:
    void SetUp() override
    {
        SetInputBoxHandler(nullptr); // the real dialog
        window = std::make_unique<TCREATE_TABLE>(TCREATE_TABLE::StoredDescription());
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    std::unique_ptr<TCREATE_TABLE> window;
};

TEST_F(TableWindowDialog, HeadingDialogGivesTheKeyboardBackToTheCell)
{
    TComboGrid *grid = window->CBG1;
    const TRect r = grid->CellRect(0, 1);
    QTest::mouseClick(
        grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.Left + 5, r.Top + 5));
    // A marker text. The check near the end shows that neither the dialog nor the typing touched
    // the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    answerNextDialog([](QWidget *modal) {
        auto *edit = modal->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, QStringLiteral("h3"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    // Opens the dialog and returns after it has closed, so the heading can be read on the next
    // line.
    window->N11->trigger();
    EXPECT_EQ(grid->Cells(0, 0), QStringLiteral("h3"));
    // The focus comes back through window events, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return QApplication::focusWidget() == grid->InplaceEditor();
    })) << QApplication::focusWidget();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xy"));
    // Space must arrive as a character in the text cell, hence the trailing blank expected below.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(grid->Cells(0, 1), QStringLiteral("xy "));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    // The Return that closed the dialog must not have closed the window too.
    EXPECT_TRUE(window->isVisible());
}

// ---- the drop-down button's face ---------------------------------------------------

struct CloseCase {
    const char *name;
    // Runs with the list open and has to leave it closed.
    std::function<void(TComboInplaceEdit *)> close;
};

class ButtonFaceAfterClose : public GridWindow, public testing::WithParamInterface<CloseCase> { };

TEST_P(ButtonFaceAfterClose, LeavesNoDottedLine)
{
    clickCell(kCombo, 1);
    const int w = editor()->width();
    const int h = editor()->height();
    QTest::mouseClick(editor(), Qt::LeftButton, Qt::NoModifier, QPoint(w - 3, 5));
    ASSERT_TRUE(editor()->DropDownList()->isVisible());
    GetParam().close(editor());
    ASSERT_FALSE(editor()->DropDownList()->isVisible());
    // Draws at once, so that the image read next shows the button after closing.
    editor()->repaint();
    const QImage strip = editor()->ButtonImage();
    // The image starts at the canvas origin, so this point is subtracted to turn editor
    // coordinates into image coordinates.
    const QPoint origin(editor()->ButtonCanvas.Origin().X, editor()->ButtonCanvas.Origin().Y);
    // Walks along the bottom pixel row of the button. In an editor 100 pixels wide with a 16 pixel
    // button, x runs from 84 to 99, and each pixel must have the plain window colour.
    for (int x = w - ComboButtonWidth(); x < w; ++x)
        EXPECT_EQ(strip.pixel(QPoint(x, h - 1) - origin), ColorToRGB(clWindow)) << "x " << x;
}

INSTANTIATE_TEST_SUITE_P(Closes, ButtonFaceAfterClose,
    testing::Values(
        CloseCase { "Escape", [](TComboInplaceEdit *e) { QTest::keyClick(e, Qt::Key_Escape); } },
        CloseCase { "Pick",
            [](TComboInplaceEdit *e) {
                // Item 1 is the second entry, "banana". visualItemRect gives viewport coordinates,
                // so the click goes to the list's viewport.
                QListWidget *list = e->DropDownList();
                const QRect item = list->visualItemRect(list->item(1));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
            } },
        CloseCase { "ButtonAgain",
            [](TComboInplaceEdit *e) {
                QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, QPoint(e->width() - 3, 5));
            } }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- a window destroyed while its grid edits ------------------------------------------

TEST(DemoWindowEnd, DestroyedWhileEditingCallsNothingOfIt)
{
    auto window = std::make_unique<TDemoWindow>(TDemoWindow::StoredDescription());
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->Grid->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    // The editor must really have the focus, otherwise destroying the window would take nothing
    // from it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QApplication::focusWidget() == window->Grid->InplaceEditor(); }));
    // Destroying the window takes the focus from the editor, which raises
    // OnEditEnd; the window's own handler must be gone by then. The test's
    // stand-in counts such calls instead of running the window's handler.
    int callsIntoTheDyingWindow = 0;
    bool closing = false;
    auto handler = window->Grid->OnEditEnd;
    // Refers to local variables, which outlive the window because it is destroyed inside this
    // test. Before closing, calls are passed on to the window's handler as usual.
    window->Grid->OnEditEnd = [&](QObject *sender) {
        if (closing)
            ++callsIntoTheDyingWindow;
        else if (handler)
            handler(sender);
    };
    // Set before the reset, so that calls made during destruction are counted.
    closing = true;
    window.reset();
    EXPECT_EQ(callsIntoTheDyingWindow, 0);
}

// ---- sizes no screen has ----------------------------------------------------------

struct ExtremeCase {
    const char *name;
    // Applied after the counts and options and before the window is shown.
    std::function<void(TComboGrid &)> set;
};

class ExtremeSizes : public testing::TestWithParam<ExtremeCase> { };

TEST_P(ExtremeSizes, GeometryStaysInRangeAndTheGridWorks)
{
    QWidget window;
    window.resize(400, 300);
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new TComboGrid(&window);
    layout->addWidget(grid);
    grid->SetColCount(6);
    grid->SetRowCount(8);
    grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goEditing
        | goAlwaysShowEditor);
    GetParam().set(*grid);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    grid->repaint();
    for (int c = 0; c < grid->ColCount(); ++c) {
        for (int r = 0; r < grid->RowCount(); ++r) {
            // An empty rectangle means the cell is out of view, so there is no position to check.
            const TRect rect = grid->CellRect(c, r);
            if (IsRectEmpty(rect))
                continue;
            // Only the left and top edges are tested on both sides: a huge cell that starts inside
            // the viewport may well end beyond it.
            EXPECT_GE(rect.Left, 0) << c << "," << r;
            EXPECT_GE(rect.Top, 0) << c << "," << r;
            EXPECT_LT(rect.Left, grid->viewport()->width()) << c << "," << r;
            EXPECT_LT(rect.Top, grid->viewport()->height()) << c << "," << r;
        }
    }
    // Walk to the far corner and back with the keys, typing on the way.
    grid->setFocus();
    // End is sent with Control and the other keys without it. The focus is looked up again for
    // each key, as it may have moved between the grid and its editor.
    for (Qt::Key k : { Qt::Key_End, Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Down, Qt::Key_Home,
             Qt::Key_PageUp }) {
        QTest::keyClick(QApplication::focusWidget(), k,
            k == Qt::Key_End ? Qt::ControlModifier : Qt::NoModifier);
        grid->repaint();
        int c = 0, r = 0;
        // Has to cope with these sizes too; which cell it reports depends on the case.
        grid->MouseToCell(5, 5, c, r);
        ASSERT_GE(grid->Col(), grid->FixedCols());
        ASSERT_LT(grid->Col(), grid->ColCount());
    }
    // Where the current cell can be seen at all, a key still reaches it.
    if (!IsRectEmpty(grid->CellRect(grid->Col(), grid->Row()))) {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("q"));
        // Asks whether the letter is contained, so it does not matter where it was inserted.
        EXPECT_TRUE(grid->Cells(grid->Col(), grid->Row()).contains(QLatin1Char('q')));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ExtremeSizes,
    testing::Values(ExtremeCase { "WidestColumns",
                        [](TComboGrid &g) {
                            // Two such widths already exceed the range of an int, so adding
                            // columns up in an int would overflow.
                            for (int c = 0; c < g.ColCount(); ++c)
                                g.SetColWidths(c, std::numeric_limits<int>::max());
                        } },
        ExtremeCase { "WidestBodyColumns",
            [](TComboGrid &g) {
                g.SetFixedCols(0);
                // Each column gets a slightly different width near the limit.
                for (int c = 0; c < g.ColCount(); ++c)
                    g.SetColWidths(c, std::numeric_limits<int>::max() - c);
            } },
        ExtremeCase { "WidestFixedColumns",
            [](TComboGrid &g) {
                // One fixed column is already wider than the viewport, which leaves no room for
                // the body.
                g.SetFixedCols(3);
                for (int c = 0; c < 3; ++c)
                    g.SetColWidths(c, std::numeric_limits<int>::max());
            } },
        ExtremeCase { "NegativeWidths",
            [](TComboGrid &g) {
                // The smallest int has no positive counterpart, so even negating it would
                // overflow.
                for (int c = 0; c < g.ColCount(); ++c)
                    g.SetColWidths(c, std::numeric_limits<int>::min());
            } },
        ExtremeCase { "TallestRows",
            [](TComboGrid &g) { g.SetDefaultRowHeight(std::numeric_limits<int>::max()); } },
        ExtremeCase { "ManyFixedRows",
            [](TComboGrid &g) {
                // 100000 rows of 100000 pixels make 10,000,000,000, beyond the 2,147,483,647 of a
                // 32-bit int. The row count is raised before the fixed rows, as the grid has just
                // 8 rows until then; ten body rows remain.
                g.SetRowCount(100000);
                g.SetDefaultRowHeight(100000);
                g.SetFixedRows(99990);
            } }),
    [](const auto &info) { return std::string(info.param.name); });

// The grid skips its cellTextChanged signal while nobody is connected, which it
// learns from Qt's connect and disconnect notices. Those come with Qt's own
// lock held, so each way of ending a connection must return (a notice that
// asked the object anything would wait forever) and leave the signal working.
TEST(CellChangedSignal, ReachesEveryReceiverAndEveryWayOfDisconnectingReturns)
{
    TComboGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    int heard = 0;
    // Each call passes a different text, so every write is a real change of the cell.
    auto write = [&grid](const char *t) { grid.SetCells(1, 1, QString::fromLatin1(t)); };

    write("nobody listens");
    QMetaObject::Connection c
        = QObject::connect(&grid, &TStringGrid::cellTextChanged, [&] { ++heard; });
    write("a");
    EXPECT_EQ(heard, 1);
    // Ends one connection through its handle.
    EXPECT_TRUE(QObject::disconnect(c));
    write("b");
    EXPECT_EQ(heard, 1);

    {
        QObject receiver;
        // The receiver is the context of the connection, so its destruction ends the connection
        // without a call to disconnect.
        QObject::connect(&grid, &TStringGrid::cellTextChanged, &receiver, [&] { ++heard; });
        write("c");
        EXPECT_EQ(heard, 2);
    } // the receiver's end disconnects it
    write("d");
    EXPECT_EQ(heard, 2);

    // Two connections on the same signal: one write is heard twice, which takes the count from 2
    // to 4.
    QObject::connect(&grid, &TStringGrid::cellTextChanged, [&] { ++heard; });
    QObject::connect(&grid, &TStringGrid::cellTextChanged, [&] { ++heard; });
    write("e");
    EXPECT_EQ(heard, 4);
    // Qt gives notice of this form once, with an invalid signal, and not for cellTextChanged by
    // name. The grid has to take it as the loss of its receivers as well.
    grid.disconnect(); // everything at once
    write("f");
    EXPECT_EQ(heard, 4);
    // A connection made after everything was dropped must be noticed again, so the last write
    // raises the count to 5.
    QObject::connect(&grid, &TStringGrid::cellTextChanged, [&] { ++heard; });
    write("g");
    EXPECT_EQ(heard, 5);
}

} // namespace
