// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Cells longer than the in-place editor takes: the editor stays closed on
// them with a tip saying why, their text intact; a paste into the editor that
// would make its text that long goes into the cell whole and can be undone.
#include "table_window_fixture.h"

#include <QToolTip>

using namespace ComboGrid;

namespace {

constexpr int kMax = TInplaceEdit::kMaxText;

class LongCellWindow : public TableWindowTest {
protected:
    TInplaceEdit *editor() const { return grid->InplaceEditor(); }
    bool editorShowing() const { return editor() && editor()->isVisible(); }
    void pasteKeys() { key(Qt::Key_V, Qt::ControlModifier); }
};

struct LengthCase {
    const char *name;
    qsizetype length;
    bool editorOpens;
};

class CellOfLength : public LongCellWindow, public testing::WithParamInterface<LengthCase> { };

TEST_P(CellOfLength, EditorOpensOnlyWithinTheBoundAndTheTextStays)
{
    const QString text(GetParam().length, QChar(0x3042));
    grid->SetCells(1, 2, text);
    QToolTip::hideText();

    // Arriving by mouse, and by the keyboard from a cell being edited.
    for (bool byKey : { false, true }) {
        SCOPED_TRACE(byKey ? "Down" : "click");
        if (byKey) {
            clickCell(1, 1);
            ASSERT_TRUE(editorShowing());
            key(Qt::Key_Down);
        } else {
            clickCell(1, 2);
        }
        ASSERT_EQ(grid->Row(), 2);
        EXPECT_EQ(editorShowing(), GetParam().editorOpens);
        if (GetParam().editorOpens) {
            EXPECT_EQ(editor()->text().size(), text.size());
        } else {
            EXPECT_TRUE(QToolTip::text().contains(QLocale().toString(text.size())))
                << QToolTip::text().toStdString();
            // A key typed there changes nothing.
            type(QStringLiteral("x"));
            EXPECT_FALSE(editorShowing());
        }
        EXPECT_EQ(grid->Cells(1, 2), text);
        QToolTip::hideText();
    }
    EXPECT_TRUE(pressBuild().contains(text));
}

INSTANTIATE_TEST_SUITE_P(Lengths, CellOfLength,
    testing::Values(LengthCase { "AtTheBound", kMax, true },
        LengthCase { "OneBeyond", kMax + 1, false },
        LengthCase { "Megabyte", qsizetype(1) << 20, false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LongCellWindow, PasteBeyondTheBoundGoesIntoTheCellWholeAndUndoes)
{
    clickCell(1, 1);
    type(QStringLiteral("ab"));
    key(Qt::Key_Left);
    // The editor holds text with a caret in it: Ctrl+V is the editor's paste.
    const QString pasted = QString(kMax, QLatin1Char('x')) + QStringLiteral("\t\ny");
    QGuiApplication::clipboard()->setText(pasted);
    pasteKeys();
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("a") + pasted + QStringLiteral("b"));
    EXPECT_FALSE(editorShowing());
    EXPECT_EQ(contents().count(QLatin1Char('x')), kMax) << "nothing else written";

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(grid->Cells(1, 1), QString());
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("a") + pasted + QStringLiteral("b"));
}

struct PasteCase {
    const char *name;
    QString clipboard;
    QString cell;
};

class EditorPaste : public LongCellWindow, public testing::WithParamInterface<PasteCase> { };

TEST_P(EditorPaste, KeepsWithinTheBoundInTheEditor)
{
    clickCell(2, 1);
    type(QStringLiteral("a"));
    QGuiApplication::clipboard()->setText(GetParam().clipboard);
    pasteKeys();
    EXPECT_EQ(grid->Cells(2, 1), GetParam().cell);
    EXPECT_TRUE(editorShowing());
    EXPECT_EQ(editor()->text(), GetParam().cell);
}

INSTANTIATE_TEST_SUITE_P(Texts, EditorPaste,
    testing::Values(PasteCase { "Short", QStringLiteral("bc"), QStringLiteral("abc") },
        // No cell holds a NUL: the grid's TSV paste drops them too.
        PasteCase { "Nuls", QStringLiteral("b") + QChar(0) + QStringLiteral("c") + QChar(0),
            QStringLiteral("abc") },
        PasteCase { "UpToTheBound", QString(kMax - 1, QLatin1Char('y')),
            QStringLiteral("a") + QString(kMax - 1, QLatin1Char('y')) }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LongCellWindow, ProgramWritingALongTextIntoTheEditedCellClosesTheEditor)
{
    clickCell(1, 1);
    type(QStringLiteral("a"));
    const QString text(kMax + 10, QLatin1Char('z'));
    grid->SetCells(1, 1, text);
    EXPECT_FALSE(editorShowing());
    type(QStringLiteral("b"));
    EXPECT_EQ(grid->Cells(1, 1), text);
}

} // namespace
