// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The grid's Qt surface as a program meets it: its signals and what they
// carry, its properties, and the calls that must neither throw nor dangle.
#include "combo_grid.h"
#include "combo_inplace_edit.h"
#include "faces.h"
#include "inplace_edit.h"
#include "orders.h"
#include "qt_printers.h"

#include <QApplication>
#include <QMainWindow>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace ComboGrid;

namespace {

// Checks the grid's public Qt surface from three sides. Two tests need no widget: they read
// TComboGrid's static meta-object and compare signal signatures as text, which the helper here
// builds as "type name" pairs joined by commas, and property traits. The FaceTest cases work on a
// fresh grid per test, attaching signal spies before the calls they watch, since a spy records
// only what is emitted after its construction. The last test drives the window filled by
// SetUpOrders with mouse and key events and reads back cell texts, the status bar and the click
// signal.
QByteArray parameters(const QMetaMethod &m)
{
    QByteArrayList out;
    for (int i = 0; i < m.parameterCount(); ++i)
        out << m.parameterTypeName(i) + ' ' + m.parameterNames().value(i);
    return out.join(", ");
}

// Every event's signal, with the arguments it carries, in order: a change of
// order or type is a change a program's connections would not notice.
TEST(LibraryFace, SignalsCarryTheirCellsAsOneValue)
{
    // The parameters text holds argument names as well as types, so a renamed argument fails the
    // comparison just as a changed type does.
    struct Signal {
        const char *name;
        const char *parameters;
    };
    const Signal table[] = {
        { "gridButtonClicked", "ComboGrid::GridCell cell" }, // OnGridBtnClick
        { "editEnded", "ComboGrid::GridCell cell" }, // OnEditEnd
        { "cellDrawn", "ComboGrid::GridCell cell, QRect rect, ComboGrid::TGridDrawState state" },
        { "topLeftChanged", "ComboGrid::GridCell topLeft" }, // OnTopLeftChanged
        { "exited", "" }, // OnExit
        { "gridMousePressed",
            "Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos" },
        { "gridMouseReleased",
            "Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos" },
        { "cellTextChanged", "ComboGrid::GridCell cell" },
        { "cellEdited", "ComboGrid::GridCell cell, QString before, QString after" },
        { "cellEditStarted", "ComboGrid::GridCell cell" },
        { "cellEditFinished", "ComboGrid::GridCell cell" },
        { "editorCreated", "ComboGrid::TInplaceEdit* editor" },
        { "currentCellMoved", "ComboGrid::GridCell current, ComboGrid::GridCell previous" },
        { "editorRefused", "ComboGrid::GridCell cell" },
        { "cellKindsChanged", "" },
    };
    const QMetaObject &meta = TComboGrid::staticMetaObject;
    for (const Signal &s : table) {
        SCOPED_TRACE(s.name);
        // The index range of the meta-object includes inherited methods, so a signal declared in a
        // base class is found too. The methodType test keeps out a slot of the same name; the loop
        // runs on after a match, so the highest index wins.
        int found = -1;
        for (int i = 0; i < meta.methodCount(); ++i) {
            if (meta.method(i).methodType() == QMetaMethod::Signal
                && meta.method(i).name() == s.name)
                found = i;
        }
        // Stops here when the name is missing, because -1 is no method index; the rows of the
        // table after it then go unchecked.
        ASSERT_GE(found, 0);
        EXPECT_EQ(parameters(meta.method(found)), QByteArray(s.parameters));
    }
    // No signal of Qt's item views with its arguments the other way round.
    for (const char *qtName : { "cellChanged(int,int)", "currentCellChanged(int,int)",
             "cellClicked(int,int)", "cellActivated(int,int)" })
        EXPECT_LT(meta.indexOfSignal(qtName), 0) << qtName;
}

TEST(LibraryFace, PropertiesAreStandardWithNotifySignals)
{
    const QMetaObject &meta = TComboGrid::staticMetaObject;
    for (const char *name : { "colCount", "rowCount", "fixedCols", "fixedRows", "defaultColWidth",
             "defaultRowHeight", "options", "cellKinds" }) {
        SCOPED_TRACE(name);
        const QMetaProperty p = meta.property(meta.indexOfProperty(name));
        // An unknown name gives index -1 and with it an invalid property, so a misspelt or removed
        // property is caught here.
        ASSERT_TRUE(p.isValid());
        EXPECT_TRUE(p.isWritable());
        EXPECT_TRUE(p.hasNotifySignal());
    }
    const QMetaProperty options = meta.property(meta.indexOfProperty("options"));
    EXPECT_TRUE(options.isFlagType());
    // key() returns a C string, so the characters are compared and not the pointers.
    EXPECT_STREQ(options.enumerator().key(0), "goFixedVertLine");
}

// Gives each test a grid of its own, 400 by 200 pixels and not yet shown; tests that need painting
// or keyboard focus show it themselves.
class FaceTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetComboButtonWidth(16);
        grid = std::make_unique<TComboGrid>();
        grid->resize(400, 200);
    }
    std::unique_ptr<TComboGrid> grid;
};

TEST_F(FaceTest, SettingsOutOfRangeAreClampedWithAWarning)
{
    struct Case {
        const char *property;
        int value;
        int kept;
    };
    // The cases share one grid, so their order counts: colCount 70000 leaves 65536 columns, and
    // only then can fixedCols 70000 come out as 65536 - 1 = 65535.
    const Case cases[] = {
        { "defaultColWidth", -10, 0 }, { "defaultColWidth", 2000000000, 32000 },
        { "defaultRowHeight", -1, 0 }, { "defaultRowHeight", 5000, 2000 }, { "colCount", 0, 1 },
        { "rowCount", -3, 1 }, { "colCount", 70000, 65536 },
        { "fixedCols", 70000, 65535 }, // one less than the count
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.property);
        // The expected warning has to be registered before the write, since it is issued while
        // setProperty runs. The property's name serves as the pattern, so the warning must mention
        // it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QString::fromLatin1(c.property)));
        grid->setProperty(c.property, c.value);
        EXPECT_EQ(grid->property(c.property).toInt(), c.kept);
    }
}

TEST_F(FaceTest, ChangesAreAnnouncedOnceFromEitherSide)
{
    QSignalSpy cols(grid.get(), &TStringGrid::colCountChanged);
    QSignalSpy fixed(grid.get(), &TStringGrid::fixedColsChanged);
    QSignalSpy text(grid.get(), &TStringGrid::cellTextChanged);
    grid->setColCount(7);
    grid->setColCount(7);
    // From the store's side, as the table window's commands change it.
    grid->Model().SetColCount(9);
    // Three calls but two signals: 7 is announced, the repeated 7 is not, and the 9 set on the
    // model is.
    EXPECT_EQ(cols.count(), 2);
    EXPECT_EQ(cols.last().value(0).toInt(), 9);
    grid->setColCount(1); // the fixed column has to go
    EXPECT_EQ(fixed.count(), 1);
    EXPECT_EQ(fixed.last().value(0).toInt(), 0);

    grid->SetCells(0, 1, QStringLiteral("a"));
    grid->SetCells(0, 1, QStringLiteral("a"));
    // The second write stores the text already there and stays silent. This is an ASSERT because
    // the next line reads the first record.
    ASSERT_EQ(text.count(), 1);
    EXPECT_EQ(text[0].value(0).value<GridCell>(), (GridCell { 0, 1 }));
}

TEST_F(FaceTest, AnEditTellsItsCellAndTheTextBeforeAndAfter)
{
    // Adds editing to the options already set instead of replacing them.
    grid->SetOptions(grid->Options() | goEditing);
    grid->SetCells(2, 1, QStringLiteral("ab"));
    QSignalSpy created(grid.get(), &TStringGrid::editorCreated);
    QSignalSpy started(grid.get(), &TStringGrid::cellEditStarted);
    QSignalSpy finished(grid.get(), &TStringGrid::cellEditFinished);
    QSignalSpy edited(grid.get(), &TStringGrid::cellEdited);
    grid->show();
    grid->activateWindow();
    grid->setFocus();
    // Key events and focus depend on an active window, so the editor is opened only after this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    grid->FocusCell(2, 1, true);
    grid->ShowEditor();
    ASSERT_EQ(created.count(), 1);
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started[0].value(0).value<GridCell>(), (GridCell { 2, 1 }));
    // Moves the caret behind "ab", so that the typed c gives "abc" wherever the caret stood or
    // whatever was selected on opening.
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_End);
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_C);
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited[0].value(0).value<GridCell>(), (GridCell { 2, 1 }));
    EXPECT_EQ(edited[0].value(1).toString(), QStringLiteral("ab"));
    EXPECT_EQ(edited[0].value(2).toString(), QStringLiteral("abc"));
    // A program's write is no edit, but it ends the one in progress.
    grid->SetCells(2, 1, QStringLiteral("x"));
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    grid->FocusCell(3, 1, true);
    // Leaving the cell reports a second finish, again for { 2, 1 }: the one caused by the
    // program's write does not use up the one due on moving away.
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(finished.last().value(0).value<GridCell>(), (GridCell { 2, 1 }));
}

TEST_F(FaceTest, DescriptorsStayValidAndShowOnUpdate)
{
    // This pointer is kept through the whole test; the later checks rely on descriptors being
    // changed in place and not replaced.
    TCellKind *held = grid->GetCellKind(2);
    // A map's position in the list is its column: the two empty ones stand for columns 0 and 1,
    // the third makes column 2 a button.
    grid->setCellKindValues(
        { QVariantMap {}, QVariantMap {}, QVariantMap { { QStringLiteral("kind"), ckButton } } });
    EXPECT_EQ(grid->GetCellKind(2), held);
    EXPECT_EQ(held->Kind, ckButton);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unknown key .kidn.")));
    grid->setCellKindValues({ QVariantMap { { QStringLiteral("kidn"), ckCheck } } });
    EXPECT_EQ(grid->GetCellKind(0)->Kind, ckNormal);
    EXPECT_EQ(held->Kind, ckNormal); // beyond the list: the defaults again

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("GetCellKind\\(-1\\)")));
    // Starts as null so that the check below proves the call handed back a descriptor even for a
    // column that cannot exist.
    TCellKind *none = nullptr;
    EXPECT_NO_THROW(none = grid->GetCellKind(-1));
    ASSERT_NE(none, nullptr);

    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    // Lets the first painting finish before recording starts, so that the cells collected below
    // come from the later update().
    QCoreApplication::processEvents();
    std::vector<GridCell> drawn;
    QObject::connect(grid.get(), &TComboGrid::cellDrawn,
        [&](GridCell cell, QRect, TGridDrawState) { drawn.push_back(cell); });
    held->Kind = ckButton; // a field changed, then a plain update()
    grid->update();
    // update() only schedules a paint, so the event loop has to run; the wait ends as soon as cell
    // { 2, 1 } is drawn, or fails after 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::find(drawn.begin(), drawn.end(), GridCell { 2, 1 }) != drawn.end();
        },
        5000));
}

// The README's example as its user meets it: a pick in the drop-down list, a
// check cell that steps both ways, a button that clicks; each tells its cell.
TEST(ReadmeExample, PickStepAndClick)
{
    SetComboButtonWidth(16);
    QMainWindow window;
    TComboGrid *grid = SetUpOrders(window);
    window.resize(400, 200);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy clicked(grid, &TComboGrid::gridButtonClicked);
    // Clicks the middle of the cell. The event goes to the viewport, the widget whose coordinates
    // the cell's rectangle is used in.
    const auto click = [&](int col, int row) {
        const TRect r = grid->CellRect(col, row);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
            QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    };
    // Needs at least one recorded click, which is why the counts are asserted before its first
    // uses.
    const auto lastCell = [&] { return clicked.last().value(0).value<GridCell>(); };

    click(3, 2);
    EXPECT_EQ(grid->Cells(3, 2), QStringLiteral("Yes"));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(lastCell(), (GridCell { 3, 2 }));
    click(3, 2);
    EXPECT_EQ(grid->Cells(3, 2), QStringLiteral("No"));
    // The step back to No counts as a click too, so the total is now 2.
    EXPECT_EQ(clicked.count(), 2);

    click(2, 1);
    ASSERT_EQ(clicked.count(), 3);
    EXPECT_EQ(lastCell(), (GridCell { 2, 1 }));
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith(QStringLiteral("row 1")));

    grid->FocusCell(1, 3, true);
    grid->ShowEditor();
    auto *editor = qobject_cast<TComboInplaceEdit *>(grid->InplaceEditor());
    // The cast gives null for another kind of editor, and the && keeps isVisible() from being
    // called on it.
    ASSERT_TRUE(editor && editor->isVisible());
    QTest::keyClick(editor, Qt::Key_F4);
    ASSERT_TRUE(editor->DropDownList() && editor->DropDownList()->isVisible());
    // The keys go to whichever widget has the focus, since the open list may have taken it from
    // the editor. One step down and Return pick Tokyo.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(grid->Cells(1, 3), QStringLiteral("Tokyo"));
    // A lower bound only: the pick must add at least one signal to the three before it, and the
    // last must name the cell picked in.
    ASSERT_GE(clicked.count(), 4);
    EXPECT_EQ(lastCell(), (GridCell { 1, 3 }));
}

} // namespace
