// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "combo_grid.h"
#include "faces.h"
#include "qt_printers.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace ComboGrid;

namespace {

// Drives a shown TComboGrid with synthetic mouse and key events and checks when its button and
// check columns press, click and step. The Column values are the grid's column indexes, so
// kFixedButton must stay 0 to fall in the one fixed column, and expected strings such as "click
// 1,2" depend on the order. SetUp configures the columns and hooks three grid callbacks that
// append to log; a test then acts through the press, release and click helpers or key events, and
// reads log, the cell texts or the pressed cell.
enum Column {
    kFixedButton, // a fixed column of buttons
    kButton, // caption "OK"
    kCellButton, // caption from each cell
    kCheck, // A (0), B (1)
    kLockedCheck, // not editable
    kText,
    kFirstIsOne, // X (1), Y (0)
    kNoOne, // P (0), Q (2)
    kBareButton, // no Items at all
    kColumns
};

class ButtonCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetComboButtonWidth(16);
        grid = std::make_unique<TComboGrid>();
        grid->resize(900, 300);
        grid->SetColCount(kColumns);
        grid->SetRowCount(30);
        grid->SetFixedCols(1);
        grid->SetDefaultRowHeight(20);
        for (int c = 0; c < kColumns; ++c)
            grid->SetColWidths(c, 60);
        grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goEditing);
        setKind(kFixedButton, ckButton, { { "F", 0 } });
        setKind(kButton, ckButton, { { "OK", 0 } });
        setKind(kCellButton, ckButton, { { "%%USECELLDATA%%", 0 } });
        setKind(kCheck, ckCheck, { { "A", 0 }, { "B", 1 } });
        setKind(kLockedCheck, ckCheck, { { "A", 0 }, { "B", 1 } });
        grid->GetCellKind(kLockedCheck)->Editable = false;
        setKind(kFirstIsOne, ckCheck, { { "X", 1 }, { "Y", 0 } });
        setKind(kNoOne, ckCheck, { { "P", 0 }, { "Q", 2 } });
        setKind(kBareButton, ckButton, {});
        // Logging the pressed cell from inside the handler shows whether it is still set while the
        // event runs; idle() can only tell what is left afterwards.
        grid->OnGridBtnClick = [this](QObject *sender, int c, int r) {
            EXPECT_EQ(sender, grid.get());
            log << QStringLiteral("click %1,%2 pressed=%3,%4")
                       .arg(c)
                       .arg(r)
                       .arg(grid->PressedCol())
                       .arg(grid->PressedRow());
        };
        grid->OnMouseDown = [this](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            log << QStringLiteral("down pressed=%1").arg(grid->PressedCol());
        };
        grid->OnMouseUp = [this](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            log << QStringLiteral("up pressed=%1").arg(grid->PressedCol());
        };
        grid->show();
        QApplication::setActiveWindow(grid.get());
        // A fatal failure in SetUp keeps the test body from running, so no test works on a window
        // that was not shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        grid->setFocus();
    }

    // Items are appended, not replaced, so a second call for the same column would leave the
    // earlier entries in front.
    void setKind(
        int col, TCellKindType kind, std::initializer_list<std::pair<const char *, int>> items)
    {
        TCellKind *k = grid->GetCellKind(col);
        k->Kind = kind;
        for (auto [text, object] : items)
            k->Items.AddObject(QLatin1String(text), object);
    }

    // A cell 60 wide and 20 high gives the point 30 right of and 10 below its corner. The cell
    // must be in view, as a scrolled-out one has an empty rectangle.
    QPoint centre(int col, int row) const
    {
        const TRect r = grid->CellRect(col, row);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // Mouse events go to the viewport, while the tests send key events to the grid itself.
    void press(QPoint p) { QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, p); }
    void release(QPoint p)
    {
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    }
    void click(int col, int row)
    {
        press(centre(col, row));
        // The centre is worked out again, so the release still lands on the cell if the press made
        // the grid scroll.
        release(centre(col, row));
    }
    bool idle() const { return grid->PressedCol() == -1 && grid->PressedRow() == -1; }
    // Picks entries by substring, which leaves out the "down" and "up" lines.
    QStringList clicks() const { return log.filter(QStringLiteral("click")); }

    std::unique_ptr<TComboGrid> grid;
    QStringList log;
};

TEST_F(ButtonCheckTest, ClickOnButtonRaisesEventWithThePressedCell)
{
    click(kButton, 2);
    // The order is the point here: the mouse-down handler runs before the press is recorded, the
    // mouse-up handler and the click while it still stands, and idle() holds only after them.
    EXPECT_EQ(log, (QStringList { "down pressed=-1", "up pressed=1", "click 1,2 pressed=1,2" }));
    EXPECT_TRUE(idle());
}

TEST_F(ButtonCheckTest, PressShowsTheSunkenFaceUntilRelease)
{
    grid->SetCells(kButton, 3, QStringLiteral("ignored"));
    const TRect r = grid->CellRect(kButton, 3);
    press(centre(kButton, 3));
    EXPECT_EQ(grid->PressedCol(), kButton);
    EXPECT_EQ(grid->PressedRow(), 3);
    // Sunken: the inner shadow line runs along row Top + 1.
    EXPECT_EQ(grid->BackingImage().pixel(r.Left + 5, r.Top + 1), ColorToRGB(clBtnShadow));
    release(centre(kButton, 3));
    // The same pixel has the plain face colour on a raised button, so one probe tells the two
    // states apart.
    EXPECT_EQ(grid->BackingImage().pixel(r.Left + 5, r.Top + 1), ColorToRGB(clBtnFace));
}

TEST_F(ButtonCheckTest, ReleaseOffTheCellIsNoClick)
{
    press(centre(kButton, 2));
    release(centre(kText, 5));
    EXPECT_TRUE(clicks().isEmpty());
    EXPECT_TRUE(idle());
}

TEST_F(ButtonCheckTest, ReleaseOverAnotherButtonIsNoClick)
{
    press(centre(kButton, 2));
    // Both cells are buttons, so this fails if the release looks only at the kind of cell under
    // the mouse and not at which cell was pressed.
    release(centre(kButton, 3));
    EXPECT_TRUE(clicks().isEmpty());
    EXPECT_TRUE(idle());
}

TEST_F(ButtonCheckTest, ReleaseOnGridLineIsNoClick)
{
    const TRect r = grid->CellRect(kButton, 2);
    press(centre(kButton, 2));
    release(QPoint(r.Right, (r.Top + r.Bottom) / 2)); // the line right of the cell
    EXPECT_TRUE(clicks().isEmpty());
}

TEST_F(ButtonCheckTest, HeadingRowPressesNothing)
{
    press(centre(kButton, 0));
    EXPECT_TRUE(idle());
    release(centre(kButton, 0));
    EXPECT_TRUE(clicks().isEmpty());
}

TEST_F(ButtonCheckTest, FixedColumnButtonClicksWithoutFocusedState)
{
    press(centre(kFixedButton, 4));
    EXPECT_EQ(grid->PressedCol(), kFixedButton);
    // The pressed cell lies in the fixed column and is not the current one, so no focus flag is
    // set.
    EXPECT_EQ(grid->PressedState(), 0);
    release(centre(kFixedButton, 4));
    EXPECT_EQ(clicks(), QStringList { "click 0,4 pressed=0,4" });
}

TEST_F(ButtonCheckTest, PressedStateIsFocusedOnTheCurrentCell)
{
    click(kButton, 2); // makes it current
    press(centre(kButton, 2));
    EXPECT_EQ(grid->PressedState(), gdFocused);
    release(centre(kButton, 2));
}

TEST_F(ButtonCheckTest, LockedCheckOrGridWithoutEditingPressesNothing)
{
    // Starting from "A" makes an unwanted step visible, since it would give "B".
    grid->SetCells(kLockedCheck, 2, QStringLiteral("A"));
    click(kLockedCheck, 2);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_TRUE(clicks().isEmpty());
    EXPECT_EQ(grid->Cells(kLockedCheck, 2), QStringLiteral("A"));

    grid->SetOptions(grid->Options() & ~goEditing);
    grid->SetCells(kCheck, 2, QStringLiteral("A"));
    click(kCheck, 2);
    EXPECT_TRUE(clicks().isEmpty());
    EXPECT_EQ(grid->Cells(kCheck, 2), QStringLiteral("A"));
    // Buttons need no editing.
    click(kButton, 2);
    // The log was not cleared, so a count of 1 also confirms that the earlier check clicks raised
    // nothing.
    EXPECT_EQ(clicks().size(), 1);
}

struct StepCase {
    const char *name;
    Column column;
    const char *start;
    const char *steps; // texts after each click, joined by ','
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class CheckStepping : public ButtonCheckTest, public testing::WithParamInterface<StepCase> { };

TEST_P(CheckStepping, ClicksStepThroughTheStates)
{
    const StepCase &c = GetParam();
    grid->SetCells(c.column, 3, QLatin1String(c.start));
    QStringList seen;
    // The expected list also sets the number of clicks: "A,B,A" means three.
    const int n = static_cast<int>(QString::fromLatin1(c.steps).split(QLatin1Char(',')).size());
    for (int i = 0; i < n; ++i) {
        click(c.column, 3);
        seen << grid->Cells(c.column, 3);
    }
    EXPECT_EQ(seen.join(QLatin1Char(',')), QString::fromLatin1(c.steps));
    // A click raises its event even when the text stays the same, as in "X,X,X".
    EXPECT_EQ(clicks().size(), n);
}

// The expected texts follow one rule. No match goes to the first entry; a matched entry numbered 1
// also goes to the first; another matched entry goes to the one numbered 1, or stays if there is
// none. So "Y" gives X, X matches the entry numbered 1 and returns to the first, again X, while
// "q" matches Q and takes its spelling.
INSTANTIATE_TEST_SUITE_P(Tables, CheckStepping,
    testing::Values(StepCase { "EmptyGoesAThenBThenA", kCheck, "", "A,B,A" },
        StepCase { "LowerCaseMatchSteps", kCheck, "a", "B" },
        StepCase { "NoMatchGoesToFirst", kCheck, "C", "A" },
        StepCase { "FirstEntryIsOne", kFirstIsOne, "Y", "X,X,X" },
        StepCase { "NoEntryIsOneKeepsEntryInItsCase", kNoOne, "q", "Q,Q" },
        StepCase { "NoEntryIsOneNoMatch", kNoOne, "z", "P,P" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ButtonCheckTest, CheckStepsWithoutAHandler)
{
    grid->OnGridBtnClick = nullptr;
    click(kCheck, 4);
    EXPECT_EQ(grid->Cells(kCheck, 4), QStringLiteral("A"));
}

TEST_F(ButtonCheckTest, CheckValueIsInTheCellWhenTheEventRuns)
{
    grid->OnGridBtnClick = [this](QObject *, int c, int r) { log << grid->Cells(c, r); };
    click(kCheck, 4);
    // The mouse-up line is logged before the click, so the last entry is the one from this
    // handler.
    EXPECT_EQ(log.last(), QStringLiteral("A"));
}

TEST_F(ButtonCheckTest, EnterClicksButtonColumnsOnly)
{
    click(kButton, 5);
    log.clear();
    QTest::keyClick(grid.get(), Qt::Key_Return);
    // Enter raises the click without a press, hence -1,-1, unlike the space bar in the next test.
    EXPECT_EQ(log, QStringList { "click 1,5 pressed=-1,-1" });
    click(kCheck, 5);
    log.clear();
    QTest::keyClick(grid.get(), Qt::Key_Return);
    EXPECT_TRUE(clicks().isEmpty());
}

TEST_F(ButtonCheckTest, HeldSpaceIsOnePressAndOneClick)
{
    click(kButton, 6);
    log.clear();
    // The key events are built by hand because QTest::keyClick cannot set the auto-repeat flag,
    // the final true below. The grid must ignore flagged releases as well as flagged presses, or
    // three repeats would give extra clicks.
    QKeyEvent first(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(grid.get(), &first);
    EXPECT_EQ(grid->PressedCol(), kButton);
    for (int i = 0; i < 3; ++i) {
        // X11 sends a release before each repeated press.
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(grid.get(), &up);
        QKeyEvent repeat(
            QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(grid.get(), &repeat);
        EXPECT_EQ(grid->PressedCol(), kButton);
    }
    QKeyEvent last(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(grid.get(), &last);
    EXPECT_EQ(clicks(), QStringList { "click 1,6 pressed=1,6" });
    EXPECT_TRUE(idle());
}

TEST_F(ButtonCheckTest, SpaceStepsTheCurrentCheckCell)
{
    click(kCheck, 7);
    ASSERT_EQ(grid->Cells(kCheck, 7), QStringLiteral("A"));
    // The click that made the cell current already stepped it from empty to A, so the space bar
    // moves it on to B.
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_EQ(grid->Cells(kCheck, 7), QStringLiteral("B"));
}

// What a widget receives for a double click: press, release, double click, release.
void doubleClick(QWidget *w, QPoint p)
{
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, p);
    // The second press reaches the widget as a double-click event in place of a press, so the
    // final release has no ordinary press before it.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(p), QPointF(w->mapToGlobal(p)),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, p);
}

TEST_F(ButtonCheckTest, DoubleClickIsOneClick)
{
    doubleClick(grid->viewport(), centre(kButton, 2));
    EXPECT_EQ(clicks().size(), 1);
    doubleClick(grid->viewport(), centre(kCheck, 2));
    // A second step would have left B in the cell.
    EXPECT_EQ(grid->Cells(kCheck, 2), QStringLiteral("A"));
    EXPECT_TRUE(idle());
}

TEST_F(ButtonCheckTest, SpaceWithCurrentCellOutOfViewPressesTheHeading)
{
    click(kButton, 2);
    grid->SetTopLeft(1, 20);
    // Makes sure that the scroll really hid row 2, as the test would otherwise click a visible
    // button.
    ASSERT_TRUE(IsRectEmpty(grid->CellRect(kButton, 2)));
    log.clear();
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_TRUE(clicks().isEmpty());
    EXPECT_TRUE(idle());
}

TEST_F(ButtonCheckTest, ButtonWithoutItemsClicksWithoutFailing)
{
    click(kBareButton, 2);
    EXPECT_EQ(clicks().size(), 1);
    // repaint() draws at once, where update() would queue it, so painting a button with no caption
    // entry happens inside the test.
    grid->repaint();
    EXPECT_TRUE(idle());
}

} // namespace
