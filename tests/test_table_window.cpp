// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "rtf_table_markup.h"
#include "settings_file.h"
#include "table_tool_setup.h"
#include "table_window_fixture.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontInfo>
#include <QInputDialog>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

using namespace ComboGrid;

namespace {

// Checks the window as the stored description builds it, before any input. Other tests rely on
// these starting values: a 4 by 4 grid with one heading row and columns 64 pixels wide.
TEST_F(TableWindowTest, ComponentsHaveTheirStoredSettings)
{
    // The caption, with the mark Qt shows while the table has unsaved changes.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("テーブル作成[*]"));
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->size(), QSize(453, 259));
    // The parts fill the window exactly: 234 for the grid plus 25 for Panel1 is the window's
    // height of 259, and Panel2's 224 plus 229 is its width of 453. Changing one of these sizes
    // means changing its neighbour too.
    EXPECT_EQ(grid->geometry(), QRect(0, 0, 453, 234));
    EXPECT_EQ(window->Panel1->geometry(), QRect(0, 234, 453, 25));
    EXPECT_EQ(window->Panel2->geometry(), QRect(224, 0, 229, 25));
    EXPECT_EQ(window->Button1->geometry(), QRect(48, 4, 85, 20));
    EXPECT_EQ(window->Button2->geometry(), QRect(140, 4, 85, 20));
    EXPECT_EQ(window->Button1->text(), QStringLiteral("テーブル作成"));
    EXPECT_EQ(window->Button2->text(), QStringLiteral("終了"));
    EXPECT_EQ(grid->ColCount(), 4);
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->FixedCols(), 0);
    EXPECT_EQ(grid->DefaultRowHeight(), 17);
    // The markup tests build on this width. Their column stops are 15 units per pixel, so 64
    // pixels give 960 and four columns end at 3840.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(grid->ColWidths(c), 64);
    // Compared as a whole set, so an extra option fails here just as a missing one does.
    EXPECT_EQ(grid->Options(),
        goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goColSizing
            | goEditing | goAlwaysShowEditor);
    EXPECT_EQ(grid->PopupMenu(), window->PopupMenu1);
    // Shows how contents() writes a grid: cells parted by a bar, rows by a slash, heading row
    // first, and a dot for an empty cell.
    EXPECT_EQ(contents(), ".|.|.|./.|.|.|./.|.|.|./.|.|.|.");
}

TEST_F(TableWindowTest, FontIsTheJapaneseUiFontOrItsSubstitute)
{
    EXPECT_EQ(window->font().pixelSize(), 12);
    EXPECT_EQ(window->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    // font().family() gives back the name that was asked for. QFontInfo tells which font was
    // really matched, so a missing font without its substitute shows up here.
    const QString used = QFontInfo(grid->font()).family();
    EXPECT_TRUE(used == QStringLiteral("ＭＳ Ｐゴシック")
        || used.contains(QStringLiteral("IPAPGothic"))
        || used.contains(QStringLiteral("IPA Pゴシック")))
        << used.toStdString();
}

TEST_F(TableWindowTest, PopupMenuItemsInOrder)
{
    // Each action becomes name=text, with a dash for the text of a separator. The separator before
    // the file commands has no object name, hence the bare "=-" in the expected string.
    QStringList items;
    for (QAction *a : window->PopupMenu1->actions())
        items << a->objectName() + QLatin1Char('=')
                + (a->isSeparator() ? QStringLiteral("-") : a->text());
    // The described items in their order; the file commands follow a
    // separator, with their keys.
    EXPECT_EQ(items.join(QLatin1Char(' ')),
        QStringLiteral("N11=列見出 N10=- N1=列の挿入 N2=列の削除 N3=- N4=行の挿入 N5=行の削除 N6=- "
                       "N8=左寄せ N9=センタリング N7=右寄せ =- openAction=開く... saveAction=保存 "
                       "saveAsAction=名前を付けて保存... newAction=新規"));
    EXPECT_EQ(window->openAction->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(window->saveAction->shortcut(), QKeySequence(QKeySequence::Save));
    // Spelled out as keys, where the other three are compared with Qt's standard keys for the
    // platform.
    EXPECT_EQ(window->saveAsAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    EXPECT_EQ(window->newAction->shortcut(), QKeySequence(QKeySequence::New));
}

// Follows typed text the whole way: from the editor into the cells, then through the build button
// into the markup on the clipboard.
TEST_F(TableWindowTest, TypedTextReachesCellsAndTheClipboard)
{
    clickCell(0, 1);
    EXPECT_EQ(grid->Col(), 0);
    EXPECT_EQ(grid->Row(), 1);
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    EXPECT_TRUE(grid->InplaceEditor()->hasFocus());
    type(QStringLiteral("x\\y"));
    clickCell(1, 2);
    type(QStringLiteral("日本"));
    // Leaves the cell by keyboard instead of by mouse. The row goes from 2 to 3 and the column
    // stays 1, so the next text lands in cell (1, 3).
    key(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 3);
    type(QStringLiteral("{z}"));
    EXPECT_EQ(contents(), ".|.|.|./x\\y|.|.|./.|日本|.|./.|{z}|.|.");
    // The stops add up from left to right: 960, 1920, 2880, 3840. Heading cells carry no alignment
    // word, body cells each have one, and the backslash and braces appear just as they were typed.
    EXPECT_EQ(pressBuild(),
        QStringLiteral("\\par\\pard\\cellx960\\cellx1920\\cellx2880\\cellx3840\\box\\intbl \\cell "
                       "\\cell \\cell \\cell\\row"
                       "\\intbl\\ql x\\y\\cell\\ql \\cell\\ql \\cell\\ql \\cell\\row"
                       "\\intbl\\ql \\cell\\ql 日本\\cell\\ql \\cell\\ql \\cell\\row"
                       "\\intbl\\ql \\cell\\ql {z}\\cell\\ql \\cell\\ql \\cell\\row\\pard"));
}

TEST_F(TableWindowTest, TypingReplacesTheCellTextSelectedOnEntry)
{
    // Filled before the click, so the editor opens on a text that is already there. If entry did
    // not select it, the typed letters would be added to "old".
    grid->SetCells(2, 1, QStringLiteral("old"));
    clickCell(2, 1);
    type(QStringLiteral("new"));
    EXPECT_EQ(grid->Cells(2, 1), QStringLiteral("new"));
}

// The command works on the heading of the current column, whichever body row is current: the click
// is on (2, 1) and the text goes to (2, 0).
TEST_F(TableWindowTest, HeadingDialogWritesOnlyAChangedText)
{
    clickCell(2, 1);
    dialogAnswer = QStringLiteral("見出し");
    triggerMenuItem("N11");
    EXPECT_EQ(dialogCalls, 1);
    EXPECT_EQ(lastCaption, QStringLiteral("列見出"));
    EXPECT_EQ(lastPrompt, QStringLiteral("列見出しを入力して下さい。"));
    EXPECT_EQ(lastDefault, QString());
    EXPECT_EQ(grid->Cells(2, 0), QStringLiteral("見出し"));

    // Counting starts after the first answer has been stored, so it covers just the cancelled
    // dialog and the one confirmed without a change. Neither may write, not even the same text
    // again.
    int writes = 0;
    grid->Model().OnCellChanged = [&](int, int) { ++writes; };
    dialogAnswer.reset(); // cancel
    triggerMenuItem("N11");
    EXPECT_EQ(lastDefault, QStringLiteral("見出し"));
    dialogAnswer = QStringLiteral("見出し"); // confirmed unchanged
    triggerMenuItem("N11");
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(grid->Cells(2, 0), QStringLiteral("見出し"));
}

TEST_F(TableWindowTest, ColumnAndRowCommandsThroughTheMenu)
{
    // Each text is its own column and row number, so "12" is the cell that began in column 1, row
    // 2. The expected strings then show where every cell has gone.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            grid->SetCells(c, r, QStringLiteral("%1%2").arg(c).arg(r));
    clickCell(1, 2);
    triggerMenuItem("N7"); // right-align column 1
    triggerMenuItem("N1"); // insert column at 1: inherits column 0's alignment
    EXPECT_EQ(contents(), "00|.|10|20|30/01|.|11|21|31/02|.|12|22|32/03|.|13|23|33");
    EXPECT_EQ(grid->GetCellKind(1)->CellAlign, caLeft | caMiddle);
    EXPECT_EQ(grid->GetCellKind(2)->CellAlign, caRight);
    // The current column is still 1 after the insertion, so this removes the empty column and not
    // the right-aligned one, which has moved to 2.
    triggerMenuItem("N2"); // delete it again
    EXPECT_EQ(contents(), "00|10|20|30/01|11|21|31/02|12|22|32/03|13|23|33");
    triggerMenuItem("N4"); // insert row at 2
    EXPECT_EQ(contents(), "00|10|20|30/01|11|21|31/.|.|.|./02|12|22|32/03|13|23|33");
    // The current row stays at 2 as well. The first deletion takes the empty row just inserted,
    // the second the row that moved up into its place, which is why the texts ending in 2 are gone
    // and those ending in 3 remain.
    triggerMenuItem("N5");
    triggerMenuItem("N5");
    EXPECT_EQ(contents(), "00|10|20|30/01|11|21|31/03|13|23|33");
    triggerMenuItem("N9");
    // Asks for the column that is current now, since the commands above may have moved it.
    EXPECT_EQ(grid->GetCellKind(grid->Col())->CellAlign, caCenter);
    triggerMenuItem("N8");
    EXPECT_EQ(grid->GetCellKind(grid->Col())->CellAlign, caLeft);
}

// A column command draws what it moved and what is new, not every cell: the
// table must show as drawn whole, columns of different alignments included.
TEST_F(TableWindowTest, ColumnCommandsShowTheTableAsDrawnWhole)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            grid->SetCells(c, r, QStringLiteral("t%1%2").arg(c).arg(r));
    clickCell(1, 2);
    triggerMenuItem("N7"); // column 1 right-aligned
    clickCell(2, 1);
    triggerMenuItem("N9"); // column 2 centred
    // The steps run one after another on the same grid, so a column number counts in the table the
    // earlier steps left. The first insertion, at 0, moves the right-aligned column from 1 to 2,
    // and so the second step clicks column 2.
    const struct {
        const char *item;
        int col, row; // the cell clicked first
    } steps[] = {
        { "N1", 0, 1 }, // inserted before both aligned columns
        { "N1", 2, 3 }, // at the right-aligned one
        { "N2", 1, 2 }, // the new left-aligned one removed
        { "N2", 2, 1 }, // the right-aligned one removed
        { "N1", 4, 2 }, // at the last column
        { "N2", 0, 3 }, // the first column removed
    };
    for (const auto &step : steps) {
        clickCell(step.col, step.row);
        // Brings the backing image up to date first. Otherwise the command could be covered by a
        // redraw that was still waiting, and a wrong partial drawing would go unseen.
        grid->viewport()->repaint(); // as the event loop does before the menu opens
        triggerMenuItem(step.item);
        // A copy with its own pixels, because the full redraw that follows draws into the backing
        // image again.
        const QImage shown = grid->BackingImage().copy();
        // Marks the whole grid as stale, and repaint() draws it at once rather than on a later
        // event. The result is the reference that the partly drawn image has to equal pixel by
        // pixel.
        grid->Invalidate();
        grid->viewport()->repaint();
        EXPECT_EQ(shown, grid->BackingImage()) << step.item << " at column " << step.col;
    }
}

TEST_F(TableWindowTest, EditorFollowsCellsMovedUnderIt)
{
    clickCell(1, 1);
    type(QStringLiteral("a"));
    triggerMenuItem("N1"); // column 1 is now empty; the editor must not keep "a"
    EXPECT_EQ(grid->InplaceEditor()->text(), QString());
    // The current cell is still (1, 1), now in the new column, while "a" has moved with its column
    // to (2, 1). Typing must therefore fill the new cell and leave "a" alone, giving ".|b|a|.|."
    // for that row.
    type(QStringLiteral("b"));
    EXPECT_EQ(contents(), ".|.|.|.|./.|b|a|.|./.|.|.|.|./.|.|.|.|.");
}

TEST_F(TableWindowTest, ExportHonoursAlignmentAndWidthChanges)
{
    clickCell(0, 1);
    triggerMenuItem("N7");
    grid->SetColWidths(1, 100);
    const QString out = pressBuild();
    // 100 pixels are 1500 units, so the second stop is 960 + 1500 = 2460. The stops after it move
    // along by the same amount, to 3420 and 4380.
    EXPECT_TRUE(out.startsWith(
        QStringLiteral("\\par\\pard\\cellx960\\cellx2460\\cellx3420\\cellx4380\\box")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("\\intbl\\qr \\cell\\ql \\cell"))) << out.toStdString();
}

TEST_F(TableWindowTest, PressingTheButtonTwiceKeepsOnlyTheSecondResult)
{
    // Stands for whatever the user had copied earlier. Each press must replace the clipboard's
    // text, neither adding to it nor keeping a part of it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    const QString first = pressBuild();
    clickCell(3, 3);
    type(QStringLiteral("z"));
    const QString second = pressBuild();
    EXPECT_NE(first, second);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), second);
    EXPECT_FALSE(second.contains(QStringLiteral("before")));
}

TEST_F(TableWindowTest, RightClickOnGridAndEditorOpensTheGridMenu)
{
    clickCell(1, 1);
    QWidget *editor = grid->InplaceEditor();
    ASSERT_TRUE(editor->isVisible());
    // The editor is a widget of its own on top of the current cell, so a right click there reaches
    // it and not the viewport. Both ways must end in the same menu.
    for (QWidget *target : { editor, grid->viewport() }) {
        QContextMenuEvent ev(
            QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &ev);
        EXPECT_TRUE(window->PopupMenu1->isVisible());
        // The line edit's own menu has actions such as Undo; the grid's has N11.
        QMenu *shown = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown, window->PopupMenu1);
        // Closed before the next round. Left open, the menu would let the checks for the viewport
        // pass on the strength of the editor's click.
        window->PopupMenu1->hide();
    }
}

TEST_F(TableWindowTest, RightClickDoesNotMoveTheCurrentCell)
{
    clickCell(2, 2);
    // Aimed at a cell other than the current one. The menu commands act on the current cell, so a
    // right click that moved it would change what they work on.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier, cellCentre(0, 1));
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 2);
}

TEST_F(TableWindowTest, CloseButtonClosesTheWindow)
{
    QTest::mouseClick(window->Button2, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(TableWindowTest, KeyboardMovesAndKeepsCurrentCellInBody)
{
    clickCell(0, 1);
    key(Qt::Key_Up); // the heading row is never current
    EXPECT_EQ(grid->Row(), 1);
    key(Qt::Key_Right); // whole text selected: moves the cell
    EXPECT_EQ(grid->Col(), 1);
    // In this grid of 4 by 4 the last cell is (3, 3). The Down key after it has nowhere to go and
    // must neither leave the grid nor add a row.
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 3);
    key(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 3);
}

TEST_F(TableWindowTest, ColumnSizingByDraggingTheHeadingLine)
{
    // The right edge of the first heading cell is the line between columns 0 and 1, and the press
    // has to fall on it for the drag to size column 0.
    const TRect h = grid->CellRect(0, 0);
    const QPoint line(h.Right, (h.Top + h.Bottom) / 2);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, line);
    // Built by hand so that it reports a drag: no button changed by this event, but the left one
    // held. A move without a held button would be plain hovering.
    QMouseEvent move(QEvent::MouseMove, QPointF(line + QPoint(30, 0)),
        QPointF(grid->viewport()->mapToGlobal(line + QPoint(30, 0))), Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, line + QPoint(30, 0));
    // 64 pixels plus the 30 dragged. In the markup that is 94 * 15 = 1410 for the first stop, and
    // 1410 + 960 = 2370 for the second.
    EXPECT_EQ(grid->ColWidths(0), 94);
    EXPECT_TRUE(pressBuild().startsWith(QStringLiteral("\\par\\pard\\cellx1410\\cellx2370")));
}

TEST_F(TableWindowTest, RangeSelectionWithShiftClick)
{
    clickCell(0, 1);
    clickCell(2, 3, Qt::ShiftModifier);
    const TGridRect s = grid->Selection();
    // The corners are given as left, top, right and bottom, both ends included: from the clicked
    // cell (0, 1) to the cell clicked with Shift, (2, 3).
    EXPECT_EQ(s, (TGridRect { 0, 1, 2, 3 }));
}

// A grid size and the cell to start from. The start must lie inside the grid; with a single row
// that means the heading row itself.
struct ShapeCase {
    const char *name;
    int cols, rows, col, row;
};

class CommandsOnAnyShape : public TableWindowTest,
                           public testing::WithParamInterface<ShapeCase> { };

// Runs the table commands on small and odd shapes, and after each one checks that a column and a
// row are left and that the current cell is still inside the grid.
TEST_P(CommandsOnAnyShape, NoCommandFails)
{
    const ShapeCase &s = GetParam();
    grid->SetColCount(s.cols);
    grid->SetRowCount(s.rows);
    grid->FocusCell(s.col, s.row, true);
    dialogAnswer = QStringLiteral("h");
    // Deletes more than it inserts: three deletions against one insertion, for columns and for
    // rows. A grid of one column grows to two, shrinks to one, and then meets a deletion with just
    // one column left.
    for (const char *item :
        { "N11", "N1", "N2", "N2", "N4", "N5", "N5", "N8", "N9", "N7", "N2", "N5" }) {
        triggerMenuItem(item);
        // ASSERT rather than EXPECT, so the run stops at the first command that breaks the grid
        // and the message names it. Later commands would otherwise work on a broken grid.
        ASSERT_GE(grid->ColCount(), 1) << item;
        ASSERT_GE(grid->RowCount(), 1) << item;
        ASSERT_LT(grid->Col(), grid->ColCount()) << item;
        ASSERT_LT(grid->Row(), grid->RowCount()) << item;
    }
    const QString out = pressBuild();
    EXPECT_TRUE(out.startsWith(QStringLiteral("\\par\\pard\\cellx")));
    EXPECT_TRUE(out.endsWith(QStringLiteral("\\row\\pard")));
}

INSTANTIATE_TEST_SUITE_P(Shapes, CommandsOnAnyShape,
    testing::Values(ShapeCase { "OneColumn", 1, 4, 0, 1 }, ShapeCase { "HeadingOnly", 4, 1, 3, 0 },
        ShapeCase { "HeadingAndOneRow", 3, 2, 2, 1 }, ShapeCase { "LastColumnAndRow", 5, 6, 4, 5 },
        ShapeCase { "OneByOne", 1, 1, 0, 0 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TableWindowTest, MegabyteCellDrawsAndExportsWhole)
{
    // 1 << 20 is 1,048,576 characters, two bytes each in a QString. One copy goes into a body cell
    // and one into a heading, so both kinds of cell are drawn with it.
    const QString big(1 << 20, QChar(0x3042));
    grid->SetCells(1, 1, big);
    grid->SetCells(2, 0, big);
    clickCell(1, 1);
    EXPECT_FALSE(grid->InplaceEditor()->isVisible()); // too long for it
    const QImage shot = window->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    clickCell(3, 3);
    EXPECT_TRUE(pressBuild().contains(big));
    // The cell has been entered and left again. With the editor hidden, leaving must not store an
    // empty or shortened text over the long one.
    EXPECT_EQ(grid->Cells(1, 1), big);
}

TEST_F(TableWindowTest, LargeGridStaysUsable)
{
    grid->SetColCount(10);
    grid->SetRowCount(100000);
    // Puts a text in every seventh row, in the column given by the row's last digit, so row 14 has
    // its text in column 4. The cells in use are thus spread over the whole grid.
    for (int r = 0; r < 100000; r += 7)
        grid->SetCells(r % 10, r, QString::number(r));
    clickCell(0, 1);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->Row(), 99999);
    // The jump to the end has to scroll as well: the last cell must have an area on screen, and
    // the editor must show there.
    EXPECT_FALSE(IsRectEmpty(grid->CellRect(9, 99999)));
    EXPECT_TRUE(grid->InplaceEditor()->isVisible());
    type(QStringLiteral("end"));
    // Inserted at the current column, 9, so "end" moves on to column 10. The row inserted next, at
    // 99999, moves it down to row 100000 in the same way.
    triggerMenuItem("N1");
    EXPECT_EQ(grid->ColCount(), 11);
    EXPECT_EQ(grid->Cells(10, 99999), QStringLiteral("end"));
    triggerMenuItem("N4");
    EXPECT_EQ(grid->RowCount(), 100001);
    EXPECT_EQ(grid->Cells(10, 100000), QStringLiteral("end"));
    const QImage shot = window->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // "end" is in the last cell of the last row, so its markup is directly followed by the closing
    // words of the table.
    EXPECT_TRUE(pressBuild().contains(QStringLiteral("\\ql end\\cell\\row\\pard")));
}

// ---- the markup variants, the clipboard's bound, the look -------------------

TEST_F(TableWindowTest, VariantChecksSitInTheFreePartOfThePanel)
{
    QCheckBox *escapes = window->unicodeEscapesCheck;
    QCheckBox *rows = window->standardRowsCheck;
    ASSERT_NE(escapes, nullptr);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(escapes->text(), QStringLiteral("ASCII のみ"));
    EXPECT_EQ(rows->text(), QStringLiteral("行ごとに定義"));
    // The part of Panel1 to the left of Panel2: 224 by 25 pixels with the stored sizes. Both boxes
    // must fit inside it without overlapping.
    const QRect free(0, 0, window->Panel2->x(), window->Panel1->height());
    for (QCheckBox *box : { escapes, rows }) {
        EXPECT_EQ(box->parentWidget(), window->Panel1);
        EXPECT_TRUE(box->isVisible());
        EXPECT_FALSE(box->isChecked());
        EXPECT_TRUE(free.contains(box->geometry())) << box->x() << "+" << box->width();
        EXPECT_GE(box->width(), box->sizeHint().width()); // the caption is not cut
        EXPECT_FALSE(box->toolTip().isEmpty());
    }
    EXPECT_FALSE(escapes->geometry().intersects(rows->geometry()));
    // After the described buttons in the tab order, so Tab from the grid still
    // reaches テーブル作成 first.
    EXPECT_EQ(window->Button2->nextInFocusChain(), escapes);
    EXPECT_EQ(escapes->nextInFocusChain(), rows);

    // A click toggles a box and leaves the keyboard in the grid's editor.
    clickCell(1, 1);
    QTest::mouseClick(escapes, Qt::LeftButton);
    EXPECT_TRUE(escapes->isChecked());
    EXPECT_TRUE(grid->InplaceEditor()->hasFocus());
    type(QStringLiteral("a"));
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("a"));
}

// Which boxes are ticked and the whole markup expected for the same small table.
struct VariantCase {
    const char *name;
    bool escapes, rows;
    const char *expected;
};

class MarkupVariants : public TableWindowTest, public testing::WithParamInterface<VariantCase> { };

TEST_P(MarkupVariants, ChosenByTheChecksAndBuiltByTheButton)
{
    const VariantCase &c = GetParam();
    grid->SetColCount(2);
    grid->SetRowCount(2);
    // 30 and 24 pixels give the stops 30 * 15 = 450 and 450 + 24 * 15 = 810, the same in all
    // variants.
    grid->SetColWidths(0, 30);
    grid->SetColWidths(1, 24);
    grid->SetCells(0, 0, QStringLiteral("A"));
    grid->SetCells(1, 0, QStringLiteral("表"));
    grid->SetCells(0, 1, QStringLiteral("日本."));
    grid->SetCells(1, 1, QStringLiteral("x"));
    clickCell(1, 1);
    // Right-aligns column 1, so the body cell "x" gets \qr. The heading above it stays without an
    // alignment word.
    triggerMenuItem("N7");
    if (c.escapes)
        QTest::mouseClick(window->unicodeEscapesCheck, Qt::LeftButton);
    if (c.rows)
        QTest::mouseClick(window->standardRowsCheck, Qt::LeftButton);
    // Checked before the build, so that a failure shows whether the boxes or the markup are at
    // fault.
    EXPECT_EQ(window->markupModes(), (RtfMarkupModes { c.escapes, c.rows }));
    EXPECT_EQ(pressBuild().toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Variants, MarkupVariants,
    testing::Values(VariantCase { "DefaultAsDescribed", false, false,
                        R"(\par\pard\cellx450\cellx810\box\intbl A\cell 表\cell\row)"
                        R"(\intbl\ql 日本.\cell\qr x\cell\row\pard)" },
        VariantCase { "UnicodeEscapes", true, false,
            R"(\par\pard\cellx450\cellx810\box\intbl A\cell {\uc0\u-30616}\cell\row)"
            R"(\intbl\ql {\uc0\u26085\u26412}.\cell\qr x\cell\row\pard)" },
        VariantCase { "StandardRows", false, true,
            R"(\par\pard\trowd\cellx450\cellx810\box\intbl A\cell 表\cell\row)"
            R"(\trowd\cellx450\cellx810\intbl\ql 日本.\cell\qr x\cell\row\pard)" },
        VariantCase { "Both", true, true,
            R"(\par\pard\trowd\cellx450\cellx810\box\intbl A\cell {\uc0\u-30616}\cell\row)"
            R"(\trowd\cellx450\cellx810\intbl\ql {\uc0\u26085\u26412}.\cell\qr x\cell\row\pard)" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TableWindowSettings, VariantsAreRememberedBetweenRuns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("create-table.conf"));
    // Each run: a window over the same settings file, toggling some boxes.
    struct Run {
        // What the window must show at the start of the run, before its clicks.
        RtfMarkupModes found;
        bool clickEscapes, clickRows;
    };
    // Each run starts from what the one before left: nothing set, then the rows box ticked; next
    // both boxes toggled, which leaves the escapes box alone ticked; and the last run just looks.
    for (const Run &run : { Run { { false, false }, false, true },
             Run { { false, true }, true, true }, Run { { true, false }, false, false } }) {
        // A new object for each run, so the choices can come from nowhere but the file. It is
        // declared before the window, which is given a pointer to it, and is therefore destroyed
        // after it.
        TSettingsFile settings(file);
        TCREATE_TABLE window(TCREATE_TABLE::StoredDescription());
        window.keepMarkupModesIn(&settings);
        EXPECT_EQ(window.markupModes(), run.found);
        window.show();
        if (run.clickEscapes)
            QTest::mouseClick(window.unicodeEscapesCheck, Qt::LeftButton);
        if (run.clickRows)
            QTest::mouseClick(window.standardRowsCheck, Qt::LeftButton);
        // On disk at once, not only when the program ends, as QSettings reads it.
        QSettings reader(file, QSettings::IniFormat);
        // The default of false covers a box that has not been touched yet, whose entry may be
        // absent from the file.
        EXPECT_EQ(reader.value(QStringLiteral("markup/unicodeEscapes"), false).toBool(),
            window.markupModes().unicodeEscapes);
        EXPECT_EQ(reader.value(QStringLiteral("markup/standardRows"), false).toBool(),
            window.markupModes().standardRows);
    }
}

// A file QSettings wrote, with an entry of another group, reads as it did
// and keeps its other lines.
TEST(TableWindowSettings, FileOfEarlierVersionsReadsAndKeepsItsOtherLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("create-table.conf"));
    {
        // The inner block ends the writer's life, and QSettings writes its pending changes when it
        // is destroyed. Without that the file might not be there yet for the next reader.
        QSettings writer(file, QSettings::IniFormat);
        writer.setValue(QStringLiteral("markup/standardRows"), true);
        writer.setValue(QStringLiteral("window/other"), QStringLiteral("x y"));
    }
    TSettingsFile settings(file);
    EXPECT_TRUE(settings.Value(QStringLiteral("markup/standardRows"), false));
    EXPECT_FALSE(settings.Value(QStringLiteral("markup/unicodeEscapes"), false));
    ASSERT_TRUE(settings.SetValue(QStringLiteral("markup/unicodeEscapes"), true))
        << settings.Error().toStdString();
    // Read with QSettings again, to show that the file rewritten with one more entry is still in a
    // format it understands, including the value with a space in it.
    QSettings reader(file, QSettings::IniFormat);
    EXPECT_TRUE(reader.value(QStringLiteral("markup/unicodeEscapes")).toBool());
    EXPECT_TRUE(reader.value(QStringLiteral("markup/standardRows")).toBool());
    EXPECT_EQ(reader.value(QStringLiteral("window/other")).toString(), QStringLiteral("x y"));
}

TEST(TableWindowSettings, DefaultPathFollowsXdgConfigHome)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    const QString path = TSettingsFile::DefaultPath();
    // The environment belongs to the whole process, so the variable is put back as soon as the
    // path has been taken, before anything is checked.
    qputenv("XDG_CONFIG_HOME", before);
    EXPECT_EQ(path, dir.filePath(QStringLiteral("create-table/create-table.conf")));
}

// What may stand where the settings file belongs. None of it blocks the
// start or is replaced or destroyed; a choice that cannot be kept is said
// once, and the boxes still work for the run.
TEST(TableWindowSettings, NoRegularFileThereIsNeitherReadNorReplaced)
{
    struct Case {
        const char *name;
        // Makes what stands at path; returns a description of it to compare
        // after the toggles ("" when making it is not possible here).
        std::function<QString(const QString &dir, const QString &path)> make;
        bool kept; // the choices are kept (a link to a regular file)
    };
    // Sums up what stands at a path so that two moments can be compared as text. The mode is octal
    // and includes the file type, so a FIFO of mode 0600 gives "mode 10600 size 0", and a plain
    // file put in its place would read differently.
    auto describe = [](const QString &path) {
        struct stat st;
        // lstat() looks at a link itself. With stat() a link replaced by a file of the same kind
        // as its target could pass as unchanged.
        if (lstat(QFile::encodeName(path).constData(), &st) != 0)
            return QStringLiteral("missing");
        QString d = QStringLiteral("mode %1 size %2").arg(st.st_mode, 0, 8).arg(st.st_size);
        // The second call fills the same structure with the target's data, so from here on it
        // describes what the link points to. A link without a target keeps just the first part.
        if (S_ISLNK(st.st_mode) && stat(QFile::encodeName(path).constData(), &st) == 0)
            d += QStringLiteral(" -> mode %1 rdev %2").arg(st.st_mode, 0, 8).arg(st.st_rdev);
        return d;
    };
    const Case cases[] = {
        { "a link to a device node",
            [&](const QString &dir, const QString &path) {
                // A private node where one can be made; /dev/null otherwise.
                const QString node = dir + QStringLiteral("/node");
                // Making a device node usually takes root's rights, so a failure here is expected
                // and not an error of the test.
                const bool made
                    = mknod(QFile::encodeName(node).constData(), S_IFCHR | 0600, makedev(1, 3))
                    == 0;
                if (!QFile::link(made ? node : QStringLiteral("/dev/null"), path))
                    return QString();
                return describe(path);
            },
            false },
        { "a FIFO",
            [&](const QString &, const QString &path) {
                // Opening a FIFO for reading blocks until something opens it for writing. This is
                // the case the separate reading thread below is there for.
                return mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? describe(path)
                                                                              : QString();
            },
            false },
        { "a directory",
            [&](const QString &, const QString &path) {
                return QDir().mkpath(path) ? describe(path) : QString();
            },
            false },
        { "a folder that is a file",
            [&](const QString &dir, const QString &path) {
                QFile parent(QFileInfo(path).absolutePath());
                Q_UNUSED(dir);
                // Replaces the empty settings folder by a plain file of the same name, so that no
                // path below it can exist. The description is therefore that of the parent and not
                // of the path.
                return QDir().rmdir(parent.fileName()) && parent.open(QIODevice::WriteOnly)
                    ? describe(parent.fileName())
                    : QString();
            },
            false },
        { "a file larger than settings are",
            [&](const QString &, const QString &path) {
                QFile f(path);
                if (!f.open(QIODevice::WriteOnly))
                    return QString();
                // A valid entry comes first and the filler then takes the file past the limit. If
                // the beginning were read in spite of the size, the escapes box would start ticked
                // and the check for default modes would fail.
                f.write("[markup]\nunicodeEscapes=true\n");
                f.write(QByteArray(TSettingsFile::kMaxSize, ';'));
                f.close();
                return describe(path);
            },
            false },
        { "a link to a regular file",
            [&](const QString &dir, const QString &path) {
                QFile target(dir + QStringLiteral("/target.conf"));
                if (!target.open(QIODevice::WriteOnly) || !QFile::link(target.fileName(), path))
                    return QString();
                // A fixed word is enough: the target is meant to change, so this case is not
                // compared with its earlier state and leaves the loop body sooner.
                return QStringLiteral("a link");
            },
            true },
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("create-table"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/create-table.conf");
        const QString before = c.make(dir.path(), path);
        // An empty description means that the obstacle could not be made. Going on would test an
        // ordinary missing file under the wrong name.
        ASSERT_FALSE(before.isEmpty()) << c.name;

        // The file is read off the window's thread, so that one that blocks
        // fails the test instead of hanging it; a writer then frees it.
        std::unique_ptr<TSettingsFile> settings;
        // Tells this thread that the constructor has returned. The pointer itself is not touched
        // here until after join(), so the flag alone has to be atomic.
        std::atomic<bool> read { false };
        std::thread reader([&] {
            settings = std::make_unique<TSettingsFile>(path);
            read = true;
        });
        QDeadlineTimer deadline(10000);
        while (!read && !deadline.hasExpired())
            QThread::msleep(10);
        if (!read) {
            // Opening the write end releases a reader blocked on a FIFO, and closing it gives that
            // reader the end of the file. O_NONBLOCK keeps this thread from blocking in its turn
            // if nobody is reading.
            const int fd = open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                close(fd);
        }
        // Needed on both paths: the settings object is complete only then, and destroying a thread
        // that has not been joined would end the program.
        reader.join();
        EXPECT_TRUE(read) << c.name << ": reading the settings blocked";

        TCREATE_TABLE window(TCREATE_TABLE::StoredDescription());
        window.keepMarkupModesIn(settings.get());
        EXPECT_EQ(window.markupModes(), RtfMarkupModes {}) << c.name;
        window.show();
        // Capturing starts just before the clicks, so the messages counted below are those caused
        // by the two choices.
        testing::internal::CaptureStderr();
        QTest::mouseClick(window.unicodeEscapesCheck, Qt::LeftButton);
        QTest::mouseClick(window.standardRowsCheck, Qt::LeftButton);
        const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_EQ(window.markupModes(), (RtfMarkupModes { true, true })) << c.name;
        if (c.kept) {
            EXPECT_EQ(err, QString()) << c.name;
            // Saving has to write through the link. Putting a new file in its place would keep the
            // choice but lose the user's link.
            EXPECT_TRUE(QFileInfo(path).isSymLink()) << c.name;
            EXPECT_TRUE(TSettingsFile(path).Value(QStringLiteral("markup/standardRows"), false))
                << c.name;
            continue;
        }
        // Both clicks fail to save, but the message may come once. It must also name the path, so
        // the user knows what is in the way.
        EXPECT_EQ(err.count(QStringLiteral("保存できません")), 1)
            << c.name << ": " << err.toStdString();
        EXPECT_TRUE(err.contains(path)) << c.name << ": " << err.toStdString();
        // What stood there, or the file standing for the folder.
        const QFileInfo info(path);
        const QString after
            = describe(info.exists() || info.isSymLink() ? path : info.absolutePath());
        EXPECT_EQ(after, before) << c.name;
    }
}

// Memory that runs out in an event is said in words, not as the exception's
// name.
TEST(TableWindowErrors, RunningOutOfMemoryIsSaidInWords)
{
    class Thrower : public QObject {
    public:
        bool event(QEvent *) override { throw std::bad_alloc(); }
    } thrower;
    QEvent event(QEvent::User);
    testing::internal::CaptureStderr();
    // sendEvent() delivers through the application's notify(), so that is where the exception has
    // to be caught. If it were not, it would come out of this call and fail the test.
    QCoreApplication::sendEvent(&thrower, &event);
    const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(err.contains(QStringLiteral("メモリが足りない"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("bad_alloc"))) << err.toStdString();
}

// A grid of ten thousand million empty cells: its markup would be 180 GB.
// The button used to clear the clipboard and then fail to allocate it.
TEST_F(TableWindowTest, TooLargeTableLeavesTheClipboardAndNamesTheSize)
{
    // The counts alone are set and no cell is filled, so the test depends on empty cells taking no
    // memory of their own.
    grid->SetColCount(100000);
    grid->SetRowCount(100000);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    testing::internal::CaptureStderr();
    QTest::mouseClick(window->Button1, Qt::LeftButton);
    const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    // An empty body cell is "\ql \cell", nine characters or 18 bytes, and there are almost
    // 10,000,000,000 of them. The length is thus about 90,000,000,000 characters, too much for 32
    // bits, hence qint64.
    const qint64 length = RtfTableMarkupLength(grid->Model(), grid->CellKinds(), RtfMarkupModes {});
    EXPECT_TRUE(err.contains(QStringLiteral("マークアップは %L1 文字").arg(length)))
        << err.toStdString();
    EXPECT_TRUE(
        err.contains(QStringLiteral("上限の %L1 文字").arg(TCREATE_TABLE::kMaxClipboardMarkup)))
        << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("bad_alloc"))) << err.toStdString();

    // The same window with a small table again: the refusal must not leave the button unusable.
    grid->SetColCount(2);
    grid->SetRowCount(2);
    EXPECT_TRUE(pressBuild().startsWith(QStringLiteral("\\par\\pard\\cellx960\\cellx1920\\box")));
}

TEST(TableToolApplication, StandardTextsAreJapaneseAndTheWindowHasItsIcon)
{
    // Has to come before the buttons are made, since they take their texts from the translation
    // installed at that time.
    ASSERT_TRUE(SetUpTableToolApplication(*qApp)) << "qt6-translations-l10n is not installed";
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    // The heading dialog is a QInputDialog: its buttons as the user sees them.
    QInputDialog dialog;
    dialog.setLabelText(QStringLiteral("列見出しを入力して下さい。"));
    // QInputDialog puts its parts together when it is shown, so the buttons are looked for after
    // this.
    dialog.show();
    QStringList texts;
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        texts << b->text();
    // The order of the buttons depends on the platform's style, so they are sorted to compare the
    // texts alone.
    texts.sort();
    EXPECT_EQ(texts.join(QLatin1Char('|')), QStringLiteral("OK|キャンセル"));
    dialog.hide();

    TCREATE_TABLE window(TCREATE_TABLE::StoredDescription());
    const QIcon icon = window.windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage image = icon.pixmap(32, 32).toImage();
    ASSERT_FALSE(image.isNull());
    // An icon can load and still be blank, so the pixels that are not fully transparent are
    // counted. For an image of 32 by 32 more than 256 of the 1024 must be drawn.
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 0;
    EXPECT_GT(drawn, image.width() * image.height() / 4) << "the icon draws (almost) nothing";
}

} // namespace
