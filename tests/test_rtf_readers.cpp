// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The markup read back by real RTF readers: each variant wrapped in a minimal
// RTF document, converted to HTML by LibreOffice and by pandoc, and the table
// found there compared with the grid it came from. The markup without escapes
// copies the cell texts as they are, so its document is written in the code
// page it was made for (Shift-JIS, declared by \ansicpg932); the escaped
// markup is plain ASCII and needs no code page. The document 保存 writes
// (ASCII escapes and a row definition per row) goes the same way, and its
// body cells keep their columns' alignments.
#include "cell_kind.h"
#include "grid_model.h"
#include "qt_printers.h"
#include "rtf_table_markup.h"
#include "table_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iconv.h>
#include <memory>
#include <string>
#include <vector>

using namespace ComboGrid;

namespace {

// Japanese text with the cases that break readers: punctuation right after a
// character outside ASCII (pandoc dropped it after a "\uN?" escape), kanji whose
// second Shift-JIS byte is a backslash (表 ソ 能 予), and half-width kana
// (negative escapes).
const std::vector<int> kWidths = { 64, 100, 30 };
const std::vector<QStringList> kRows = {
    { QStringLiteral("名前"), QStringLiteral("表示."), QStringLiteral("ｶﾅ") },
    { QStringLiteral("ソフト,y"), QStringLiteral("日本。"), QStringLiteral("a") },
    { QStringLiteral("能力"), QStringLiteral("x."), QStringLiteral("予定") },
};

// The body cells' alignment of each column, as LibreOffice writes it on the
// cells' paragraphs (the last column is left, which it may leave unsaid).
const QStringList kBodyAligns = { QStringLiteral("right"), QStringLiteral("center"), QString() };

GridModel tableCells()
{
    GridModel cells(static_cast<int>(kWidths.size()), static_cast<int>(kRows.size()));
    for (size_t c = 0; c < kWidths.size(); ++c)
        cells.SetColWidth(static_cast<int>(c), kWidths[c]);
    for (size_t r = 0; r < kRows.size(); ++r)
        for (qsizetype c = 0; c < kRows[r].size(); ++c)
            cells.SetCell(static_cast<int>(c), static_cast<int>(r), kRows[r][c]);
    return cells;
}

void setKinds(TCellKindList &kinds)
{
    kinds.GetCellKind(0)->SetCellAlign(caRight);
    kinds.GetCellKind(1)->SetCellAlign(caCenter);
}

QString markupOf(const RtfMarkupModes &modes)
{
    TCellKindList kinds;
    setKinds(kinds);
    return BuildRtfTableMarkup(tableCells(), kinds, modes);
}

QByteArray toCp932(const QString &text)
{
    const QByteArray in = text.toUtf8();
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray out(in.size() * 2 + 16, '\0');
    char *src = const_cast<char *>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    char *dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    const size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1) || srcLeft != 0)
        return {};
    out.truncate(out.size() - static_cast<qsizetype>(dstLeft));
    return out;
}

struct ReaderCase {
    const char *name;
    RtfMarkupModes modes;
    bool savedDocument = false; // the whole document 保存 writes
};

QByteArray documentOf(const ReaderCase &c)
{
    if (c.savedDocument) {
        TCellKindList kinds;
        setKinds(kinds);
        return WriteTableFile(tableCells(), kinds, TableFileFormat::Rtf);
    }
    const RtfMarkupModes &modes = c.modes;
    const QString markup = markupOf(modes);
    if (modes.unicodeEscapes)
        return "{\\rtf1\\ansi " + markup.toLatin1() + "}";
    return "{\\rtf1\\ansi\\ansicpg932 " + toCp932(markup) + "}";
}

// The first table of an HTML page: column widths where given, and the text
// of every cell, row by row, without tags and without the white space the
// writers add to break their lines (the texts here have none of their own).
struct HtmlTable {
    std::vector<int> widths;
    std::vector<QStringList> rows;
    std::vector<QStringList> aligns; // each cell's paragraph alignment, or empty
};

HtmlTable firstTable(const QString &html)
{
    HtmlTable t;
    const qsizetype start = html.indexOf(QLatin1String("<table"));
    const qsizetype end = html.indexOf(QLatin1String("</table>"), start);
    if (start < 0 || end < 0)
        return t;
    const QString table = html.mid(start, end - start);
    static const QRegularExpression col(QStringLiteral("<col width=\"(\\d+)\""));
    for (const QRegularExpressionMatch &m : col.globalMatch(table))
        t.widths.push_back(m.captured(1).toInt());
    static const QRegularExpression cell(QStringLiteral("<t[dh][^>]*>(.*?)</t[dh]>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression align(QStringLiteral("<p[^>]* align=\"(\\w+)\""));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>|\\s+"));
    const QStringList rows = table.split(QLatin1String("<tr"));
    for (qsizetype i = 1; i < rows.size(); ++i) {
        QStringList texts, aligns;
        for (const QRegularExpressionMatch &m : cell.globalMatch(rows[i])) {
            const QRegularExpressionMatch a = align.match(m.captured(1));
            aligns << (a.hasMatch() && a.captured(1) != QLatin1String("left") ? a.captured(1)
                                                                              : QString());
            texts << m.captured(1).remove(tag).replace(QLatin1String("&amp;"), QLatin1String("&"));
        }
        t.rows.push_back(texts);
        t.aligns.push_back(aligns);
    }
    return t;
}

QString joined(const std::vector<QStringList> &rows)
{
    QStringList out;
    for (const QStringList &r : rows)
        out << r.join(QLatin1Char('|'));
    return out.join(QLatin1Char('/'));
}

const ReaderCase kCases[] = {
    { "Default", { false, false } },
    { "StandardRows", { false, true } },
    { "UnicodeEscapes", { true, false } },
    { "Both", { true, true } },
    { "SavedDocument", {}, true },
};

class RtfReaders : public testing::TestWithParam<ReaderCase> {
public:
    // One LibreOffice start converts every document: it takes seconds.
    static void SetUpTestSuite()
    {
        soffice() = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice().isEmpty())
            return;
        dir() = std::make_unique<QTemporaryDir>();
        QStringList args { QStringLiteral("--headless"), QStringLiteral("--norestore"),
            QStringLiteral("-env:UserInstallation=file://")
                + dir()->filePath(QStringLiteral("profile")),
            QStringLiteral("--convert-to"), QStringLiteral("html"), QStringLiteral("--outdir"),
            dir()->filePath(QStringLiteral("html")) };
        for (const ReaderCase &c : kCases) {
            QFile f(dir()->filePath(QLatin1String(c.name) + QLatin1String(".rtf")));
            if (!f.open(QIODevice::WriteOnly) || f.write(documentOf(c)) < 0)
                return;
            args << f.fileName();
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(soffice(), args);
        if (!p.waitForFinished(300000))
            p.kill();
        sofficeLog() = QString::fromLocal8Bit(p.readAll());
    }
    static void TearDownTestSuite() { dir().reset(); }

protected:
    static QString &soffice()
    {
        static QString path;
        return path;
    }
    static QString &sofficeLog()
    {
        static QString log;
        return log;
    }
    static std::unique_ptr<QTemporaryDir> &dir()
    {
        static std::unique_ptr<QTemporaryDir> d;
        return d;
    }
};

TEST_P(RtfReaders, LibreOfficeReadsRowsColumnsWidthsAndText)
{
    if (soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice, Debian's libreoffice-writer-nogui) is not installed";
    const ReaderCase &c = GetParam();
    QFile html(
        dir()->filePath(QStringLiteral("html/") + QLatin1String(c.name) + QLatin1String(".html")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly)) << sofficeLog().toStdString();
    const HtmlTable t = firstTable(QString::fromUtf8(html.readAll()));
    EXPECT_EQ(t.widths, kWidths);
    EXPECT_EQ(joined(t.rows), joined(kRows));
    ASSERT_EQ(t.aligns.size(), kRows.size());
    for (size_t r = 1; r < t.aligns.size(); ++r)
        EXPECT_EQ(t.aligns[r], kBodyAligns) << "row " << r;
}

// pandoc reads UTF-8 documents only, so only the escaped markup; it starts a
// new table row only at a row definition, so without \trowd it makes one row
// of all the cells.
TEST(RtfReadersPandoc, ReadsTheEscapedTextAndTheDefinedRows)
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty())
        GTEST_SKIP() << "pandoc is not installed";
    QStringList expectedCells;
    for (const QStringList &r : kRows)
        expectedCells << r;
    for (const bool standardRows : { false, true }) {
        QProcess p;
        p.start(pandoc,
            { QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"),
                QStringLiteral("html") });
        ASSERT_TRUE(p.waitForStarted());
        p.write(documentOf(ReaderCase { "", RtfMarkupModes { true, standardRows } }));
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(60000));
        const HtmlTable t = firstTable(QString::fromUtf8(p.readAllStandardOutput()));
        // Every cell's text in reading order, whatever rows pandoc makes.
        QStringList cells;
        for (const QStringList &r : t.rows)
            cells << r;
        EXPECT_EQ(cells.join(QLatin1Char('|')), expectedCells.join(QLatin1Char('|')))
            << standardRows;
        if (standardRows) {
            EXPECT_EQ(joined(t.rows), joined(kRows));
        } else {
            EXPECT_EQ(t.rows.size(), 1u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, RtfReaders, testing::ValuesIn(kCases),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
