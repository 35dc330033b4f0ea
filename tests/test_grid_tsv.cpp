// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "grid_model.h"
#include "grid_text.h"
#include "grid_tsv.h"
#include "qt_printers.h"

#include <gtest/gtest.h>
#include <string>

using namespace ComboGrid;

namespace {

// Checks how a range of grid cells is written as tab-separated text and how such text is pasted
// into a grid, which grows when the block reaches past its edges. One table of paste cases drives
// two tests: one calls PasteTsv directly, the other builds the rows first and then swaps them in,
// and both must give the same text and range. Separate tests cover the copy format, the size
// counts of a prepared paste, the widths of added columns, and a copy pasted into another grid.
TEST(GridTsvCopy, SelectedRangeOnly)
{
    GridModel g = namedGrid(4, 4);
    // The arguments are left, top, right, bottom, both ends included. A named cell reads column
    // then row, so 21 is column 2, row 1, and swapped axes would show up here.
    EXPECT_EQ(GridRangeToTsv(g, 1, 1, 2, 2), QStringLiteral("11\t21\n12\t22\n"));
    EXPECT_EQ(GridRangeToTsv(g, 3, 0, 3, 0), QStringLiteral("30\n"));
}

TEST(GridTsvCopy, EmptyAndSpecialCells)
{
    GridModel g(3, 2);
    g.SetCell(1, 0, QStringLiteral("tab\there"));
    g.SetCell(2, 0, QStringLiteral("two\nlines"));
    g.SetCell(0, 1, QStringLiteral("\"quoted\""));
    g.SetCell(1, 1, QStringLiteral("a,b"));
    // A tab, line break or quote in a cell puts it in quotes, with inner quotes doubled, so
    // "quoted" gets three at each end. A comma separates nothing here, so a,b stays bare.
    EXPECT_EQ(GridRangeToTsv(g, 0, 0, 2, 1),
        QStringLiteral("\t\"tab\there\"\t\"two\nlines\"\n\"\"\"quoted\"\"\"\ta,b\t\n"));
    // A lone empty cell still makes a line, so that pasting it empties a cell.
    EXPECT_EQ(GridRangeToTsv(g, 2, 1, 2, 1), QStringLiteral("\n"));
}

struct PasteCase {
    const char *name;
    int cols, rows; // the grid before, a namedGrid()
    int col, row; // where the paste lands
    QString tsv;
    // The whole grid after the paste, as gridText writes it: cells split by |, rows by /, and a
    // dot for an empty cell.
    std::string expected;
    // Inclusive corners; a paste of nothing expects right and bottom of -1, left of left and top.
    PastedRange range;
};

class GridTsvPaste : public testing::TestWithParam<PasteCase> { };

TEST_P(GridTsvPaste, LandsAndGrows)
{
    const PasteCase &c = GetParam();
    GridModel g = namedGrid(c.cols, c.rows);
    const PastedRange r = PasteTsv(g, c.col, c.row, c.tsv);
    EXPECT_EQ(gridText(g).toStdString(), c.expected);
    EXPECT_EQ(std::make_tuple(r.left, r.top, r.right, r.bottom),
        std::make_tuple(c.range.left, c.range.top, c.range.right, c.range.bottom));
}

// The same paste made ready beside the grid and swapped in, as the undo
// history does it: the same cells and range, and swapped back, the grid as it
// was.
TEST_P(GridTsvPaste, BuiltRowsSwappedInGiveTheSameCells)
{
    const PasteCase &c = GetParam();
    GridModel g = namedGrid(c.cols, c.rows);
    const QString before = gridText(g);
    TsvPasteRows paste = BuildTsvPasteRows(g, c.col, c.row, c.tsv);
    const PastedRange &r = paste.range;
    EXPECT_EQ(std::make_tuple(r.left, r.top, r.right, r.bottom),
        std::make_tuple(c.range.left, c.range.top, c.range.right, c.range.bottom));
    EXPECT_EQ(gridText(g), before) << "made ready without touching the grid";
    // With nothing pasted, right and bottom are -1 and there are no rows to swap, so the grid must
    // simply stay as it is.
    if (!r.isEmpty()) {
        // Grow before swapping, so the grid has the rows and columns the paste covers. The max
        // keeps a wider grid from shrinking: a paste ending at column 3 of 5 needs only 4.
        g.SetColCount(std::max(g.ColCount(), r.right + 1));
        g.SetRowCount(std::max(g.RowCount(), r.bottom + 1));
        ASSERT_TRUE(g.SwapRows(r.top, paste.rows));
    }
    EXPECT_EQ(gridText(g).toStdString(), c.expected);
    if (!r.isEmpty()) {
        // The first swap left the old rows in paste.rows, so the same call puts them back. Only
        // then is the grid cut to its former size.
        ASSERT_TRUE(g.SwapRows(r.top, paste.rows));
    }
    g.SetColCount(c.cols);
    g.SetRowCount(c.rows);
    EXPECT_EQ(gridText(g), before);
}

// Missing fields count as empty cells: in ShortLineEmptiesTheRestOfTheBlock the line c is one
// field in a block two wide, so 12 is cleared. The names become test name suffixes, so they must
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, GridTsvPaste,
    testing::Values(PasteCase { "FitsInside", 3, 3, 1, 1, QStringLiteral("a\tb\n"),
                        "00|10|20/01|a|b/02|12|22", { 1, 1, 2, 1 } },
        PasteCase { "GrowsColumnsAndRows", 2, 2, 1, 1, QStringLiteral("a\tb\tc\nd\te\tf\n"),
            "00|10|.|./01|a|b|c/.|d|e|f", { 1, 1, 3, 2 } },
        PasteCase { "ShortLineEmptiesTheRestOfTheBlock", 3, 3, 0, 1, QStringLiteral("a\tb\nc\n"),
            "00|10|20/a|b|21/c|.|22", { 0, 1, 1, 2 } },
        PasteCase { "SpreadsheetCrLfAndQuotedCell", 2, 2, 0, 1,
            QStringLiteral("\"x\r\ny\"\t\"q\"\"\"\r\n"), "00|10/x\r\ny|q\"", { 0, 1, 1, 1 } },
        PasteCase {
            "NoFinalLineEnd", 2, 2, 1, 1, QStringLiteral("z"), "00|10/01|z", { 1, 1, 1, 1 } },
        PasteCase { "UnpairedQuoteTakenAsItStands", 2, 2, 0, 1, QStringLiteral("\"open\tx\ny\n"),
            "00|10/\"open|x/y|.", { 0, 1, 1, 2 } },
        PasteCase { "EmptyLineEmptiesOneCell", 2, 2, 1, 1, QStringLiteral("\n"), "00|10/01|.",
            { 1, 1, 1, 1 } },
        PasteCase { "NulDropped", 2, 2, 0, 1, QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
            "00|10/ab|11", { 0, 1, 0, 1 } },
        PasteCase { "NulDroppedPastTheFirstBlocks", 2, 2, 0, 1,
            QStringLiteral("abcdefghij") + QChar(0) + QStringLiteral("klmnopq\tr\n"),
            "00|10/abcdefghijklmnopq|r", { 0, 1, 1, 1 } },
        PasteCase { "NothingToPaste", 2, 2, 0, 1, QString(), "00|10/01|11", { 0, 0, -1, -1 } },
        PasteCase { "LinesOfDifferentLengthsInsideWiderRows", 5, 3, 1, 0,
            QStringLiteral("a\nb\t\"c\"\"d\"\te\n"), "00|a|.|.|40/01|b|c\"d|e|41/02|12|22|32|42",
            { 1, 0, 3, 1 } },
        PasteCase { "BeyondTheRowsAndColumnsAtOnce", 2, 2, 3, 1, QStringLiteral("x\n\ny\n"),
            "00|10|.|./01|11|.|x/.|.|.|./.|.|.|y", { 3, 1, 3, 3 } }),
    [](const testing::TestParamInfo<PasteCase> &info) { return std::string(info.param.name); });

// What the undo history weighs to choose how to keep a paste: the pasted
// text, the cells it covers, and the rows' cells outside the range.
TEST(GridTsvPaste, BuiltRowsCountTheirUnits)
{
    GridModel g = namedGrid(4, 3);
    g.SetCell(3, 1, QStringLiteral("long text"));
    // Line 1 is short: its row's cells 2 and 3 are found covered (2) and
    // outside (3) only once line 2 has set the width.
    const TsvPasteRows paste = BuildTsvPasteRows(g, 1, 1, QStringLiteral("abc\nd\te\n"));
    // Tabs and line ends are not counted: abc, d and e give 3 + 1 + 1.
    EXPECT_EQ(paste.PastedUnits, 5);
    EXPECT_EQ(paste.CoveredUnits, 2 + 2 + 2 + 2);
    // Row 1 keeps 01 and the nine characters of "long text", row 2 keeps 02 and 32; row 0 is not
    // part of the paste and adds nothing.
    EXPECT_EQ(paste.OutsideUnits, 2 + 9 + 2 + 2);
}

TEST(GridTsvPaste, NewColumnsGetTheDefaultWidth)
{
    GridModel g(2, 2);
    g.SetColWidth(0, 30);
    g.SetColWidth(1, 40);
    PasteTsv(g, 1, 1, QStringLiteral("a\tb\tc\n"));
    // Three fields from column 1 reach column 3, so two columns are added, while column 1 was
    // there before and keeps its 40.
    EXPECT_EQ(g.ColCount(), 4);
    EXPECT_EQ(g.ColWidth(1), 40);
    EXPECT_EQ(g.ColWidth(2), GridModel::kDefaultColWidth);
    EXPECT_EQ(g.ColWidth(3), GridModel::kDefaultColWidth);
}

TEST(GridTsvRoundTrip, CopiedCellsPasteBackTheSame)
{
    const QString texts[2][3] = {
        { QStringLiteral("\"lead"), QStringLiteral("mid\"dle"), QString() },
        { QStringLiteral("a\tb"), QStringLiteral("l1\r\nl2\nl3"),
            QStringLiteral("日本\U0001F600 ") },
    };
    GridModel from(3, 3);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            from.SetCell(c, r + 1, texts[r][c]);
    // Row 0 of the source is left out, so the copied block is 3 by 2.
    const QString tsv = GridRangeToTsv(from, 0, 1, 2, 2);

    GridModel to(1, 1);
    const PastedRange range = PasteTsv(to, 2, 3, tsv);
    // The 1 by 1 grid grows to 2 + 3 columns and 3 + 2 rows, as the paste starts beyond both
    // edges.
    EXPECT_EQ(to.ColCount(), 5);
    EXPECT_EQ(to.RowCount(), 5);
    EXPECT_EQ(std::make_tuple(range.left, range.top, range.right, range.bottom),
        std::make_tuple(2, 3, 4, 4));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(to.Cell(c + 2, r + 3), texts[r][c]) << r << "," << c;
}

} // namespace
