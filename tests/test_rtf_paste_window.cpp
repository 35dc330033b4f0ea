// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Ctrl+V of a whole table as RTF: from a word processor (text/rtf) or as our
// own markup in plain text; one undo step; refused whole when it does not read.
#include "table_window_fixture.h"

#include <QMimeData>

using namespace ComboGrid;

namespace {

class RtfPasteWindow : public TableWindowTest {
protected:
    void pasteKeys() { key(Qt::Key_V, Qt::ControlModifier); }
    void undoKeys() { key(Qt::Key_Z, Qt::ControlModifier); }

    void offer(const QByteArray &rtf, const QString &plain)
    {
        auto *data = new QMimeData;
        if (!rtf.isNull())
            data->setData(QStringLiteral("text/rtf"), rtf);
        data->setText(plain);
        QGuiApplication::clipboard()->setMimeData(data);
    }

    QString widths() const
    {
        QStringList w;
        for (int c = 0; c < grid->ColCount(); ++c)
            w << QString::number(grid->ColWidths(c));
        return w.join(QLatin1Char(','));
    }

    QString aligns() const
    {
        QStringList out;
        for (int c = 0; c < grid->ColCount(); ++c)
            out << QString::number(grid->CellKinds().CellAlignOf(c));
        return out.join(QLatin1Char(','));
    }
};

const char kWordTable[]
    = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\trowd\\cellx1500\\cellx4500"
      "\\pard\\intbl \\u35211?\\u20986?\\cell "
      "B\\cell\\row\\trowd\\cellx1500\\cellx4500\\pard\\intbl"
      "\\qc x\\cell\\qr y\\cell\\row\\trowd\\cellx1500\\cellx4500\\pard\\intbl\\qc z\\cell\\qr "
      "w\\cell\\row\\trowd\\cellx1500\\cellx4500\\pard\\intbl\\qc 1\\cell\\qr 2\\cell\\row"
      "\\trowd\\cellx1500\\cellx4500\\pard\\intbl\\qc 3\\cell\\qr 4\\cell\\row\\pard\\par}";

TEST_F(RtfPasteWindow, AWordProcessorsTableLandsWithItsWidthsAndAlignments)
{
    clickCell(1, 2);
    type(QStringLiteral("keep"));
    clickCell(3, 3);
    const QString before = contents();
    offer(QByteArray(kWordTable), QStringLiteral("見出\tB\nx\ty\n"));
    pasteKeys();
    // From the current column on, its heading row in row 0 and its body rows
    // from row 1; the grid grows by a column and a row.
    EXPECT_EQ(grid->ColCount(), 5);
    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(
        contents(), QStringLiteral(".|.|.|見出|B/.|.|.|x|y/.|keep|.|z|w/.|.|.|1|2/.|.|.|3|4"));
    EXPECT_EQ(widths(), QStringLiteral("64,64,64,100,200"));
    EXPECT_EQ(aligns(), QStringLiteral("17,17,17,18,20")); // middle kept, centre and right
    // The markup says so.
    const QString markup = pressBuild();
    EXPECT_TRUE(markup.contains(QStringLiteral("\\cellx2880\\cellx4380\\cellx7380\\box")))
        << markup.toStdString();
    EXPECT_TRUE(markup.contains(QStringLiteral("\\qc x\\cell\\qr y\\cell\\row")));
    // One step takes it all back.
    clickCell(0, 1);
    undoKeys();
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(widths(), QStringLiteral("64,64,64,64"));
    EXPECT_EQ(aligns(), QStringLiteral("17,17,17,17"));
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(widths(), QStringLiteral("64,64,64,100,200"));
    EXPECT_EQ(grid->Cells(4, 3), QStringLiteral("2"));
}

// Our own markup, copied as plain text from an RTF source, comes back as the
// table it was made from: exporting it again gives the same markup.
TEST_F(RtfPasteWindow, OurMarkupAsPlainTextComesBackAsItsTable)
{
    window->setMarkupModes({ true, true });
    clickCell(0, 1);
    type(QStringLiteral("表\\b{x}"));
    clickCell(1, 0);
    triggerMenuItem("N7");
    grid->SetColWidths(2, 120);
    const QString markup = pressBuild();
    const QString table = contents();
    triggerMenuItem("N2"); // a column goes
    clickCell(0, 3);
    triggerMenuItem("N5"); // and a row
    clickCell(0, 0);
    offer(QByteArray(), markup);
    pasteKeys();
    EXPECT_EQ(contents(), table);
    EXPECT_EQ(pressBuild(), markup);
}

struct RefusedCase {
    const char *name;
    QByteArray rtf; // offered as text/rtf when not null
    const char *plain;
};

class RefusedPaste : public RtfPasteWindow, public testing::WithParamInterface<RefusedCase> { };

TEST_P(RefusedPaste, ChangesNothing)
{
    clickCell(1, 1);
    type(QStringLiteral("keep"));
    clickCell(2, 2);
    const QString before = contents();
    offer(GetParam().rtf, QString::fromUtf8(GetParam().plain));
    pasteKeys();
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(widths(), QStringLiteral("64,64,64,64"));
    // Nothing to undo but the typing.
    clickCell(0, 0);
    undoKeys();
    EXPECT_EQ(grid->Cells(1, 1), QString());
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedPaste,
    testing::Values(
        RefusedCase { "CutOffRtf", "{\\rtf1\\trowd\\cellx100\\intbl a\\cell\\row", "a\n" },
        RefusedCase { "UnbalancedRtf", "}{\\rtf1\\trowd\\cellx100\\intbl a\\cell\\row}", "a\n" },
        RefusedCase { "MarkupCutInACell", QByteArray(), "\\par\\pard\\cellx960\\box\\intbl abc" },
        RefusedCase { "MarkupWithMoreCellsThanColumns", QByteArray(),
            "\\par\\pard\\cellx960\\box\\intbl a\\cell b\\cell\\row\\pard" }),
    [](const testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

// Words copied from a word processor come as RTF without a table: they paste
// as the plain text they also are.
TEST_F(RtfPasteWindow, RtfWithoutATablePastesItsPlainText)
{
    clickCell(1, 1);
    offer(QByteArray("{\\rtf1\\ansi Hello\\par}"), QStringLiteral("Hello"));
    pasteKeys();
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("Hello"));
}

} // namespace
