// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Rows or columns inserted or removed move what the grid has drawn below or
// after them instead of drawing it again: the image after the move must be
// the image drawn whole.
#include "combo_grid.h"
#include "pixel_probe.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace ComboGrid;

namespace {

constexpr int kCols = 14;
constexpr int kRows = 200;

class DrawnMoveTest : public testing::Test {
protected:
    void SetUp() override
    {
        grid = std::make_unique<TComboGrid>();
        QFont f;
        f.setPixelSize(12);
        grid->setFont(f);
        grid->SetColCount(kCols);
        grid->SetRowCount(kRows);
        grid->SetDefaultRowHeight(18);
        // Columns of every face: text, a button showing its cell, a check.
        grid->GetCellKind(2)->Kind = ckButton;
        grid->GetCellKind(2)->Items.Add(QStringLiteral("%%USECELLDATA%%"));
        grid->GetCellKind(3)->Kind = ckCheck;
        grid->GetCellKind(3)->Items.AddObject(QStringLiteral("x"), 0);
        grid->GetCellKind(3)->Items.AddObject(QStringLiteral("o"), 1);
        grid->GetCellKind(5)->SetCellAlign(caRight | caMiddle);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                grid->Model().SetCell(c, r,
                    c == 3 ? (r % 2 ? QStringLiteral("x") : QStringLiteral("o"))
                           : QStringLiteral("r%1c%2").arg(r).arg(c));
        grid->resize(520, 300);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }

    // The image as the grid's own paints leave it, then drawn again whole.
    void expectDrawnAsWhole(const char *name)
    {
        grid->viewport()->repaint();
        const QImage moved = grid->BackingImage().copy();
        grid->Invalidate();
        grid->viewport()->repaint();
        EXPECT_EQ(moved, grid->BackingImage()) << name;
    }

    // Marks a pixel of a cell in view in the image, then inserts a row above
    // it: mark is where the pixel was, below where it shows if moved.
    void markAndInsertAbove(QPoint &mark, QPoint &below)
    {
        const TRect cell = grid->CellRect(5, 12);
        ASSERT_FALSE(IsRectEmpty(cell));
        QImage &image = grid->BackingImage();
        const qreal scale = image.devicePixelRatio();
        mark = QPoint(int((cell.Left + 3) * scale), int((cell.Top + 3) * scale));
        image.setPixel(mark, kMark);
        grid->Model().InsertRows(8, 1);
        grid->viewport()->repaint();
        below = mark + QPoint(0, int((grid->DefaultRowHeight() + 1) * scale));
    }

    // As the table tool does, a column's settings may go with its cells (each
    // column's descriptor takes the one of the column now in its place), or
    // stay where they are, as the store alone leaves them.
    void removeColumn(int col, bool settingsMove)
    {
        grid->Model().RemoveColumn(col);
        if (settingsMove)
            for (int c = col; c < grid->ColCount(); ++c)
                grid->GetCellKind(c)->Assign(*grid->GetCellKind(c + 1));
    }
    void insertColumn(int col, bool settingsMove)
    {
        grid->Model().InsertColumn(col);
        if (!settingsMove)
            return;
        for (int c = grid->ColCount() - 1; c > col; --c)
            grid->GetCellKind(c)->Assign(*grid->GetCellKind(c - 1));
        grid->GetCellKind(col)->Assign(TCellKind());
    }

    static constexpr QRgb kMark = 0xff010203;
    std::unique_ptr<TComboGrid> grid;
};

TEST_F(DrawnMoveTest, ImageAfterRowsComeOrGoIsTheImageDrawnWhole)
{
    struct Case {
        const char *name;
        int top; // the first row in view
        int col, row; // the current cell
        int anchorCol, anchorRow; // the other corner of the selection
        bool rowSelect;
        bool insert;
        int first, count;
    } cases[] = {
        { "insert at the current row", 1, 1, 5, 1, 5, false, true, 5, 1 },
        { "remove the current row", 1, 1, 5, 1, 5, false, false, 5, 1 },
        { "insert three above the current row", 1, 4, 9, 4, 9, false, true, 3, 3 },
        { "remove three below the current row", 1, 4, 9, 4, 9, false, false, 11, 3 },
        { "insert above the view", 40, 2, 45, 2, 45, false, true, 10, 2 },
        { "remove above the view", 40, 2, 45, 2, 45, false, false, 10, 2 },
        { "remove across the view's top", 40, 2, 45, 2, 45, false, false, 38, 4 },
        { "insert below the view", 1, 1, 3, 1, 3, false, true, 150, 1 },
        { "insert into a selected range", 1, 1, 4, 5, 10, false, true, 7, 2 },
        { "remove the selection's end", 1, 1, 4, 5, 10, false, false, 9, 3 },
        { "row selection, insert", 1, 1, 6, 1, 8, true, true, 6, 1 },
        { "row selection, remove", 1, 1, 6, 1, 8, true, false, 7, 1 },
        { "insert at the check column's current cell", 1, 3, 5, 3, 5, false, true, 5, 1 },
        { "remove more rows than the view shows", 1, 1, 5, 1, 5, false, false, 4, 30 },
        { "the table's last rows removed in view", 185, 1, 190, 1, 190, false, false, 195, 3 },
    };
    for (const Case &c : cases) {
        SetUp();
        grid->SetOptions(c.rowSelect ? grid->Options() | goRowSelect
                                     : grid->Options() & ~TGridOptions(goRowSelect));
        grid->SetTopLeft(1, c.top);
        grid->FocusCell(c.anchorCol, c.anchorRow, true);
        grid->FocusCell(c.col, c.row, false);
        grid->setFocus();
        grid->viewport()->repaint();
        if (c.insert)
            grid->Model().InsertRows(c.first, c.count);
        else
            grid->Model().RemoveRows(c.first, c.count);
        expectDrawnAsWhole(c.name);
    }
}

// The move is taken, not the whole drawing: a pixel marked below the rows
// inserted shows one row lower, and back in place once the row goes again.
TEST_F(DrawnMoveTest, WhatIsDrawnBelowMovesWithItsRow)
{
    grid->SetTopLeft(1, 1);
    grid->FocusCell(1, 2, true);
    grid->viewport()->repaint();
    QPoint mark, below;
    ASSERT_NO_FATAL_FAILURE(markAndInsertAbove(mark, below));
    EXPECT_EQ(grid->BackingImage().pixel(below), kMark);

    grid->Model().RemoveRows(8, 1);
    grid->viewport()->repaint();
    EXPECT_EQ(grid->BackingImage().pixel(mark), kMark);
}

// A program drawing its own cells may draw by the row: the grid then draws
// every row anew.
TEST_F(DrawnMoveTest, OwnDrawingIsDrawnAnew)
{
    grid->OnDrawCell = [](QObject *, int, int, TRect, TGridDrawState) {};
    grid->SetTopLeft(1, 1);
    grid->viewport()->repaint();
    QPoint mark, below;
    ASSERT_NO_FATAL_FAILURE(markAndInsertAbove(mark, below));
    EXPECT_NE(grid->BackingImage().pixel(below), kMark);
    EXPECT_NE(grid->BackingImage().pixel(mark), kMark);
}

TEST_F(DrawnMoveTest, ImageAfterColumnsComeOrGoIsTheImageDrawnWhole)
{
    struct Case {
        const char *name;
        int left; // the first column in view after the fixed one
        int col, row; // the current cell
        int anchorCol, anchorRow; // the other corner of the selection
        TGridOptions extra; // options beside the grid's own
        bool insert;
        int first;
        bool settingsMove;
        int wideCol; // a column made wider first, 0 for none
    } cases[] = {
        { "remove the current column", 1, 3, 5, 3, 5, {}, false, 3, true, 0 },
        { "insert at the current column", 1, 3, 5, 3, 5, {}, true, 3, true, 0 },
        { "remove before the current column", 1, 6, 5, 6, 5, {}, false, 2, true, 0 },
        { "insert after the current column", 1, 2, 5, 2, 5, {}, true, 5, true, 0 },
        { "remove the button column", 1, 1, 2, 1, 2, {}, false, 2, true, 0 },
        { "insert before the check column", 1, 1, 2, 1, 2, {}, true, 3, true, 0 },
        { "remove, settings left in place", 1, 1, 2, 1, 2, {}, false, 1, false, 0 },
        { "insert, settings left in place", 1, 1, 2, 1, 2, {}, true, 2, false, 0 },
        { "remove inside a selected range", 1, 2, 3, 6, 8, {}, false, 4, true, 0 },
        { "insert inside a selected range", 1, 2, 3, 6, 8, {}, true, 4, true, 0 },
        { "row selection, remove", 1, 1, 6, 1, 8, TGridOptions(goRowSelect), false, 3, true, 0 },
        { "editor shown, remove its column", 1, 4, 3, 4, 3,
            TGridOptions(goEditing) | goAlwaysShowEditor, false, 4, true, 0 },
        { "editor shown, insert at its column", 1, 4, 3, 4, 3,
            TGridOptions(goEditing) | goAlwaysShowEditor, true, 4, true, 0 },
        { "scrolled, remove in view", 5, 7, 4, 7, 4, {}, false, 6, true, 0 },
        { "scrolled, remove before the view", 5, 7, 4, 7, 4, {}, false, 2, true, 0 },
        { "remove the table's last column", 6, 8, 4, 8, 4, {}, false, kCols - 1, true, 0 },
        { "insert beyond the view", 1, 1, 4, 1, 4, {}, true, kCols - 1, true, 0 },
        { "a wider column moved", 1, 1, 4, 1, 4, {}, false, 2, true, 4 },
        { "a wider column after the moved ones", 1, 1, 4, 1, 4, {}, true, 2, true, 5 },
    };
    for (const Case &c : cases) {
        SetUp();
        grid->SetOptions(grid->Options() | c.extra);
        if (c.wideCol > 0)
            grid->SetColWidths(c.wideCol, 100);
        grid->SetTopLeft(c.left, 1);
        grid->FocusCell(c.anchorCol, c.anchorRow, true);
        grid->FocusCell(c.col, c.row, false);
        grid->setFocus();
        grid->viewport()->repaint();
        if (c.insert)
            insertColumn(c.first, c.settingsMove);
        else
            removeColumn(c.first, c.settingsMove);
        expectDrawnAsWhole(c.name);
    }
}

// The move is taken, not the whole drawing: a pixel marked in a column after
// the one removed shows one column further left, and back in place once a
// column is inserted there again.
TEST_F(DrawnMoveTest, WhatIsDrawnAfterMovesWithItsColumn)
{
    grid->SetTopLeft(1, 1);
    grid->FocusCell(1, 2, true);
    grid->viewport()->repaint();
    const TRect cell = grid->CellRect(6, 12);
    ASSERT_FALSE(IsRectEmpty(cell));
    QImage &image = grid->BackingImage();
    const qreal scale = image.devicePixelRatio();
    const QPoint mark(int((cell.Left + 3) * scale), int((cell.Top + 3) * scale));
    image.setPixel(mark, kMark);
    removeColumn(4, true);
    grid->viewport()->repaint();
    const QPoint moved = mark - QPoint(int((grid->ColWidths(4) + 1) * scale), 0);
    EXPECT_EQ(grid->BackingImage().pixel(moved), kMark);

    insertColumn(4, true);
    grid->viewport()->repaint();
    EXPECT_EQ(grid->BackingImage().pixel(mark), kMark);
}

} // namespace
