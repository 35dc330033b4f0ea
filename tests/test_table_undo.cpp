// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "cell_kind.h"
#include "grid_commands.h"
#include "grid_model.h"
#include "grid_reference.h"
#include "grid_text.h"
#include "grid_tsv.h"
#include "qt_printers.h"
#include "rtf_table_markup.h"
#include "table_undo.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>

using namespace ComboGrid;

namespace {

// Has to equal what TCellKindList gives for a descriptor nobody set: Reference::push skips entries
// with this value when it rebuilds a list and relies on the list supplying it.
constexpr TCellAlignment kDefaultAlign = caLeft | caMiddle;
// Descriptor indexes the checks look at; the grids here stay narrower.
constexpr int kKindsChecked = 16;

// Reads a fixed number of descriptors whatever the column count, so two states also differ when
// only a descriptor beyond the last column does, which a comparison of the cells would miss.
std::vector<TCellAlignment> alignsOf(const TCellKindList &kinds)
{
    std::vector<TCellAlignment> out;
    for (int i = 0; i < kKindsChecked; ++i)
        out.push_back(kinds.CellAlignOf(i));
    return out;
}

// A table with the undo history over it, and a current cell that only the
// history moves.
class TableUndoTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The history works on the fixture's own cells and kinds through pointers, and reaches the
        // current cell only through the two callbacks, so a test can move cursor behind its back.
        TTableUndoTarget target;
        target.cells = &cells;
        target.kinds = &kinds;
        target.currentCell = [this] { return cursor; };
        target.setCurrentCell = [this](int col, int row) { cursor = QPoint(col, row); };
        target.repaint = [this] { ++repaints; };
        undo = std::make_unique<TTableUndo>(std::move(target));
    }

    // Cells that name their place, columns of different widths and
    // alignments, and a descriptor beyond the last column that differs from
    // the defaults (a column delete moves it in).
    void fill(int cols, int rows)
    {
        cells.SetColCount(cols);
        cells.SetRowCount(rows);
        for (int c = 0; c < cols; ++c) {
            // Each column gets its own width, column 2 for example 40 + 14 = 54, so a column that
            // comes back in the wrong place shows.
            cells.SetColWidth(c, 40 + 7 * c);
            for (int r = 0; r < rows; ++r)
                cells.SetCell(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
        }
        const TCellAlignment cycle[] = { caRight, caCenter, kDefaultAlign, caLeft };
        // Runs one past the last column on purpose. With 4 columns, indexes 0 to 4 get right,
        // centre, default, left and right again, the last being the descriptor no column uses yet.
        for (int c = 0; c <= cols; ++c)
            kinds.GetCellKind(c)->SetCellAlign(cycle[c % 4]);
    }

    // The markup is built from both the cells and the descriptors, which makes it the single value
    // most tests compare to tell whether a state was restored.
    QString markup() const { return BuildRtfTableMarkup(cells, kinds, RtfMarkupModes {}); }

public:
    // Typing as the window's editor does it: the cell first, then the step.
    void typeInto(int col, int row, const QStringList &texts, int edit)
    {
        // Public because the step cases call it from outside the class. Each text is reported with
        // the one before it as its old value, so { "a", "ab" } on "c1r1" reports c1r1 to a, then a
        // to ab, under one edit number.
        cursor = QPoint(col, row);
        for (const QString &t : texts) {
            // The old text has to be taken before SetCell, since CellEdited is told of the change
            // only after the cell holds the new text.
            const QString before = cells.Cell(col, row).toString();
            cells.SetCell(col, row, t);
            undo->CellEdited(col, row, before, t, edit);
        }
    }

    GridModel cells { 4, 4 };
    TCellKindList kinds;
    QPoint cursor { 1, 1 };
    int repaints = 0;
    // Declared last so that it is destroyed first: its target points at cells and kinds and its
    // callbacks capture the fixture.
    std::unique_ptr<TTableUndo> undo;
};

// One change to try on a freshly filled table. The name becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores. run gets the fixture as well as the
// history because typing has to write the cell itself.
struct StepCase {
    const char *name;
    int cols;
    int rows;
    QPoint cursor;
    std::function<void(TableUndoTest &, TTableUndo &)> run;
};

// Runs one test body over the list of step cases, with a new fixture and so an empty history for
// each.
class EveryStep : public TableUndoTest, public testing::WithParamInterface<StepCase> { };

// Records markup, cell texts, alignments and cursor on both sides of one step, then goes back,
// forward and back again, comparing with the recorded state each time.
TEST_P(EveryStep, UndoGivesTheMarkupBeforeAndRedoTheMarkupAfter)
{
    const StepCase &c = GetParam();
    fill(c.cols, c.rows);
    cursor = c.cursor;
    const QString before = markup();
    const QString cellsBefore = gridText(cells);
    const auto alignsBefore = alignsOf(kinds);

    c.run(*this, *undo);
    const QString after = markup();
    const QString cellsAfter = gridText(cells);
    const auto alignsAfter = alignsOf(kinds);
    const QPoint cursorAfter = cursor;
    // A case without effect would pass every comparison below and prove nothing.
    ASSERT_NE(after, before) << "the case changes nothing";
    // Exactly one step per case: the typing cases send several texts and have to be merged,
    // otherwise the single Undo below would stop half way.
    ASSERT_EQ(undo->Stack().count(), 1);

    cursor = QPoint(0, 0); // wherever the user went since
    undo->Undo();
    EXPECT_EQ(markup().toStdString(), before.toStdString());
    EXPECT_EQ(gridText(cells), cellsBefore);
    EXPECT_EQ(alignsOf(kinds), alignsBefore);
    // The cursor was moved to 0,0 above, so this holds only if the step itself remembers where it
    // was done.
    EXPECT_EQ(cursor, c.cursor);

    cursor = QPoint(0, 0);
    undo->Redo();
    EXPECT_EQ(markup().toStdString(), after.toStdString());
    EXPECT_EQ(gridText(cells), cellsAfter);
    EXPECT_EQ(alignsOf(kinds), alignsAfter);
    // Compared with the position the step left behind, which is recorded and not assumed to equal
    // the starting one.
    EXPECT_EQ(cursor, cursorAfter);

    // And once more, from the redone state.
    undo->Undo();
    EXPECT_EQ(markup().toStdString(), before.toStdString());
    // Two undos and one redo. Running the step itself must not call repaint through the target.
    EXPECT_EQ(repaints, 3);
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StepCase; failures then show the case's name instead of its raw bytes.
void PrintTo(const StepCase &c, std::ostream *os)
{
    *os << c.name;
}

// Columns and rows are tried at the first, middle and last place and as the only one left, where
// index handling differs. The growing paste puts 3 by 2 fields at column 2, row 3 of a 4 by 4
// table, so undo has to take away a column and a row as well as the texts.
const StepCase kSteps[] = {
    { "InsertColumnInTheMiddle", 4, 4, { 1, 2 }, [](auto &, TTableUndo &u) { u.InsertColumn(1); } },
    { "InsertColumnAtZero", 4, 4, { 0, 1 }, [](auto &, TTableUndo &u) { u.InsertColumn(0); } },
    { "InsertColumnAtTheLast", 4, 4, { 3, 1 }, [](auto &, TTableUndo &u) { u.InsertColumn(3); } },
    { "DeleteColumnInTheMiddle", 4, 4, { 1, 2 }, [](auto &, TTableUndo &u) { u.DeleteColumn(1); } },
    { "DeleteColumnAtZero", 4, 4, { 0, 1 }, [](auto &, TTableUndo &u) { u.DeleteColumn(0); } },
    { "DeleteTheLastColumn", 4, 4, { 3, 1 }, [](auto &, TTableUndo &u) { u.DeleteColumn(3); } },
    { "DeleteTheOnlyColumn", 1, 4, { 0, 2 }, [](auto &, TTableUndo &u) { u.DeleteColumn(0); } },
    { "InsertRowInTheMiddle", 4, 4, { 2, 2 }, [](auto &, TTableUndo &u) { u.InsertRow(2); } },
    { "InsertRowAtTheLast", 4, 4, { 2, 3 }, [](auto &, TTableUndo &u) { u.InsertRow(3); } },
    { "InsertRowAtZeroWithoutHeading", 3, 4, { 0, 0 },
        [](auto &, TTableUndo &u) { u.InsertRow(0); } },
    { "InsertRowAtZeroOfOneRow", 3, 1, { 0, 0 }, [](auto &, TTableUndo &u) { u.InsertRow(0); } },
    { "DeleteRowInTheMiddle", 4, 4, { 1, 2 }, [](auto &, TTableUndo &u) { u.DeleteRow(2); } },
    { "DeleteTheLastRow", 4, 4, { 1, 3 }, [](auto &, TTableUndo &u) { u.DeleteRow(3); } },
    { "DeleteTheOnlyBodyRow", 4, 2, { 1, 1 }, [](auto &, TTableUndo &u) { u.DeleteRow(1); } },
    { "Heading", 4, 4, { 2, 3 },
        [](auto &, TTableUndo &u) {
            EXPECT_TRUE(u.SetColumnHeading(2, QStringLiteral("見出し")));
        } },
    { "AlignLeft", 4, 4, { 0, 1 }, [](auto &, TTableUndo &u) { u.AlignColumn(0, caLeft); } },
    { "AlignCentre", 4, 4, { 2, 1 }, [](auto &, TTableUndo &u) { u.AlignColumn(2, caCenter); } },
    { "AlignRight", 4, 4, { 1, 1 }, [](auto &, TTableUndo &u) { u.AlignColumn(1, caRight); } },
    { "PasteInside", 4, 4, { 1, 1 },
        [](auto &, TTableUndo &u) {
            EXPECT_FALSE(u.PasteTsv(1, 1, QStringLiteral("a\tb\nc\n")).isEmpty());
        } },
    { "PasteThatGrowsRowsAndColumns", 4, 4, { 2, 3 },
        [](auto &, TTableUndo &u) { u.PasteTsv(2, 3, QStringLiteral("a\tb\tc\nd\te\tf\n")); } },
    { "TypingOneEdit", 4, 4, { 2, 3 },
        [](TableUndoTest &t, TTableUndo &) {
            // Three reports under edit number 7 on one cell: undo must go straight back to the
            // filled text, not to "xy".
            t.typeInto(
                2, 3, { QStringLiteral("x"), QStringLiteral("xy"), QStringLiteral("xyz") }, 7);
        } },
    { "TypingIntoAnEmptiedCell", 4, 4, { 1, 2 },
        [](TableUndoTest &t, TTableUndo &) {
            // Passes through the empty text on the way, which must not end the step. The final
            // text holds characters that are syntax in RTF.
            t.typeInto(1, 2, { QString(), QStringLiteral("\\b{a}") }, 3);
        } },
};

INSTANTIATE_TEST_SUITE_P(TableUndo, EveryStep, testing::ValuesIn(kSteps),
    [](const testing::TestParamInfo<StepCase> &info) { return std::string(info.param.name); });

TEST_F(TableUndoTest, DeletedColumnComesBackWithItsWidthAndAlignment)
{
    fill(4, 3);
    // fill gave column 3 the width 61; another value shows that the width came from the step and
    // was not worked out again.
    cells.SetColWidth(3, 123);
    undo->DeleteColumn(1);
    EXPECT_EQ(cells.ColCount(), 3);
    undo->Undo();
    ASSERT_EQ(cells.ColCount(), 4);
    EXPECT_EQ(cells.ColWidth(3), 123);
    EXPECT_EQ(cells.Cell(1, 2), QStringLiteral("c1r2"));
    EXPECT_EQ(kinds.CellAlignOf(1), caCenter);
    EXPECT_EQ(kinds.CellAlignOf(4), caRight); // the one beyond, moved in and back
}

TEST_F(TableUndoTest, TypingStepsFollowTheEdits)
{
    fill(4, 4);
    // Texts merge only when both cell and edit number match. These two make one step, and each of
    // the next two lines starts another, three in all.
    typeInto(1, 1, { QStringLiteral("a"), QStringLiteral("ab") }, 1);
    typeInto(1, 2, { QStringLiteral("b") }, 1); // same edit number, another cell
    typeInto(1, 2, { QStringLiteral("bc") }, 2); // the same cell, a later edit
    EXPECT_EQ(undo->Stack().count(), 3);
    typeInto(2, 2, { QStringLiteral("z"), QStringLiteral("c2r2") }, 3); // typed back as it was
    // Typing z and then the original c2r2 under one edit cancels out, so the step it began is gone
    // from the stack again.
    EXPECT_EQ(undo->Stack().count(), 3);
    undo->Undo();
    EXPECT_EQ(cells.Cell(1, 2), QStringLiteral("b"));
    undo->Undo();
    EXPECT_EQ(cells.Cell(1, 2), QStringLiteral("c1r2"));
    undo->Undo();
    // One undo takes back both "a" and "ab", as they were one step.
    EXPECT_EQ(cells.Cell(1, 1), QStringLiteral("c1r1"));
    EXPECT_FALSE(undo->Stack().canUndo());
}

TEST_F(TableUndoTest, OnlyTheLatestStepsAreKept)
{
    fill(2, 2);
    std::vector<QString> markups { markup() };
    // Every number differs from the heading before it, so each round is a real step, 50 more than
    // the history may keep.
    for (int i = 0; i < TTableUndo::kUndoLimit + 50; ++i) {
        undo->SetColumnHeading(0, QString::number(i));
        markups.push_back(markup());
    }
    EXPECT_EQ(undo->Stack().count(), TTableUndo::kUndoLimit);
    int undone = 0;
    while (undo->Stack().canUndo()) {
        undo->Undo();
        ++undone;
    }
    EXPECT_EQ(undone, TTableUndo::kUndoLimit);
    // markups[0] is the untouched table and the last index is kUndoLimit + 50; going back
    // kUndoLimit steps from there ends at 50.
    EXPECT_EQ(markup(), markups[50]);
}

// Pastes of large texts: the history keeps the newest steps whose texts fit
// the memory limit, the oldest going first, whatever their count.
TEST_F(TableUndoTest, HistoryIsBoundedByTheMemoryItsStepsHold)
{
    fill(4, 3);
    constexpr qint64 kLimit = qint64 { 1 } << 20;
    undo->SetMemoryLimit(kLimit);
    std::vector<QString> markups { markup() };
    constexpr int kPastes = 8;
    // The eight pastes go to eight different cells, columns 0 to 3 of rows 1 and 2, so the grid
    // never grows and each paste changes the markup.
    for (int i = 0; i < kPastes; ++i) {
        // 200 KB of UTF-16 held by each step.
        undo->PasteTsv(i % 4, 1 + i / 4, QString(100000, QChar(u'a' + i)));
        markups.push_back(markup());
        EXPECT_LE(undo->HeldBytes(), kLimit) << i;
    }
    int undone = 0;
    while (undo->Stack().canUndo()) {
        const QString before = markup();
        undo->Undo();
        // Only undos that change the table are counted, so undone is the number of pastes taken
        // back even if the stack holds an entry without effect.
        if (markup() != before)
            ++undone;
    }
    // 1 MiB has room for five texts of 200,000 bytes; the lower bound leaves space for what else a
    // step may hold, while all eight cannot fit.
    EXPECT_GE(undone, 3);
    EXPECT_LT(undone, kPastes);
    // If five were undone, for example, the table must be as it was after the first three pastes,
    // markups[3].
    EXPECT_EQ(markup(), markups[kPastes - undone]);
    while (undo->Stack().canRedo())
        undo->Redo();
    EXPECT_EQ(markup(), markups.back());

    // A step that alone holds more than the limit is not kept: the paste
    // stands, and undo does not take back an older step in its place. The
    // step covers 1.2 MB of text, which it holds however it keeps it.
    undo->PasteTsv(0, 1, QString(600000, QChar(u'z')));
    const QString beforeHuge = markup();
    undo->PasteTsv(0, 1, QString(600000, QChar(u'y')));
    const QString afterHuge = markup();
    EXPECT_NE(afterHuge, beforeHuge);
    EXPECT_LE(undo->HeldBytes(), kLimit);
    // 600,000 characters take 1,200,000 bytes against a limit of 1,048,576, so there is nothing to
    // undo and the paste must stay in place.
    undo->Undo();
    EXPECT_EQ(markup(), afterHuge);
    // The older steps are gone too: undoing them over a paste the history does not know would
    // restore texts into the wrong table.
    EXPECT_FALSE(undo->Stack().canUndo());
}

// Whole tables put in (a file opened): each step holds the table it
// replaced, counted against the memory limit like any other; undone and
// redone, the tables come back exactly.
TEST_F(TableUndoTest, ReplacedTablesCountAgainstTheMemoryLimit)
{
    fill(4, 3);
    constexpr qint64 kLimit = qint64 { 1 } << 20;
    undo->SetMemoryLimit(kLimit);
    std::vector<QString> markups { markup() };
    constexpr int kTables = 8;
    for (int i = 0; i < kTables; ++i) {
        // Some 400 KB of texts in each.
        RtfTable t;
        t.cells = GridModel(2, 2000);
        // 100 characters of two bytes in each of 2000 rows give 400,000 bytes, and the letter
        // changes with i so that every table has its own markup.
        const std::u16string row(100, char16_t(u'a' + i));
        for (int r = 0; r < 2000; ++r)
            t.cells.SetRowAsStored(r, QStringView(row), { 50, 100 });
        // A width that differs per table, 30 to 37, shows whether the layout comes back together
        // with the texts.
        t.cells.SetColWidth(1, 30 + i);
        t.aligns = { caRight, caCenter };
        undo->ReplaceTable(std::move(t), QStringLiteral("open"));
        markups.push_back(markup());
        EXPECT_LE(undo->HeldBytes(), kLimit) << i;
    }
    int undone = 0;
    while (undo->Stack().canUndo()) {
        const QString before = markup();
        undo->Undo();
        if (markup() != before)
            ++undone;
    }
    // Lower than in the paste test because a step here holds a whole table, and barely two of
    // 400,000 bytes fit into 1 MiB.
    EXPECT_GE(undone, 1);
    EXPECT_LT(undone, kTables);
    EXPECT_EQ(markup(), markups[kTables - undone]);
    while (undo->Stack().canRedo())
        undo->Redo();
    EXPECT_EQ(markup(), markups.back());
}

// The real limit, with steps of some 50 MB each (a 24 MB text pasted over
// another): the history holds at most 256 MiB of them, and not much less.
TEST_F(TableUndoTest, DefaultMemoryLimitKeepsAQuarterGigabyteOfSteps)
{
    // 12,582,912 characters, or 24 MiB in UTF-16.
    constexpr qsizetype kChars = 12 << 20;
    fill(2, 2);
    // Remembers just the first character of the cell for each state, which is enough to tell the
    // states apart, since every paste repeats its own character.
    std::vector<QChar> cellStart { cells.Cell(0, 1).isEmpty() ? QChar()
                                                              : cells.Cell(0, 1).front() };
    constexpr int kPastes = 8;
    for (int i = 0; i < kPastes; ++i) {
        undo->PasteTsv(0, 1, QString(kChars, QChar(u'\u3042' + i))); // kept in UTF-16
        cellStart.push_back(cells.Cell(0, 1).front());
        EXPECT_LE(undo->HeldBytes(), TTableUndo::kUndoMemoryLimit) << i;
    }
    // More than 192 MiB must be in use. With old and new text a step holds about 48 MiB, so five
    // steps come to 240 MiB and a sixth would pass the limit.
    EXPECT_GT(undo->HeldBytes(), TTableUndo::kUndoMemoryLimit * 3 / 4);
    int undone = 0;
    while (undo->Stack().canUndo()) {
        const QChar before = cells.Cell(0, 1).front();
        undo->Undo();
        // Adds 1 when the cell's first character changed and 0 otherwise, so an undo without
        // effect is not counted.
        undone += cells.Cell(0, 1).front() != before;
    }
    EXPECT_LT(undone, kPastes);
    EXPECT_EQ(cells.Cell(0, 1).front(), cellStart[kPastes - undone]);
    EXPECT_EQ(cells.Cell(0, 1).size(), kChars);
}

// Calls that change nothing must leave the stack empty, or the user would press undo without
// seeing anything happen. The heading and the typed text used here are the ones fill already put
// there.
TEST_F(TableUndoTest, NothingToDoIsNoStep)
{
    fill(2, 2);
    EXPECT_FALSE(undo->SetColumnHeading(1, QStringLiteral("c1r0")));
    EXPECT_TRUE(undo->PasteTsv(1, 1, QString()).isEmpty());
    undo->CellEdited(1, 1, QStringLiteral("c1r1"), QStringLiteral("c1r1"), 1);
    EXPECT_EQ(undo->Stack().count(), 0);
    undo->Undo(); // an empty history: nothing happens
    undo->Redo();
    EXPECT_EQ(repaints, 0);
}

// The reference: the commands done cell by cell on a copy of the whole table
// for every step, undo and redo moving through the copies.
struct Snapshot {
    // A complete copy of the table, so going back in the reference needs no inverse operation that
    // could share a mistake with the history under test.
    GridModel cells;
    std::vector<TCellAlignment> aligns;
    QPoint cursor; // where the step that led here was done
};

// A list of whole states with an index to the present one; the entries after the index are what
// can be redone. The list is never empty, because the constructor puts the starting state in.
class Reference {
public:
    explicit Reference(Snapshot start) { m_states.push_back(std::move(start)); }

    const Snapshot &now() const { return m_states[m_index]; }

    // Does op on a copy of the present state; the copy becomes the present.
    void push(QPoint cursor, const std::function<void(GridModel &, TCellKindList &)> &op)
    {
        Snapshot next = now();
        TCellKindList kinds;
        for (int i = 0; i < kKindsChecked; ++i)
            if (next.aligns[static_cast<size_t>(i)] != kDefaultAlign)
                kinds.GetCellKind(i)->SetCellAlign(next.aligns[static_cast<size_t>(i)]);
        op(next.cells, kinds);
        next.aligns = alignsOf(kinds);
        next.cursor = cursor;
        // A new step ends what could be redone, so the states after the present one go before the
        // new one is added.
        m_states.resize(m_index + 1);
        m_states.push_back(std::move(next));
        // One more state than steps, since the starting state belongs to no step. Dropping the
        // oldest shifts every index, which is why m_index is set only afterwards.
        if (m_states.size() > TTableUndo::kUndoLimit + 1)
            m_states.erase(m_states.begin());
        m_index = m_states.size() - 1;
    }
    // For a change that leaves no step behind and yet ends the redo, which push cannot express.
    void dropRedo() { m_states.resize(m_index + 1); }
    // The cursor the table must show afterwards, or nothing when there was nothing to do.
    std::optional<QPoint> undo()
    {
        if (m_index == 0)
            return std::nullopt;
        // Gives the cursor of the state being left, as that is where the undone step was made.
        // redo gives the cursor of the state it enters, so undo and redo of one step name the same
        // place.
        return m_states[m_index--].cursor;
    }
    std::optional<QPoint> redo()
    {
        if (m_index + 1 == m_states.size())
            return std::nullopt;
        return m_states[++m_index].cursor;
    }

private:
    std::vector<Snapshot> m_states;
    size_t m_index = 0;
};

// Builds a fresh descriptor list from the stored alignments, so the expected markup owes nothing
// to the list the history has been changing.
QString markupOf(const Snapshot &s)
{
    TCellKindList kinds;
    for (int i = 0; i < kKindsChecked; ++i)
        kinds.GetCellKind(i)->SetCellAlign(s.aligns[static_cast<size_t>(i)]);
    return BuildRtfTableMarkup(s.cells, kinds, RtfMarkupModes {});
}

TEST_F(TableUndoTest, RandomStepsUndosAndRedosMatchTheReference)
{
    // A fixed seed gives the same number sequence on every run, so the trial and step named in a
    // failure can be reached again.
    std::mt19937 rng(20250613);
    // Gives 0 to n - 1; n must be above zero, which holds for the grid sizes as long as the last
    // column and row are never removed.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const QString words[]
        = { QString(), QStringLiteral("a"), QStringLiteral("b{}"), QStringLiteral("長い") };
    for (int trial = 0; trial < 40; ++trial) {
        cells.SetColCount(1);
        cells.SetRowCount(1);
        cells.ClearCells();
        // fill sets only the descriptors up to the column count, so those left from a wider table
        // of the trial before have to go first.
        kinds.Clear();
        // Steps of the previous trial would otherwise be undone into a table they were not made
        // on.
        undo->Stack().clear();
        fill(1 + pick(4), 1 + pick(4));
        Reference ref(Snapshot { cells, alignsOf(kinds), cursor });
        int edit = 0;
        for (int step = 0; step < 300; ++step) {
            const int op = pick(12);
            const int C = cells.ColCount(), R = cells.RowCount();
            const QPoint at(pick(C), pick(R));
            const QString word = words[pick(4)];
            // Set before the command, because the history asks for the current cell when it
            // records a step, and the reference stores the same place.
            cursor = at;
            std::optional<QPoint> expectCursor;
            switch (op) {
            case 0:
                // Leaving the round early also skips the checks, which is fine since only the
                // cursor has changed.
                if (C >= 8)
                    continue;
                undo->InsertColumn(at.x());
                ref.push(at,
                    [&](GridModel &g, TCellKindList &k) { referenceInsertColumn(g, k, at.x()); });
                break;
            case 1:
                // Pushed without a condition, also with a single column left: the delete has to
                // count as a step every time, or later undos would no longer line up.
                undo->DeleteColumn(at.x());
                ref.push(at,
                    [&](GridModel &g, TCellKindList &k) { referenceDeleteColumn(g, k, at.x()); });
                break;
            case 2:
                if (R >= 8)
                    continue;
                undo->InsertRow(at.y());
                ref.push(at, [&](GridModel &g, TCellKindList &) { referenceInsertRow(g, at.y()); });
                break;
            case 3:
                undo->DeleteRow(at.y());
                ref.push(at, [&](GridModel &g, TCellKindList &) { referenceDeleteRow(g, at.y()); });
                break;
            case 4:
                // The reference takes a step only if the history reports one; an unchanged heading
                // must not add a state.
                if (undo->SetColumnHeading(at.x(), word))
                    ref.push(
                        at, [&](GridModel &g, TCellKindList &) { g.SetCell(at.x(), 0, word); });
                break;
            case 5: {
                // One of the flag values 1, 2 or 4. The step is pushed even when the column
                // already has that alignment, so the history has to record it too.
                const TCellAlignment a = TCellAlignment(1u << pick(3));
                undo->AlignColumn(at.x(), a);
                ref.push(at, [&](GridModel &, TCellKindList &k) { AlignColumn(k, at.x(), a); });
                break;
            }
            case 6: {
                // With at most 7 columns, three fields from column 6 reach 9 columns, still below
                // the 16 descriptors compared.
                if (C >= 8 || R >= 8)
                    continue;
                QString tsv;
                // Makes one to three lines of one to three fields each. The tab follows every
                // field but the last, where f is 0, so lines may differ in length.
                for (int r = pick(3); r >= 0; --r) {
                    for (int f = pick(3); f >= 0; --f)
                        tsv += words[pick(4)] + (f ? QStringLiteral("\t") : QString());
                    tsv += QLatin1Char('\n');
                }
                if (!undo->PasteTsv(at.x(), at.y(), tsv).isEmpty())
                    ref.push(at,
                        [&](GridModel &g, TCellKindList &) { PasteTsv(g, at.x(), at.y(), tsv); });
                break;
            }
            case 7: {
                const QString before = cells.Cell(at.x(), at.y()).toString();
                QStringList typed;
                for (int n = pick(3); n >= 0; --n)
                    typed << words[pick(4)];
                // A new number for each round keeps typing in the same cell from merging with the
                // round before.
                typeInto(at.x(), at.y(), typed, ++edit);
                // Any change typed ends what could be redone, even one typed back.
                if (typed.back() == before && typed != QStringList(typed.size(), before))
                    ref.dropRedo();
                if (typed.back() != before)
                    ref.push(at, [&](GridModel &g, TCellKindList &) {
                        // Only the last text matters to the reference, because the whole round is
                        // one step.
                        g.SetCell(at.x(), at.y(), typed.back());
                    });
                break;
            }
            case 8:
            case 9:
            case 10:
                undo->Undo();
                expectCursor = ref.undo();
                break;
            case 11:
                undo->Redo();
                expectCursor = ref.redo();
                break;
            }
            const std::string where = "trial " + std::to_string(trial) + " step "
                + std::to_string(step) + " op " + std::to_string(op);
            ASSERT_EQ(gridText(cells), gridText(ref.now().cells)) << where;
            ASSERT_EQ(markup().toStdString(), markupOf(ref.now()).toStdString()) << where;
            // Compared apart from the markup to catch a wrong descriptor beyond the last column,
            // which would surface only after a later delete.
            ASSERT_EQ(alignsOf(kinds), ref.now().aligns) << where;
            // Empty after any other command and when there was nothing to undo or redo, so the
            // cursor is checked only where the history had to move it.
            if (expectCursor) {
                ASSERT_EQ(cursor, *expectCursor) << where;
            }
        }
    }
}

} // namespace
