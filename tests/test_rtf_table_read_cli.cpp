// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// rtf-table --read-rtf, the built program: a table made by rtf-table comes back
// as CSV or TSV with the options that make the same markup again.
#include "qt_printers.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The exit code stays -1 if the program did not start or finish in time, and is -2 if it crashed.
// No test expects either value, so both show up as failures.
struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program once with input as its whole standard input. Closing the write channel gives it
// the end of file; without that a program reading to the end would wait until the timeout. After
// 60 seconds it is killed and waited for, and the empty outcome is returned.
Outcome rtfTable(const QStringList &args, const QByteArray &input)
{
    QProcess p;
    p.start(QStringLiteral(RTF_TABLE_BIN), args);
    p.write(input);
    p.closeWriteChannel();
    Outcome run;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    // QProcess's exit code means nothing after a crash, so the exit status is looked at first.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

struct TripCase {
    const char *name;
    QStringList options; // for the first rtf-table
    QByteArray csv;
};

class ReadRtfRoundTrip : public testing::TestWithParam<TripCase> { };

// rtf-table, then rtf-table --read-rtf, then rtf-table with the options it
// printed: the same markup.
TEST_P(ReadRtfRoundTrip, GivesTheSameMarkupAgain)
{
    const TripCase &c = GetParam();
    const Outcome made = rtfTable(c.options, c.csv);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    // The same first markup is read back in both formats, so each pass is compared with one
    // reference.
    for (const bool tsv : { false, true }) {
        SCOPED_TRACE(tsv ? "tsv" : "csv");
        QStringList readArgs { QStringLiteral("--read-rtf") };
        if (tsv)
            readArgs << QStringLiteral("--tsv");
        const Outcome read = rtfTable(readArgs, made.out);
        ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
        // On success standard error holds just the options line, such as "--csv --widths=100,200
        // --align=c,r". Trimming drops the newline and splitting at spaces gives the arguments for
        // the next run, so any other message there would break the trip.
        const QStringList options
            = QString::fromUtf8(read.err.trimmed()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const Outcome again = rtfTable(options, read.out);
        ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
        EXPECT_EQ(again.out, made.out) << read.err.toStdString() << "\n" << read.out.toStdString();
    }
}

// The texts contain what each format uses as its own syntax: commas, doubled quotes and a line
// break for CSV, a tab for TSV, a backslash and braces for RTF. A zero width, a two-letter
// alignment and a last row of empty cells must survive as well.
INSTANTIATE_TEST_SUITE_P(Cases, ReadRtfRoundTrip,
    testing::Values(TripCase { "Plain", {}, "Name,Size\nA,1\nB,2\n" },
        TripCase { "WidthsAndAlignments",
            { QStringLiteral("--widths=120,0,33"), QStringLiteral("--align=c,r,rc") },
            "a,b,c\n1,2,3\n" },
        TripCase { "JapaneseQuotesSeparatorsAndBreaks",
            { QStringLiteral("--unicode-escapes"), QStringLiteral("--standard-rows") },
            "見出し,\"a,b\",\"say \"\"hi\"\"\"\n\"two\nlines\",\ttab,\\b{x}\n,,\n" },
        TripCase { "EscapedVariantOnly", { QStringLiteral("--unicode-escapes") },
            "表,x\ny,\xf0\x9f\x98\x80\n" },
        TripCase { "HeadingOnly", { QStringLiteral("--widths=10") }, "only\n" }),
    [](const testing::TestParamInfo<TripCase> &info) { return std::string(info.param.name); });

// Bytes 95 5c are one character in code page 932, although 5c alone is a backslash. The widths are
// differences of boundaries divided by 15: 1500 / 15 = 100 and (4500 - 1500) / 15 = 200. The
// alignments c and r come from the second row, as the heading has none.
TEST(ReadRtfCli, AWordProcessorsDocumentGivesItsTable)
{
    const Outcome r = rtfTable({ QStringLiteral("--read-rtf") },
        "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 G;}}\\trowd\\cellx1500\\cellx4500"
        "\\pard\\intbl\\'95\\'5c\\cell "
        "B,C\\cell\\row\\trowd\\cellx1500\\cellx4500\\pard\\intbl\\qc "
        "x\\cell\\qr y\\cell\\row\\pard\\par}");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QByteArray("表,\"B,C\"\nx,y\n"));
    EXPECT_EQ(r.err, QByteArray("--csv --widths=100,200 --align=c,r\n"));
}

// The window's markup pasted into a Shift-JIS RTF source and saved there: read
// whole, though its bytes are not UTF-8.
TEST(ReadRtfCli, OurMarkupInShiftJisBytes)
{
    // Here the bytes are raw, and the second byte of the first character, 5c, stands right before
    // the backslash of \cell. Taking it for the start of a control word would lose both the
    // character and the cell's end.
    const Outcome r = rtfTable({ QStringLiteral("--read-rtf"), QStringLiteral("--tsv") },
        "\\par\\pard\\cellx960\\box\\intbl \x95\x5c\\cell\\row\\intbl\\ql "
        "\x83\x41\\cell\\row\\pard");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QByteArray("表\nア\n"));
    EXPECT_EQ(r.err, QByteArray("--tsv --widths=64 --align=l\n"));
}

// The message is only a part of what standard error must contain. In the cases, status 1 goes with
// input that cannot be read as a table and 2 with unacceptable options.
struct FailCase {
    const char *name;
    QStringList args;
    QByteArray input;
    int exitCode;
    const char *message;
};

class ReadRtfFails : public testing::TestWithParam<FailCase> { };

// Standard output must stay empty on failure, so a caller never gets part of a table.
TEST_P(ReadRtfFails, WithItsStatusAndReason)
{
    const Outcome r = rtfTable(GetParam().args, GetParam().input);
    EXPECT_EQ(r.exitCode, GetParam().exitCode);
    EXPECT_TRUE(r.err.contains(GetParam().message)) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
}

// The 17 in the first message is the length of that input, so the position named is its end. The
// repeated letter fails although two different letters for one column, as in rc above, are
// accepted.
INSTANTIATE_TEST_SUITE_P(Cases, ReadRtfFails,
    testing::Values(FailCase { "NoTable", { QStringLiteral("--read-rtf") }, "{\\rtf1 words\\par}",
                        1, "<stdin>: there is no table in it (at byte 17)" },
        FailCase { "CutOff", { QStringLiteral("--read-rtf") },
            "{\\rtf1\\trowd\\cellx15\\intbl a\\cell", 1, "ends inside a group" },
        FailCase { "WithWidths", { QStringLiteral("--read-rtf"), QStringLiteral("--widths=1") }, "",
            2, "--read-rtf takes only --tsv" },
        FailCase { "BadAlignLetter", { QStringLiteral("--align=lx") }, "a\n", 2, "--align" },
        FailCase { "RepeatedAlignLetter", { QStringLiteral("--align=ll") }, "a\n", 2, "--align" }),
    [](const testing::TestParamInfo<FailCase> &info) { return std::string(info.param.name); });

} // namespace
