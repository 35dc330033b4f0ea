// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Tables written by real word processors, read back: LibreOffice Writer and
// pandoc each turn the same HTML table (Japanese text, a merged cell, a cell
// of two paragraphs, alignments, widths) into RTF. Skipped, saying so, where a
// writer is not installed.
#include "grid_text.h"
#include "qt_printers.h"
#include "rtf_table_reader.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace ComboGrid;

namespace {

// The column widths add up to the table's 600. The colspan row has two cells for three columns, so
// the reader has to supply the missing one, and the paragraph after the table must not end up in a
// cell.
const char kHtml[] = R"(<html><head><meta charset="utf-8"></head><body>
<table border="1" cellspacing="0" cellpadding="0" width="600">
<col width="150"><col width="150"><col width="300">
<tr><th>見出し</th><th>B</th><th>C</th></tr>
<tr><td colspan="2" align="center">結合</td><td align="right">右</td></tr>
<tr><td align="center">x</td><td>y</td><td align="right"><p>一</p><p>二</p></td></tr>
</table>
<p>After the table.</p>
</body></html>
)";

QString widthsOf(const GridModel &g)
{
    QStringList w;
    for (int c = 0; c < g.ColCount(); ++c)
        w << QString::number(g.ColWidth(c));
    return w.join(QLatin1Char(','));
}

// Gives one letter per column. Centre is tested first, so a value with both centre and right
// prints C, and L stands for anything with neither flag, not just an explicit left.
QString alignsOf(const std::vector<TCellAlignment> &aligns)
{
    QStringList out;
    for (TCellAlignment a : aligns)
        out << QString(QLatin1Char((a & caCenter) ? 'C' : (a & caRight) ? 'R' : 'L'));
    return out.join(QLatin1Char(','));
}

// Within a pixel of what the writer meant.
void expectWidthsNear(const GridModel &g, std::initializer_list<int> meant)
{
    // The count is asserted before the loop so that ColWidth is not asked for a column the grid
    // lacks. A fatal failure leaves only this helper; the calling test goes on to its next check.
    ASSERT_EQ(g.ColCount(), static_cast<int>(meant.size())) << widthsOf(g).toStdString();
    int c = 0;
    for (int w : meant) {
        EXPECT_NEAR(g.ColWidth(c), w, 1) << "column " << c << ": " << widthsOf(g).toStdString();
        ++c;
    }
}

// Both writers run once, in the suite setup, and the tests only read the files they left in the
// shared temporary directory. If setup returns early, no RTF exists and each test whose writer is
// installed fails on its empty-file assertion.
class RealWriters : public testing::Test {
public:
    static void SetUpTestSuite()
    {
        dir() = std::make_unique<QTemporaryDir>();
        QFile html(dir()->filePath(QStringLiteral("table.html")));
        if (!html.open(QIODevice::WriteOnly) || html.write(kHtml) < 0)
            return;
        // Closing flushes the buffered HTML to disk before another process opens it.
        html.close();
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (!soffice.isEmpty()) {
            // A profile inside the temporary directory keeps this run apart from the user's own
            // settings and from an office instance already open, which could otherwise take over
            // the request. The output takes its base name from table.html, hence lo/table.rtf in
            // the test.
            run(soffice,
                { QStringLiteral("--headless"), QStringLiteral("--norestore"),
                    QStringLiteral("-env:UserInstallation=file://")
                        + dir()->filePath(QStringLiteral("profile")),
                    QStringLiteral("--infilter=HTML (StarWriter)"), QStringLiteral("--convert-to"),
                    QStringLiteral("rtf"), QStringLiteral("--outdir"),
                    dir()->filePath(QStringLiteral("lo")), html.fileName() });
        }
        const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
        if (!pandoc.isEmpty()) {
            // The -s option asks for a complete document with its RTF header instead of a bare
            // fragment.
            run(pandoc,
                { QStringLiteral("-f"), QStringLiteral("html"), QStringLiteral("-t"),
                    QStringLiteral("rtf"), QStringLiteral("-s"), QStringLiteral("-o"),
                    dir()->filePath(QStringLiteral("pandoc.rtf")), html.fileName() });
        }
    }
    // Destroying the QTemporaryDir deletes the directory with the HTML, the profile and the
    // converted files.
    static void TearDownTestSuite() { dir().reset(); }

protected:
    static void run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        // Waits up to five minutes. A program that fails or is killed shows up later as a missing
        // output file, and the collected output of both writers is then printed with that
        // assertion.
        if (!p.waitForFinished(300000))
            p.kill();
        log() += QString::fromLocal8Bit(p.readAll());
    }
    static QString &log()
    {
        static QString text;
        return text;
    }
    static std::unique_ptr<QTemporaryDir> &dir()
    {
        static std::unique_ptr<QTemporaryDir> d;
        return d;
    }
    // A file that is missing or cannot be opened gives an empty array, which the tests treat as a
    // failed conversion.
    static QByteArray written(const QString &name)
    {
        QFile f(dir()->filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(RealWriters, LibreOfficeWriter)
{
    // This is the same lookup as in setup, so the test is skipped just when the conversion was not
    // attempted.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice, Debian's libreoffice-writer-nogui) is not installed";
    const QByteArray rtf = written(QStringLiteral("lo/table.rtf"));
    ASSERT_FALSE(rtf.isEmpty()) << log().toStdString();
    const RtfTable t = ReadRtfTable(QByteArrayView(rtf));
    // The merged cell's text in its first column, the other empty.
    EXPECT_EQ(gridText(t.cells), QStringLiteral("見出し|B|C/結合|.|右/x|y|一 二"));
    expectWidthsNear(t.cells, { 150, 150, 300 });
    // One value stands for a whole column and follows the body cells: HTML centres th headings by
    // default, yet the second column reads L from y and the third R from its right-aligned cells.
    EXPECT_EQ(alignsOf(t.aligns), QStringLiteral("C,L,R"));
}

// The HTML widths do not survive this route, so the expected ones come from pandoc's own
// boundaries: 2880 twips / 15 = 192 pixels for each column.
TEST_F(RealWriters, Pandoc)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty())
        GTEST_SKIP() << "pandoc is not installed";
    const QByteArray rtf = written(QStringLiteral("pandoc.rtf"));
    ASSERT_FALSE(rtf.isEmpty()) << log().toStdString();
    const RtfTable t = ReadRtfTable(QByteArrayView(rtf));
    EXPECT_EQ(gridText(t.cells), QStringLiteral("見出し|B|C/結合|.|右/x|y|一 二"));
    // pandoc gives every column the same width, 2880 twips, and aligns whole
    // columns (the second by its body cells, which it centres).
    expectWidthsNear(t.cells, { 192, 192, 192 });
    EXPECT_EQ(alignsOf(t.aligns), QStringLiteral("C,C,R"));
}

} // namespace
