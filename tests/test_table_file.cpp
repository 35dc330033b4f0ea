// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Tables in files: each format written and read back whole, the format told
// by the name or the content, and files that give no table.
#include "delimited_text.h"
#include "grid_text.h"
#include "qt_printers.h"
#include "table_file.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace ComboGrid;

namespace {

QString widthsOf(const GridModel &g)
{
    QStringList w;
    for (int c = 0; c < g.ColCount(); ++c)
        w << QString::number(g.ColWidth(c));
    return w.join(QLatin1Char(','));
}

struct TableCase {
    const char *name;
    std::vector<std::vector<const char *>> rows;
};

// Texts that are hard for each format: Japanese, quotes, separators and line
// breaks inside fields, empty cells and a column empty throughout, control
// words and braces, a leading byte order mark character.
const TableCase kTables[] = {
    { "Japanese", { { "見出し", "値" }, { "東京", "１２３" } } },
    { "QuotesAndSeparators", { { "a,b", "say \"hi\"" }, { "tab\there", "semi;colon" } } },
    { "LineBreaksInFields", { { "two\nlines", "cr\r\nlf" }, { "", "x" } } },
    { "EmptyCellsAndColumns", { { "", "", "h" }, { "", "", "" }, { "", "", "z" } } },
    { "ControlWordsAndBraces", { { "\\b bold\\b0", "{group}" }, { "a\\", "\\'e9" } } },
    { "OneCell", { { "only" } } },
    { "QuotedJapaneseAndByteOrderMark",
        { { "東\"京\"", "\xEF\xBB\xBF先頭", "" }, { "改\n行", "", "末" } } },
};

GridModel gridOf(const TableCase &t)
{
    GridModel g(static_cast<int>(t.rows.front().size()), static_cast<int>(t.rows.size()));
    for (size_t r = 0; r < t.rows.size(); ++r)
        for (size_t c = 0; c < t.rows[r].size(); ++c)
            g.SetCell(static_cast<int>(c), static_cast<int>(r), QString::fromUtf8(t.rows[r][c]));
    return g;
}

struct FormatCase {
    const char *name;
    TableFileFormat format;
    const char *fileName;
};

class TableFileRoundTrip : public testing::TestWithParam<std::tuple<TableCase, FormatCase>> { };

TEST_P(TableFileRoundTrip, GivesTheTableBack)
{
    const auto &[table, format] = GetParam();
    GridModel g = gridOf(table);
    TCellKindList kinds;
    for (int c = 0; c < g.ColCount(); ++c) {
        g.SetColWidth(c, 30 + 17 * c);
        kinds.GetCellKind(c)->SetCellAlign(
            static_cast<TCellAlignment>((c % 3 == 0          ? caLeft
                                                : c % 3 == 1 ? caRight
                                                             : caCenter)
                | caMiddle));
    }
    const QByteArray bytes = WriteTableFile(g, kinds, format.format);
    TableFileFormat read = TableFileFormat::Rtf;
    const RtfTable t = ReadTableFile(bytes, QString::fromUtf8(format.fileName), &read);
    EXPECT_EQ(read, format.format);
    EXPECT_EQ(gridText(t.cells), gridText(g));
    if (format.format == TableFileFormat::Rtf) {
        EXPECT_EQ(widthsOf(t.cells), widthsOf(g));
        if (g.RowCount() > 1) {
            for (int c = 0; c < g.ColCount(); ++c)
                EXPECT_EQ(t.aligns[static_cast<size_t>(c)],
                    kinds.CellAlignOf(c) & (caLeft | caCenter | caRight));
        }
        // The document is ASCII, as word processors read it in any code page.
        for (char ch : bytes)
            ASSERT_LT(static_cast<unsigned char>(ch), 0x80);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TableFileRoundTrip,
    testing::Combine(testing::ValuesIn(kTables),
        testing::Values(FormatCase { "Rtf", TableFileFormat::Rtf, "t.rtf" },
            FormatCase { "Csv", TableFileFormat::Csv, "t.csv" },
            FormatCase { "Tsv", TableFileFormat::Tsv, "t.tsv" },
            // Without an extension, or with a wrong one, the content says.
            FormatCase { "RtfNamedTxt", TableFileFormat::Rtf, "t.txt" },
            FormatCase { "RtfNamedCsv", TableFileFormat::Rtf, "table.csv" })),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

TEST(TableFile, FormatFromNameAndContent)
{
    struct Case {
        const char *bytes;
        const char *name;
        TableFileFormat expected;
    };
    const Case cases[] = {
        { "a,b\n", "x.csv", TableFileFormat::Csv },
        { "a\tb\n", "x", TableFileFormat::Tsv },
        { "a,b\n", "x", TableFileFormat::Csv },
        { "a\tb\n", "x.csv", TableFileFormat::Csv }, // a CSV field may hold a tab
        { "a,b\n", "x.tsv", TableFileFormat::Tsv },
        { "a\tb\n", "x.rtf", TableFileFormat::Tsv }, // named RTF, but it is not
        { "\xEF\xBB\xBF {\\rtf1 }", "x.csv", TableFileFormat::Rtf },
        { "\\par\\pard\\cellx960", "x.TSV", TableFileFormat::Rtf },
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatToRead(QByteArrayView(c.bytes), QString::fromUtf8(c.name)), c.expected)
            << c.bytes << " named " << c.name;
}

TEST(TableFile, CsvWithByteOrderMarkAndRaggedRows)
{
    const RtfTable t
        = ReadTableFile(QByteArrayView("\xEF\xBB\xBFh1,h2,h3\r\na\r\n"), QStringLiteral("t.csv"));
    EXPECT_EQ(gridText(t.cells), QStringLiteral("h1|h2|h3/a|.|."));
    EXPECT_EQ(widthsOf(t.cells), QStringLiteral("64,64,64"));
}

// The delimited files are what the clipboard's delimited text is, byte for
// byte: a table saved and one copied read back alike everywhere.
TEST(TableFile, DelimitedFilesAreTheClipboardsText)
{
    for (const TableCase &t : kTables) {
        SCOPED_TRACE(t.name);
        const GridModel g = gridOf(t);
        TextRows rows(static_cast<size_t>(g.RowCount()));
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c < g.ColCount(); ++c)
                rows[static_cast<size_t>(r)].push_back(g.Cell(c, r).toString());
        EXPECT_EQ(WriteTableFile(g, TCellKindList(), TableFileFormat::Csv),
            FormatDelimited(rows, ',').toUtf8());
        EXPECT_EQ(WriteTableFile(g, TCellKindList(), TableFileFormat::Tsv),
            FormatDelimited(rows, '\t').toUtf8());
    }
}

struct BadFile {
    const char *name;
    QByteArray bytes;
    const char *fileName;
    const char *message;
};

class BadTableFile : public testing::TestWithParam<BadFile> { };

TEST_P(BadTableFile, SaysWhy)
{
    try {
        ReadTableFile(GetParam().bytes, QString::fromUtf8(GetParam().fileName));
        FAIL() << "read a table";
    } catch (const ETableFileError &e) {
        EXPECT_TRUE(e.Message.contains(QString::fromUtf8(GetParam().message)))
            << e.Message.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadTableFile,
    testing::Values(BadFile { "Empty", "", "t.csv", "t.csv: the file holds no table" },
        BadFile { "NotUtf8", "a,\xff\n", "t.csv", "t.csv:1:" },
        BadFile { "UnclosedQuote", "a,\"b\n", "t.csv", "t.csv:1:" },
        BadFile { "CutOffRtf", "{\\rtf1\\trowd\\cellx15\\intbl a\\cell", "t.rtf",
            "t.rtf: the input ends inside a group" }),
    [](const testing::TestParamInfo<BadFile> &info) { return std::string(info.param.name); });

} // namespace
