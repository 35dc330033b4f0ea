// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "grid_model.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

QString column(const GridModel &g, int c)
{
    QString s;
    for (int r = 0; r < g.RowCount(); ++r)
        s += (g.Cell(c, r).isEmpty() ? QStringLiteral(".") : g.Cell(c, r).toString())
            + QLatin1Char('|');
    return s;
}

TEST(GridModel, AbsentCellsReadEmptyAnywhere)
{
    GridModel g(2, 2);
    g.SetCell(1, 1, QStringLiteral("x"));
    for (auto [c, r] :
        { std::pair { 0, 0 }, { -1, 0 }, { 0, -1 }, { 2, 0 }, { 0, 2 }, { 1000000, 1000000 } })
        EXPECT_TRUE(g.Cell(c, r).isEmpty()) << c << "," << r;
    EXPECT_EQ(g.Cell(1, 1), QStringLiteral("x"));
}

TEST(GridModel, WritesOutsideTheShapeAreRefused)
{
    GridModel g(2, 2);
    EXPECT_FALSE(g.SetCell(2, 0, QStringLiteral("x")));
    EXPECT_FALSE(g.SetCell(0, -1, QStringLiteral("x")));
    EXPECT_FALSE(g.SetCell(0x7fffffff, 0x7fffffff, QStringLiteral("x")));
    g.SetColCount(3);
    EXPECT_TRUE(g.Cell(2, 0).isEmpty());
}

TEST(GridModel, ShrinkingDropsCellsSoGrowingShowsNoStaleText)
{
    GridModel g(3, 3);
    g.SetCell(2, 2, QStringLiteral("old"));
    g.SetColCount(2);
    g.SetColCount(3);
    g.SetRowCount(2);
    g.SetRowCount(3);
    EXPECT_TRUE(g.Cell(2, 2).isEmpty());
}

TEST(GridModel, CopyingACellIntoAGrowingRowKeepsTheText)
{
    // The source is a reference into the row that the write has to grow.
    GridModel g(40, 1);
    g.SetCell(0, 0, QStringLiteral("moved"));
    g.SetCell(39, 0, g.Cell(0, 0));
    EXPECT_EQ(g.Cell(39, 0), QStringLiteral("moved"));
}

TEST(GridModel, CountsStayAtLeastOne)
{
    GridModel g(2, 2);
    g.SetColCount(0);
    g.SetRowCount(-5);
    EXPECT_EQ(g.ColCount(), 1);
    EXPECT_EQ(g.RowCount(), 1);
}

TEST(GridModel, ColumnWidthsFollowTheCount)
{
    GridModel g(2, 1);
    g.SetColWidth(1, 30);
    g.SetColCount(3);
    EXPECT_EQ(g.ColWidth(1), 30);
    EXPECT_EQ(g.ColWidth(2), GridModel::kDefaultColWidth);
    EXPECT_EQ(g.ColWidth(7), GridModel::kDefaultColWidth);
}

TEST(GridModel, BulkMovesKeepTheShape)
{
    GridModel g(3, 3);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            g.SetCell(c, r, QString::number(c * 10 + r));
    g.InsertColumnCells(1);
    EXPECT_EQ(column(g, 1), QStringLiteral(".|.|.|"));
    EXPECT_EQ(column(g, 2), QStringLiteral("10|11|12|"));
    g.RemoveColumnCells(0);
    EXPECT_EQ(column(g, 0), QStringLiteral(".|.|.|"));
    EXPECT_EQ(column(g, 1), QStringLiteral("10|11|12|"));
    EXPECT_EQ(column(g, 2), QStringLiteral(".|.|.|"));
    g.InsertRowCells(0);
    EXPECT_EQ(column(g, 1), QStringLiteral(".|10|11|"));
    g.RemoveRowCells(1);
    EXPECT_EQ(column(g, 1), QStringLiteral(".|11|.|"));
}

TEST(GridModel, AColumnTakenOutGoesBackAsItWas)
{
    // Rows of every length: full, shorter than the column, none stored at all.
    GridModel g(4, 5);
    for (int c = 0; c < 4; ++c)
        g.SetCell(c, 0, QStringLiteral("a%1").arg(c));
    g.SetCell(0, 1, QStringLiteral("b0"));
    g.SetCell(2, 3, QStringLiteral("d2"));
    g.SetCell(3, 3, QStringLiteral("d3"));
    const QString before = column(g, 0) + column(g, 1) + column(g, 2) + column(g, 3);
    for (int c = 0; c < 4; ++c) {
        const CellColumn copied = g.ColumnCells(c);
        const CellColumn taken = g.TakeColumnCells(c);
        ASSERT_GE(taken.size(), copied.size());
        for (qsizetype r = 0; r < taken.size(); ++r)
            EXPECT_EQ(taken[r], r < copied.size() ? copied[r] : QStringView()) << c << "," << r;
        g.InsertColumnCells(c, taken);
        EXPECT_EQ(column(g, 0) + column(g, 1) + column(g, 2) + column(g, 3), before) << c;
    }
    // Texts for rows the store does not hold yet.
    GridModel empty(2, 3);
    CellColumn texts;
    for (const char16_t *t : { u"", u"", u"z" })
        texts.push_back(QStringView(t));
    empty.InsertColumnCells(1, texts);
    EXPECT_EQ(column(empty, 1), QStringLiteral(".|.|z|"));
}

TEST(GridModel, NotifiesShapeAndCellChanges)
{
    GridModel g(2, 2);
    int shapes = 0;
    std::vector<std::pair<int, int>> cells;
    g.OnShapeChanged = [&] { ++shapes; };
    g.OnCellChanged = [&](int c, int r) { cells.emplace_back(c, r); };
    g.SetCell(1, 0, QStringLiteral("a"));
    g.SetColCount(2); // unchanged: no notice
    g.SetColCount(3);
    EXPECT_EQ(shapes, 1);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0], std::make_pair(1, 0));
}

} // namespace
