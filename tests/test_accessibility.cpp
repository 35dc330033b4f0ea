// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The grid as assistive technologies see it, through QAccessible in-process:
// the table and its cells, each kind's role, state and actions, and the events
// that announce focus and value changes.
#include "combo_grid.h"
#include "faces.h"
#include "inplace_edit.h"
#include "qt_printers.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <vector>

using namespace ComboGrid;

namespace {

// Checks the accessible interfaces of a TComboGrid by querying them directly and comparing the
// answers with the grid's own state. AccessibilityTest builds a fresh, shown grid for each test,
// with the columns numbered here set up to cover the different cell kinds, and keeps the grid's
// interface and table for the queries. Tests about events prepare the grid first and then call
// listen, which routes accessibility updates through recordEvent into two lists shared by the
// whole program and empties both. The update handler and the accessibility switch are process-wide
// too, so TearDown resets them.
enum Column {
    kRowHeading, // fixed, plain
    kNumber, // plain with a number format
    kCity, // drop-down
    kOrder, // button, shared caption
    kOwnCaption, // button showing its cell's text
    kCheck, // A (cross, object 0), B (empty box, object 1)
    kLocked, // check, not editable
    kFixedText, // plain, not editable
    kColumns
};

// One event about a cell, copied as values when it arrives, so a later change of the cell or the
// end of its interface does not alter what was recorded.
struct Recorded {
    QAccessible::Event type;
    QAccessible::Role role;
    int col;
    int row;
    QString name;
};
// Events about cells alone, in order of arrival. It stands outside the fixture because Qt's update
// handler is a plain function that carries no object along.
std::vector<Recorded> recorded;
// Every focus event, the widgets' own included: the cell's position, or the
// object's class with its name and description as they read at the event.
std::vector<QString> focused;

// A focus event is noted in focused whatever object it is about; after that only events about
// cells go on into recorded. A cell that gains the focus therefore appears in both lists.
void recordEvent(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    if (event->type() == QAccessible::Focus && iface) {
        QAccessibleTableCellInterface *c = iface->tableCellInterface();
        focused.push_back(c
                ? QStringLiteral("cell %1,%2").arg(c->columnIndex()).arg(c->rowIndex())
                : QStringLiteral("%1 \"%2\" (%3)")
                      .arg(QString::fromLatin1(iface->object()->metaObject()->className()),
                          iface->text(QAccessible::Name), iface->text(QAccessible::Description)));
    }
    QAccessibleTableCellInterface *cell = iface ? iface->tableCellInterface() : nullptr;
    if (!cell)
        return; // the widgets' own events are Qt's
    recorded.push_back({ event->type(), iface->role(), cell->columnIndex(), cell->rowIndex(),
        iface->text(QAccessible::Name) });
}

// Adds to the items the column already has and clears none, so it is meant for a column of a newly
// built grid. The number beside each text goes in as that item's object, which for a check column
// picks the box to draw.
void setKind(TComboGrid &grid, int col, TCellKindType kind,
    std::initializer_list<std::pair<const char *, int>> items)
{
    TCellKind *k = grid.GetCellKind(col);
    k->Kind = kind;
    for (const auto &[text, object] : items)
        k->Items.AddObject(QString::fromUtf8(text), object);
}

// Owns the grid under test and borrows its interfaces. Helpers take the column before the row, as
// the grid does, while Qt's table interface takes the row first.
class AccessibilityTest : public testing::Test {
protected:
    // Also called directly by EachKindOfCell to get a new grid in the middle of a test, so
    // everything it sets must bear being set again. The grid is filled before it is shown, and the
    // accessibility switch is still off here.
    void SetUp() override
    {
        SetComboButtonWidth(16);
        grid = std::make_unique<TComboGrid>();
        build(*grid);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        iface = QAccessible::queryAccessibleInterface(grid.get());
        ASSERT_NE(iface, nullptr);
        table = iface->tableInterface();
        ASSERT_NE(table, nullptr);
        recorded.clear();
    }
    // Runs before the fixture's grid is destroyed, so that nothing the grid sends while it goes
    // reaches recordEvent, and the next test starts with the switch off.
    void TearDown() override
    {
        QAccessible::installUpdateHandler(nullptr);
        setActive(false);
    }

    // As a screen reader switches it on: Qt's own tests reach the platform's
    // switch the same way, there being no public one.
    static void setActive(bool on)
    {
        // A platform without accessibility support gives null here and the call does nothing;
        // listen then fails on its check that accessibility is active.
        if (QPlatformAccessibility *a
            = QGuiApplicationPrivate::platformIntegration()->accessibility())
            a->setActive(on);
    }

    // Static and given its grid, so that a test can make a second grid with the same contents and
    // compare the two. Texts not set here stay empty, which several tests count on, such as the
    // button cell at kOwnCaption in row 1.
    static void build(TComboGrid &g)
    {
        g.resize(700, 200);
        g.SetColCount(kColumns);
        g.SetRowCount(6);
        g.SetFixedCols(1);
        g.SetDefaultRowHeight(20);
        for (int c = 0; c < kColumns; ++c)
            g.SetColWidths(c, 70);
        g.SetOptions(g.Options() | goEditing);
        // The second item is the number format: 3.5 in row 1 reads as 3.50, while abc in row 2 is
        // no number and reads unchanged.
        setKind(g, kNumber, ckNormal, { { "", 0 }, { "0.00", 0 } });
        setKind(g, kCity, ckCombo, { { "Tokyo", 0 }, { "Osaka", 0 } });
        setKind(g, kOrder, ckButton, { { "Order", 0 } });
        // This caption makes each button show its own cell's text, so row 2 reads Go.
        setKind(g, kOwnCaption, ckButton, { { "%%USECELLDATA%%", 0 } });
        setKind(g, kCheck, ckCheck, { { "A", 0 }, { "B", 1 } });
        setKind(g, kLocked, ckCheck, { { "A", 0 }, { "B", 1 } });
        g.GetCellKind(kLocked)->Editable = false;
        g.GetCellKind(kFixedText)->Editable = false;
        for (int c = 0; c < kColumns; ++c)
            g.SetCells(c, 0, QStringLiteral("H%1").arg(c));
        for (int r = 1; r < 6; ++r)
            g.SetCells(kRowHeading, r, QStringLiteral("R%1").arg(r));
        g.SetCells(kNumber, 1, QStringLiteral("3.5"));
        g.SetCells(kNumber, 2, QStringLiteral("abc"));
        g.SetCells(kCity, 1, QStringLiteral("Osaka"));
        g.SetCells(kOwnCaption, 2, QStringLiteral("Go"));
        // The three rows cover the three looks of a check: a matches item A without regard to case
        // and is checked, B is the empty box, and C matches neither item and counts as mixed.
        g.SetCells(kCheck, 1, QStringLiteral("a"));
        g.SetCells(kCheck, 2, QStringLiteral("B"));
        g.SetCells(kCheck, 3, QStringLiteral("C"));
        g.SetCells(kLocked, 1, QStringLiteral("A"));
        g.SetCells(kFixedText, 1, QStringLiteral("fixed"));
    }

    // Swaps the arguments for cellAt, which wants the row first. Gives null for a position outside
    // the grid.
    QAccessibleInterface *cell(int col, int row) { return table->cellAt(row, col); }

    // Call it after the grid is prepared: the lists are emptied last, so events sent up to then,
    // including any from switching accessibility on, do not count for the test.
    void listen()
    {
        QAccessible::installUpdateHandler(recordEvent);
        setActive(true);
        ASSERT_TRUE(QAccessible::isActive());
        recorded.clear();
        focused.clear();
    }

    // Asks for focus within the grid and not on the grid itself, since with goAlwaysShowEditor the
    // in-place editor is the widget that holds it.
    void focusGrid()
    {
        grid->activateWindow();
        grid->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
        ASSERT_TRUE(grid->HasFocusWithin());
    }

    std::unique_ptr<TComboGrid> grid;
    // Borrowed, as is table: both belong to the current grid and are fetched again by each SetUp.
    // Do not delete them or use them once the grid is gone.
    QAccessibleInterface *iface = nullptr;
    QAccessibleTableInterface *table = nullptr;
};

// The heading row and column count as cells here: 6 rows of 8 columns make 48 children.
// Accessibility has not been switched on at this point.
TEST_F(AccessibilityTest, EveryProgramGetsTheTableWithoutAskingForIt)
{
    EXPECT_EQ(iface->role(), QAccessible::Table);
    EXPECT_EQ(iface->object(), grid.get());
    EXPECT_EQ(table->rowCount(), 6);
    EXPECT_EQ(table->columnCount(), kColumns);
    EXPECT_EQ(iface->childCount(), 6 * kColumns);
}

// Child i stands at row i / 8 and column i % 8, so child 19 is row 2, column 3. The way back
// through indexOfChild has to give the same number.
TEST_F(AccessibilityTest, ChildrenAreTheCellsRowByRow)
{
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        ASSERT_NE(child, nullptr) << i;
        QAccessibleTableCellInterface *c = child->tableCellInterface();
        ASSERT_NE(c, nullptr) << i;
        EXPECT_EQ(c->rowIndex(), i / kColumns) << i;
        EXPECT_EQ(c->columnIndex(), i % kColumns) << i;
        EXPECT_EQ(iface->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), iface);
        EXPECT_EQ(c->table(), iface);
        // Compared as pointers: reaching a cell by index or by position must give the very same
        // object.
        EXPECT_EQ(child, cell(i % kColumns, i / kColumns)) << "one interface per cell";
    }
    // The first positions outside at either end: -1 and 48 as indexes, column 8, row 6 and column
    // -1 as positions.
    EXPECT_EQ(iface->child(-1), nullptr);
    EXPECT_EQ(iface->child(iface->childCount()), nullptr);
    EXPECT_EQ(cell(kColumns, 0), nullptr);
    EXPECT_EQ(cell(0, 6), nullptr);
    EXPECT_EQ(cell(-1, 1), nullptr);
}

// Row 0 and column 0 are the fixed ones, so H2 describes column 2 and R3 describes row 3, and a
// body cell names exactly one header in each direction.
TEST_F(AccessibilityTest, HeadingsAreTheFixedRowsAndColumns)
{
    EXPECT_EQ(table->columnDescription(kCity), "H2");
    EXPECT_EQ(table->rowDescription(3), "R3");
    QAccessibleTableCellInterface *body = cell(kCity, 3)->tableCellInterface();
    EXPECT_EQ(body->columnHeaderCells(), QList<QAccessibleInterface *> { cell(kCity, 0) });
    EXPECT_EQ(body->rowHeaderCells(), QList<QAccessibleInterface *> { cell(kRowHeading, 3) });
    // A heading is its own header: Qt's bridge asks the cell in row 0 (or
    // column 0) for the header of a column (or row).
    EXPECT_EQ(cell(kCity, 0)->tableCellInterface()->columnHeaderCells(),
        QList<QAccessibleInterface *> { cell(kCity, 0) });
    EXPECT_EQ(cell(kRowHeading, 3)->tableCellInterface()->rowHeaderCells(),
        QList<QAccessibleInterface *> { cell(kRowHeading, 3) });
}

TEST_F(AccessibilityTest, CellRectIsWhereTheGridDrawsIt)
{
    // CellRect counts from the viewport's corner while the accessible rectangle is in screen
    // coordinates, hence the mapping before the two are compared.
    const TRect r = grid->CellRect(kCity, 2);
    const QRect expected(
        grid->viewport()->mapToGlobal(QPoint(r.Left, r.Top)), QSize(r.Width(), r.Height()));
    EXPECT_EQ(cell(kCity, 2)->rect(), expected);
    EXPECT_EQ(iface->childAt(expected.center().x(), expected.center().y()), cell(kCity, 2));
    grid->SetRowCount(100);
    // With row 50 at the top, row 2 lies above the view. Its interface stays usable but has an
    // empty rectangle and reports itself as offscreen.
    grid->SetTopLeft(1, 50);
    EXPECT_TRUE(cell(kCity, 2)->rect().isEmpty());
    EXPECT_TRUE(cell(kCity, 2)->state().offscreen);
}

// Each kind of cell: what it is, what it says and what its action does.
struct KindCase {
    // Shown by SCOPED_TRACE, so a failure inside the loop tells which case it belongs to.
    const char *what;
    int col;
    int row;
    QAccessible::Role role;
    // What the cell shows, as against value, which is its stored text: 3.50 and 3.5 for the
    // formatted number. Buttons are expected to have a name and an empty value.
    const char *name;
    const char *value;
    const char *states; // e.g. "editable checkable checked mixed readonly"
    QStringList actions;
    const char *textAfterAction; // the cell's text after its action; null: no action
    // How often one action must be reported, counted separately for the OnGridBtnClick callback
    // and for the gridButtonClicked signal.
    int clicksAfterAction;
};

// Writes the flags in a fixed order, which the states texts in kKindCases must follow since they
// are compared as whole strings. Flags not listed here, such as focused or offscreen, do not
// affect the comparison.
QString statesOf(const QAccessible::State &s)
{
    QStringList out;
    if (s.editable)
        out << "editable";
    if (s.checkable)
        out << "checkable";
    if (s.checked)
        out << "checked";
    if (s.checkStateMixed)
        out << "mixed";
    if (s.readOnly)
        out << "readonly";
    return out.join(' ');
}

// Columns and rows refer to the contents set by build, so a change there has to be followed here.
// A toggle goes to the other item, from a to B and from B to A; the unmatched C goes to the first
// item, A.
const KindCase kKindCases[] = {
    { "heading row", kOrder, 0, QAccessible::ColumnHeader, "H3", "H3", "", {}, nullptr, 0 },
    { "row heading", kRowHeading, 2, QAccessible::RowHeader, "R2", "R2", "", {}, nullptr, 0 },
    { "number shown formatted", kNumber, 1, QAccessible::EditableText, "3.50", "3.5", "editable",
        {}, nullptr, 0 },
    { "text that is no number", kNumber, 2, QAccessible::EditableText, "abc", "abc", "editable", {},
        nullptr, 0 },
    { "column not editable", kFixedText, 1, QAccessible::EditableText, "fixed", "fixed", "readonly",
        {}, nullptr, 0 },
    { "drop-down", kCity, 1, QAccessible::ComboBox, "Osaka", "Osaka", "editable", {}, nullptr, 0 },
    { "button with the column's caption", kOrder, 1, QAccessible::PushButton, "Order", "", "",
        { QAccessibleActionInterface::pressAction() }, "", 1 },
    { "button with its own text", kOwnCaption, 2, QAccessible::PushButton, "Go", "", "",
        { QAccessibleActionInterface::pressAction() }, "Go", 1 },
    { "check with a cross, any case", kCheck, 1, QAccessible::CheckBox, "a", "a",
        "checkable checked", { QAccessibleActionInterface::toggleAction() }, "B", 1 },
    { "check with an empty box", kCheck, 2, QAccessible::CheckBox, "B", "B", "checkable",
        { QAccessibleActionInterface::toggleAction() }, "A", 1 },
    { "check with a grey box", kCheck, 3, QAccessible::CheckBox, "C", "C", "checkable mixed",
        { QAccessibleActionInterface::toggleAction() }, "A", 1 },
    { "check that may not be clicked", kLocked, 1, QAccessible::CheckBox, "A", "A",
        "checkable checked readonly", {}, nullptr, 0 },
};

TEST_F(AccessibilityTest, EachKindOfCell)
{
    for (const KindCase &k : kKindCases) {
        SCOPED_TRACE(k.what);
        // A new grid for each case, so that a cell toggled by one case cannot change what the next
        // one finds. This also replaces iface and table.
        TearDown();
        SetUp();
        int events = 0;
        // The callback refers to this pass's counter; the next pass replaces the grid before it
        // triggers an action again.
        grid->OnGridBtnClick = [&](QObject *, int, int) { ++events; };
        QSignalSpy clicked(grid.get(), &TComboGrid::gridButtonClicked);
        QAccessibleInterface *c = cell(k.col, k.row);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->role(), k.role);
        EXPECT_EQ(c->text(QAccessible::Name), QString::fromUtf8(k.name));
        EXPECT_EQ(c->text(QAccessible::Value), QString::fromUtf8(k.value));
        EXPECT_EQ(statesOf(c->state()), QString::fromUtf8(k.states));
        QAccessibleActionInterface *actions = c->actionInterface();
        ASSERT_NE(actions, nullptr);
        EXPECT_EQ(actions->actionNames(), k.actions);
        // Taken before the unsupported actions are tried, to show that they leave the text alone
        // as well as report no click.
        const QString before = grid->Cells(k.col, k.row);
        // Every action is tried: the ones a cell lacks must do nothing.
        for (const QString &action : { QAccessibleActionInterface::pressAction(),
                 QAccessibleActionInterface::toggleAction() }) {
            if (!k.actions.contains(action))
                actions->doAction(action);
        }
        EXPECT_EQ(grid->Cells(k.col, k.row), before);
        EXPECT_EQ(events, 0);
        if (!k.textAfterAction)
            continue;
        // Each case that expects a result lists one action. A press leaves the button's text as it
        // was, a toggle changes the check's text, and both count as one click.
        actions->doAction(k.actions.first());
        EXPECT_EQ(grid->Cells(k.col, k.row), QString::fromUtf8(k.textAfterAction));
        EXPECT_EQ(events, k.clicksAfterAction);
        ASSERT_EQ(clicked.count(), k.clicksAfterAction);
        EXPECT_EQ(clicked[0].value(0).value<GridCell>(), (GridCell { k.col, k.row }));
        // The action leaves no button held down, as a finished mouse click would.
        EXPECT_EQ(grid->PressedCol(), -1);
    }
}

// Two grids with the same contents and the same current cell, one toggled by the space key and one
// through the interface, must end up with identical pixels.
TEST_F(AccessibilityTest, ToggleDrawsWhatSpaceDraws)
{
    TComboGrid bySpace;
    build(bySpace);
    bySpace.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bySpace));
    bySpace.FocusCell(kCheck, 2, true);
    bySpace.setFocus();
    QTest::keyPress(&bySpace, Qt::Key_Space);
    QTest::keyRelease(&bySpace, Qt::Key_Space);
    QTest::qWait(100); // the release waits for a repeated press
    ASSERT_EQ(bySpace.Cells(kCheck, 2), "A");

    // Same current cell and focus request as for the other grid, as either could otherwise make
    // the pictures differ for a reason that has nothing to do with the toggle.
    grid->FocusCell(kCheck, 2, true);
    grid->setFocus();
    cell(kCheck, 2)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_EQ(grid->Cells(kCheck, 2), "A");
    // Pending updates are handled first and both grids are then painted at once, so the images
    // compared show the state after the toggle.
    QApplication::processEvents();
    bySpace.repaint();
    grid->repaint();
    EXPECT_TRUE(grid->BackingImage() == bySpace.BackingImage());
}

TEST_F(AccessibilityTest, ToggleBringsAnOutOfViewCellIntoViewFirst)
{
    grid->SetRowCount(100);
    grid->SetCells(kCheck, 90, QStringLiteral("B"));
    // Makes sure the cell really starts out of view; otherwise the checks after the toggle would
    // pass without any scrolling.
    ASSERT_TRUE(IsRectEmpty(grid->CellRect(kCheck, 90)));
    const QImage before = grid->BackingImage();
    // Besides changing the text from B to A, the action makes the cell the current one and scrolls
    // it into view.
    cell(kCheck, 90)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(grid->Cells(kCheck, 90), "A");
    EXPECT_EQ(grid->Col(), kCheck);
    EXPECT_EQ(grid->Row(), 90);
    EXPECT_FALSE(IsRectEmpty(grid->CellRect(kCheck, 90)));
    EXPECT_EQ(grid->Cells(kRowHeading, 1), "R1") << "nothing else pressed";
}

// Only the drop-down cell takes the new text. The column that is not editable, the button and the
// heading each keep what they had.
TEST_F(AccessibilityTest, ValueOfAnEditableCellCanBeSet)
{
    cell(kCity, 2)->setText(QAccessible::Value, QStringLiteral("Tokyo"));
    EXPECT_EQ(grid->Cells(kCity, 2), "Tokyo");
    cell(kFixedText, 1)->setText(QAccessible::Value, QStringLiteral("changed"));
    EXPECT_EQ(grid->Cells(kFixedText, 1), "fixed");
    cell(kOrder, 1)->setText(QAccessible::Value, QStringLiteral("changed"));
    EXPECT_EQ(grid->Cells(kOrder, 1), "");
    cell(kCity, 0)->setText(QAccessible::Value, QStringLiteral("changed"));
    EXPECT_EQ(grid->Cells(kCity, 0), "H2");
}

TEST_F(AccessibilityTest, CurrentCellAndSelection)
{
    focusGrid();
    // With true the selection starts anew at this cell; the next call, with false, keeps that
    // corner and stretches the selection to its own cell. Columns 2 to 4 in rows 2 and 3 make the
    // 6 selected cells.
    grid->FocusCell(kCity, 2, true);
    grid->FocusCell(kOwnCaption, 3, false);
    EXPECT_EQ(iface->focusChild(), cell(kOwnCaption, 3));
    EXPECT_TRUE(cell(kOwnCaption, 3)->state().focused);
    EXPECT_FALSE(cell(kCity, 2)->state().focused);
    EXPECT_EQ(table->selectedCellCount(), 6);
    // Built row by row, as selectedCells must list the cells in that order and not column by
    // column.
    QList<QAccessibleInterface *> expected;
    for (int r = 2; r <= 3; ++r)
        for (int c = kCity; c <= kOwnCaption; ++c)
            expected << cell(c, r);
    EXPECT_EQ(table->selectedCells(), expected);
    EXPECT_TRUE(cell(kOrder, 3)->state().selected);
    EXPECT_TRUE(cell(kOrder, 3)->tableCellInterface()->isSelected());
    EXPECT_FALSE(cell(kCheck, 3)->state().selected);
    EXPECT_FALSE(cell(kOrder, 0)->state().selected) << "headings are never selected";
    // No row counts as selected while the selection covers just three of its columns.
    EXPECT_TRUE(table->selectedRows().isEmpty());
    EXPECT_FALSE(table->selectRow(4)) << "selecting through the interface is not offered";

    // The same selection now takes in whole rows, so rows 2 and 3 are reported. Columns still are
    // not, since the other rows are outside the selection.
    grid->SetOptions(grid->Options() | goRowSelect);
    EXPECT_EQ(table->selectedRows(), (QList<int> { 2, 3 }));
    EXPECT_TRUE(table->isRowSelected(3));
    EXPECT_FALSE(table->isRowSelected(4));
    EXPECT_TRUE(table->selectedColumns().isEmpty());

    // Without the focus the grid has no focus child, and its current cell no longer says it is
    // focused.
    grid->clearFocus();
    EXPECT_EQ(iface->focusChild(), nullptr);
    EXPECT_FALSE(cell(kOwnCaption, 3)->state().focused);
}

TEST_F(AccessibilityTest, MovingTheCurrentCellAnnouncesIt)
{
    focusGrid();
    grid->FocusCell(kOrder, 1, true);
    listen();
    std::vector<QString> focus;
    // Rebuilds the list from recorded on every call and returns its length, so that it can serve
    // as the condition polled while the event loop runs.
    auto focusEvents = [&] {
        focus.clear();
        for (const Recorded &e : recorded) {
            if (e.type == QAccessible::Focus)
                focus.push_back(QStringLiteral("%1,%2 %3").arg(e.col).arg(e.row).arg(e.name));
        }
        return focus.size();
    };
    // Announced once the move is done, from the event loop.
    QTest::keyClick(grid.get(), Qt::Key_Right);
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusEvents() == 1; }));
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusEvents() == 2; }));
    // From column 3, Right leads to column 4 in row 1, whose text is empty, hence the trailing
    // space; Down leads to Go in row 2. Exactly one focus event is expected for each move.
    EXPECT_EQ(focus, (std::vector<QString> { "4,1 ", "4,2 Go" }));
}

// Moving while editing: the editor keeps the focus and speaks for the cell it
// stands on, and each move is announced once, by the editor, as it reads for
// the new cell (an empty one by its place alone). A move onto a cell the
// editor does not open on hands the focus to the grid, which announces that
// cell instead.
TEST_F(AccessibilityTest, TheEditorSpeaksForItsCell)
{
    grid->SetOptions(grid->Options() | goAlwaysShowEditor);
    // With 7 in the cell and no text in its row's heading, the description has to fall back on the
    // row's number: row 3, where row 2 reads as row R2.
    grid->SetCells(kNumber, 3, QStringLiteral("7"));
    grid->SetCells(kRowHeading, 3, QString());
    grid->FocusCell(kNumber, 1, true);
    focusGrid();
    QLineEdit *editor = grid->InplaceEditor();
    ASSERT_TRUE(editor && editor->hasFocus());
    listen();
    // A key and all the focus events it must cause, joined by a vertical bar, so that a missing,
    // repeated or misplaced event shows up in one comparison.
    struct Step {
        Qt::Key key;
        const char *events;
    };
    // The walk starts at column 1, row 1: down to abc and 7, right to the empty city cell in row
    // 3, up through row 2 to Osaka, then right onto a button. The editor does not open there, so
    // the grid's own event comes first and the cell's after it.
    for (const Step &step : {
             Step { Qt::Key_Down, R"(ComboGrid::TComboInplaceEdit "abc" (H1, row R2))" },
             Step { Qt::Key_Down, R"(ComboGrid::TComboInplaceEdit "7" (H1, row 3))" },
             Step { Qt::Key_Right, R"(ComboGrid::TComboInplaceEdit "" (H2, row 3))" },
             Step { Qt::Key_Up, R"(ComboGrid::TComboInplaceEdit "" (H2, row R2))" },
             Step { Qt::Key_Up, R"(ComboGrid::TComboInplaceEdit "Osaka" (H2, row R1))" },
             Step { Qt::Key_Right, "ComboGrid::TComboGrid \"\" ()|cell 3,1" },
         }) {
        focused.clear();
        // Sent to whichever widget has the focus at that step, which is the editor during the
        // walk.
        QTest::keyClick(QApplication::focusWidget(), step.key);
        // Whatever the event loop still sends for the move. Not a wait: the
        // events already posted for the move are delivered.
        QCoreApplication::processEvents();
        const QString events = QStringList(focused.begin(), focused.end()).join(QLatin1Char('|'));
        EXPECT_EQ(events, QString::fromUtf8(step.events)) << QTest::toString(step.key);
    }
}

// The editor is named by its cell's text as far as it can hold one: a cell
// longer than that, which it does not open on, names it by its start (a
// move onto it must not copy the whole text).
TEST_F(AccessibilityTest, TheEditorsNameStopsAtItsBound)
{
    grid->SetOptions(grid->Options() | goAlwaysShowEditor);
    // Four characters over the bound, so the expected name is the run of a without the tail.
    const QString longText
        = QString(TInplaceEdit::kMaxText, QLatin1Char('a')) + QStringLiteral("tail");
    grid->SetCells(kNumber, 3, longText);
    grid->SetCells(kNumber, 2, QStringLiteral("short"));
    grid->FocusCell(kNumber, 2, true);
    focusGrid();
    QLineEdit *editor = grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->accessibleName(), QStringLiteral("short"));
    // The name follows the current cell even though the editor does not open on this one.
    grid->FocusCell(kNumber, 3, true);
    EXPECT_EQ(editor->accessibleName(), longText.left(TInplaceEdit::kMaxText));
}

// The editor is part of the table, labelled by its column's heading, and a
// reader reads and writes its text through it as through Qt's line edit.
TEST_F(AccessibilityTest, TheEditorIsPartOfTheTable)
{
    // The editor opens on abc in column 1, row 2, and the edits further down build on that text,
    // so their order matters.
    grid->SetOptions(grid->Options() | goAlwaysShowEditor);
    grid->FocusCell(kNumber, 2, true);
    focusGrid();
    QLineEdit *editor = grid->InplaceEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    QAccessibleInterface *e = QAccessible::queryAccessibleInterface(editor);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->role(), QAccessible::EditableText);
    EXPECT_EQ(e->parent(), iface);
    // The open editor is one more child after the 48 cells, so it has index 48 and the indexes of
    // the cells do not shift.
    EXPECT_EQ(iface->childCount(), kColumns * 6 + 1);
    EXPECT_EQ(iface->indexOfChild(e), kColumns * 6);
    EXPECT_EQ(iface->child(kColumns * 6), e);
    const auto labels = e->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    // The label is the very interface of the heading cell in row 0 of the editor's column.
    EXPECT_EQ(labels[0].first, cell(kNumber, 0));
    EXPECT_EQ(labels[0].second, QAccessible::Label);
    EXPECT_TRUE(e->state().editable);
    EXPECT_TRUE(e->state().focused);

    QAccessibleTextInterface *text = e->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 3);
    EXPECT_EQ(text->text(0, 3), QStringLiteral("abc"));
    int start = -1, end = -1;
    EXPECT_EQ(
        text->textAtOffset(1, QAccessible::WordBoundary, &start, &end), QStringLiteral("abc"));
    // The end is exclusive: from 1 to 3 in abc selects bc. Removing the selection afterwards only
    // deselects and deletes no text.
    text->setSelection(0, 1, 3);
    EXPECT_EQ(editor->selectedText(), QStringLiteral("bc"));
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(1, 3));
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
    text->setCursorPosition(2);
    EXPECT_EQ(text->cursorPosition(), 2);
    // A character's rectangle lies on the editor, and its middle is back at
    // the character's offset.
    const QRect second = text->characterRect(1);
    EXPECT_TRUE(QRect(editor->mapToGlobal(QPoint(0, 0)), editor->size()).contains(second))
        << second.x() << "," << second.y() << " " << second.width() << "x" << second.height();
    // One pixel in from the left edge and halfway down, so the point lies within the character and
    // not on the border with its neighbour.
    EXPECT_EQ(text->offsetAtPoint(second.topLeft() + QPoint(1, second.height() / 2)), 1);
    // Offset 3 is past the last character of abc and has no rectangle.
    EXPECT_EQ(text->characterRect(3), QRect());

    QAccessibleEditableTextInterface *edit = e->editableTextInterface();
    ASSERT_NE(edit, nullptr);
    // Each edit must reach the grid's cell at once, without the editor being closed. The text goes
    // from abc to abcde, then bcde without its first character, then bXe with offsets 1 and 2
    // replaced, and last to 9 as a whole.
    edit->insertText(3, QStringLiteral("de"));
    EXPECT_EQ(grid->Cells(kNumber, 2), QStringLiteral("abcde"));
    edit->deleteText(0, 1);
    EXPECT_EQ(grid->Cells(kNumber, 2), QStringLiteral("bcde"));
    edit->replaceText(1, 3, QStringLiteral("X"));
    EXPECT_EQ(grid->Cells(kNumber, 2), QStringLiteral("bXe"));
    e->setText(QAccessible::Value, QStringLiteral("9"));
    EXPECT_EQ(grid->Cells(kNumber, 2), QStringLiteral("9"));

    // Closed, it is no child of the table any more.
    grid->HideEditor();
    EXPECT_EQ(iface->childCount(), kColumns * 6);
    EXPECT_EQ(iface->indexOfChild(e), -1);
}

// A window class of a program's own, as forms are.
class FormWindow : public QWidget {
    Q_OBJECT
};

// An accessible name set on the grid wins over the window's title, and the title wins over the
// object name. The name is read anew each time, so a changed title shows without making a new
// interface.
TEST(GridName, FromTheWindowTitleElseTheObjectName)
{
    FormWindow window;
    auto *grid = new TComboGrid(&window);
    grid->setObjectName(QStringLiteral("CBG1"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("CBG1"));
    window.setWindowTitle(QStringLiteral("テーブル作成"));
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("テーブル作成"));
    // The modified mark's place is no part of the name.
    window.setWindowTitle(QStringLiteral("a.tbl[*] - テーブル作成"));
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("a.tbl - テーブル作成"));
    // Two marks in a row stand for one literal mark, as in Qt's window titles, and the single one
    // at the end is dropped, which leaves [*]x.
    window.setWindowTitle(QStringLiteral("[*][*]x[*]"));
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("[*]x"));
    grid->setAccessibleName(QStringLiteral("表"));
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("表"));
    // The window that holds it is a frame to a screen reader.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&window)->role(), QAccessible::Window);
    FormWindow plain; // without a grid, as Qt makes it
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&plain)->role(), QAccessible::Client);
}

TEST_F(AccessibilityTest, TheGridTakingTheFocusAnnouncesItsCurrentCell)
{
    // The current cell is set, and the focus gained and given up once, before listening starts.
    // The event checked below then comes from the grid regaining the focus and not from a move.
    grid->FocusCell(kCheck, 2, true);
    focusGrid();
    grid->clearFocus();
    ASSERT_FALSE(grid->HasFocusWithin());
    listen();
    grid->setFocus();
    ASSERT_TRUE(grid->HasFocusWithin());
    // The announcement may come from the event loop, so it is waited for. Only the last event is
    // checked, and it must be the focus on the current cell.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorded.empty(); }));
    EXPECT_EQ(recorded.back().type, QAccessible::Focus);
    EXPECT_EQ(recorded.back().col, kCheck);
    EXPECT_EQ(recorded.back().row, 2);
}

TEST_F(AccessibilityTest, ChangedCellsAnnounceTheirValue)
{
    // Nothing runs the event loop between the change and the check, so these events have to be
    // sent from within SetCells.
    listen();
    grid->SetCells(kCity, 2, QStringLiteral("Tokyo"));
    // Each event becomes its type in hexadecimal, the column and row, and the name as it read at
    // the event. Both expected entries carry Tokyo, so the new text must be in place before the
    // first event goes out.
    std::vector<QString> got;
    for (const Recorded &e : recorded)
        got.push_back(QStringLiteral("%1 %2,%3 %4")
                          .arg(int(e.type), 0, 16)
                          .arg(e.col)
                          .arg(e.row)
                          .arg(e.name));
    const auto ev = [](QAccessible::Event t, const char *rest) {
        return QStringLiteral("%1 %2").arg(int(t), 0, 16).arg(QString::fromUtf8(rest));
    };
    EXPECT_EQ(got,
        (std::vector<QString> { ev(QAccessible::NameChanged, "2,2 Tokyo"),
            ev(QAccessible::ValueChanged, "2,2 Tokyo") }));

    recorded.clear();
    cell(kCheck, 2)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // A toggle may send several events; it is enough that one of them is a state change for this
    // cell.
    bool stateChanged = false;
    for (const Recorded &e : recorded)
        stateChanged |= e.type == QAccessible::StateChanged && e.col == kCheck && e.row == 2;
    EXPECT_TRUE(stateChanged);
    EXPECT_TRUE(cell(kCheck, 2)->state().checked);

    // A cell out of view that nothing asked for makes no interface and no event.
    grid->SetRowCount(200);
    // Drops whatever the new row count caused, so that only the change in row 150 is judged.
    recorded.clear();
    grid->SetCells(kCity, 150, QStringLiteral("Nagoya"));
    EXPECT_TRUE(recorded.empty());
}

// The handler is installed all the same, so an empty list shows that the grid sent it nothing
// while accessibility was off, and not that nobody was listening.
TEST_F(AccessibilityTest, NoEventsWithoutAnAssistiveTechnology)
{
    QAccessible::installUpdateHandler(recordEvent);
    setActive(false);
    recorded.clear();
    grid->SetCells(kCity, 2, QStringLiteral("Tokyo"));
    grid->FocusCell(kOrder, 3, true);
    EXPECT_TRUE(recorded.empty());
}

// An interface stands for a position and not for a particular text. The pointer taken here
// outlives the shrinking to 3 rows, reports itself as invalid and has no index, and works again
// once row 5 is back.
TEST_F(AccessibilityTest, CellsBeyondTheShapeBecomeInvalid)
{
    QAccessibleInterface *last = cell(kFixedText, 5);
    ASSERT_TRUE(last->isValid());
    grid->SetRowCount(3);
    EXPECT_FALSE(last->isValid());
    EXPECT_EQ(iface->indexOfChild(last), -1);
    EXPECT_TRUE(last->state().invalid);
    EXPECT_EQ(cell(kFixedText, 5), nullptr);
    grid->SetRowCount(6);
    EXPECT_TRUE(last->isValid()) << "the position is back in the grid";
}

TEST_F(AccessibilityTest, MoreCellsThanAnIntCounts)
{
    grid->SetColCount(65536);
    grid->SetRowCount(1048576);
    // 65536 columns by 1048576 rows are about 68.7 billion cells, more than an int holds, so the
    // count stops at INT_MAX and must not wrap round.
    EXPECT_EQ(iface->childCount(), INT_MAX);
    // Index 2147483646 falls in row 32767, column 65534. Cells past the reach of an index can
    // still be had by position, as the last one shows.
    QAccessibleInterface *c = iface->child(INT_MAX - 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tableCellInterface()->rowIndex(), (INT_MAX - 1) / 65536);
    EXPECT_EQ(c->tableCellInterface()->columnIndex(), (INT_MAX - 1) % 65536);
    EXPECT_NE(cell(65535, 1048575), nullptr);
}

TEST_F(AccessibilityTest, DestroyingTheGridTakesItsCellsAlong)
{
    QAccessibleInterface *c = cell(kCity, 1);
    // The id is kept because the pointer must not be used once the grid is gone; looking the id up
    // shows whether the interface went with it.
    const QAccessible::Id id = QAccessible::uniqueId(c);
    ASSERT_EQ(QAccessible::accessibleInterface(id), c);
    grid.reset();
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
}

} // namespace

#include "test_accessibility.moc"
