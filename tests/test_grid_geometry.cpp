// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "grid_geometry.h"

#include <climits>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

using namespace ComboGrid;

// Checks the pixel arithmetic of a grid: where a cell falls, which cell or sizing line a point
// hits, which bands a view shows and how far it scrolls. The helpers build a GridModel for counts
// and widths and a GridLayout for headings, row height, scroll position and view size; a
// GridGeometry made from the two answers the queries. The expected numbers rest on one rule: a
// column or row takes its size plus one pixel for its line.
void PrintTo(const TRect &r, std::ostream *os)
{
    *os << "{" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << "}";
}

// Band 3 from pixel 72 to its line at 132 prints as #3 72..132.
void PrintTo(const GridGeometry::Band &b, std::ostream *os)
{
    *os << "#" << b.Index << " " << b.Start << ".." << b.End;
}

namespace {

constexpr int kFar = GridGeometry::kFar;

// The grid as a new one starts: five by five, 64-pixel columns, 24-pixel rows
// (25 with the line), one heading row and column, in a 320 by 200 view.
GridLayout plain()
{
    // In order: fixed columns, fixed rows, row height, left column, top row, view width, view
    // height. The scroll position starts at 1,1, the first cell past the headings.
    return GridLayout { 1, 1, 24, 1, 1, 320, 200 };
}

// Columns beyond the end of widths keep the model's default, which the expected numbers take to be
// 64.
GridModel model(int cols, int rows, std::vector<int> widths = {})
{
    GridModel m(cols, rows);
    for (int c = 0; c < static_cast<int>(widths.size()); ++c)
        m.SetColWidth(c, widths[c]);
    return m;
}

struct RectCase {
    const char *name;
    std::vector<int> widths;
    GridLayout layout;
    int col;
    int row;
    // An all-zero rectangle stands for a cell that is out of view or does not exist.
    TRect expected;
};

class CellRects : public testing::TestWithParam<RectCase> { };

TEST_P(CellRects, AreWhereTheWidthsPutThem)
{
    const RectCase &t = GetParam();
    const GridModel m = model(5, 5, t.widths);
    EXPECT_EQ(GridGeometry(m, t.layout).CellRect(t.col, t.row), t.expected);
}

GridLayout scrolled(int left, int top)
{
    GridLayout l = plain();
    l.LeftCol = left;
    l.TopRow = top;
    return l;
}

GridLayout view(int width, int height)
{
    GridLayout l = plain();
    l.ViewWidth = width;
    l.ViewHeight = height;
    return l;
}

// Default cells repeat every 65 by 25 pixels, so cell 1,1 starts at 65,25. Widths 10 and 20 put
// column 2 at 11 + 21 = 32; a width of -7 counts as 0 but still takes its line, hence 12. A view
// 130 wide ends at pixel 129, so column 2, starting at 130, is just out.
INSTANTIATE_TEST_SUITE_P(Table, CellRects,
    testing::Values(RectCase { "Heading", {}, plain(), 0, 0, TRect { 0, 0, 64, 24 } },
        RectCase { "FirstBodyCell", {}, plain(), 1, 1, TRect { 65, 25, 129, 49 } },
        RectCase { "OwnWidths", { 10, 20, 30 }, plain(), 2, 2, TRect { 32, 50, 62, 74 } },
        RectCase { "NegativeWidthIsNone", { 10, -7, 30 }, plain(), 2, 1, TRect { 12, 25, 42, 49 } },
        RectCase { "ScrolledToLeftCol", {}, scrolled(3, 4), 3, 4, TRect { 65, 25, 129, 49 } },
        RectCase { "ScrolledOutLeft", {}, scrolled(3, 1), 2, 1, TRect {} },
        RectCase { "ScrolledOutTop", {}, scrolled(1, 3), 1, 2, TRect {} },
        RectCase { "HeadingStaysWhenScrolled", {}, scrolled(3, 3), 0, 3, TRect { 0, 25, 64, 49 } },
        RectCase { "PartlyInViewIsWhole", {}, view(100, 40), 1, 1, TRect { 65, 25, 129, 49 } },
        RectCase { "BeyondTheRightEdge", {}, view(130, 200), 2, 1, TRect {} },
        RectCase { "BeyondTheBottomEdge", {}, view(320, 50), 1, 2, TRect {} },
        RectCase { "NoSuchColumn", {}, plain(), 5, 1, TRect {} },
        RectCase { "NegativeRow", {}, plain(), 1, -1, TRect {} },
        RectCase { "HugeWidthHeldFar", { INT_MAX }, plain(), 0, 0, TRect { 0, 0, kFar, 24 } },
        RectCase { "AfterAHugeHeadingOutOfView", { INT_MAX }, plain(), 1, 1, TRect {} }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GridGeometry, EveryPixelOfACellInViewHitsThatCell)
{
    // The cell's own pixels and its line to the right and below belong to it.
    const GridModel m = model(8, 30, { 40, 0, 7, 64, 1, 90, 33, 64 });
    for (const GridLayout &l : { plain(), scrolled(2, 5), scrolled(4, 26), view(150, 90),
             GridLayout { 3, 2, 0, 5, 7, 400, 120 } }) {
        const GridGeometry g(m, l);
        for (int c = 0; c < m.ColCount(); ++c) {
            for (int r = 0; r < m.RowCount(); ++r) {
                const TRect rect = g.CellRect(c, r);
                if (rect == TRect {})
                    continue;
                // A zero-width column is its line alone, so Left and Right are then the same pixel
                // and must still hit it.
                for (int x : { rect.Left, rect.Right })
                    EXPECT_EQ(g.ColAt(x), c) << "x " << x << " of " << c << "," << r;
                for (int y : { rect.Top, rect.Bottom })
                    EXPECT_EQ(g.RowAt(y), r) << "y " << y << " of " << c << "," << r;
            }
        }
    }
}

struct HitCase {
    const char *name;
    GridLayout layout;
    int x;
    int y;
    int col;
    int row;
};

class HitTests : public testing::TestWithParam<HitCase> { };

TEST_P(HitTests, FindTheCellUnderAPoint)
{
    const HitCase &t = GetParam();
    const GridModel m = model(5, 5);
    const GridGeometry g(m, t.layout);
    EXPECT_EQ(g.ColAt(t.x), t.col);
    EXPECT_EQ(g.RowAt(t.y), t.row);
}

// Five columns of 65 pixels end at 324 and five rows of 25 at 124, so 325 and 125 are the first
// misses. Scrolled to 3,4, the body still starts at 65,25, which puts the point 70,30 in column 3,
// row 4.
INSTANTIATE_TEST_SUITE_P(Table, HitTests,
    testing::Values(HitCase { "Origin", plain(), 0, 0, 0, 0 },
        HitCase { "LineBelongsToTheCellBefore", plain(), 64, 24, 0, 0 },
        HitCase { "NextPixelIsTheNextCell", plain(), 65, 25, 1, 1 },
        HitCase { "Negative", plain(), -1, -1, -1, -1 },
        HitCase { "RightOfTheLastColumn", plain(), 325, 0, -1, 0 },
        HitCase { "BelowTheLastRow", plain(), 0, 125, 0, -1 },
        HitCase { "Scrolled", scrolled(3, 4), 70, 30, 3, 4 },
        HitCase { "ScrolledHeading", scrolled(3, 4), 10, 10, 0, 0 }),
    [](const auto &info) { return std::string(info.param.name); });

struct SizingCase {
    const char *name;
    std::vector<int> widths;
    int x;
    int y;
    int col;
};

class SizingLines : public testing::TestWithParam<SizingCase> { };

TEST_P(SizingLines, AreTakenNearAHeadingsRightLine)
{
    const SizingCase &t = GetParam();
    const GridModel m = model(5, 5, t.widths);
    EXPECT_EQ(GridGeometry(m, plain()).SizingColAt(t.x, t.y), t.col);
}

// The reach is two pixels either side of a line, within the heading row. Widths 64 and 3 put lines
// at 64 and 68: x 66 is two from both and goes to column 0, while 67 is nearer the second.
INSTANTIATE_TEST_SUITE_P(Table, SizingLines,
    testing::Values(SizingCase { "OnTheLine", {}, 64, 5, 0 },
        SizingCase { "TwoLeft", {}, 62, 5, 0 }, SizingCase { "TwoRight", {}, 66, 5, 0 },
        SizingCase { "ThreeAwayIsNone", {}, 61, 5, -1 },
        SizingCase { "BodyRowIsNone", {}, 64, 25, -1 },
        SizingCase { "AboveIsNone", {}, 64, -1, -1 },
        SizingCase { "BodyColumnLine", {}, 129, 0, 1 },
        SizingCase { "TieGoesToTheFirst", { 64, 3 }, 66, 5, 0 },
        SizingCase { "NearerWins", { 64, 3 }, 67, 5, 1 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GridGeometry, BandsInViewAreFixedFirstAndEndAtTheViewsEdge)
{
    const GridModel m = model(10, 100, { 30, 40, 50, 60, 70 });
    // Two fixed columns and one fixed row, 9-pixel rows, scrolled to column 3 and row 50, so
    // column 2 and rows 1 to 49 are skipped. Column 4 starts at 133 and is reported whole up to
    // 203, past the 200-pixel view; a next one would start at 204.
    GridLayout l { 2, 1, 9, 3, 50, 200, 45 };
    const GridGeometry g(m, l);
    using B = GridGeometry::Band;
    EXPECT_EQ(g.ColsInView(),
        (std::vector<B> { { 0, 0, 30 }, { 1, 31, 71 }, { 3, 72, 132 }, { 4, 133, 203 } }));
    EXPECT_EQ(g.RowsInView(),
        (std::vector<B> {
            { 0, 0, 9 }, { 50, 10, 19 }, { 51, 20, 29 }, { 52, 30, 39 }, { 53, 40, 49 } }));
    // The bands are the cells' rectangles.
    EXPECT_EQ(g.CellRect(4, 53), (TRect { 133, 40, 203, 49 }));

    l.ViewWidth = 50; // the headings alone overflow: no body column shows
    EXPECT_EQ(GridGeometry(m, l).ColsInView(), (std::vector<B> { { 0, 0, 30 }, { 1, 31, 71 } }));
    l.ViewWidth = 0;
    EXPECT_TRUE(GridGeometry(m, l).ColsInView().empty());
}

struct ScrollCase {
    const char *name;
    int cols;
    int rows;
    GridLayout layout;
    int bodyRows;
    int maxLeft;
    int maxTop;
};

class ScrollLimits : public testing::TestWithParam<ScrollCase> { };

TEST_P(ScrollLimits, LeaveTheViewFull)
{
    const ScrollCase &t = GetParam();
    const GridModel m = model(t.cols, t.rows);
    const GridGeometry g(m, t.layout);
    EXPECT_EQ(g.BodyRowsInView(), t.bodyRows);
    EXPECT_EQ(g.MaxLeftCol(), t.maxLeft);
    EXPECT_EQ(g.MaxTopRow(), t.maxTop);
}

// In Many three columns fit, so the limits are 10 - 3 = 7 and 100 - 7 = 93. Plain has four body
// rows for seven places, so its top row stays at 1. Without headings, 200 / 25 gives 8 rows and
// 320 / 65 gives 4 columns, hence 92 and 6.
INSTANTIATE_TEST_SUITE_P(Table, ScrollLimits,
    testing::Values(
        // (200 - 25) / 25 body rows; 255 pixels take three 65-pixel columns.
        ScrollCase { "Plain", 5, 5, plain(), 7, 2, 1 },
        ScrollCase { "Many", 10, 100, plain(), 7, 7, 93 },
        ScrollCase { "TinyViewStillOneRow", 10, 100, view(10, 10), 1, 9, 99 },
        ScrollCase { "NoFixed", 10, 100, GridLayout { 0, 0, 24, 0, 0, 320, 200 }, 8, 6, 92 },
        ScrollCase { "HugeRowHeight", 3, 3, GridLayout { 1, 1, kFar, 1, 1, 320, 200 }, 1, 1, 2 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GridGeometry, ScrollingToACellMovesAsLittleAsItCan)
{
    const GridModel m = model(10, 100);
    // Columns 3 to 5 end at pixel 259, so 5 needs no move. Column 9 also ends at 259 when 7 is
    // leftmost, but at 324, past the view, when 6 is. Rows 10 to 16 fill the seven places, so row
    // 17 moves the top by one.
    const GridGeometry g(m, scrolled(3, 10));
    EXPECT_EQ(g.LeftColShowing(0), 3); // a heading is always in view
    EXPECT_EQ(g.LeftColShowing(2), 2);
    EXPECT_EQ(g.LeftColShowing(5), 3); // already whole in view
    EXPECT_EQ(g.LeftColShowing(9), 7); // its right edge just inside
    EXPECT_EQ(g.TopRowShowing(0), 10);
    EXPECT_EQ(g.TopRowShowing(4), 4);
    EXPECT_EQ(g.TopRowShowing(16), 10);
    EXPECT_EQ(g.TopRowShowing(17), 11);
    // A column wider than the view comes in at its left edge.
    const GridModel wide = model(10, 10, { 64, 64, 64, 64, 64, 1000 });
    EXPECT_EQ(GridGeometry(wide, scrolled(1, 1)).LeftColShowing(5), 5);
}

TEST(GridGeometry, HugeSizesNeitherWrapNorComeBackIntoView)
{
    // Every column as wide as an int goes and a view as large as one: sums in
    // 32 bits would wrap to negative positions and bring far cells into view.
    const GridModel m = model(6, 6, { INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX });
    const GridGeometry g(m, GridLayout { 3, 3, INT_MAX / 2, 3, 3, INT_MAX, INT_MAX });
    EXPECT_EQ(g.FixedColsWidth(), kFar);
    EXPECT_EQ(g.FixedRowsHeight(), kFar);
    // Indexes 0 to 2 are headings and 3 to 5 body cells; a wrapped sum in either would show as a
    // negative position.
    for (int i = 0; i < 6; ++i) {
        EXPECT_GE(g.ColLeft(i), 0) << i;
        EXPECT_GE(g.RowTop(i), 0) << i;
    }
    EXPECT_EQ(g.ColAt(INT_MAX), -1);
    EXPECT_EQ(g.ColAt(kFar - 1), 0);
    // A row takes INT_MAX / 2 + 1 = 1073741824 pixels with its line, so two rows cover 0 to
    // INT_MAX and the last pixel is row 1's.
    EXPECT_EQ(g.RowAt(INT_MAX), 1);
    EXPECT_EQ(g.MaxLeftCol(), 5);
    EXPECT_EQ(g.BodyRowsInView(), 1);
}

} // namespace
