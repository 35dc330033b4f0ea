// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "grid_model.h"
#include "grid_text.h"
#include "qt_printers.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <tuple>
#include <vector>

using namespace ComboGrid;

namespace {

// Exercises GridModel, a table of texts, through its reads, writes, bulk moves, swaps and change
// notices. Small tests pin single rules, such as refusing writes outside the counts; a randomised
// test runs the same edits on the store and on PlainTable, a simple table of strings, and compares
// the two after each step. Many expected contents are strings built by column or gridText, where a
// dot is an empty cell. The last tests attach observers, mostly a RecordingObserver, which turns
// announcements into log lines to compare with the expected sequence.
QString column(const GridModel &g, int c)
{
    QString s;
    // A bar after each cell keeps rows countable: nothing, 11, nothing reads as .|11|.|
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
    // The largest 32-bit int: one more would overflow, so the position has to be refused before
    // any size is worked out from it.
    EXPECT_FALSE(g.SetCell(0x7fffffff, 0x7fffffff, QStringLiteral("x")));
    // Growing over column 2 would bring the text to light if the refused write had been kept.
    g.SetColCount(3);
    EXPECT_TRUE(g.Cell(2, 0).isEmpty());
}

TEST(GridModel, ShrinkingDropsCellsSoGrowingShowsNoStaleText)
{
    GridModel g(3, 3);
    g.SetCell(2, 2, QStringLiteral("old"));
    // Cell 2,2 goes with its column; growing back must give a new empty cell, not the old storage.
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
    // If the write moved the row's storage before taking over the text, the view passed in would
    // point at memory already given up.
    g.SetCell(39, 0, g.Cell(0, 0));
    EXPECT_EQ(g.Cell(39, 0), QStringLiteral("moved"));
}

TEST(GridModel, CountsStayAtLeastOne)
{
    GridModel g(2, 2);
    // Counts below one are raised to one rather than ignored: the table had two of each before.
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
    // Column 7 does not exist; its width reads as the default, much as a cell outside the shape
    // reads as empty.
    EXPECT_EQ(g.ColWidth(7), GridModel::kDefaultColWidth);
}

TEST(GridModel, BulkMovesKeepTheShape)
{
    GridModel g(3, 3);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            g.SetCell(c, r, QString::number(c * 10 + r));
    // Bulk moves shift cells and leave the counts alone, so what is pushed past the last column or
    // row is lost: here 20, 21 and 22 fall off. A removal shifts the other way and leaves the last
    // column or row empty.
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
        // The copy may stop at an earlier row than the taken column; entries past its end must
        // then be empty texts, which compare equal to an empty view.
        for (qsizetype r = 0; r < taken.size(); ++r)
            EXPECT_EQ(taken[r], r < copied.size() ? copied[r] : QStringView()) << c << "," << r;
        // Taking the column left the last one empty, so the insertion, which pushes the last
        // column out, loses nothing and the table reads as before.
        g.InsertColumnCells(c, taken);
        EXPECT_EQ(column(g, 0) + column(g, 1) + column(g, 2) + column(g, 3), before) << c;
    }
    // Texts for rows the store does not hold yet.
    GridModel empty(2, 3);
    CellColumn texts;
    for (const char16_t *t : { u"", u"", u"z" })
        texts.push_back(QStringView(t));
    // Nothing has been written to this store, so the insertion has to create the rows it needs,
    // down to the third.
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

// A whole table traded with another store: counts, texts and widths go
// across; each keeps its default width and its own handlers, and each hears
// of its new shape once.
TEST(GridModel, SwapCellsTradesTablesAndKeepsHandlers)
{
    GridModel shown(2, 3);
    // Set before any single width, this makes shown's columns 50 wide. Those widths travel with
    // the table while the default itself stays behind, as the checks on opened show.
    shown.SetDefaultColWidth(50);
    shown.SetCell(0, 0, QStringLiteral("old"));
    shown.SetCell(1, 2, QStringLiteral("x"));
    GridModel opened(3, 1);
    opened.SetCell(2, 0, QStringLiteral("東京"));
    opened.SetColWidth(1, 99);
    int shownShapes = 0;
    shown.OnShapeChanged = [&] { ++shownShapes; };

    shown.SwapCells(opened);
    EXPECT_EQ(shownShapes, 1);
    ASSERT_TRUE(shown.OnShapeChanged);
    EXPECT_FALSE(opened.OnShapeChanged);
    EXPECT_EQ(shown.ColCount(), 3);
    EXPECT_EQ(shown.RowCount(), 1);
    EXPECT_EQ(column(shown, 2), QStringLiteral("東京|"));
    EXPECT_EQ(shown.ColWidth(1), 99);
    EXPECT_EQ(shown.DefaultColWidth(), 50);
    EXPECT_EQ(column(opened, 0), QStringLiteral("old|.|.|"));
    EXPECT_EQ(opened.ColWidth(0), 50);
    EXPECT_EQ(opened.DefaultColWidth(), GridModel::kDefaultColWidth);

    // Writing goes on in both as usual, the row written last included.
    shown.SetCell(0, 0, QStringLiteral("new"));
    opened.SetCell(1, 1, QStringLiteral("y"));
    // Trading back returns the first table with the y written meanwhile, and opened gets the
    // one-row table with new in it.
    shown.SwapCells(opened);
    EXPECT_EQ(column(shown, 0), QStringLiteral("old|.|.|"));
    EXPECT_EQ(column(shown, 1), QStringLiteral(".|y|x|"));
    EXPECT_EQ(column(opened, 0), QStringLiteral("new|"));
    shown.SwapCells(shown); // nothing to trade
    EXPECT_EQ(column(shown, 1), QStringLiteral(".|y|x|"));
}

TEST(GridModel, SetRowAsStoredWritesAWholeRowOrNothing)
{
    GridModel g(3, 2);
    g.SetCell(2, 1, QStringLiteral("gone"));
    int shapes = 0;
    g.OnShapeChanged = [&] { ++shapes; };
    // The texts come run together, followed by where each one ends in UTF-16 units: 1, 1, 3 gives
    // a from 0 to 1, an empty text, and 東京 from 1 to 3.
    ASSERT_TRUE(g.SetRowAsStored(1, u"a東京", { 1, 1, 3 }));
    EXPECT_EQ(shapes, 1);
    EXPECT_EQ(g.Cell(0, 1), QStringLiteral("a"));
    EXPECT_EQ(g.Cell(1, 1), QString());
    EXPECT_EQ(g.Cell(2, 1), QStringLiteral("東京"));
    // Fewer texts than columns empty the rest; trailing empty texts are not
    // kept, as a written empty cell is not.
    ASSERT_TRUE(g.SetRowAsStored(1, u"b", { 1, 1 }));
    EXPECT_EQ(g.RowCells(1).size(), 1);
    EXPECT_EQ(g.Cell(2, 1), QString());
    ASSERT_TRUE(g.SetRowAsStored(0, u"", {}));
    EXPECT_EQ(g.RowCells(0).size(), 0);

    struct Bad {
        const char *why;
        int row;
        std::u16string text;
        std::vector<std::uint32_t> ends;
    };
    // Ends must not decrease, and the last must equal the text's length: for ab, 2,1 goes back and
    // 1,3 runs past the end; for abc, 1,2 leaves the c to no cell.
    const Bad bad[] = {
        { "row below the table", 2, u"x", { 1 } },
        { "negative row", -1, u"x", { 1 } },
        { "more texts than columns", 0, u"abcd", { 1, 2, 3, 4 } },
        { "ends going back", 0, u"ab", { 2, 1 } },
        { "ends short of the text", 0, u"abc", { 1, 2 } },
        { "ends beyond the text", 0, u"ab", { 1, 3 } },
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.why);
        // The refusal has to come before anything is written, so row 1 keeps its b and row 0 stays
        // empty.
        EXPECT_FALSE(g.SetRowAsStored(b.row, QStringView(b.text), b.ends));
        EXPECT_EQ(column(g, 0), QStringLiteral(".|b|"));
    }
}

TEST(GridModel, SwappedRowsTradePlacesAndSwapBack)
{
    GridModel g(3, 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            g.SetCell(c, r, QStringLiteral("%1%2").arg(c).arg(r));
    const QString before = gridText(g);
    GridModel::RowBlock block;
    // Built wider than the table and with trailing empty texts: what the
    // store cannot hold is dropped as the rows go in.
    block.AppendRow();
    for (const char16_t *t : { u"a", u"b", u"c", u"d" })
        block.AppendCell(0, QStringView(t));
    block.AppendRow(4, 3);
    for (const char16_t *t : { u"", u"e", u"" })
        block.AppendCell(1, QStringView(t));
    block.AppendRow();
    int shapes = 0;
    g.OnShapeChanged = [&] { ++shapes; };
    // The three block rows go over rows 1 to 3. The d is dropped because the table has three
    // columns, the middle row stores an empty cell and e, and the last row stores nothing.
    ASSERT_TRUE(g.SwapRows(1, block));
    EXPECT_EQ(shapes, 1);
    EXPECT_EQ(gridText(g), QStringLiteral("00|10|20/a|b|c/.|e|./.|.|."));
    EXPECT_EQ(g.RowCells(2).size(), 2);
    EXPECT_EQ(g.RowCells(3).size(), 0);
    // The block holds the rows it replaced, as they were.
    EXPECT_EQ(block.RowCells(0)[2], QStringLiteral("21"));
    EXPECT_EQ(block.RowCells(2)[0], QStringLiteral("03"));
    // The block now holds the former rows, so the same call with the same first row undoes the
    // exchange.
    ASSERT_TRUE(g.SwapRows(1, block));
    EXPECT_EQ(gridText(g), before);

    // Rows beyond the count, or a negative first row: nothing moves.
    for (const int first : { -1, 2, 4 }) {
        // The block has three rows and the table four, so only 0 and 1 can be first rows; 2 would
        // need a row 4, which does not exist.
        SCOPED_TRACE(first);
        EXPECT_FALSE(g.SwapRows(first, block));
        EXPECT_EQ(gridText(g), before);
    }
}

// A store that held fewer rows than its count (rows nobody wrote) and the
// row written last, with its spare room, both swapped out.
TEST(GridModel, SwapRowsReachesRowsNeverWritten)
{
    GridModel g(2, 5);
    // Rows 2 to 4 exist by count alone. The swap has to treat them as empty and hand them back
    // that way, as the last block row shows.
    g.SetCell(0, 1, QStringLiteral("x"));
    GridModel::RowBlock block;
    for (int i = 0; i < 4; ++i) {
        block.AppendRow();
        block.AppendCell(i, QString::number(i));
    }
    ASSERT_TRUE(g.SwapRows(1, block));
    EXPECT_EQ(gridText(g), QStringLiteral(".|./0|./1|./2|./3|."));
    EXPECT_EQ(block.RowCells(0)[0], QStringLiteral("x"));
    EXPECT_EQ(block.RowCells(3).size(), 0);
    // Writing into a row just swapped in shows that the store no longer relies on spare room
    // belonging to the old one.
    g.SetCell(1, 4, QStringLiteral("y"));
    EXPECT_EQ(g.Cell(0, 4), QStringLiteral("3"));
}

TEST(GridModel, HeldBytesFollowTheTexts)
{
    GridModel g(4, 1000);
    const qint64 empty = g.HeldBytes();
    // The bound counts eight characters at two bytes and four ends at four, 32 bytes a row or
    // 32000 in all. The growth must reach it, and after clearing the whole store must stay below
    // it.
    for (int r = 0; r < 1000; ++r)
        g.SetRowAsStored(r, u"abcdefgh", { 2, 4, 6, 8 });
    EXPECT_GE(g.HeldBytes() - empty, 1000 * (8 * 2 + 4 * 4));
    g.ClearCells();
    EXPECT_LT(g.HeldBytes(), 1000 * (8 * 2 + 4 * 4));
}

// A row is held in 8 bits while its texts fit in Latin-1, whatever wrote
// them, and in UTF-16 from the first text that does not; the texts read the
// same either way.
TEST(GridModel, RowsAreHeldInEightBitsWhileTheirTextsFit)
{
    struct Case {
        const char *name;
        std::vector<QString> texts; // written into row 0 from column 0, in order
        bool latin1;
    };
    // U+00FF is the last unit that fits in 8 bits and U+0100 the first that does not. In the last
    // case the row already holds abcdefghi when 日 arrives, so writing cell by cell has to widen
    // texts already stored.
    const std::vector<Case> cases = {
        { "Ascii", { "abc", "", "z" }, true },
        { "Latin1BeyondAscii", { "caf\u00E9", "\u00FF\u0080" }, true },
        { "FirstUnitPastLatin1", { "a", "\u0100" }, false },
        { "Japanese", { "日本", "x" }, false },
        { "WidenedInTheMiddle", { "abc", "def", "ghi", "日" }, false },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const auto cols = static_cast<int>(k.texts.size());
        // Cell by cell, a run at once and a whole row as stored.
        GridModel byCell(cols, 1), byRun(cols, 1), stored(cols, 1);
        std::vector<QStringView> views;
        QString joined;
        std::vector<std::uint32_t> ends;
        for (int c = 0; c < cols; ++c) {
            byCell.SetCell(c, 0, k.texts[size_t(c)]);
            // The views point into k.texts, which outlives them. The running length after a text
            // is its end, so abc, an empty text and z give 3, 3 and 4.
            views.push_back(k.texts[size_t(c)]);
            joined += k.texts[size_t(c)];
            ends.push_back(static_cast<std::uint32_t>(joined.size()));
        }
        ASSERT_TRUE(byRun.SetRowCells(0, 0, views));
        ASSERT_TRUE(stored.SetRowAsStored(0, joined, ends));
        // However the row was written, its width in bits, joined text and single cells must agree;
        // a path that widened too early or too late fails on IsLatin1.
        for (const GridModel *g : { &byCell, &byRun, &stored }) {
            EXPECT_EQ(g->RowCells(0).IsLatin1(), k.latin1);
            EXPECT_EQ(g->RowCells(0).Text(), joined);
            for (int c = 0; c < cols; ++c)
                EXPECT_EQ(g->Cell(c, 0), k.texts[size_t(c)]) << c;
        }
    }
    // Emptied, a row holds nothing, and is narrow again for what comes next.
    GridModel g(2, 2);
    g.SetCell(0, 0, QStringLiteral("日本"));
    g.SetCell(0, 0, QString());
    g.SetCell(0, 1, QStringLiteral("next row")); // writing moves on: row 0 given back
    g.SetCell(1, 0, QStringLiteral("abc"));
    EXPECT_TRUE(g.RowCells(0).IsLatin1());
    EXPECT_EQ(g.Cell(1, 0), QStringLiteral("abc"));
}

// The store against the plainest table there is: a vector of rows of
// strings, with every operation's meaning written out longhand.
class PlainTable {
public:
    // Each row holds exactly m_cols strings; the methods that change rows restore this before they
    // return, so at can index directly.
    PlainTable(int cols, int rows)
        : m_cols(cols)
        , m_rows(static_cast<size_t>(rows), std::vector<QString>(static_cast<size_t>(cols)))
    {
    }
    int cols() const { return m_cols; }
    int rows() const { return static_cast<int>(m_rows.size()); }
    // There is no bounds check, so callers pass positions inside the shape, whereas set ignores
    // the others just as SetCell refuses them.
    QString at(int c, int r) const { return m_rows[size_t(r)][size_t(c)]; }
    void set(int c, int r, const QString &t)
    {
        if (c >= 0 && r >= 0 && c < m_cols && r < rows())
            m_rows[size_t(r)][size_t(c)] = t;
    }
    void setCols(int n)
    {
        // Raised to one like the store's own count. A narrower row loses its last texts for good,
        // and a wider one gains empty ones.
        m_cols = std::max(1, n);
        for (auto &row : m_rows)
            row.resize(size_t(m_cols));
    }
    void setRows(int n)
    {
        m_rows.resize(size_t(std::max(1, n)), std::vector<QString>(size_t(m_cols)));
    }
    // Needs a valid column, since an iterator past the row's end is undefined. Rows without a text
    // get an empty one, and dropping the last string afterwards keeps the width.
    void insertCol(int c, const std::vector<QString> &texts = {})
    {
        for (size_t r = 0; r < m_rows.size(); ++r) {
            auto &row = m_rows[r];
            row.insert(row.begin() + c, r < texts.size() ? texts[r] : QString());
            row.pop_back();
        }
    }
    // Returns one text for each row from the top, empty ones included, which insertCol can take
    // back unchanged. An empty string added at the end keeps the width.
    std::vector<QString> removeCol(int c)
    {
        std::vector<QString> taken;
        for (auto &row : m_rows) {
            taken.push_back(row[size_t(c)]);
            row.erase(row.begin() + c);
            row.emplace_back();
        }
        return taken;
    }
    // The new row goes in before the last is dropped, so inserting at the last index pushes out
    // that row and not the new one.
    void insertRow(int r)
    {
        m_rows.insert(m_rows.begin() + r, std::vector<QString>(size_t(m_cols)));
        m_rows.pop_back();
    }
    void removeRow(int r)
    {
        m_rows.erase(m_rows.begin() + r);
        m_rows.emplace_back(size_t(m_cols));
    }
    void clear()
    {
        for (auto &row : m_rows)
            std::fill(row.begin(), row.end(), QString());
    }

private:
    int m_cols;
    std::vector<std::vector<QString>> m_rows;
};

::testing::AssertionResult sameCells(const GridModel &g, const PlainTable &t)
{
    if (g.ColCount() != t.cols() || g.RowCount() != t.rows())
        return ::testing::AssertionFailure() << "shape " << g.ColCount() << "x" << g.RowCount()
                                             << " instead of " << t.cols() << "x" << t.rows();
    for (int r = 0; r < t.rows(); ++r) {
        // The view may be shorter than the column count, because trailing empty texts need not be
        // stored, but not longer. Cell, the view's index and the joined Text must all give the
        // plain table's row.
        const GridModel::RowView row = g.RowCells(r);
        if (row.size() > g.ColCount())
            return ::testing::AssertionFailure() << "row " << r << " holds " << row.size();
        QString joined;
        for (int c = 0; c < t.cols(); ++c) {
            if (g.Cell(c, r) != t.at(c, r))
                return ::testing::AssertionFailure()
                    << "cell " << c << "," << r << " is \"" << g.Cell(c, r).toString().toStdString()
                    << "\" instead of \"" << t.at(c, r).toStdString() << "\"";
            if (c < row.size() && row[c] != t.at(c, r))
                return ::testing::AssertionFailure() << "row view of " << c << "," << r;
            if (c >= row.size() && !t.at(c, r).isEmpty())
                return ::testing::AssertionFailure() << "row view too short at " << c << "," << r;
            joined += t.at(c, r);
        }
        if (row.Text() != joined)
            return ::testing::AssertionFailure() << "row text of " << r;
    }
    return ::testing::AssertionSuccess();
}

TEST(GridModel, RandomEditsMatchAPlainTable)
{
    // The fixed seed repeats the same sequence on the next run of the same build, so the round and
    // step in a failure trace lead back to the edit.
    std::mt19937 rng(4711);
    // Gives 0 to n - 1; n must be above zero, as a remainder by zero is undefined.
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Short, empty, long and non-ASCII texts, so that rows grow, shrink and
    // move their texts both ways; Latin-1 beyond ASCII (up to U+00FF, which
    // a row holds in 8 bits) and U+0100 (which widens it).
    auto text = [&]() -> QString {
        switch (pick(8)) {
        case 0:
            return {};
        case 1:
            return QString(pick(300), QChar(u'あ' + pick(3)));
        case 2:
            return QStringLiteral("\u00E9%1\u00FF").arg(rng() % 100);
        case 3:
            return QStringLiteral("x\u0100");
        default:
            return QStringLiteral("t%1").arg(rng() % 1000);
        }
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        GridModel g(1 + pick(6), 1 + pick(6));
        PlainTable t(g.ColCount(), g.RowCount());
        for (int step = 0; step < 200; ++step) {
            // Positions one beyond the shape and below it too, which must
            // change nothing.
            const int c = pick(g.ColCount() + 2) - 1;
            const int r = pick(g.RowCount() + 2) - 1;
            const bool inside = c >= 0 && r >= 0 && c < g.ColCount() && r < g.RowCount();
            // Three of the 14 draws write a single cell. Draw 13 falls to the default, which
            // clears the table one time in four, so about once in 56 steps, leaving the table time
            // to fill in between.
            const int op = pick(14);
            SCOPED_TRACE(
                testing::Message() << "step " << step << " op " << op << " at " << c << "," << r);
            switch (op) {
            case 0:
            case 1:
            case 2: {
                const QString v = text();
                EXPECT_EQ(g.SetCell(c, r, v), inside);
                t.set(c, r, v);
                break;
            }
            case 3: { // a cell's own view written elsewhere, also into its own row
                const int c2 = pick(g.ColCount());
                // The drawn r may lie outside, so the source row is clamped while the target stays
                // as drawn; a refused write is thus tried with a live view too.
                const int r2 = rng() % 2 ? r : pick(g.RowCount());
                // Copied from the plain table before the write, because source and target may be
                // the same cell.
                const QString v = t.at(c2, std::clamp(r2, 0, g.RowCount() - 1));
                g.SetCell(c, r, g.Cell(c2, std::clamp(r2, 0, g.RowCount() - 1)));
                t.set(c, r, v);
                break;
            }
            case 4:
                // Changes the count by -2 to 2 and so may ask for 0 or less; the plain table then
                // follows the count the store settled on, not the request.
                g.SetColCount(g.ColCount() + pick(5) - 2);
                t.setCols(g.ColCount());
                break;
            case 5:
                g.SetRowCount(g.RowCount() + pick(5) - 2);
                t.setRows(g.RowCount());
                break;
            case 6:
                g.InsertColumnCells(c);
                // Column moves do not depend on the row, so a valid c is enough even when r lies
                // outside.
                if (inside || (c >= 0 && c < g.ColCount()))
                    t.insertCol(c);
                break;
            case 7:
                g.RemoveColumnCells(c);
                if (c >= 0 && c < g.ColCount())
                    t.removeCol(c);
                break;
            case 8:
                g.InsertRowCells(r);
                if (r >= 0 && r < g.RowCount())
                    t.insertRow(r);
                break;
            case 9:
                g.RemoveRowCells(r);
                if (r >= 0 && r < g.RowCount())
                    t.removeRow(r);
                break;
            case 10: { // a column out and back in elsewhere, and a copy of one
                if (c < 0 || c >= g.ColCount())
                    break;
                const CellColumn copy = g.ColumnCells(c);
                for (int i = 0; i < g.RowCount(); ++i)
                    ASSERT_EQ(i < copy.size() ? copy[i].toString() : QString(), t.at(c, i)) << i;
                // After the take both tables have an empty last column. The insertion below pushes
                // that one out, so the column can go back in anywhere without losing a text.
                const CellColumn taken = g.TakeColumnCells(c);
                const std::vector<QString> plain = t.removeCol(c);
                for (int i = 0; i < g.RowCount(); ++i)
                    ASSERT_EQ(i < taken.size() ? taken[i].toString() : QString(), plain[size_t(i)])
                        << i;
                const int to = pick(g.ColCount());
                g.InsertColumnCells(to, taken);
                t.insertCol(to, plain);
                break;
            }
            case 11: { // a run of texts at once
                if (!inside)
                    break;
                // As c is inside, the run has at least one text and ends at the last column at the
                // latest: with six columns and c at 4 it has one or two.
                std::vector<QString> texts(static_cast<size_t>(1 + pick(g.ColCount() - c)));
                for (QString &v : texts)
                    v = text();
                const std::vector<QStringView> views(texts.begin(), texts.end());
                ASSERT_TRUE(g.SetRowCells(c, r, views));
                for (size_t i = 0; i < texts.size(); ++i)
                    t.set(c + int(i), r, texts[i]);
                break;
            }
            case 12: { // texts of some columns at once, as a stream is read
                if (!inside)
                    break;
                std::vector<int> cols;
                QString joined;
                std::vector<std::uint32_t> ends;
                // Takes each column with an even chance, in rising order. It may take none, and
                // the call must then succeed and change nothing; columns not taken have to keep
                // their texts.
                for (int k = 0; k < g.ColCount(); ++k) {
                    if (pick(2) == 0)
                        continue;
                    const QString v = text();
                    cols.push_back(k);
                    joined += v;
                    ends.push_back(static_cast<std::uint32_t>(joined.size()));
                    t.set(k, r, v);
                }
                ASSERT_TRUE(g.SetRowTexts(r, cols, joined, ends));
                break;
            }
            default:
                if (pick(4) == 0) {
                    g.ClearCells();
                    t.clear();
                }
                break;
            }
            // Comparing the whole table after each step ties a failure to the edit that caused it,
            // before later edits can cover it.
            ASSERT_TRUE(sameCells(g, t));
        }
    }
}

// What a store of short texts must also hold: one huge text among short
// ones, and a row as wide as the counts allow.
TEST(GridModel, AMegabyteCellAndARowOfAHundredThousandColumns)
{
    GridModel wide(100000, 2);
    for (int c = 0; c < wide.ColCount(); ++c)
        ASSERT_TRUE(wide.SetCell(c, 0, QString::number(c)));
    const QString mega(1 << 20, QLatin1Char('m'));
    struct Case {
        int col;
        QString text;
    };
    // Column 50000 goes from five characters to 1048576 and then to one, and column 0 later from
    // 1048576 to none. The neighbours are not written here, so they would show a text shifted by a
    // wrong amount.
    for (const Case &k : { Case { 50000, mega }, Case { 50000, QStringLiteral("x") },
             Case { 0, mega }, Case { 99999, QStringLiteral("last") }, Case { 0, QString() } }) {
        SCOPED_TRACE(k.col);
        wide.SetCell(k.col, 0, k.text);
        EXPECT_EQ(wide.Cell(k.col, 0), k.text);
        for (int c : { k.col - 1, k.col + 1 }) {
            if (c >= 0 && c < 99999) {
                EXPECT_EQ(wide.Cell(c, 0), QString::number(c)) << c;
            }
        }
    }
    // Columns 2 to 99999 move left and the last becomes empty. The insertion below pushes out that
    // empty column, so last is back at 99999 and 2 at column 2.
    wide.RemoveColumnCells(1);
    EXPECT_EQ(wide.Cell(1, 0), QStringLiteral("2"));
    EXPECT_EQ(wide.Cell(99998, 0), QStringLiteral("last"));
    EXPECT_TRUE(wide.Cell(99999, 0).isEmpty());
    wide.InsertColumnCells(0);
    EXPECT_TRUE(wide.Cell(0, 0).isEmpty());
    EXPECT_EQ(wide.Cell(2, 0), QStringLiteral("2"));
    EXPECT_EQ(wide.Cell(99999, 0), QStringLiteral("last"));
}

// A row written at once must leave what the same texts written one by one
// leave: the same texts, the same stored length (which the store's memory and
// the markup's walk depend on) and the same cells reported changed.
TEST(GridModel, RowWrittenAtOnceEqualsCellByCell)
{
    struct Case {
        const char *name;
        std::vector<QString> before; // row 1's stored texts
        int col;
        std::vector<QString> texts;
    };
    // An empty text past the stored end adds no cell, so b and two empties after a leave two cells
    // stored. A text past the end fills the gap: x in column 3 of an unwritten row stores four
    // cells, three of them empty.
    const std::vector<Case> cases = {
        { "IntoNothing", {}, 0, { "a", "b", "c" } },
        { "IntoNothingLeavingAGap", {}, 3, { "x" } },
        { "EmptiesIntoNothing", {}, 1, { "", "" } },
        { "EmptiesBeyondTheStored", { "a" }, 3, { "", "" } },
        { "TrailingEmptiesNotStored", { "a" }, 1, { "b", "", "" } },
        { "EmptiesOverStoredTexts", { "a", "b", "c", "d" }, 1, { "", "" } },
        { "MiddleKeepsBothSides", { "a", "bb", "ccc", "dddd", "e" }, 1, { "長い文字列", "" } },
        { "PastTheStoredEnd", { "a", "b" }, 1, { "x", "y", "z" } },
        { "WholeRow", { "a", "b", "c", "d", "e", "f" }, 0, { "1", "2", "3", "4", "5", "6" } },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        GridModel one(6, 3), all(6, 3);
        for (GridModel *g : { &one, &all }) {
            g->SetCell(5, 0, QStringLiteral("row 0")); // rows around stay as they were
            g->SetCell(0, 2, QStringLiteral("row 2"));
            for (size_t c = 0; c < k.before.size(); ++c)
                g->SetCell(int(c), 1, k.before[c]);
        }
        std::vector<int> changedOne, changedAll;
        // Packs column and row into one number, 31 for column 3, row 1. The handlers are set after
        // the rows are prepared, so only the writes under test are recorded.
        one.OnCellChanged = [&](int c, int r) { changedOne.push_back(c * 10 + r); };
        all.OnCellChanged = [&](int c, int r) { changedAll.push_back(c * 10 + r); };
        for (size_t i = 0; i < k.texts.size(); ++i)
            one.SetCell(k.col + int(i), 1, k.texts[i]);
        const std::vector<QStringView> views(k.texts.begin(), k.texts.end());
        EXPECT_TRUE(all.SetRowCells(k.col, 1, views));
        // Vectors compare in order as well, so the run has to report its cells from left to right
        // as the single writes do.
        EXPECT_EQ(changedAll, changedOne);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(all.RowCells(r).size(), one.RowCells(r).size()) << r;
            EXPECT_EQ(all.RowCells(r).Text(), one.RowCells(r).Text()) << r;
            for (int c = 0; c < 6; ++c)
                EXPECT_EQ(all.Cell(c, r), one.Cell(c, r)) << c << "," << r;
        }
    }
}

TEST(GridModel, RowWrittenAtOnceOutsideTheCountsWritesNothing)
{
    GridModel g(3, 2);
    g.SetCell(0, 0, QStringLiteral("kept"));
    const std::vector<QStringView> two { u"a", u"b" };
    // The first text would fit in column 2 by itself, but a run that does not fit whole is refused
    // whole.
    EXPECT_FALSE(g.SetRowCells(2, 0, two)); // one past the last column
    EXPECT_FALSE(g.SetRowCells(0, 2, two)); // below the last row
    EXPECT_FALSE(g.SetRowCells(-1, 0, two));
    EXPECT_EQ(g.Cell(0, 0), QStringLiteral("kept"));
    EXPECT_TRUE(g.Cell(2, 0).isEmpty());
    EXPECT_EQ(g.RowCells(0).size(), 1);
}

TEST(GridModel, RowRangeAppendedAsStored)
{
    GridModel g(6, 2);
    g.SetCell(1, 0, QStringLiteral("bb"));
    g.SetCell(2, 0, QStringLiteral("日本"));
    g.SetCell(3, 0, QStringLiteral("d")); // row 0 stores 4 cells, row 1 none
    // The ranges run past the stored end, stay inside it, cross it, lie wholly beyond it, read a
    // row with nothing stored, and take a single cell.
    for (const auto &[row, first, last] : std::vector<std::tuple<int, int, int>> {
             { 0, 0, 5 }, { 0, 1, 2 }, { 0, 2, 4 }, { 0, 4, 5 }, { 1, 0, 3 }, { 0, 3, 3 } }) {
        SCOPED_TRACE(testing::Message() << row << ": " << first << ".." << last);
        CellColumn texts;
        texts.push_back(u"before");
        g.AppendRowCells(row, first, last, texts);
        // One entry was there before, and 2..4 adds three to make four, although column 4 is not
        // stored: missing cells are appended as empty texts so that positions stay in step.
        ASSERT_EQ(texts.size(), 1 + last - first + 1);
        EXPECT_EQ(texts[0], u"before");
        for (int c = first; c <= last; ++c)
            EXPECT_EQ(texts[1 + c - first], g.Cell(c, row)) << c;
    }
}

} // namespace

// Every announcement as a line, so that a sequence reads as one string.
class RecordingObserver : public GridModelObserver {
public:
    QStringList log;
    // What the store held when each "about to" came: an observer must see
    // the shape before the change and after it, not in between.
    const GridModel *model = nullptr;

    // A line reads like +cols? 3-4 [3x4]: first and last index, both inclusive, then columns by
    // rows. The counts are read during the call, so a notice sent at the wrong moment shows in the
    // brackets; without a model they are 0x0.
    void put(const char *what, int a, int b)
    {
        log << QStringLiteral("%1 %2-%3 [%4x%5]")
                   .arg(QLatin1String(what))
                   .arg(a)
                   .arg(b)
                   .arg(model ? model->ColCount() : 0)
                   .arg(model ? model->RowCount() : 0);
    }
    void ColumnsAboutToBeInserted(int f, int l) override { put("+cols?", f, l); }
    void ColumnsInserted(int f, int l) override { put("+cols", f, l); }
    void ColumnsAboutToBeRemoved(int f, int l) override { put("-cols?", f, l); }
    void ColumnsRemoved(int f, int l) override { put("-cols", f, l); }
    void RowsAboutToBeInserted(int f, int l) override { put("+rows?", f, l); }
    void RowsInserted(int f, int l) override { put("+rows", f, l); }
    void RowsAboutToBeRemoved(int f, int l) override { put("-rows?", f, l); }
    void RowsRemoved(int f, int l) override { put("-rows", f, l); }
    void CellsChanged(int left, int top, int right, int bottom) override
    {
        log << QStringLiteral("cells %1,%2-%3,%4").arg(left).arg(top).arg(right).arg(bottom);
    }
    void AboutToReset() override { log << QStringLiteral("reset?"); }
    void Reset() override { log << QStringLiteral("reset"); }
};

TEST(GridModelObserver, AnnouncesEachChangeAsATableModelWould)
{
    struct Case {
        const char *name;
        std::function<void(GridModel &)> change;
        QStringList expected;
    };
    // The cases start from three columns by four rows with a in cell 0,0. Growing to five columns
    // announces 3-4, and shrinking to two rows announces 2-3. InsertColumn accepts 3, one past the
    // last column, as an append; the row calls take a first row and a count, so InsertRows(1, 2)
    // makes rows 1 and 2.
    const std::vector<Case> cases = {
        { "grow columns", [](GridModel &g) { g.SetColCount(5); },
            { "+cols? 3-4 [3x4]", "+cols 3-4 [5x4]" } },
        { "shrink rows", [](GridModel &g) { g.SetRowCount(2); },
            { "-rows? 2-3 [3x4]", "-rows 2-3 [3x2]" } },
        { "same count", [](GridModel &g) { g.SetRowCount(4); }, {} },
        { "insert column inside", [](GridModel &g) { g.InsertColumn(1); },
            { "+cols? 1-1 [3x4]", "+cols 1-1 [4x4]" } },
        { "insert column at the end", [](GridModel &g) { g.InsertColumn(3); },
            { "+cols? 3-3 [3x4]", "+cols 3-3 [4x4]" } },
        { "remove column", [](GridModel &g) { g.RemoveColumn(0); },
            { "-cols? 0-0 [3x4]", "-cols 0-0 [2x4]" } },
        { "insert rows", [](GridModel &g) { g.InsertRows(1, 2); },
            { "+rows? 1-2 [3x4]", "+rows 1-2 [3x6]" } },
        { "remove rows", [](GridModel &g) { g.RemoveRows(2, 2); },
            { "-rows? 2-3 [3x4]", "-rows 2-3 [3x2]" } },
        { "refused outside",
            [](GridModel &g) {
                // The append position is 3, so 4 is out of range for inserting, while 3 is already
                // too far for removing.
                EXPECT_FALSE(g.InsertColumn(4));
                EXPECT_FALSE(g.RemoveColumn(3));
                EXPECT_FALSE(g.InsertRows(5, 1));
                EXPECT_FALSE(g.RemoveRows(0, 4)); // never the last row
                // This asks for rows 3 and 4 where the last is 3; the call is refused, not cut
                // down to the row that exists.
                EXPECT_FALSE(g.RemoveRows(3, 2));
                EXPECT_FALSE(g.InsertRows(0, 0));
            },
            {} },
        { "one cell", [](GridModel &g) { g.SetCell(2, 3, QStringLiteral("x")); },
            { "cells 2,3-2,3" } },
        { "same text is no change", [](GridModel &g) { g.SetCell(0, 0, QStringLiteral("a")); },
            {} },
        { "a row at once",
            [](GridModel &g) {
                const std::vector<QStringView> texts { u"p", u"q" };
                g.SetRowCells(1, 2, texts);
            },
            { "cells 1,2-2,2" } },
        { "a batch is its bounds",
            [](GridModel &g) {
                // It has to be a named object, since a temporary would end the batch at once. The
                // notice comes when it leaves scope: writes at 2,1, 0,3 and 1,2 merge into columns
                // 0 to 2 and rows 1 to 3, unchanged cells included.
                const GridModel::UpdateScope batch(g);
                g.SetCell(2, 1, QStringLiteral("x"));
                g.SetCell(0, 3, QStringLiteral("y"));
                g.SetCell(1, 2, QStringLiteral("z"));
            },
            { "cells 0,1-2,3" } },
        { "a batch ends before the shape changes",
            [](GridModel &g) {
                const GridModel::UpdateScope batch(g);
                g.SetCell(2, 3, QStringLiteral("x"));
                // The pending change at 2,3 has to go out first, while row 3 still exists. The
                // batch then goes on and collects the next write afresh.
                g.SetRowCount(2);
                g.SetCell(0, 1, QStringLiteral("y"));
            },
            { "cells 2,3-2,3", "-rows? 2-3 [3x4]", "-rows 2-3 [3x2]", "cells 0,1-0,1" } },
        { "a bulk move changes the cells after it", [](GridModel &g) { g.RemoveColumnCells(1); },
            { "cells 1,0-2,3" } },
        { "clearing", [](GridModel &g) { g.ClearCells(); }, { "cells 0,0-2,3" } },
        { "a traded table",
            [](GridModel &g) {
                GridModel other(7, 7);
                g.SwapCells(other);
            },
            { "reset?", "reset" } },
    };
    for (const Case &c : cases) {
        GridModel g(3, 4);
        // Written before the observer joins, so it does not appear in the log.
        g.SetCell(0, 0, QStringLiteral("a"));
        RecordingObserver o;
        o.model = &g;
        g.AddObserver(&o);
        c.change(g);
        EXPECT_EQ(o.log, c.expected) << c.name;
        // Declared after g, the observer is destroyed first; leaving here means g keeps no pointer
        // to a dead object.
        g.RemoveObserver(&o);
    }
}

TEST(GridModelObserver, WholeColumnAndRowMovesMatchTheTwoStepForms)
{
    // The announced forms must leave the same table as the two steps they
    // stand for, which the undo steps rely on.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        GridModel a(4, 5), b(4, 5);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 5; ++r)
                if (random() % 3 != 0) {
                    const QString t = QString::number(random() % 100);
                    a.SetCell(c, r, t);
                    b.SetCell(c, r, t);
                }
        const int at = static_cast<int>(random() % 4);
        switch (round % 4) {
        case 0: {
            a.InsertColumn(at);
            // Growing first gives the insertion an empty last column to push out; in the other
            // order the texts of column 3 would be lost.
            b.SetColCount(5);
            b.InsertColumnCells(at);
            break;
        }
        case 1: {
            CellColumn ta, tb;
            a.RemoveColumn(at, &ta);
            // A removal needs the reverse order: taking the cells leaves the last column empty,
            // and shrinking then drops it. The texts go back in afterwards, so the round also
            // covers a removal followed by its undoing.
            tb = b.TakeColumnCells(at);
            b.SetColCount(3);
            EXPECT_EQ(ta, tb);
            a.InsertColumn(at, &ta);
            b.SetColCount(4);
            b.InsertColumnCells(at, tb);
            break;
        }
        case 2:
            a.InsertRows(at, 1);
            b.SetRowCount(6);
            b.InsertRowCells(at);
            break;
        default:
            a.RemoveRows(at, 1);
            b.RemoveRowCells(at);
            b.SetRowCount(4);
            break;
        }
        ASSERT_EQ(a.ColCount(), b.ColCount());
        ASSERT_EQ(a.RowCount(), b.RowCount());
        for (int c = 0; c < a.ColCount(); ++c)
            ASSERT_EQ(column(a, c), column(b, c)) << "round " << round << " column " << c;
    }
}

TEST(GridModelObserver, AnObserverMayLeaveWhileTold)
{
    GridModel g(2, 2);
    struct Leaving : RecordingObserver {
        GridModel *g = nullptr;
        void CellsChanged(int l, int t, int r, int b) override
        {
            // Recorded before leaving, so the log keeps this one call. The removal itself happens
            // while g is still telling its observers.
            RecordingObserver::CellsChanged(l, t, r, b);
            g->RemoveObserver(this);
        }
    } first;
    RecordingObserver second;
    first.g = &g;
    g.AddObserver(&first);
    // Registered after first, and so in the place that a plain loop over a shrinking list would
    // skip once first has left.
    g.AddObserver(&second);
    g.SetCell(0, 0, QStringLiteral("x"));
    g.SetCell(1, 1, QStringLiteral("y"));
    EXPECT_EQ(first.log, QStringList { "cells 0,0-0,0" });
    // The one after it is told of both changes all the same.
    EXPECT_EQ(second.log, (QStringList { "cells 0,0-0,0", "cells 1,1-1,1" }));
}
