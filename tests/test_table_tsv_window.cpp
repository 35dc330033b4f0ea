// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The table window's spreadsheet exchange: Ctrl+C and Ctrl+V on the grid,
// also while the in-place editor has the focus, and the markup of a pasted
// table against rtf-table's for the same table.
#include "table_window_fixture.h"

#include <QLineEdit>
#include <QMimeData>
#include <QProcess>

using namespace ComboGrid;

namespace {

class TableTsvWindow : public TableWindowTest {
protected:
    void copyKeys() { key(Qt::Key_C, Qt::ControlModifier); }
    void pasteKeys() { key(Qt::Key_V, Qt::ControlModifier); }

    void typeInto(int col, int row, const QString &text)
    {
        clickCell(col, row);
        type(text);
    }

    QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    void setClipboard(const QString &text) { QGuiApplication::clipboard()->setText(text); }
};

TEST_F(TableTsvWindow, CtrlCCopiesTheSelectedRange)
{
    typeInto(0, 1, QStringLiteral("a"));
    typeInto(1, 1, QStringLiteral("b\"q"));
    typeInto(1, 2, QStringLiteral("d"));
    typeInto(2, 3, QStringLiteral("outside"));
    clickCell(0, 1);
    clickCell(1, 2, Qt::ShiftModifier);
    const TGridRect s = grid->Selection();
    ASSERT_EQ(std::make_tuple(s.Left, s.Top, s.Right, s.Bottom), std::make_tuple(0, 1, 1, 2));
    copyKeys();
    EXPECT_EQ(clipboardText(), QStringLiteral("a\t\"b\"\"q\"\n\td\n"));
}

TEST_F(TableTsvWindow, CtrlCWhileTheEditorShowsAWholeCellCopiesTheCell)
{
    typeInto(2, 2, QStringLiteral("say \"hi\""));
    clickCell(1, 1);
    clickCell(2, 2); // arriving selects the editor's whole text
    QLineEdit *editor = grid->InplaceEditor();
    ASSERT_TRUE(editor->hasFocus());
    ASSERT_EQ(editor->selectedText(), QStringLiteral("say \"hi\""));
    copyKeys();
    // The line edit itself would have copied the bare text.
    EXPECT_EQ(clipboardText(), QStringLiteral("\"say \"\"hi\"\"\"\n"));
}

TEST_F(TableTsvWindow, CtrlCOnPartOfTheTextIsTheEditorsOwn)
{
    typeInto(0, 1, QStringLiteral("abc"));
    key(Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(grid->InplaceEditor()->selectedText(), QStringLiteral("c"));
    copyKeys();
    EXPECT_EQ(clipboardText(), QStringLiteral("c"));
}

TEST_F(TableTsvWindow, CtrlVPastesAtTheCurrentCellAndGrowsTheGrid)
{
    typeInto(0, 1, QStringLiteral("keep"));
    clickCell(3, 3);
    setClipboard(QStringLiteral("a\tb\r\nc\td\r\ne\r\n")); // as a spreadsheet puts it
    pasteKeys();
    EXPECT_EQ(grid->ColCount(), 5);
    EXPECT_EQ(grid->RowCount(), 6);
    EXPECT_EQ(contents(),
        QStringLiteral(".|.|.|.|./keep|.|.|.|./.|.|.|.|./.|.|.|a|b/.|.|.|c|d/.|.|.|e|."));
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 3);
    // The editor shows the pasted text, whole, so that the next paste means
    // cells again.
    ASSERT_TRUE(grid->EditorShowing());
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("a"));
    EXPECT_EQ(grid->InplaceEditor()->selectedText(), QStringLiteral("a"));
    setClipboard(QStringLiteral("x\ty\n"));
    pasteKeys();
    EXPECT_EQ(contents(),
        QStringLiteral(".|.|.|.|./keep|.|.|.|./.|.|.|.|./.|.|.|x|y/.|.|.|c|d/.|.|.|e|."));
    // The new columns export like any other.
    EXPECT_TRUE(pressBuild().contains(QStringLiteral("\\cellx3840\\cellx4800\\box")));
}

// Text that is not UTF-8 comes with each bad byte turned into U+FFFD: it is
// pasted so, and the window says how many were replaced and, where the bytes
// are known, the first bad one. A U+FFFD that the bytes really hold is a
// character like any other.
TEST_F(TableTsvWindow, CtrlVSaysWhereTextThatIsNotUtf8WasReplaced)
{
    const QString fffd(QChar::ReplacementCharacter);
    const struct {
        const char *name;
        QString format; // the clipboard's one format
        QByteArray bytes;
        QString contents;
        QStringList said; // empty: nothing
    } cases[] = {
        { "Latin-1", QStringLiteral("text/plain;charset=utf-8"), "caf\xE9\tb\n",
            QStringLiteral(".|.|.|./caf") + fffd + QStringLiteral("|b|.|./.|.|.|./.|.|.|."),
            { QStringLiteral("U+FFFD"), QStringLiteral("1 個"),
                QStringLiteral("4 バイト目の 0xE9") } },
        { "a cut character", QStringLiteral("text/plain;charset=utf-8"), "a\tb\n\xE6\x97",
            QStringLiteral(".|.|.|./a|b|.|./") + fffd + fffd + QStringLiteral("|.|.|./.|.|.|."),
            { QStringLiteral("2 個"), QStringLiteral("5 バイト目の 0xE6") } },
        { "U+FFFD itself", QStringLiteral("text/plain;charset=utf-8"), "\xEF\xBF\xBD\tb\n",
            QStringLiteral(".|.|.|./") + fffd + QStringLiteral("|b|.|./.|.|.|./.|.|.|."), {} },
        // As X11 gives it: the decoded text only, its bytes unknown.
        { "text only", QStringLiteral("text/plain"), "x\xEF\xBF\xBD\xEF\xBF\xBD\n",
            QStringLiteral(".|.|.|./x") + fffd + fffd + QStringLiteral("|.|.|./.|.|.|./.|.|.|."),
            { QStringLiteral("2 個") } },
    };
    for (const auto &c : cases) {
        grid->SetColCount(4);
        grid->SetRowCount(4);
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col)
                grid->SetCells(col, r, QString());
        clickCell(1, 2);
        clickCell(0, 1);
        auto *data = new QMimeData;
        data->setData(c.format, c.bytes);
        QGuiApplication::clipboard()->setMimeData(data);
        testing::internal::CaptureStderr();
        pasteKeys();
        const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_EQ(contents(), c.contents) << c.name;
        if (c.said.isEmpty()) {
            EXPECT_EQ(err, QString()) << c.name;
        }
        for (const QString &part : c.said)
            EXPECT_TRUE(err.contains(part)) << c.name << ": " << err.toStdString();
    }
}

TEST_F(TableTsvWindow, CtrlVWithACaretInTheTextPastesIntoTheText)
{
    typeInto(1, 2, QStringLiteral("ab"));
    setClipboard(QStringLiteral("XY"));
    pasteKeys();
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("abXY"));
    EXPECT_EQ(grid->ColCount(), 4);
    EXPECT_EQ(grid->RowCount(), 4);
}

TEST_F(TableTsvWindow, CopyThenPasteElsewhereRepeatsTheBlock)
{
    typeInto(0, 1, QStringLiteral("1"));
    typeInto(1, 1, QStringLiteral("2"));
    clickCell(0, 1);
    clickCell(1, 1, Qt::ShiftModifier);
    copyKeys();
    clickCell(2, 3);
    pasteKeys();
    EXPECT_EQ(contents(), QStringLiteral(".|.|.|./1|2|.|./.|.|.|./.|.|1|2"));
}

// The same table made in the window and given to rtf-table gives the same
// bytes: the window's heading row is row 0, so rtf-table's input begins with
// the headings and then the pasted body.
TEST_F(TableTsvWindow, WindowAndRtfTableGiveTheSameMarkup)
{
    clickCell(1, 1);
    dialogAnswer = QStringLiteral("見出し");
    triggerMenuItem("N11");
    triggerMenuItem("N7"); // column 1 right aligned
    clickCell(0, 1);
    const QString body = QStringLiteral("a\t\"b,\"\"c\"\"\"\t\\qc{x}\t\t日本\ns\tt\n\nu\n");
    setClipboard(body);
    pasteKeys();
    ASSERT_EQ(grid->ColCount(), 5);
    ASSERT_EQ(grid->RowCount(), 5);
    const QString window = pressBuild();

    QProcess p;
    p.start(
        QStringLiteral(RTF_TABLE_BIN), { QStringLiteral("--tsv"), QStringLiteral("--align=,r") });
    ASSERT_TRUE(p.waitForStarted());
    p.write((QStringLiteral("\t見出し\n") + body).toUtf8());
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), window);
}

} // namespace
