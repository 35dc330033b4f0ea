// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "cell_kind.h"
#include "grid_commands.h"
#include "grid_model.h"
#include "grid_reference.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A table as rows of "|"-joined texts, "." for an empty cell, so a whole grid
// compares as one string.
QString dump(const GridModel &g)
{
    QStringList rows;
    for (int r = 0; r < g.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < g.ColCount(); ++c)
            cells << (g.Cell(c, r).isEmpty() ? QStringLiteral(".") : g.Cell(c, r));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('/'));
}

QString aligns(TCellKindList &kinds, int count)
{
    QStringList out;
    for (int c = 0; c < count; ++c)
        out << QString::number(kinds.GetCellKind(c)->CellAlign);
    return out.join(QLatin1Char(','));
}

// A 4 by 4 grid whose cells name their place: "cr".
GridModel named(int cols = 4, int rows = 4)
{
    GridModel g(cols, rows);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            g.SetCell(c, r, QStringLiteral("%1%2").arg(c).arg(r));
    return g;
}

TEST(InsertColumn, InMiddleShiftsRightAndInheritsLeftAlignment)
{
    GridModel g = named();
    TCellKindList k;
    k.GetCellKind(0)->SetCellAlign(caRight);
    InsertColumn(g, k, 1);
    EXPECT_EQ(dump(g), "00|.|10|20|30/01|.|11|21|31/02|.|12|22|32/03|.|13|23|33");
    EXPECT_EQ(aligns(k, 5), "4,4,17,17,17");
}

TEST(InsertColumn, AtZeroKeepsAlignmentAndCopiesIt)
{
    GridModel g = named(2, 2);
    TCellKindList k;
    k.GetCellKind(0)->SetCellAlign(caCenter);
    InsertColumn(g, k, 0);
    EXPECT_EQ(dump(g), ".|00|10/.|01|11");
    EXPECT_EQ(aligns(k, 3), "2,2,17");
}

TEST(InsertColumn, AtLastColumn)
{
    GridModel g = named(2, 2);
    TCellKindList k;
    InsertColumn(g, k, 1);
    EXPECT_EQ(dump(g), "00|.|10/01|.|11");
}

TEST(DeleteColumn, OnlyColumnIsClearedAndKept)
{
    GridModel g = named(1, 3);
    TCellKindList k;
    DeleteColumn(g, k, 0);
    EXPECT_EQ(g.ColCount(), 1);
    EXPECT_EQ(dump(g), "././.");
}

TEST(DeleteColumn, LastColumnTakesDescriptorBeyond)
{
    GridModel g = named();
    TCellKindList k;
    k.GetCellKind(3)->SetCellAlign(caRight);
    DeleteColumn(g, k, 3);
    EXPECT_EQ(dump(g), "00|10|20/01|11|21/02|12|22/03|13|23");
    EXPECT_EQ(k.GetCellKind(3)->CellAlign, caLeft | caMiddle);
    EXPECT_EQ(k.Count(), 5); // index 4 was made with the defaults
}

TEST(DeleteColumn, DescriptorBeyondThatAlreadyExistsIsUsed)
{
    GridModel g = named(2, 2);
    TCellKindList k;
    k.GetCellKind(2)->SetCellAlign(caCenter);
    DeleteColumn(g, k, 0);
    EXPECT_EQ(dump(g), "10/11");
    EXPECT_EQ(aligns(k, 2), "17,2");
}

TEST(InsertRow, KeepsHeadingAndEmptiesTheRow)
{
    GridModel g = named(2, 3);
    InsertRow(g, 1);
    EXPECT_EQ(dump(g), "00|10/.|./01|11/02|12");
}

TEST(InsertRow, AtLastRow)
{
    GridModel g = named(1, 3);
    InsertRow(g, 2);
    EXPECT_EQ(dump(g), "00/01/./02");
}

TEST(DeleteRow, OnlyBodyRowIsClearedAndKept)
{
    GridModel g = named(2, 2);
    DeleteRow(g, 1);
    EXPECT_EQ(dump(g), "00|10/.|.");
}

TEST(DeleteRow, MovesRowsUp)
{
    GridModel g = named(1, 4);
    DeleteRow(g, 2);
    EXPECT_EQ(dump(g), "00/01/03");
}

TEST(DeleteRow, HeadingOnlyGridChangesNothing)
{
    GridModel g = named(2, 1);
    DeleteRow(g, 1);
    EXPECT_EQ(dump(g), "00|10");
}

TEST(Heading, WritesOnlyWhenDifferent)
{
    GridModel g = named(2, 2);
    int writes = 0;
    g.OnCellChanged = [&](int, int) { ++writes; };
    EXPECT_FALSE(SetColumnHeading(g, 1, QStringLiteral("10")));
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(SetColumnHeading(g, 1, QStringLiteral("見出し")));
    EXPECT_EQ(g.Cell(1, 0), QStringLiteral("見出し"));
    EXPECT_EQ(writes, 1);
}

TEST(Align, ReplacesTheWholeSet)
{
    TCellKindList k;
    for (TCellAlignment a : {TCellAlignment(caLeft), TCellAlignment(caCenter), TCellAlignment(caRight)}) {
        AlignColumn(k, 2, a);
        EXPECT_EQ(k.GetCellKind(2)->CellAlign, a);
    }
}

TEST(CommandsMatchCellByCellSteps, RandomSequences)
{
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
                    b.SetCell(c, r, a.Cell(c, r));
                }
        for (int c = 0; c < cols + 2; ++c)
            if (rng() % 2) {
                const auto al = static_cast<TCellAlignment>(rng() % 64);
                ka.GetCellKind(c)->SetCellAlign(al);
                kb.GetCellKind(c)->SetCellAlign(al);
            }
        for (int step = 0; step < 8; ++step) {
            const int op = static_cast<int>(rng() % 4);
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
                InsertRow(a, row);
                referenceInsertRow(b, row);
                break;
            case 3:
                DeleteRow(a, row);
                referenceDeleteRow(b, row);
                break;
            }
            ASSERT_EQ(dump(a), dump(b)) << "trial " << trial << " step " << step << " op " << op;
            ASSERT_EQ(aligns(ka, a.ColCount() + 1), aligns(kb, b.ColCount() + 1));
        }
    }
}

} // namespace
