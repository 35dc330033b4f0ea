// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Undo and redo in the table window, by the keys a user presses: every menu
// command, typing and a paste undone and redone, and the in-place editor's own
// undo coming first while it holds a change.
#include "rtf_table_markup.h"
#include "table_undo.h"
#include "table_window_fixture.h"

#include <functional>
#include <optional>

using namespace ComboGrid;

namespace {

class TableUndoWindow : public TableWindowTest {
protected:
    // Texts that name their cells, and widths and alignments that differ per
    // column, so that any of them coming back wrong shows in the markup.
    void fill(int cols, int rows)
    {
        grid->SetColCount(cols);
        grid->SetRowCount(rows);
        for (int c = 0; c < cols; ++c) {
            grid->SetColWidths(c, 50 + 9 * c);
            for (int r = 0; r < rows; ++r)
                grid->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
        }
        const TCellAlignment cycle[] = { caRight, caCenter, caLeft | caMiddle, caLeft };
        for (int c = 0; c <= cols; ++c)
            grid->GetCellKind(c)->SetCellAlign(cycle[c % 4]);
    }

    QString markup() const
    {
        return BuildRtfTableMarkup(grid->Model(), grid->CellKinds(), RtfMarkupModes {});
    }
    QPoint current() const { return QPoint(grid->Col(), grid->Row()); }
    TTableUndo *history() const { return window->findChild<TTableUndo *>(); }

    void undoKey() { key(Qt::Key_Z, Qt::ControlModifier); }
    void redoKey() { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    void redoKeyToo() { key(Qt::Key_Y, Qt::ControlModifier); }
};

class EveryWindowStep;

struct WindowCase {
    const char *name;
    int cols;
    int rows;
    QPoint start; // the cell clicked before the command
    std::function<void(EveryWindowStep &)> run;
};

class EveryWindowStep : public TableUndoWindow, public testing::WithParamInterface<WindowCase> {
public:
    void pressMenu(const char *item) { triggerMenuItem(item); }
    void typeText(const QString &text) { type(text); }
    void pressKey(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { key(k, mods); }
    void answerDialog(const QString &text) { dialogAnswer = text; }
};

TEST_P(EveryWindowStep, KeysUndoAndRedoIt)
{
    const WindowCase &c = GetParam();
    fill(c.cols, c.rows);
    clickCell(c.start.x(), c.start.y());
    ASSERT_EQ(current(), c.start);
    const QString before = markup();
    const QString cellsBefore = contents();

    c.run(*this);
    const QString after = markup();
    const QString cellsAfter = contents();
    const QPoint doneAt = current();
    ASSERT_NE(after, before) << "the case changes nothing";
    ASSERT_EQ(history()->Stack().count(), 1);

    undoKey();
    EXPECT_EQ(markup().toStdString(), before.toStdString());
    EXPECT_EQ(contents(), cellsBefore);
    EXPECT_EQ(current(), c.start);

    redoKey();
    EXPECT_EQ(markup().toStdString(), after.toStdString());
    EXPECT_EQ(contents(), cellsAfter);
    EXPECT_EQ(current(), doneAt);

    undoKey();
    EXPECT_EQ(markup().toStdString(), before.toStdString());
    redoKeyToo();
    EXPECT_EQ(markup().toStdString(), after.toStdString());
}

void PrintTo(const WindowCase &c, std::ostream *os)
{
    *os << c.name;
}

const WindowCase kWindowSteps[] = {
    { "Typing", 4, 4, { 1, 1 },
        [](EveryWindowStep &w) {
            w.typeText(QStringLiteral("abc"));
            w.pressKey(Qt::Key_Down); // the edit is stored on leaving the cell
            w.pressKey(Qt::Key_Up);
        } },
    { "Heading", 4, 4, { 2, 1 },
        [](EveryWindowStep &w) {
            w.answerDialog(QStringLiteral("見出し"));
            w.pressMenu("N11");
        } },
    { "InsertColumn", 4, 4, { 1, 2 }, [](EveryWindowStep &w) { w.pressMenu("N1"); } },
    { "InsertColumnAtZero", 4, 4, { 0, 2 }, [](EveryWindowStep &w) { w.pressMenu("N1"); } },
    { "DeleteColumn", 4, 4, { 1, 2 }, [](EveryWindowStep &w) { w.pressMenu("N2"); } },
    { "DeleteTheLastColumn", 4, 4, { 3, 1 }, [](EveryWindowStep &w) { w.pressMenu("N2"); } },
    { "DeleteTheOnlyColumn", 1, 3, { 0, 2 }, [](EveryWindowStep &w) { w.pressMenu("N2"); } },
    { "InsertRow", 4, 4, { 2, 2 }, [](EveryWindowStep &w) { w.pressMenu("N4"); } },
    { "DeleteRow", 4, 4, { 2, 2 }, [](EveryWindowStep &w) { w.pressMenu("N5"); } },
    { "DeleteTheLastRow", 4, 4, { 0, 3 }, [](EveryWindowStep &w) { w.pressMenu("N5"); } },
    { "DeleteTheOnlyBodyRow", 4, 2, { 2, 1 }, [](EveryWindowStep &w) { w.pressMenu("N5"); } },
    { "AlignLeft", 4, 4, { 0, 1 }, [](EveryWindowStep &w) { w.pressMenu("N8"); } },
    { "AlignCentre", 4, 4, { 2, 1 }, [](EveryWindowStep &w) { w.pressMenu("N9"); } },
    { "AlignRight", 4, 4, { 3, 1 }, [](EveryWindowStep &w) { w.pressMenu("N7"); } },
    { "PasteThatGrowsTheGrid", 4, 4, { 2, 3 },
        [](EveryWindowStep &w) {
            QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\tc\r\nd\te\tf\r\n"));
            w.pressKey(Qt::Key_V, Qt::ControlModifier);
        } },
};

INSTANTIATE_TEST_SUITE_P(TableWindow, EveryWindowStep, testing::ValuesIn(kWindowSteps),
    [](const testing::TestParamInfo<WindowCase> &info) { return std::string(info.param.name); });

TEST_F(TableUndoWindow, TheEditorUndoesItsOwnChangeFirst)
{
    fill(4, 4);
    clickCell(1, 2); // not the current cell: arriving selects the text
    triggerMenuItem("N7"); // a step of the table before the typing
    type(QStringLiteral("ab"));
    ASSERT_EQ(grid->Cells(1, 2), QStringLiteral("ab"));
    TInplaceEdit *editor = grid->InplaceEditor();
    ASSERT_TRUE(editor->hasFocus());

    undoKey();
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("c1r2"));
    EXPECT_EQ(editor->text(), QStringLiteral("c1r2"));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(grid->GetCellKind(1)->CellAlign, caRight); // the table's step is still done
    EXPECT_EQ(history()->Stack().count(), 1); // typed back to the start: no step

    redoKey(); // the editor's redo
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("ab"));
    undoKey();
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("c1r2"));

    undoKey(); // nothing left in the editor: the table's step
    EXPECT_EQ(grid->GetCellKind(1)->CellAlign, caCenter);
    EXPECT_FALSE(history()->Stack().canUndo());
}

TEST_F(TableUndoWindow, AStoredEditIsUndoneWholeAtTheTableLevel)
{
    fill(4, 4);
    clickCell(1, 2);
    type(QStringLiteral("ab"));
    type(QStringLiteral("c"));
    key(Qt::Key_Down);
    type(QStringLiteral("x"));
    ASSERT_EQ(grid->Cells(1, 2), QStringLiteral("abc"));
    ASSERT_EQ(grid->Cells(1, 3), QStringLiteral("x"));
    ASSERT_EQ(history()->Stack().count(), 2); // one step per cell edit

    clickCell(3, 3); // the editor leaves (1, 3) with its change stored
    undoKey();
    EXPECT_EQ(grid->Cells(1, 3), QStringLiteral("c1r3"));
    EXPECT_EQ(current(), QPoint(1, 3));
    undoKey();
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("c1r2"));
    EXPECT_EQ(current(), QPoint(1, 2));
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("c1r2"));
    redoKey();
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("abc"));
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("abc"));
}

TEST_F(TableUndoWindow, ACommandAfterTypingComesFirstAndEndsTheEditorsUndo)
{
    fill(4, 4);
    clickCell(2, 1);
    type(QStringLiteral("ab"));
    triggerMenuItem("N7"); // while the editor stays on the cell
    ASSERT_EQ(grid->InplaceEditor()->text(), QStringLiteral("ab"));
    undoKey();
    EXPECT_EQ(grid->GetCellKind(2)->CellAlign, caLeft | caMiddle);
    EXPECT_EQ(grid->Cells(2, 1), QStringLiteral("ab"));
    undoKey(); // the typing, as one step
    EXPECT_EQ(grid->Cells(2, 1), QStringLiteral("c2r1"));
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("c2r1"));
    EXPECT_FALSE(history()->Stack().canUndo());
}

TEST_F(TableUndoWindow, KeysWorkWhereverTheWindowHasTheKeyboard)
{
    fill(4, 4);
    clickCell(1, 2);
    triggerMenuItem("N2");
    const QString deleted = markup();
    pressBuild(); // the button now has the focus
    ASSERT_EQ(QApplication::focusWidget(), window->Button1);
    undoKey();
    EXPECT_EQ(grid->ColCount(), 4);
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("c1r2"));
    redoKeyToo();
    EXPECT_EQ(markup(), deleted);
}

} // namespace
