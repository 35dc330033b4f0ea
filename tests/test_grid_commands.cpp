// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "cell_kind.h"
#include "grid_commands.h"
#include "grid_model.h"
#include "grid_reference.h"
#include "grid_text.h"
#include "qt_printers.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace ComboGrid;

namespace {

// The alignment sets of the first `count` descriptors, creating none.
QString aligns(const TCellKindList &kinds, int count)
{
    QStringList out;
    // In the expected texts caCenter shows as 2, caRight as 4, and a column that was given no
    // alignment as 17.
    for (int c = 0; c < count; ++c)
        out << QString::number(kinds.CellAlignOf(c));
    return out.join(QLatin1Char(','));
}

enum class Command { InsertColumn, DeleteColumn, InsertRow, DeleteRow };

// The row commands take no descriptor list, so for them k stays as the case prepared it.
void run(Command command, GridModel &g, TCellKindList &k, int at)
{
    switch (command) {
    case Command::InsertColumn:
        InsertColumn(g, k, at);
        break;
    case Command::DeleteColumn:
        DeleteColumn(g, k, at);
        break;
    case Command::InsertRow:
        InsertRow(g, at);
        break;
    case Command::DeleteRow:
        DeleteRow(g, at);
        break;
    }
}

struct CommandCase {
    const char *name;
    int cols, rows; // a namedGrid()
    std::vector<std::pair<int, TCellAlignment>> alignsBefore; // descriptor index, set
    Command command;
    int at; // the current column or row
    // Rows are separated by slashes and columns by bars, and a dot is an empty cell. A namedGrid()
    // cell holds its column and then its row, so "10" started in column 1, row 0, and its text
    // shows where it was moved.
    const char *cells; // gridText() after
    const char *alignsAfter
        = nullptr; // aligns() of as many columns as it lists; null: not looked at
    int kindsAfter = -1; // the descriptors that exist after; -1: not looked at
};

class GridCommand : public testing::TestWithParam<CommandCase> { };

TEST_P(GridCommand, ChangesCellsAndAlignments)
{
    const CommandCase &c = GetParam();
    GridModel g = namedGrid(c.cols, c.rows);
    TCellKindList k;
    // The list starts empty; asking for a descriptor by index creates it.
    for (const auto &[index, align] : c.alignsBefore)
        k.GetCellKind(index)->SetCellAlign(align);
    run(c.command, g, k, c.at);
    EXPECT_EQ(gridText(g), QString::fromUtf8(c.cells));
    if (c.kindsAfter >= 0) {
        EXPECT_EQ(k.Count(), c.kindsAfter);
    }
    if (c.alignsAfter) {
        const QString expected = QString::fromUtf8(c.alignsAfter);
        // The number of columns comes from the commas: "2,2,17" has two, so three columns are
        // compared.
        EXPECT_EQ(aligns(k, static_cast<int>(expected.count(QLatin1Char(',')) + 1)), expected);
    }
}

// Two cases traced: inserting at column 1 moves columns 1 to 3 one place right and copies the
// alignment of column 0, giving 4,4 and then the defaults. Deleting column 0 of two moves
// descriptor 1 to 0 and descriptor 2, set to caCenter, to 1, giving 17,2.
INSTANTIATE_TEST_SUITE_P(Cases, GridCommand,
    testing::Values(CommandCase { "InsertColumnInMiddleShiftsRightAndInheritsLeftAlignment", 4, 4,
                        { { 0, caRight } }, Command::InsertColumn, 1,
                        "00|.|10|20|30/01|.|11|21|31/02|.|12|22|32/03|.|13|23|33", "4,4,17,17,17" },
        CommandCase { "InsertColumnAtZeroKeepsAlignmentAndCopiesIt", 2, 2, { { 0, caCenter } },
            Command::InsertColumn, 0, ".|00|10/.|01|11", "2,2,17" },
        CommandCase {
            "InsertColumnAtLastColumn", 2, 2, {}, Command::InsertColumn, 1, "00|.|10/01|.|11" },
        CommandCase {
            "DeleteOnlyColumnClearsAndKeepsIt", 1, 3, {}, Command::DeleteColumn, 0, "././." },
        // Index 4 is made with the defaults and moved in.
        CommandCase { "DeleteLastColumnTakesDescriptorBeyond", 4, 4, { { 3, caRight } },
            Command::DeleteColumn, 3, "00|10|20/01|11|21/02|12|22/03|13|23", "17,17,17,17", 5 },
        CommandCase { "DeleteColumnUsesDescriptorBeyondThatExists", 2, 2, { { 2, caCenter } },
            Command::DeleteColumn, 0, "10/11", "17,2" },
        CommandCase { "InsertRowKeepsHeadingAndEmptiesTheRow", 2, 3, {}, Command::InsertRow, 1,
            "00|10/.|./01|11/02|12" },
        CommandCase { "InsertRowAtLastRow", 1, 3, {}, Command::InsertRow, 2, "00/01/./02" },
        CommandCase {
            "DeleteOnlyBodyRowClearsAndKeepsIt", 2, 2, {}, Command::DeleteRow, 1, "00|10/.|." },
        CommandCase { "DeleteRowMovesRowsUp", 1, 4, {}, Command::DeleteRow, 2, "00/01/03" },
        CommandCase {
            "DeleteRowOfHeadingOnlyGridChangesNothing", 2, 1, {}, Command::DeleteRow, 1, "00|10" },
        // Row 0, on a grid without a heading row: row 1 stays where it is
        // and is copied down, row 0 is emptied (what it held is gone).
        CommandCase { "InsertRowAtZeroLeavesRowOneInPlace", 2, 3, {}, Command::InsertRow, 0,
            ".|./01|11/01|11/02|12" },
        CommandCase { "InsertRowAtZeroOfTwoRows", 1, 2, {}, Command::InsertRow, 0, "./01/01" },
        CommandCase { "InsertRowAtZeroOfOneRow", 2, 1, {}, Command::InsertRow, 0, ".|./.|." }),
    [](const testing::TestParamInfo<CommandCase> &info) { return std::string(info.param.name); });

TEST(Heading, WritesOnlyWhenDifferent)
{
    GridModel g = namedGrid(2, 2);
    int writes = 0;
    // Counts the cell changes the grid reports, so a needless write shows even when the text stays
    // the same.
    g.OnCellChanged = [&](int, int) { ++writes; };
    // Column 1 of the named grid already has the heading "10".
    EXPECT_FALSE(SetColumnHeading(g, 1, QStringLiteral("10")));
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(SetColumnHeading(g, 1, QStringLiteral("見出し")));
    EXPECT_EQ(g.Cell(1, 0), QStringLiteral("見出し"));
    EXPECT_EQ(writes, 1);
}

TEST(Align, ReplacesTheWholeSet)
{
    TCellKindList k;
    for (TCellAlignment a :
        { TCellAlignment(caLeft), TCellAlignment(caCenter), TCellAlignment(caRight) }) {
        // The same column is aligned again on each pass. If a call merely added to the set,
        // caRight would join the caCenter of the pass before, 4 and 2 making 6, and the comparison
        // would fail.
        AlignColumn(k, 2, a);
        EXPECT_EQ(k.GetCellKind(2)->CellAlign, a);
    }
}

// Grid a goes through the commands and grid b through the reference functions, starting from equal
// contents. Texts and alignments must agree after every step, so a difference is caught at the
// operation that caused it.
TEST(CommandsMatchCellByCellSteps, RandomSequences)
{
    // The fixed seed gives the same sequences on each run, so a reported trial and step can be
    // reproduced.
    std::mt19937 rng(20261216);
    for (int trial = 0; trial < 300; ++trial) {
        const int cols = 1 + static_cast<int>(rng() % 5);
        const int rows = 1 + static_cast<int>(rng() % 5);
        GridModel a(cols, rows), b(cols, rows);
        TCellKindList ka, kb;
        for (int c = 0; c < cols; ++c)
            for (int r = 0; r < rows; ++r)
                if (rng() % 3) {
                    a.SetCell(c, r, QString::number(rng() % 100));
                    // Copied from a rather than drawn again, which would give b another text.
                    b.SetCell(c, r, a.Cell(c, r));
                }
        // Goes two past the last column, so that deleting a column may pull in a descriptor that
        // was already set.
        for (int c = 0; c < cols + 2; ++c)
            if (rng() % 2) {
                // 0 to 63 covers the combinations of six bits. It is drawn once and given to both
                // lists.
                const auto al = static_cast<TCellAlignment>(rng() % 64);
                ka.GetCellKind(c)->SetCellAlign(al);
                kb.GetCellKind(c)->SetCellAlign(al);
            }
        for (int step = 0; step < 8; ++step) {
            const int op = static_cast<int>(rng() % 4);
            // Taken from the current size, as earlier steps have added or removed columns.
            // Deleting the only column keeps it, so the divisor does not become zero.
            const int col = static_cast<int>(rng() % static_cast<unsigned>(a.ColCount()));
            // Rows from 0: a grid without a heading row may have its current cell there.
            const int row = static_cast<int>(rng() % static_cast<unsigned>(a.RowCount()));
            switch (op) {
            case 0:
                InsertColumn(a, ka, col);
                referenceInsertColumn(b, kb, col);
                break;
            case 1:
                DeleteColumn(a, ka, col);
                referenceDeleteColumn(b, kb, col);
                break;
            case 2:
                // At row 0 the command takes the reference's own steps; the
                // cases above pin that path to grids written out by hand.
                InsertRow(a, row);
                referenceInsertRow(b, row);
                break;
            case 3:
                DeleteRow(a, row);
                referenceDeleteRow(b, row);
                break;
            }
            // Stops the test at the first difference, because later steps would start from unequal
            // grids.
            ASSERT_EQ(gridText(a), gridText(b))
                << "trial " << trial << " step " << step << " op " << op;
            // Compares one descriptor beyond the last column too, since the next deletion could
            // bring it into view.
            ASSERT_EQ(aligns(ka, a.ColCount() + 1), aligns(kb, b.ColCount() + 1));
        }
    }
}

} // namespace
