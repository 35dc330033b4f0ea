// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "combo_grid.h"
#include "combo_inplace_edit.h"
#include "faces.h"
#include "qt_printers.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

using namespace ComboGrid;

namespace {

// Drives a real TComboGrid with synthetic mouse, key, focus and input-method events and checks
// what its single in-place editor and drop-down list do. The fixture gives each kind of column its
// own index and logs the two grid events, so a test can check order as well as outcome. Typically
// a test brings the editor to a cell, clears the log, acts, and then compares the editor, the
// stored cell and the log. ListPlace stands apart: it checks the placing of the list on plain
// rectangles, without a window.
enum Column { kMasked, kCombo, kButton, kCheck, kLimited, kReadOnly, kColumns };

// A grid of every kind of column in a window with a second control, with the
// event log a test needs to check order.
class ComboEditTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fixed width makes the pixel positions below certain: a click 3 pixels from the
        // editor's right edge lies within the 16 of the button.
        SetComboButtonWidth(16);
        window = std::make_unique<QWidget>();
        window->resize(500, 300);
        auto *layout = new QVBoxLayout(window.get());
        grid = new TComboGrid(window.get());
        other = new QPushButton(QStringLiteral("other"), window.get());
        layout->addWidget(grid);
        layout->addWidget(other);
        grid->SetColCount(kColumns);
        grid->SetRowCount(40);
        grid->SetFixedCols(0);
        grid->SetDefaultRowHeight(20);
        // With goAlwaysShowEditor a click on an editable cell is enough to bring up the editor,
        // which most tests rely on; the input-method test takes the flag away again.
        grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goEditing
            | goAlwaysShowEditor);
        TCellKind *masked = grid->GetCellKind(kMasked);
        // The parts are divided by semicolons: four digits around a slash, a 0 that keeps the
        // slash out of the stored text, and the character shown for a blank.
        masked->Items.Add(QStringLiteral("00/00;0;_"));
        TCellKind *combo = grid->GetCellKind(kCombo);
        combo->Kind = ckCombo;
        // The first two entries differ in case only, so a test can tell "first match without
        // regard to case" from "exact match". The indexes expected below, 0 to 3, follow this
        // order.
        for (const char *s : { "apple", "Apple", "banana", "cherry" })
            combo->Items.Add(QLatin1String(s));
        combo->EditLimit = 2; // ignored for combo columns
        grid->GetCellKind(kButton)->Kind = ckButton;
        grid->GetCellKind(kButton)->Items.Add(QStringLiteral("OK"));
        grid->GetCellKind(kCheck)->Kind = ckCheck;
        grid->GetCellKind(kCheck)->Items.Add(QStringLiteral("Y"));
        grid->GetCellKind(kLimited)->EditLimit = 3;
        grid->GetCellKind(kReadOnly)->Editable = false;
        // The editor's text is logged as it is at the moment of the event; this is how the tests
        // see that a pick is reported before the text changes.
        grid->OnGridBtnClick = [this](QObject *sender, int c, int r) {
            EXPECT_EQ(sender, grid);
            log << QStringLiteral("click %1,%2 text=%3")
                       .arg(c)
                       .arg(r)
                       .arg(editor() ? editor()->text() : QString());
        };
        grid->OnEditEnd = [this](QObject *sender) {
            EXPECT_EQ(sender, grid);
            log << QStringLiteral("end");
        };
        // The grid starts on its first column, the masked one; the cases below
        // click their way to a column from the combo column next to it.
        grid->FocusCell(kCombo, 1, true);
        window->show();
        // The focus checks need an active window, and the mouse positions need one that has been
        // laid out and exposed.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Destroys the grid and the button with their parent window while log still exists. Left to
    // the destructor, log would go first, being declared after window, and an OnEditEnd raised
    // during the teardown would write to a dead list.
    void TearDown() override { window.reset(); }

    // Null until the grid has made an editor. The cast is unchecked and relies on the grid's
    // editor being a TComboInplaceEdit.
    TComboInplaceEdit *editor() const
    {
        return static_cast<TComboInplaceEdit *>(grid->InplaceEditor());
    }
    // Null also while the editor has made no list yet, so tests that may run into that check the
    // pointer before asking for visibility.
    TInplaceListBox *list() const { return editor() ? editor()->DropDownList() : nullptr; }

    // Clicks the middle of the cell in viewport coordinates, so the cell has to be scrolled into
    // view. The event goes to the viewport even where the editor covers the cell.
    void clickCell(int col, int row)
    {
        const TRect r = grid->CellRect(col, row);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
            QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }

    void clickEditorAt(int x)
    {
        QTest::mouseClick(
            editor(), Qt::LeftButton, Qt::NoModifier, QPoint(x, editor()->height() / 2));
    }

    // Works on row 1 of the combo column, so a test sets that cell's text before the call. The log
    // is cleared between the two clicks: an "end" from leaving the previous cell is dropped, while
    // anything raised by the opening itself is kept. A failed ASSERT here returns from this helper
    // only, not from the calling test.
    void openList()
    {
        clickCell(kCombo, 1);
        log.clear();
        clickEditorAt(editor()->width() - 3);
        ASSERT_TRUE(list()->isVisible());
    }

    void type(const QString &text)
    {
        // The focus widget is looked up anew for each character, as a key may move the focus. The
        // character travels as the event's text, with no key code.
        for (QChar ch : text)
            QTest::sendKeyEvent(QTest::KeyAction::Click, QApplication::focusWidget(),
                Qt::Key_unknown, ch, Qt::NoModifier);
    }

    std::unique_ptr<QWidget> window;
    TComboGrid *grid = nullptr;
    QPushButton *other = nullptr;
    QStringList log;
};

TEST_F(ComboEditTest, OneEditorServesEveryCell)
{
    clickCell(kMasked, 1);
    TInplaceEdit *first = grid->InplaceEditor();
    clickCell(kCombo, 2);
    clickCell(kLimited, 3);
    // The same pointer after cells of three kinds: the editor is moved and set up again, not
    // replaced.
    EXPECT_EQ(grid->InplaceEditor(), first);
}

TEST_F(ComboEditTest, ButtonCheckAndReadOnlyColumnsRefuseTheEditor)
{
    for (int col : { kButton, kCheck, kReadOnly }) {
        // Each round starts on a cell that shows the editor; otherwise it would still be hidden
        // from the round before and the check would prove nothing.
        clickCell(kMasked, 1);
        ASSERT_TRUE(editor()->isVisible());
        clickCell(col, 2);
        EXPECT_FALSE(editor()->isVisible()) << col;
        EXPECT_FALSE(grid->EditorMode()) << col;
    }
    // Back on an editable column on an always-show grid, the editor returns.
    clickCell(kLimited, 2);
    EXPECT_TRUE(editor()->isVisible());
}

TEST_F(ComboEditTest, MaskOnNormalColumnStoresTextWithoutLiterals)
{
    clickCell(kMasked, 1);
    // In Qt's masks 9 is a digit that must be there and 0 one that may be missing, so the
    // described 0 becomes a 9.
    EXPECT_EQ(editor()->inputMask(), QStringLiteral("99/99;_"));
    type(QStringLiteral("1234"));
    EXPECT_EQ(editor()->displayText(), QStringLiteral("12/34"));
    // The cell already holds the text while the editor is still on it; no move or loss of focus is
    // needed to store it.
    EXPECT_EQ(grid->Cells(kMasked, 1), QStringLiteral("1234"));
    type(QStringLiteral("x")); // the mask is full and takes no letter
    EXPECT_EQ(grid->Cells(kMasked, 1), QStringLiteral("1234"));
}

TEST_F(ComboEditTest, MaskedCellTextLoadsIntoItsPositions)
{
    // Blanks keep their places: a digit after a blank is not moved forward.
    const struct {
        const char *cell, *shown;
    } cases[] = { { "0915", "09/15" }, { " 1 5", "_1/_5" }, { "   7", "__/_7" }, { "", "__/__" } };
    for (const auto &c : cases) {
        grid->SetCells(kMasked, 2, QLatin1String(c.cell));
        // The detour over the combo column makes the editor leave the masked cell and load its
        // text afresh.
        clickCell(kCombo, 2);
        clickCell(kMasked, 2);
        // The stored text has no slash, so its characters go to the four digit positions in turn:
        // " 1 5" gives blank and 1, then blank and 5, shown as "_1/_5".
        EXPECT_EQ(editor()->displayText(), QLatin1String(c.shown)) << c.cell;
        // Loading must not write back: the empty cell stays empty although CellText, which gives
        // one character for each of the four positions, returns four blanks.
        EXPECT_EQ(grid->Cells(kMasked, 2), QLatin1String(c.cell)) << c.cell;
        EXPECT_EQ(editor()->CellText(),
            QLatin1String(c.cell).isEmpty() ? QStringLiteral("    ") : QLatin1String(c.cell))
            << c.cell;
    }
}

TEST_F(ComboEditTest, LimitAppliesToNormalColumnsOnly)
{
    clickCell(kLimited, 1);
    type(QStringLiteral("abcdef"));
    EXPECT_EQ(grid->Cells(kLimited, 1), QStringLiteral("abc"));
    clickCell(kCombo, 1);
    EXPECT_TRUE(editor()->inputMask().isEmpty()); // combo columns get no mask
    // This column has an EditLimit of 2, yet all six letters are kept, whereas the limit of 3
    // above cut the same input to "abc".
    type(QStringLiteral("abcdef"));
    EXPECT_EQ(grid->Cells(kCombo, 1), QStringLiteral("abcdef"));
}

TEST_F(ComboEditTest, ButtonRegionOpensAndClosesTheList)
{
    openList();
    // ButtonDownX holds the x of a press on the button while it lasts, and -1 otherwise.
    EXPECT_EQ(editor()->ButtonDownX(), -1); // drawn up again after the release
    clickEditorAt(editor()->width() - 3);
    EXPECT_FALSE(list()->isVisible());
}

TEST_F(ComboEditTest, PressExactlyAtTheRegionEdgeIsOutside)
{
    clickCell(kCombo, 1);
    // The region begins one pixel after this position: in an editor 64 wide with a button of 16, a
    // press at 48 is outside and one at 49 inside.
    const int edge = editor()->width() - ComboButtonWidth();
    QTest::mousePress(editor(), Qt::LeftButton, Qt::NoModifier, QPoint(edge, 5));
    EXPECT_EQ(editor()->ButtonDownX(), -1);
    QTest::mouseRelease(editor(), Qt::LeftButton, Qt::NoModifier, QPoint(edge, 5));
    EXPECT_TRUE(list() == nullptr || !list()->isVisible());
    QTest::mousePress(editor(), Qt::LeftButton, Qt::NoModifier, QPoint(edge + 1, 5));
    EXPECT_EQ(editor()->ButtonDownX(), edge + 1);
    QTest::mouseRelease(editor(), Qt::LeftButton, Qt::NoModifier, QPoint(edge + 1, 5));
    EXPECT_TRUE(list()->isVisible());
}

TEST_F(ComboEditTest, ButtonFaceIsDrawnPressedWhileHeld)
{
    clickCell(kCombo, 1);
    const int w = editor()->width();
    QTest::mousePress(editor(), Qt::LeftButton, Qt::NoModifier, QPoint(w - 3, 5));
    // A deep copy, since the release draws the button again and this image has to keep the pressed
    // look.
    const QImage down = editor()->ButtonImage().copy();
    QTest::mouseRelease(editor(), Qt::LeftButton, Qt::NoModifier, QPoint(w - 3, 5));
    const QImage up = editor()->ButtonImage().copy();
    // Just inside the face's corner: the shadow line when pressed, face colour
    // when up. The image holds the button's strip only.
    EXPECT_EQ(editor()->ButtonCanvas.Origin(), (TPoint { w - ComboButtonWidth(), 0 }));
    EXPECT_EQ(down.width(), ComboButtonWidth());
    EXPECT_EQ(down.pixel(1, 1), ColorToRGB(clBtnShadow));
    EXPECT_EQ(up.pixel(1, 1), ColorToRGB(clBtnFace));
}

struct ListGeometryCase {
    const char *name;
    int dropDownWidth;
};

class ListGeometry : public ComboEditTest, public testing::WithParamInterface<ListGeometryCase> { };

TEST_P(ListGeometry, RightEdgesAlignedBelowTheEditor)
{
    // Away from the screen's edges, where the list is moved to stay on it.
    window->move(window->screen()->availableGeometry().center() - window->rect().center());
    grid->SetColWidths(kCombo, 64);
    grid->GetCellKind(kCombo)->DropDownWidth = GetParam().dropDownWidth;
    openList();
    // DropDownWidth can widen the list but not make it narrower than the editor: 0 gives 64, 150
    // gives 150.
    const int expectedWidth = std::max(GetParam().dropDownWidth, 64);
    EXPECT_EQ(editor()->width(), 64);
    EXPECT_EQ(list()->width(), expectedWidth);
    EXPECT_EQ(list()->height(), 97);
    const QPoint editorBottomRight
        = editor()->mapToGlobal(QPoint(editor()->width(), editor()->height()));
    // The right edges meet, so a wider list reaches out to the left: at 150 it starts 86 pixels
    // left of the editor's 64.
    EXPECT_EQ(list()->pos(), QPoint(editorBottomRight.x() - expectedWidth, editorBottomRight.y()));
}

INSTANTIATE_TEST_SUITE_P(Widths, ListGeometry,
    testing::Values(ListGeometryCase { "EditorWidth", 0 }, ListGeometryCase { "Wider", 150 }),
    [](const auto &info) { return std::string(info.param.name); });

// The list on a 640 x 480 screen whose available area starts at (0, 20).
struct PlaceCase {
    const char *name;
    QRect editor;
    // The width asked for; the place returned may be narrower or moved sideways to stay on the
    // screen.
    int width;
    QRect expected;
};

class ListPlace : public testing::TestWithParam<PlaceCase> { };

TEST_P(ListPlace, WhollyOnTheScreen)
{
    const QRect screen(0, 20, 640, 460);
    const PlaceCase &c = GetParam();
    const QRect place = DropDownPlace(c.editor, c.width, 97, screen);
    EXPECT_EQ(place, c.expected);
    EXPECT_TRUE(screen.contains(place)) << place;
    // Wherever it ends up, the list may not cover the cell being edited.
    EXPECT_FALSE(place.intersects(c.editor)) << place;
}

// The screen's bottom is at 480. An editor at 363 ends at 383, and 97 more reach exactly 480, so
// the list still fits below; one pixel lower it goes above, to 364 - 97 = 267. Sideways, the left
// edge is the editor's right edge less the width, 164 - 150 = 14, then moved onto the screen: -86
// becomes 0, and 600 becomes 576. In the last case 60 pixels are free above and 40 below, so the
// list goes above, cut to a height of 60.
INSTANTIATE_TEST_SUITE_P(Edges, ListPlace,
    testing::Values(PlaceCase { "Below", QRect(100, 100, 64, 20), 64, QRect(100, 120, 64, 97) },
        PlaceCase { "BelowReachingLeft", QRect(100, 100, 64, 20), 150, QRect(14, 120, 150, 97) },
        PlaceCase { "JustFitsBelow", QRect(100, 363, 64, 20), 64, QRect(100, 383, 64, 97) },
        PlaceCase { "AboveAtTheBottom", QRect(100, 364, 64, 20), 64, QRect(100, 267, 64, 97) },
        PlaceCase { "AtTheLeftEdgeMovedRight", QRect(0, 100, 64, 20), 150, QRect(0, 120, 150, 97) },
        PlaceCase {
            "PastTheRightEdgeMovedLeft", QRect(600, 100, 64, 20), 64, QRect(576, 120, 64, 97) },
        PlaceCase {
            "WiderThanTheScreenNarrowed", QRect(300, 100, 64, 20), 900, QRect(0, 120, 640, 97) },
        PlaceCase {
            "NoRoomEitherWayTakesTheLarger", QRect(100, 80, 64, 360), 64, QRect(100, 20, 64, 60) }),
    [](const auto &info) { return std::string(info.param.name); });

struct SelectionCase {
    const char *name;
    const char *text;
    // The entry selected as the list opens; -1 stands for none.
    int expectedIndex;
};

class ListSelectionOnOpening : public ComboEditTest,
                               public testing::WithParamInterface<SelectionCase> { };

TEST_P(ListSelectionOnOpening, FirstCaseInsensitiveMatch)
{
    grid->SetCells(kCombo, 1, QLatin1String(GetParam().text));
    openList();
    // "APPLE" equals entries 0 and 1 when case is ignored, and the first one wins.
    EXPECT_EQ(list()->ItemIndex(), GetParam().expectedIndex);
    EXPECT_TRUE(log.isEmpty()); // opening is not the user's choice
}

INSTANTIATE_TEST_SUITE_P(Texts, ListSelectionOnOpening,
    testing::Values(SelectionCase { "ExactFirst", "apple", 0 },
        SelectionCase { "CaseOfSecondStillFirst", "APPLE", 0 },
        SelectionCase { "Later", "Cherry", 3 }, SelectionCase { "NoMatch", "kiwi", -1 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ComboEditTest, EscapeHidesOnlyTheList)
{
    grid->SetCells(kCombo, 1, QStringLiteral("banana"));
    openList();
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_FALSE(list()->isVisible());
    EXPECT_TRUE(editor()->isVisible());
    // Closing by Escape takes nothing from the list; the text is the one the cell had before.
    EXPECT_EQ(editor()->text(), QStringLiteral("banana"));
}

TEST_F(ComboEditTest, DownThenReleaseChoosesTheNextEntry)
{
    grid->SetCells(kCombo, 1, QStringLiteral("banana"));
    openList();
    // A pick by key has two halves. The press moves the list's selection and raises the event with
    // the old text; the release then puts the new entry into the editor and the cell.
    QTest::keyPress(editor(), Qt::Key_Down);
    EXPECT_EQ(log, QStringList { QStringLiteral("click 1,1 text=banana") });
    EXPECT_EQ(editor()->text(), QStringLiteral("banana"));
    QTest::keyRelease(editor(), Qt::Key_Down);
    EXPECT_EQ(editor()->text(), QStringLiteral("cherry"));
    EXPECT_EQ(grid->Cells(kCombo, 1), QStringLiteral("cherry"));
    // With the list open, Down belongs to the list. If it also reached the grid, the current cell
    // would move to row 2.
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), kCombo);
    EXPECT_TRUE(list()->isVisible());
}

TEST_F(ComboEditTest, EnterTakesTheEntryAndClosesTheList)
{
    grid->SetCells(kCombo, 1, QStringLiteral("apple"));
    openList();
    QTest::keyClick(editor(), Qt::Key_Down);
    // "Apple" was taken when Down was released, so Return has only the list left to close. It is
    // not passed on as a move either, since the row stays 1.
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(grid->Cells(kCombo, 1), QStringLiteral("Apple"));
    EXPECT_EQ(grid->Row(), 1);
}

TEST_F(ComboEditTest, ClickingAnEntryRaisesTheEventBeforeTheTextChanges)
{
    grid->SetCells(kCombo, 1, QStringLiteral("apple"));
    openList();
    // The item's rectangle is in coordinates of the list's viewport, so the click has to go there
    // and not to the list itself.
    const QRect entry = list()->visualItemRect(list()->item(2));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, entry.center());
    EXPECT_EQ(log, QStringList { QStringLiteral("click 1,1 text=apple") });
    EXPECT_EQ(grid->Cells(kCombo, 1), QStringLiteral("banana"));
    EXPECT_FALSE(list()->isVisible());
}

// The list's entries are renewed whenever the editor comes to a combo cell;
// that is code replacing them, not a pick, however the user moved.
struct PassingCase {
    const char *name;
    // Closes the list before moving on; it still holds its entries and selection when the editor
    // reaches the next cell.
    bool escapeFirst;
    bool byKeys;
};

class PassingThroughComboCells : public ComboEditTest,
                                 public testing::WithParamInterface<PassingCase> { };

TEST_P(PassingThroughComboCells, RaisesNoClick)
{
    // Rows 1 to 3 hold "banana", "cherry" and nothing, so the selection that fits differs at each
    // stop and a renewal that counted as a pick would show.
    grid->SetCells(kCombo, 1, QStringLiteral("banana"));
    grid->SetCells(kCombo, 2, QStringLiteral("cherry"));
    openList();
    ASSERT_EQ(list()->ItemIndex(), 2);
    if (GetParam().escapeFirst) {
        QTest::keyClick(editor(), Qt::Key_Escape);
        ASSERT_FALSE(list()->isVisible());
    }
    // The connection ends with this object at the end of the test, so the grid's later teardown
    // cannot call a lambda whose counter is gone.
    QObject context;
    int emitted = 0;
    QObject::connect(grid, &TComboGrid::gridButtonClicked, &context, [&] { ++emitted; });
    log.clear();
    if (GetParam().byKeys) {
        // While the list is open, Down would pick an entry; it has to be closed for the key to
        // move the grid.
        if (list()->isVisible())
            QTest::keyClick(editor(), Qt::Key_Escape);
        QTest::keyClick(editor(), Qt::Key_Down);
        // Asks for the focus widget instead of naming the editor, so the key goes wherever the
        // first move left the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    } else {
        clickCell(kCombo, 2);
        clickCell(kCombo, 3);
    }
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_FALSE(log.join(QLatin1Char('|')).contains(QLatin1String("click")))
        << log.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(emitted, 0);
    // A pick after passing through still raises the event.
    clickEditorAt(editor()->width() - 3);
    ASSERT_TRUE(list()->isVisible());
    QTest::keyClick(editor(), Qt::Key_Down);
    // Row 3 is empty, hence nothing after "text=": the event again comes before the entry is
    // taken.
    EXPECT_TRUE(log.contains(QStringLiteral("click 1,3 text=")));
    EXPECT_EQ(emitted, 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, PassingThroughComboCells,
    testing::Values(PassingCase { "MouseWithTheListOpen", false, false },
        PassingCase { "MouseAfterEscape", true, false }, PassingCase { "Keys", false, true },
        PassingCase { "KeysAfterEscape", true, true }),
    [](const auto &info) { return std::string(info.param.name); });

// The desktop's keys for a drop-down: F4 and Alt+Down open and close the
// list, Alt+Up closes it; the cell, the grid's current cell and the list's
// selection stay as they are, and no pick is raised.
struct DropDownKeyCase {
    const char *name;
    int column;
    bool openFirst; // by a click on the button
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Whether the list is visible once the key has been pressed and released.
    bool shownAfter;
};

class DropDownKeys : public ComboEditTest, public testing::WithParamInterface<DropDownKeyCase> { };

TEST_P(DropDownKeys, OpenOrCloseTheListAndMoveNothing)
{
    const DropDownKeyCase &c = GetParam();
    // Lifts the limit of 3 so that the five letters used for all cases also fit the text column.
    grid->GetCellKind(kLimited)->EditLimit = 0;
    // The capitals matter: the entry selected on opening is "apple", so if a key took it into the
    // cell, the text would change case and the checks below would notice.
    grid->SetCells(c.column, 2, QStringLiteral("APPLE"));
    clickCell(c.column, 2);
    ASSERT_TRUE(editor()->isVisible());
    if (c.openFirst) {
        clickEditorAt(editor()->width() - 3);
        ASSERT_TRUE(list()->isVisible());
    }
    log.clear();
    QTest::keyClick(editor(), c.key, c.modifiers);
    // A text column may never have had a list, so a null pointer counts as not shown.
    EXPECT_EQ(list() && list()->isVisible(), c.shownAfter);
    EXPECT_EQ(editor()->text(), QStringLiteral("APPLE"));
    EXPECT_EQ(grid->Cells(c.column, 2), QStringLiteral("APPLE"));
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), c.column);
    EXPECT_TRUE(editor()->hasFocus());
    EXPECT_FALSE(log.join(QLatin1Char('|')).contains(QLatin1String("click")))
        << log.join(QLatin1Char('|')).toStdString();
    if (c.shownAfter) {
        EXPECT_EQ(list()->ItemIndex(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, DropDownKeys,
    testing::Values(DropDownKeyCase { "F4Opens", kCombo, false, Qt::Key_F4, Qt::NoModifier, true },
        DropDownKeyCase { "F4Closes", kCombo, true, Qt::Key_F4, Qt::NoModifier, false },
        DropDownKeyCase { "AltDownOpens", kCombo, false, Qt::Key_Down, Qt::AltModifier, true },
        DropDownKeyCase { "AltDownCloses", kCombo, true, Qt::Key_Down, Qt::AltModifier, false },
        DropDownKeyCase { "AltUpCloses", kCombo, true, Qt::Key_Up, Qt::AltModifier, false },
        DropDownKeyCase { "AltUpOnAClosedList", kCombo, false, Qt::Key_Up, Qt::AltModifier, false },
        DropDownKeyCase { "F4OnATextColumn", kLimited, false, Qt::Key_F4, Qt::NoModifier, false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ComboEditTest, ListOpenedByKeysTakesTheDescribedKeys)
{
    grid->SetCells(kCombo, 1, QStringLiteral("apple"));
    clickCell(kCombo, 1);
    log.clear();
    // Alt let go before the arrow: its release is still no choice in the list.
    QTest::keyPress(editor(), Qt::Key_Down, Qt::AltModifier);
    QTest::keyRelease(editor(), Qt::Key_Down, Qt::NoModifier);
    ASSERT_TRUE(list()->isVisible());
    EXPECT_EQ(editor()->text(), QStringLiteral("apple"));
    QTest::keyClick(editor(), Qt::Key_Down);
    // Exactly one event: the key that opened the list raised none, and this Down raised one with
    // the text still unchanged.
    EXPECT_EQ(log, QStringList { QStringLiteral("click 1,1 text=apple") });
    EXPECT_EQ(editor()->text(), QStringLiteral("Apple"));
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(grid->Cells(kCombo, 1), QStringLiteral("Apple"));
}

TEST_F(ComboEditTest, FocusToAnotherControlEndsTheEditOnce)
{
    clickCell(kMasked, 1);
    ASSERT_TRUE(editor()->hasFocus());
    log.clear();
    other->setFocus(Qt::TabFocusReason);
    // Losing the focus also hides the editor, and the two together must report one end, not two.
    EXPECT_EQ(log, QStringList { QStringLiteral("end") });
    EXPECT_FALSE(editor()->isVisible()); // also on an always-show grid
}

TEST_F(ComboEditTest, MovingToAnotherCellEndsTheEdit)
{
    clickCell(kMasked, 1);
    log.clear();
    clickCell(kLimited, 2);
    // The old cell's edit ends once; starting on the new cell logs nothing.
    EXPECT_EQ(log, QStringList { QStringLiteral("end") });
}

// An arrow key ends the edit of the cell it leaves once, as a loss of focus
// does, while the editor keeps the focus onto the next cell: set up there as
// if it had just taken the focus (a combo column's text beside its button),
// or closed where it does not open, the grid taking the focus.
struct ArrowMoveCase {
    const char *name;
    int fromCol;
    Qt::Key key;
    int toCol;
    int toRow;
    // False where the target column refuses the editor; the grid must then have the focus itself,
    // or further keys would be lost.
    bool editorOpens;
    // True where the text has to stop short of a button.
    bool comboText;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
    // its raw bytes.
    friend void PrintTo(const ArrowMoveCase &c, std::ostream *os) { *os << c.name; }
};

class ArrowMoves : public ComboEditTest, public testing::WithParamInterface<ArrowMoveCase> { };

TEST_P(ArrowMoves, EndTheEditOnce)
{
    const ArrowMoveCase &c = GetParam();
    clickCell(c.fromCol, 1);
    ASSERT_TRUE(editor()->hasFocus());
    log.clear();
    QTest::keyClick(editor(), c.key);
    EXPECT_EQ(grid->Col(), c.toCol);
    EXPECT_EQ(grid->Row(), c.toRow);
    EXPECT_EQ(log, QStringList { QStringLiteral("end") });
    EXPECT_EQ(editor()->isVisible(), c.editorOpens);
    EXPECT_EQ(editor()->hasFocus(), c.editorOpens);
    EXPECT_EQ(grid->hasFocus(), !c.editorOpens);
    if (c.editorOpens) {
        EXPECT_EQ(editor()->geometry().topLeft(),
            QPoint(grid->CellRect(c.toCol, c.toRow).Left, grid->CellRect(c.toCol, c.toRow).Top));
        // The text ends 2 pixels from the right edge, or 18 on a combo column with its 16 pixel
        // button. A width left over from the previous cell would show here, notably in the move
        // from combo to text.
        EXPECT_EQ(editor()->TextRect().Right,
            editor()->width() - 2 - (c.comboText ? ComboButtonWidth() : 0));
    }
    // The focus going on from there ends the edit of the new cell once more.
    log.clear();
    other->setFocus(Qt::TabFocusReason);
    // Where no editor opened, the arrow key had already ended the only edit, so leaving the grid
    // reports nothing more.
    EXPECT_EQ(log, c.editorOpens ? QStringList { QStringLiteral("end") } : QStringList {});
}

INSTANTIATE_TEST_SUITE_P(Keys, ArrowMoves,
    testing::Values(
        ArrowMoveCase { "DownATextColumn", kLimited, Qt::Key_Down, kLimited, 2, true, false },
        ArrowMoveCase { "DownAComboColumn", kCombo, Qt::Key_Down, kCombo, 2, true, true },
        ArrowMoveCase { "ComboToText", kCombo, Qt::Key_Left, kMasked, 1, true, false },
        ArrowMoveCase { "OntoAButtonColumn", kCombo, Qt::Key_Right, kButton, 1, false, false },
        ArrowMoveCase {
            "OntoAReadOnlyColumn", kLimited, Qt::Key_Right, kReadOnly, 1, false, false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ComboEditTest, LosingFocusClosesTheList)
{
    openList();
    other->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(list()->isVisible());
}

TEST_F(ComboEditTest, RightClickOnGridClosesTheList)
{
    QMenu menu;
    menu.addAction(QStringLiteral("x"));
    grid->SetPopupMenu(&menu);
    openList();
    // The event is built by hand and sent straight to the viewport, with its position in both
    // viewport and screen coordinates.
    QContextMenuEvent ev(
        QContextMenuEvent::Mouse, QPoint(5, 30), grid->viewport()->mapToGlobal(QPoint(5, 30)));
    QApplication::sendEvent(grid->viewport(), &ev);
    EXPECT_FALSE(list()->isVisible());
    // Takes down the menu the event may have opened before it goes out of scope.
    menu.hide();
}

TEST_F(ComboEditTest, PressOnAnotherCellClosesTheListButPressInEditorDoesNot)
{
    openList();
    // At x = 3 the press is in the text, well away from the button, so the list has no reason to
    // close.
    QTest::mousePress(editor(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 5));
    EXPECT_TRUE(list()->isVisible());
    QTest::mouseRelease(editor(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 5));
    clickCell(kMasked, 3);
    EXPECT_FALSE(list()->isVisible());
}

TEST_F(ComboEditTest, ScrollingTheCellOutOfViewStoresAndHides)
{
    clickCell(kLimited, 1);
    type(QStringLiteral("ab"));
    // Row 1 leaves the view while it is still the current cell: the editor hides, but what was
    // typed must already be in the cell.
    grid->SetTopLeft(0, 30);
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_EQ(grid->Cells(kLimited, 1), QStringLiteral("ab"));
    grid->SetTopLeft(0, 1);
    // The cell is back in view and still current, so the editor returns by itself and loads the
    // stored text.
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->text(), QStringLiteral("ab"));
}

TEST_F(ComboEditTest, InputMethodCompositionOnHiddenEditorKeepsItsFirstCharacter)
{
    // Without this flag a hidden editor stays hidden until something opens it, which here has to
    // be the composition.
    grid->SetOptions(grid->Options() & ~goAlwaysShowEditor);
    grid->HideEditor();
    clickCell(kLimited, 2);
    // The click that chose the cell may have opened the editor, so it is hidden once more before
    // the grid takes the focus.
    grid->HideEditor();
    grid->setFocus();
    ASSERT_TRUE(editor() == nullptr || !editor()->isVisible());
    QInputMethodEvent preedit(QStringLiteral("に"), {});
    // The composition starts at the grid, which must open the editor for it at once; the rest of
    // the input then goes to the editor.
    QApplication::sendEvent(grid, &preedit);
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(editor()->isVisible());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("日本"));
    QApplication::sendEvent(editor(), &commit);
    // The two committed characters fit the column's limit of 3, and the preedit text is replaced,
    // not added to.
    EXPECT_EQ(grid->Cells(kLimited, 2), QStringLiteral("日本"));
}

// Programs that connect to the Qt signals see each of them right after the
// described event it mirrors, with the same cell, however the event arose.
TEST_F(ComboEditTest, QtSignalsFollowTheEventsTheyMirror)
{
    QStringList order;
    // The fixture's handlers are kept and called from the new ones, so the sender checks and the
    // log still work.
    const auto onEnd = grid->OnEditEnd;
    const auto onClick = grid->OnGridBtnClick;
    grid->OnEditEnd = [&](QObject *sender) {
        onEnd(sender);
        order << QStringLiteral("end");
    };
    grid->OnGridBtnClick = [&](QObject *sender, int c, int r) {
        onClick(sender, c, r);
        order << QStringLiteral("click %1,%2").arg(c).arg(r);
    };
    QObject context;
    QObject::connect(
        grid, &TComboGrid::editEnded, &context, [&] { order << QStringLiteral("editEnded"); });
    QObject::connect(grid, &TComboGrid::gridButtonClicked, &context, [&](GridCell cell) {
        order << QStringLiteral("gridButtonClicked %1,%2").arg(cell.col).arg(cell.row);
    });
    // The new handlers refer to locals of this test, while the grid lives on until TearDown.
    // Restoring through a guard also covers the early returns of the ASSERTs; otherwise an event
    // raised in the teardown would use dead variables.
    const auto restore = qScopeGuard([&] {
        grid->OnEditEnd = onEnd;
        grid->OnGridBtnClick = onClick;
    });

    clickCell(kMasked, 1);
    clickCell(kLimited, 3); // the editor leaves a cell while it has the focus
    other->setFocus(); // the focus goes to another control
    clickCell(kButton, 2);
    // Clears log but not order, so the events gathered so far still count.
    openList();
    QTest::keyClick(editor(), Qt::Key_Down); // a new selection in the list

    ASSERT_FALSE(order.isEmpty());
    // Entries come in pairs, the described event at an even index and its signal right after it.
    // An odd count means that one of the two was not raised.
    ASSERT_EQ(order.size() % 2, 0) << order.join(QLatin1Char('|')).toStdString();
    int ends = 0, clicks = 0;
    for (qsizetype i = 0; i < order.size(); i += 2) {
        if (order[i] == QStringLiteral("end")) {
            EXPECT_EQ(order[i + 1], QStringLiteral("editEnded"));
            ++ends;
        } else {
            // Skips the six characters of "click ", so "click 2,2" must be followed by
            // "gridButtonClicked 2,2".
            EXPECT_EQ(order[i + 1], QStringLiteral("gridButtonClicked ") + order[i].mid(6));
            ++clicks;
        }
    }
    // One end comes from moving to another cell and one from the focus going to the button;
    // further steps may add more.
    EXPECT_GE(ends, 2);
    EXPECT_TRUE(order.contains(QStringLiteral("gridButtonClicked %1,2").arg(kButton)));
    EXPECT_TRUE(order.contains(QStringLiteral("gridButtonClicked %1,1").arg(kCombo)))
        << order.join(QLatin1Char('|')).toStdString();
}

} // namespace
