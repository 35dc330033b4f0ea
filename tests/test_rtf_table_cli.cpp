// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// rtf-table: its arguments, its markup variants, and the built program run as
// a user runs it (standard input and output, files, exit status, messages).
#include "cell_kind.h"
#include "delimited_text.h"
#include "grid_model.h"
#include "qt_printers.h"
#include "rtf_table_command.h"
#include "rtf_table_markup.h"
#include "rtf_table_options.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <utility>

using namespace ComboGrid;

namespace {

// ---- arguments --------------------------------------------------------------

std::string describe(const RtfTableOptions &o)
{
    // The text holds the whole parsed state on one line, so a single string comparison also shows
    // a field that was set when it was not meant to be.
    std::string s;
    s += o.format == RtfTableOptions::Format::Detect ? "detect"
        : o.format == RtfTableOptions::Format::Csv   ? "csv"
                                                     : "tsv";
    // Each entry is closed with a semicolon, which keeps an empty list apart from a list of one
    // default column: "widths=" against "widths=-;". The same holds for the alignments below.
    s += " widths=";
    for (const auto &w : o.widths)
        s += (w ? std::to_string(*w) : std::string("-")) + ";";
    s += " align=";
    for (const auto &a : o.aligns)
        s += (a ? std::to_string(*a) : std::string("-")) + ";";
    // An empty name after "in=" stands for no file argument; a dash given by the user shows up as
    // "in=-", so the two ways to read standard input stay distinguishable.
    s += " in=" + o.input.toStdString();
    // The flags leave a mark only when set, so an expected text without them also checks that they
    // stayed off.
    if (o.clipboard)
        s += " clipboard";
    if (o.modes.unicodeEscapes)
        s += " escapes";
    if (o.modes.standardRows)
        s += " rows";
    if (o.help)
        s += " help";
    if (o.version)
        s += " version";
    return s;
}

// The name becomes part of the test's name, so it must be unique in its suite and made of letters,
// digits and underscores. The arguments leave out the program's own name.
struct ArgsCase {
    const char *name;
    QStringList args;
    std::string expected; // describe() of the options, or "error: <fragment>"
};

class RtfTableArgs : public testing::TestWithParam<ArgsCase> { };

// One body serves both outcomes: the expected text itself says whether the parse has to succeed.
// For a failure only a fragment of the message is compared, so a case can name just the part it is
// about.
TEST_P(RtfTableArgs, Parse)
{
    const ArgsCase &c = GetParam();
    RtfTableOptions o;
    QString error;
    const bool ok = ParseRtfTableArguments(c.args, o, error);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (c.expected.rfind("error: ", 0) == 0) {
        EXPECT_FALSE(ok) << describe(o);
        // The prefix "error: " has 7 characters; what follows it is the fragment to look for.
        EXPECT_TRUE(error.contains(QString::fromStdString(c.expected.substr(7))))
            << error.toStdString();
    } else {
        // The test stops here if the parse failed, as the options would then say nothing useful
        // about the expected text.
        ASSERT_TRUE(ok) << error.toStdString();
        EXPECT_EQ(describe(o), c.expected);
    }
}

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// The alignments print as the numbers of their sets: "l,C, r" gives 1;2;4;, which also shows that
// an upper case letter and a space before a letter are accepted. In "30,,80" the empty middle
// entry is a column without a width of its own and prints as a dash. The widths are tried on both
// sides of the limit: 100000 passes, 100001 does not, and 99999999999 does not fit an int at all.
INSTANTIATE_TEST_SUITE_P(Cases, RtfTableArgs,
    testing::Values(ArgsCase { "NothingReadsStandardInput", {}, "detect widths= align= in=" },
        ArgsCase { "EverythingAtOnce",
            { S("--tsv"), S("--widths"), S("30,,80"), S("--align=l,C, r"), S("--clipboard"),
                S("--unicode-escapes"), S("--standard-rows"), S("t.tsv") },
            "tsv widths=30;-;80; align=1;2;4; in=t.tsv clipboard escapes rows" },
        ArgsCase { "OptionsAfterTheFile", { S("t.csv"), S("--csv"), S("--widths=0") },
            "csv widths=0; align= in=t.csv" },
        ArgsCase { "DashIsStandardInput", { S("-") }, "detect widths= align= in=-" },
        ArgsCase {
            "DoubleDashEndsOptions", { S("--"), S("--csv") }, "detect widths= align= in=--csv" },
        ArgsCase { "SameFormatTwice", { S("--csv"), S("--csv") }, "csv widths= align= in=" },
        ArgsCase { "HelpShort", { S("-h") }, "detect widths= align= in= help" },
        ArgsCase { "Version", { S("--version") }, "detect widths= align= in= version" },
        ArgsCase {
            "WidestAccepted", { S("--widths"), S("100000") }, "detect widths=100000; align= in=" },
        ArgsCase { "UnknownOption", { S("--frobnicate") }, "error: unknown option --frobnicate" },
        ArgsCase { "UnknownShortOption", { S("-x") }, "error: unknown option -x" },
        ArgsCase { "WidthNotANumber", { S("--widths"), S("64,8x") },
            "error: --widths: \"8x\" is not a width" },
        ArgsCase { "WidthNegative", { S("--widths=-5") }, "error: \"-5\" is not a width" },
        ArgsCase { "WidthSigned", { S("--widths=+5") }, "error: \"+5\" is not a width" },
        ArgsCase { "WidthTooWide", { S("--widths=100001") }, "error: \"100001\" is not a width" },
        ArgsCase { "WidthOverflowsInt", { S("--widths=99999999999") }, "error: is not a width" },
        ArgsCase { "AlignUnknown", { S("--align"), S("l,q") },
            "error: --align: \"q\" is not an alignment" },
        ArgsCase { "AlignWord", { S("--align=left") }, "error: \"left\" is not an alignment" },
        ArgsCase { "WidthsWithoutValue", { S("--widths") }, "error: --widths needs a value" },
        ArgsCase { "FlagWithValue", { S("--clipboard=yes") }, "error: --clipboard takes no value" },
        ArgsCase {
            "CsvAndTsv", { S("--csv"), S("--tsv") }, "error: --csv and --tsv exclude each other" },
        ArgsCase { "TwoFiles", { S("a.csv"), S("b.csv") }, "error: more than one input file" },
        // The forms of a command line the parser reads besides those above.
        ArgsCase { "AlignAsSeparateValue", { S("--align"), S("r"), S("t.csv") },
            "detect widths= align=4; in=t.csv" },
        ArgsCase {
            "EmptyValueIsOneDefaultColumn", { S("--widths=") }, "detect widths=-; align= in=" },
        ArgsCase { "ValueMayLookLikeAnOption", { S("--widths"), S("--csv") },
            "error: --widths: \"--csv\" is not a width" },
        ArgsCase { "LastOfARepeatedOptionCounts", { S("--widths=1,2"), S("--widths"), S("3") },
            "detect widths=3; align= in=" },
        ArgsCase { "EveryRepeatIsChecked", { S("--align=q"), S("--align=l") },
            "error: \"q\" is not an alignment" },
        ArgsCase {
            "DashAfterDoubleDash", { S("--csv"), S("--"), S("-") }, "csv widths= align= in=-" },
        ArgsCase { "FilesAfterDoubleDashCount", { S("a.csv"), S("--"), S("-h") },
            "error: more than one input file (\"a.csv\" and \"-h\")" },
        ArgsCase { "HelpWithOtherOptions", { S("--csv"), S("--help"), S("t.csv") },
            "csv widths= align= in=t.csv help" },
        ArgsCase { "ValueMissingAfterTheFile", { S("t.csv"), S("--align") },
            "error: --align needs a value" },
        ArgsCase { "VersionWithValue", { S("--version=2") }, "error: --version takes no value" },
        ArgsCase { "ShortHelpWithValue", { S("-h=1") }, "error: -h takes no value" },
        ArgsCase { "UnknownOptionWithValue", { S("--frob=3") }, "error: unknown option --frob" },
        ArgsCase { "ShortOptionsRunTogether", { S("-hx") }, "error: unknown option -x" },
        ArgsCase { "NoQuestionMarkHelp", { S("-?") }, "error: unknown option -?" },
        ArgsCase { "NoHelpAll", { S("--help-all") }, "error: unknown option --help-all" }),
    [](const testing::TestParamInfo<ArgsCase> &info) { return std::string(info.param.name); });

// ---- markup variants -----------------------------------------------------------

TEST(RtfUnicodeEscapes, EachNonAsciiCodeUnitAsSigned16Bit)
{
    struct {
        QString text;
        QString expected;
    } cases[] = {
        { QStringLiteral("plain \\b{x}~"), QStringLiteral("plain \\b{x}~") },
        { QString(QChar(0x80)), QStringLiteral("{\\uc0\\u128}") },
        { QStringLiteral("é"), QStringLiteral("{\\uc0\\u233}") },
        { QStringLiteral("日本"), QStringLiteral("{\\uc0\\u26085\\u26412}") },
        { QString(QChar(0x7FFF)), QStringLiteral("{\\uc0\\u32767}") },
        { QString(QChar(0x8000)), QStringLiteral("{\\uc0\\u-32768}") },
        { QStringLiteral("ｱ"), QStringLiteral("{\\uc0\\u-143}") }, // U+FF71
        { QString(QChar(0xFFFF)), QStringLiteral("{\\uc0\\u-1}") },
        { QStringLiteral("a\U0001F600b"), QStringLiteral("a{\\uc0\\u-10179\\u-8704}b") },
        // Punctuation right after a run stays (a "?" fallback made pandoc drop it).
        { QStringLiteral("日.本,"), QStringLiteral("{\\uc0\\u26085}.{\\uc0\\u26412},") },
        // An unpaired backslash before a run must not escape the run's brace.
        { QStringLiteral("\\日"), QStringLiteral("\\\\{\\uc0\\u26085}") },
        { QStringLiteral("\\\\日"), QStringLiteral("\\\\{\\uc0\\u26085}") },
        { QStringLiteral("\\b\\\\\\日"), QStringLiteral("\\b\\\\\\\\{\\uc0\\u26085}") },
        // A leading U+FEFF is a character, not a byte order mark.
        { QChar(0xFEFF) + QStringLiteral("a"), QStringLiteral("{\\uc0\\u-257}a") },
    };
    // The window escapes its UTF-16 texts, rtf-table the UTF-8 of its input:
    // both give the same.
    RtfTableOptions options;
    // The same options serve each case, including the plain ASCII one, which has to come through
    // unchanged.
    options.modes.unicodeEscapes = true;
    for (const auto &c : cases) {
        EXPECT_EQ(EscapeNonAscii(c.text), c.expected) << c.text.toStdString();
        // The text goes through the delimited form as a table of one cell. Formatting it, not
        // pasting it, lets a text with a comma, such as the one ending in one above, come back as
        // a single field.
        const QByteArray csv = FormatDelimited({ { c.text } }, ',').toUtf8();
        QByteArray markup;
        const RtfTableResult r
            = ConvertTableText(csv, options, QStringLiteral("t.csv"), [&](QByteArrayView piece) {
                  // The view is only borrowed for the call, so the bytes are copied into the
                  // array; returning true lets the conversion go on.
                  markup.append(piece);
                  return true;
              });
        EXPECT_EQ(r.exitCode, kExitOk) << r.error.toStdString();
        // A column without a width is 64 wide and each unit counts 15, so its right boundary is 64
        // * 15 = 960. The only row is the heading, which carries \box and no alignment words.
        EXPECT_EQ(markup,
            ("\\par\\pard\\cellx960\\box\\intbl " + c.expected + "\\cell\\row\\pard").toUtf8())
            << c.text.toStdString();
    }
}

// Two columns and three rows that together cover a set of two alignments, a column left at its
// default, an empty cell and a character outside ASCII.
struct SmallTable {
    GridModel cells { 2, 3 };
    TCellKindList kinds;
    SmallTable()
    {
        // Boundaries add up from the left: 30 * 15 = 450 for the first column, and 450 + 24 * 15 =
        // 810 for the second.
        cells.SetColWidth(0, 30);
        cells.SetColWidth(1, 24);
        // The array is indexed by row and then column, while SetCell takes the column first.
        const char *texts[3][2] = { { "A", "B" }, { "x", "日" }, { "", "z" } };
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                cells.SetCell(c, r, QString::fromUtf8(texts[r][c]));
        // With both bits set, each body cell of this column gets both words, \qr\qc. The second
        // column is left alone and gets \ql.
        kinds.GetCellKind(0)->SetCellAlign(caRight | caCenter);
    }
};

TEST(RtfMarkupModes, StandardRowsDefineEveryRow)
{
    // The heading and both body rows each start with the full definition, but \box stands in the
    // heading alone. The empty cell still has its alignment words and its \cell, as a row must
    // have as many cells as boundaries.
    SmallTable t;
    const QString def = QStringLiteral("\\trowd\\cellx450\\cellx810");
    EXPECT_EQ(BuildRtfTableMarkup(t.cells, t.kinds, RtfMarkupModes { false, true }),
        QStringLiteral("\\par\\pard") + def + QStringLiteral("\\box\\intbl A\\cell B\\cell\\row")
            + def + QStringLiteral("\\intbl\\qr\\qc x\\cell\\ql 日\\cell\\row") + def
            + QStringLiteral("\\intbl\\qr\\qc \\cell\\ql z\\cell\\row\\pard"));
}

TEST(RtfMarkupModes, StandardRowsAreTheWindowsMarkupPlusRowDefinitions)
{
    // Every alignment set that gives a different run of words, on a wider table.
    GridModel cells(8, 4);
    // The check works by undoing the difference: take the definitions out of the standard rows,
    // put the boundaries back once, and the result must equal the window's markup. This ties the
    // two variants together without spelling out the whole text.
    TCellKindList kinds;
    // The sets run from none to all three horizontal bits. The last one adds a vertical bit too,
    // so a set holding more than horizontal alignment is covered.
    const TCellAlignment aligns[8] = { 0, caLeft, caCenter, caRight, caLeft | caCenter,
        caLeft | caRight, caCenter | caRight, caLeft | caCenter | caRight | caTop };
    for (int c = 0; c < 8; ++c) {
        kinds.GetCellKind(c)->SetCellAlign(aligns[c]);
        // The widths differ from column to column, so boundaries in a wrong order would show;
        // column 0 has width 0 and its boundary is \cellx0.
        cells.SetColWidth(c, 10 * c);
        for (int r = 0; r < 4; ++r)
            cells.SetCell(c, r, QStringLiteral("%1.%2").arg(c).arg(r));
    }
    QString rows = BuildRtfTableMarkup(cells, kinds, RtfMarkupModes { false, true });
    QString bounds;
    // The running right edge. The addition happens inside the argument, so each boundary includes
    // the columns before it: 0, 150, 450, 900 and so on up to 4200.
    qint64 x = 0;
    for (int c = 0; c < 8; ++c)
        bounds += QStringLiteral("\\cellx%1").arg(x += 10 * c * 15);
    // One definition for each of the four rows, the heading included. The count comes before the
    // replacement, which would otherwise remove the evidence.
    EXPECT_EQ(rows.count(QStringLiteral("\\trowd") + bounds), 4);
    // The window's markup gives the boundaries once, after the first \pard.
    rows.replace(QStringLiteral("\\trowd") + bounds, QString());
    // The size of "\par\pard" is the position right after the first \pard.
    rows.insert(QStringLiteral("\\par\\pard").size(), bounds);
    EXPECT_EQ(rows, BuildRtfTableMarkup(cells, kinds, RtfMarkupModes {}));
}

TEST(RtfMarkupModes, BothModesGivePlainAscii)
{
    SmallTable t;
    // The first mode is the escapes, the second the row definitions; together they must not
    // disturb each other.
    const QString markup = BuildRtfTableMarkup(t.cells, t.kinds, RtfMarkupModes { true, true });
    EXPECT_TRUE(markup.contains(QStringLiteral("\\trowd")));
    EXPECT_TRUE(markup.contains(QStringLiteral("\\ql {\\uc0\\u26085}\\cell")));
    // Each UTF-16 unit is looked at, and the first one outside ASCII ends the test.
    for (QChar c : markup)
        ASSERT_LT(c.unicode(), 0x80);
}

// ---- the conversion without input and output ------------------------------------

struct Converted {
    // What one conversion in memory gave: its status, its message and its output, so that a test
    // can compare all three without running the program.
    int exitCode = kExitOk;
    QString error;
    QString markup; // all the pieces the sink received
};

Converted convert(QByteArrayView input, const RtfTableOptions &options, const QString &name)
{
    Converted c;
    QByteArray markup;
    // This sink accepts each piece, so a failure seen by the tests that use it comes from the
    // input or the options and not from the output.
    const RtfTableResult r = ConvertTableText(input, options, name, [&](QByteArrayView piece) {
        markup.append(piece);
        return true;
    });
    c.exitCode = r.exitCode;
    c.error = r.error;
    // The pieces are joined as bytes and decoded only here, so a piece that ended inside a
    // character would do no harm.
    c.markup = QString::fromUtf8(markup);
    return c;
}

TEST(RtfTableConvert, EmptyInputIsAnErrorNotAnEmptyTable)
{
    // Nothing at all and a lone byte order mark are the same to the user: once the mark is skipped
    // no row is left.
    for (const char *input : { "", "\xEF\xBB\xBF" }) {
        const Converted r = convert(input, RtfTableOptions(), QStringLiteral("in.csv"));
        EXPECT_EQ(r.exitCode, kExitBadInput);
        EXPECT_EQ(r.error,
            QStringLiteral("in.csv: the input is empty; a table needs at least its heading row"));
        EXPECT_TRUE(r.markup.isEmpty());
    }
    // A line end alone is a heading row of one empty cell.
    const Converted r = convert("\n", RtfTableOptions(), QStringLiteral("in.csv"));
    EXPECT_EQ(r.exitCode, kExitOk);
    // The space after \intbl ends the control word and is not part of the cell, which is empty.
    EXPECT_EQ(r.markup, QStringLiteral("\\par\\pard\\cellx960\\box\\intbl \\cell\\row\\pard"));
}

TEST(RtfTableConvert, ErrorsNameTheInputAndLine)
{
    const Converted r = convert("a\n\"b\n", RtfTableOptions(), QStringLiteral("t.csv"));
    EXPECT_EQ(r.exitCode, kExitBadInput);
    EXPECT_EQ(r.error, QStringLiteral("t.csv:2: field 1 opens a quote here that is never closed"));
    EXPECT_TRUE(r.markup.isEmpty());
}

TEST(RtfTableConvert, MoreWidthsOrAlignmentsThanColumnsIsAUsageError)
{
    RtfTableOptions o;
    // Three widths for two columns: a width that has no column to go to is refused instead of
    // being dropped.
    o.widths = { 1, 2, 3 };
    Converted r = convert("a,b\n", o, QStringLiteral("t.csv"));
    EXPECT_EQ(r.exitCode, kExitUsage);
    EXPECT_EQ(r.error, QStringLiteral("t.csv: --widths gives 3 columns but the table has 2"));
    o.widths.clear();
    // The heading has two fields, but the second line has three, and the limit is the widest row.
    // Three alignments therefore fit, so the count can only be checked once all rows have been
    // read.
    o.aligns = { caLeft, caLeft, caLeft };
    r = convert("a,b\nc,d,e\n", o, QStringLiteral("t.csv")); // ragged: 3 columns
    EXPECT_EQ(r.exitCode, kExitOk) << r.error.toStdString();
}

// A file mapped as the input can change between the check and the second
// reading that makes the markup; what that reading finds is not the table
// that was checked, and must not pass for it.
TEST(RtfTableConvert, InputChangedWhileBeingReadIsAnError)
{
    // Both replacements overwrite the final line end as well. "a,b," leaves a last row of three
    // fields where the check saw two; the other opens a quote that nothing closes.
    const struct {
        const char *name;
        const char *lastRow; // replaces the last "a,b\n", as many bytes
    } cases[] = {
        { "wider than any row checked", "a,b," },
        { "a quote never closed", "\"a,b" },
    };
    for (const auto &c : cases) {
        // Enough rows that markup goes out before the second reading ends.
        QByteArray input = QByteArray("a,b\n").repeated(5000);
        // Set by the first piece. As pieces come only after the check of the whole input, the
        // change falls between the two readings.
        bool changed = false;
        const RtfTableResult r = ConvertTableText(
            input, RtfTableOptions(), QStringLiteral("t.csv"), [&](QByteArrayView) {
                // The array is not shared with another one, so data() makes no copy and the bytes
                // change under the view the converter holds. A shared array would be detached here
                // and the converter would go on reading the old text.
                if (!changed) // in place: the view given keeps pointing at it
                    std::memcpy(input.data() + input.size() - 4, c.lastRow, 4);
                changed = true;
                return true;
            });
        // Shows that the sink was called at all; without a piece there would have been no change
        // and the checks below would mean nothing.
        EXPECT_TRUE(changed) << c.name;
        EXPECT_EQ(r.exitCode, kExitBadInput) << c.name;
        EXPECT_EQ(r.error, QStringLiteral("t.csv: the input changed while it was being read"))
            << c.name;
    }
}

// A byte order mark and then U+FEFF: the mark is skipped, the character kept,
// with and without the escapes.
TEST(RtfUnicodeEscapes, LeadingByteOrderMarkCharacterIsKept)
{
    // The literal is split before the "a" because a hexadecimal escape takes in all the hex digits
    // that follow: "\xBFa" would be read as one number.
    const QByteArray input = "\xEF\xBB\xBF\xEF\xBB\xBF"
                             "a,b\n";
    for (const bool escapes : { false, true }) {
        RtfTableOptions options;
        options.modes.unicodeEscapes = escapes;
        const Converted r = convert(input, options, QStringLiteral("t.csv"));
        EXPECT_EQ(r.exitCode, kExitOk) << r.error.toStdString();
        // 0xFEFF is 65279, and 65279 - 65536 = -257 is its escaped form. Without the escapes the
        // character itself has to stand at the start of the cell.
        EXPECT_TRUE(r.markup.contains(
            (escapes ? QStringLiteral("\\intbl {\\uc0\\u-257}a\\cell")
                     : QStringLiteral("\\intbl ") + QChar(0xFEFF) + QStringLiteral("a\\cell"))))
            << r.markup.toStdString();
    }
}

// ---- the built program ------------------------------------------------------------

struct ProgramRun {
    // Negative values cannot be mistaken for an exit status: -1 means that the program did not
    // start or did not finish in time, -2 that it ended abnormally.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program to its end and collects both output channels. The environment can be replaced,
// which the clipboard tests use to choose the display the program sees.
ProgramRun runRtfTable(const QStringList &args, const QByteArray &input,
    const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(RTF_TABLE_BIN), args);
    ProgramRun run;
    if (!p.waitForStarted(10000))
        return run;
    // The write only fills a buffer in this process; the wait below sends it and reads the
    // program's output at the same time, so neither side blocks on a full pipe.
    p.write(input);
    // The channel closes once the buffered input has been sent. The program then sees the end of
    // its input; without this it would wait for more until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        // Waits for the killed process, as destroying a QProcess that still runs gives a warning
        // and blocks.
        p.waitForFinished();
        return run;
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

// A table as the window would hold it: the cells (row 0 the heading), the
// widths, and each column's alignment set (empty: the defaults).
struct WindowTable {
    // Rows may be of different lengths; an empty one stands for an empty line of the input.
    std::vector<std::vector<const char *>> rows;
    std::vector<int> widths;
    std::vector<TCellAlignment> aligns;
};

// Builds the expected markup from a grid filled directly, with no parsing of delimited text. The
// program's output can then be compared with what the window makes of the same cells.
QByteArray windowMarkup(const WindowTable &t)
{
    // The grid is as wide as the longest row or the list of widths, whichever is more. Cells that
    // a short row does not fill stay empty, which is the padding expected of the program.
    size_t cols = t.widths.size();
    for (const auto &row : t.rows)
        cols = std::max(cols, row.size());
    GridModel cells(static_cast<int>(cols), static_cast<int>(t.rows.size()));
    // Columns past the end of the list keep the width the grid gives them.
    for (size_t c = 0; c < t.widths.size(); ++c)
        cells.SetColWidth(static_cast<int>(c), t.widths[c]);
    for (size_t r = 0; r < t.rows.size(); ++r)
        for (size_t c = 0; c < t.rows[r].size(); ++c)
            cells.SetCell(
                static_cast<int>(c), static_cast<int>(r), QString::fromUtf8(t.rows[r][c]));
    TCellKindList kinds;
    for (size_t c = 0; c < t.aligns.size(); ++c)
        kinds.GetCellKind(static_cast<int>(c))->SetCellAlign(t.aligns[c]);
    return BuildRtfTableMarkup(cells, kinds, RtfMarkupModes {}).toUtf8();
}

// Pairs a command line and its input with the table they are meant to describe.
struct SameTableCase {
    const char *name;
    QStringList args;
    QByteArray input;
    WindowTable table;
};

class RtfTableProgram : public testing::TestWithParam<SameTableCase> { };

TEST_P(RtfTableProgram, GivesTheWindowsMarkupForTheSameTable)
{
    const SameTableCase &c = GetParam();
    const ProgramRun run = runRtfTable(c.args, c.input);
    // Stops with the program's own message on failure, which says more than a comparison with
    // missing output.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err.toStdString(), "");
    EXPECT_EQ(run.out.toStdString(), windowMarkup(c.table).toStdString());
}

// In the first case four lines of three commas make four rows of four empty cells; the three later
// rows are given as empty because padding fills them. With "30,,80" the middle column is expected
// at 64, the default width. A tab in the first line makes the input tab-separated even though that
// line also has a comma. A line end inside quotes is data and is kept as CR LF.
INSTANTIATE_TEST_SUITE_P(Cases, RtfTableProgram,
    testing::Values(SameTableCase { "StoredWindowShape", {}, ",,,\n,,,\n,,,\n,,,\n",
                        { { { "", "", "", "" }, {}, {}, {} }, {}, {} } },
        SameTableCase { "WidthsAndAlignments",
            { S("--widths"), S("30,,80"), S("--align"), S("r,c") }, "H1,H2,H3\nx,y,z\n1,2,3\n",
            { { { "H1", "H2", "H3" }, { "x", "y", "z" }, { "1", "2", "3" } }, { 30, 64, 80 },
                { caRight, caCenter } } },
        SameTableCase { "AlignLeftIsTheDefaultsWords", { S("--align=l") }, "h\nb\n",
            { { { "h" }, { "b" } }, {}, { caLeft } } },
        SameTableCase { "ControlWordsAndNonAsciiCopiedAsTheyAre", {},
            "{\\b x},日本語\n\\tab}{,é\U0001F600\n",
            { { { "{\\b x}", "日本語" }, { "\\tab}{", "é\U0001F600" } }, {}, {} } },
        SameTableCase { "QuotingAndCrLf", {},
            "\"a,b\",\"say \"\"hi\"\"\"\r\n\"two\r\nlines\",\"\"\r\n",
            { { { "a,b", "say \"hi\"" }, { "two\r\nlines", "" } }, {}, {} } },
        SameTableCase { "RaggedRowsPadded", {}, "a\nb,c,d\n\ne,f\n",
            { { { "a" }, { "b", "c", "d" }, {}, { "e", "f" } }, {}, {} } },
        SameTableCase { "TsvDetectedFromTheFirstLine", {}, "a\tb,c\n1\t2\n",
            { { { "a", "b,c" }, { "1", "2" } }, {}, {} } },
        SameTableCase {
            "TsvForced", { S("--tsv") }, "a,b\nc\td\n", { { { "a,b" }, { "c", "d" } }, {}, {} } },
        SameTableCase {
            "CsvForcedOverATab", { S("--csv") }, "a\tb,c\n", { { { "a\tb", "c" } }, {}, {} } },
        SameTableCase { "ByteOrderMarkSkipped", {}, "\xEF\xBB\xBFh\n", { { { "h" } }, {}, {} } }),
    [](const testing::TestParamInfo<SameTableCase> &info) { return std::string(info.param.name); });

TEST(RtfTableProgramIo, FileAndStandardInputGiveTheSameBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray csv = "A,B\nx,日\n";
    QFile f(dir.filePath(QStringLiteral("t.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(csv);
    // Closing writes out what is still buffered, so the program started next finds the whole file.
    f.close();
    const ProgramRun fromFile = runRtfTable({ f.fileName() }, QByteArray());
    const ProgramRun fromStdin = runRtfTable({ S("-") }, csv);
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err.toStdString();
    ASSERT_EQ(fromStdin.exitCode, 0) << fromStdin.err.toStdString();
    // The two runs are compared with each other first and then with the window's markup, so a
    // difference points either to the way of reading or to the markup itself.
    EXPECT_EQ(fromFile.out, fromStdin.out);
    EXPECT_EQ(fromFile.out.toStdString(),
        windowMarkup({ { { "A", "B" }, { "x", "日" } }, {}, {} }).toStdString());
}

TEST(RtfTableProgramIo, ModesThroughTheProgram)
{
    const QByteArray csv = "A,B\n日,\U0001F600\n";
    const ProgramRun escaped = runRtfTable({ S("--unicode-escapes") }, csv);
    ASSERT_EQ(escaped.exitCode, 0) << escaped.err.toStdString();
    // No widths are given, so the boundaries fall at 960 and 1920. The character beyond U+FFFF is
    // escaped as two units inside one group.
    EXPECT_EQ(escaped.out.toStdString(),
        "\\par\\pard\\cellx960\\cellx1920\\box\\intbl A\\cell B\\cell\\row"
        "\\intbl\\ql {\\uc0\\u26085}\\cell\\ql {\\uc0\\u-10179\\u-8704}\\cell\\row\\pard");
    const ProgramRun rows
        = runRtfTable({ S("--standard-rows"), S("--widths=10,20") }, "A,B\nx,y\n");
    ASSERT_EQ(rows.exitCode, 0) << rows.err.toStdString();
    // The widths 10 and 20 give 150 and 150 + 300 = 450, and both rows repeat them.
    EXPECT_EQ(rows.out.toStdString(),
        "\\par\\pard\\trowd\\cellx150\\cellx450\\box\\intbl A\\cell B\\cell\\row"
        "\\trowd\\cellx150\\cellx450\\intbl\\ql x\\cell\\ql y\\cell\\row\\pard");
}

TEST(RtfTableProgramIo, HelpAndVersion)
{
    const ProgramRun help = runRtfTable({ S("--help") }, QByteArray());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: rtf-table [OPTION]... [FILE]\n"))
        << help.out.toStdString();
    // Looks only for the option names and the section on the exit status, so the help text can be
    // reworded freely as long as none of them goes missing.
    for (const char *option : { "--csv", "--tsv", "--widths", "--align", "--clipboard",
             "--unicode-escapes", "--standard-rows", "Exit status" })
        EXPECT_TRUE(help.out.contains(option)) << option;
    const ProgramRun version = runRtfTable({ S("--version") }, QByteArray());
    EXPECT_EQ(version.exitCode, 0);
    // Only the start is fixed, as the rest changes with each release.
    EXPECT_TRUE(version.out.startsWith("rtf-table ")) << version.out.toStdString();
}

// The program's library search path has no empty entry, which the loader
// would read as the current directory: a library of a needed name planted
// where the program is run must not be loaded.
TEST(RtfTableProgramIo, LibrariesAreNotLookedForInTheCurrentDirectory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The names are those the loader asks for. The files hold plain text, so if the loader took
    // one of them the program would fail to start and the checks below would see it.
    for (const char *name : { "libQt6Core.so.6", "libComboGridCore.so.2", "libstdc++.so.6" }) {
        QFile planted(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write("not a library\n");
    }
    QProcess p;
    // The directory must be set before the start, as the loader looks for libraries before any
    // code of the program runs. runRtfTable has no parameter for it, so the process is set up
    // here.
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral(RTF_TABLE_BIN), {});
    ASSERT_TRUE(p.waitForStarted());
    p.write("a\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.readAllStandardError().toStdString(), "");
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.readAllStandardOutput().toStdString(),
        "\\par\\pard\\cellx960\\box\\intbl a\\cell\\row\\pard");
}

// Another program changes the input file after rtf-table has checked it and
// while it writes the markup: the markup is still the one of the table that
// was checked, whole, as the input is read once into memory of its own. The
// program's first output comes only once the whole input has been checked,
// and it then waits, most of the markup still to go, until the pipe is read:
// the change falls between the check and the writing on every run.
TEST(RtfTableProgramIo, InputChangedWhileBeingWrittenGivesTheTableThatWasChecked)
{
    const struct {
        const char *name;
        // Returns false if the file could not be changed, so that a case which changed nothing
        // does not pass.
        std::function<bool(QFile &)> change;
    } cases[] = {
        { "cut short", [](QFile &f) { return f.resize(0); } },
        { "zeros written over its second half",
            [](QFile &f) {
                return f.seek(f.size() / 2) && f.write(QByteArray(f.size() / 2, '\0')) > 0;
            } },
        { "UTF-16 bytes written over its end",
            [](QFile &f) {
                // 3000 bytes are written from 4096 before the end, so the file keeps its size and
                // only its contents change.
                return f.seek(f.size() - 4096)
                    && f.write(QByteArray("\xff\xfe\x00", 3).repeated(1000)) > 0;
            } },
    };
    const QByteArray input = QByteArray("a,b\n").repeated(1 << 19); // 2 MB, 15 MB of markup
    // The expected markup comes from the same conversion run in memory on the unchanged input.
    // Each body row gives 30 bytes, so the 524288 rows make the 15 MB.
    const QByteArray expected
        = convert(input, RtfTableOptions(), QStringLiteral("t")).markup.toUtf8();
    for (const auto &c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("t.csv"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(input);
        f.close();
        QProcess p;
        p.start(QStringLiteral(RTF_TABLE_BIN), { path });
        ASSERT_TRUE(p.waitForStarted());
        // The first output is the sign that the check is over. Changing the file any earlier could
        // make the program read the changed text and fail for a good reason.
        ASSERT_TRUE(p.waitForReadyRead(30000)) << c.name;
        QByteArray out = p.readAllStandardOutput();
        // Makes sure that more than half of the markup is still to come; otherwise the change
        // might arrive too late to test anything.
        ASSERT_LT(out.size(), expected.size() / 2) << c.name;
        // Opened for reading as well, because opening for writing alone would cut the file to
        // nothing and each case would turn into the first one.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(c.change(f)) << c.name;
        // Closing hands the buffered change to the system before any more output is read and the
        // program can go on.
        f.close();
        const QDeadlineTimer deadline(60000);
        while (p.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            // Waits in steps of one second so that the deadline is looked at even when nothing
            // arrives. Reading is what empties the pipe and lets the program continue.
            p.waitForReadyRead(1000);
            out += p.readAllStandardOutput();
        }
        ASSERT_EQ(p.state(), QProcess::NotRunning) << c.name;
        // Collects what arrived between the last read and the end of the process.
        out += p.readAllStandardOutput();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(p.exitCode(), kExitOk) << c.name;
        EXPECT_EQ(p.readAllStandardError().toStdString(), "") << c.name;
        EXPECT_EQ(out.size(), expected.size()) << c.name;
        // Compared as a truth value, so that a difference does not print 15 MB of markup twice;
        // the sizes above give the first hint.
        EXPECT_TRUE(out == expected) << c.name;
    }
}

// A command line and input that must fail, with the exit status and the part of the message that
// tells the user why.
struct FailureCase {
    const char *name;
    QStringList args;
    QByteArray input;
    int exitCode;
    const char *message; // a part of standard error
};

class RtfTableFailure : public testing::TestWithParam<FailureCase> { };

// A failed run must leave standard output empty, so that a pipe or a redirected file never
// receives half a table that looks whole.
TEST_P(RtfTableFailure, ClearMessageNoOutput)
{
    const FailureCase &c = GetParam();
    const ProgramRun run = runRtfTable(c.args, c.input);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    // The prefix tells the user which program of a pipeline is speaking.
    EXPECT_TRUE(run.err.startsWith("rtf-table: ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), "");
}

// Status 1 stands for an input that cannot be used and 2 for a wrong command line, which includes
// more widths or alignments than the table has columns. Inputs with a NUL byte give their length,
// 6 and 5, because a byte array made from a plain literal ends at the first NUL. The UTF-16
// literal is split so that the "a" is not taken into the escape before it.
INSTANTIATE_TEST_SUITE_P(Cases, RtfTableFailure,
    testing::Values(FailureCase { "UnterminatedQuote", {}, "a,b\nc,\"d\ne,f\n", 1,
                        "<stdin>:2: field 2 opens a quote here that is never closed" },
        FailureCase { "TextAfterClosingQuote", {}, "a\n\"b\"c\n", 1,
            "<stdin>:2: field 1 has text after its closing quote" },
        FailureCase { "InvalidUtf8", {}, "a\nb\n\xFF\xFE\n", 1,
            "<stdin>:3: the input is not UTF-8 text (byte 0xFF)" },
        FailureCase { "Latin1", {}, "caf\xE9\n", 1, "<stdin>:1: the input is not UTF-8" },
        FailureCase { "Utf16", {},
            QByteArray("\xFF\xFE"
                       "a\0\n\0",
                6),
            1, "<stdin>:1: the input is UTF-16" },
        FailureCase {
            "NulByte", {}, QByteArray("a\nb\0\n", 5), 1, "<stdin>:2: the input holds a NUL byte" },
        FailureCase { "EmptyInput", {}, "", 1,
            "<stdin>: the input is empty; a table needs at least its heading row" },
        FailureCase {
            "MissingFile", { S("/nonexistent/t.csv") }, "", 1, "cannot read /nonexistent/t.csv: " },
        FailureCase { "Directory", { S("/") }, "", 1, "cannot read /: it is a directory" },
        FailureCase { "UnknownOption", { S("--frobnicate") }, "a\n", 2,
            "unknown option --frobnicate\nTry 'rtf-table --help'." },
        FailureCase { "BadWidth", { S("--widths"), S("64,x") }, "a,b\n", 2,
            "--widths: \"x\" is not a width" },
        FailureCase { "BadAlignment", { S("--align=l,q") }, "a,b\n", 2,
            "--align: \"q\" is not an alignment (l, c or r)" },
        FailureCase { "TooManyWidths", { S("--widths=1,2,3") }, "a,b\n", 2,
            "<stdin>: --widths gives 3 columns but the table has 2" },
        FailureCase { "TooManyAlignments", { S("--align=l,l") }, "a\n", 2,
            "--align gives 2 columns but the table has 1" },
        FailureCase { "CsvAndTsv", { S("--csv"), S("--tsv") }, "a\n", 2,
            "--csv and --tsv exclude each other" },
        FailureCase { "TwoInputs", { S("a"), S("b") }, "", 2, "more than one input file" },
        FailureCase { "ValueMissing", { S("--widths") }, "a\n", 2,
            "--widths needs a value\nTry 'rtf-table --help'." },
        FailureCase { "FlagWithValue", { S("--standard-rows=1") }, "a\n", 2,
            "--standard-rows takes no value" }),
    [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

TEST(RtfTableProgramIo, FailedWriteIsReportedNotSuccess)
{
    // Writing to this device always fails as if the disk were full, which makes the error
    // repeatable. Systems without it skip the test.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    QProcess p;
    // Standard output goes straight to the device and not through a pipe to this test, so the
    // program itself meets the failed write.
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(QStringLiteral(RTF_TABLE_BIN), {});
    ASSERT_TRUE(p.waitForStarted());
    p.write("a,b\nc,d\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    // The table is valid, so only the output can be the cause of this status.
    EXPECT_EQ(p.exitCode(), kExitOutput);
    EXPECT_TRUE(p.readAllStandardError().contains("cannot write the markup to standard output"));
}

// ---- inputs whose markup is far larger than they are ----------------------------

// A heading line of `fields` empty fields and `fields - 1` empty lines: every
// row is padded to the heading's width, so the markup grows with the square
// of the input.
QByteArray squareTable(int fields)
{
    // For 3 fields this is two commas and three line ends: the first line end closes the heading
    // and the other two are empty lines, giving 3 rows of 3 cells from 5 bytes.
    return QByteArray(fields - 1, ',') + QByteArray(fields, '\n');
}

// Computes the size without building the markup. For 2 fields the boundaries take 9 + 10 = 19
// bytes, the heading 9 + 19 + 10 + 12 + 4 = 54, the one body row 6 + 18 + 4 = 28 and the closing
// \pard 5, 87 in all.
qint64 squareMarkupSize(int fields)
{
    qint64 bounds = 0;
    // The word \cellx is 6 bytes long and its number grows with the column, so the digits have to
    // be counted for each one: 960 has three, 1920 has four.
    for (qint64 c = 1; c <= fields; ++c)
        bounds += 6 + QByteArray::number(c * 64 * 15).size(); // \cellxN
    const qint64 heading = 9 + bounds + 10 + fields * 6 + 4; // \par\pard ... \box\intbl ...\row
    const qint64 body = 6 + fields * 9 + 4; // \intbl, \ql \cell per column, \row
    return heading + (fields - 1) * body + 5; // \pard
}

// Like ProgramRun, but with the size and the tail of the output in place of the whole, so that the
// test does not need the memory it denies the program.
struct LimitedRun {
    int exitCode = -1;
    qint64 outSize = 0;
    QByteArray outEnd; // the last bytes of standard output
    QByteArray err;
};

// rtf-table with its address space limited, so that a run which needs memory
// in proportion to its markup fails where one that streams it does not. The
// output is counted, not kept.
LimitedRun runLimited(const QStringList &args, rlim_t addressSpace)
{
    QProcess p;
    // The modifier runs in the child, between the fork and the start of the program, so the limit
    // binds the program and not this test. Only calls allowed at that point may stand here.
    p.setChildProcessModifier([addressSpace] {
        // The soft and the hard limit are the same, so an unprivileged program cannot raise its
        // limit again.
        const rlimit limit { addressSpace, addressSpace };
        setrlimit(RLIMIT_AS, &limit);
    });
    LimitedRun run;
    // The signal is emitted from inside the wait below, without an event loop. Emptying the buffer
    // on each signal keeps the output from piling up in this process.
    QObject::connect(&p, &QProcess::readyReadStandardOutput, [&] {
        const QByteArray chunk = p.readAllStandardOutput();
        run.outSize += chunk.size();
        // The new chunk is joined to the old tail before cutting, as a chunk may be shorter than
        // 32 bytes and the end of the markup may be spread over several.
        run.outEnd = (run.outEnd + chunk).right(32);
    });
    p.start(QStringLiteral(RTF_TABLE_BIN), args);
    if (!p.waitForStarted(10000))
        return run;
    // Nothing is written to standard input; it is closed so that a run which reads it would end
    // instead of hanging.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    // Takes whatever is still buffered after the end of the process, so that the count is exact.
    const QByteArray rest = p.readAllStandardOutput();
    run.outSize += rest.size();
    run.outEnd = (run.outEnd + rest).right(32);
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    run.err = p.readAllStandardError();
    return run;
}

bool underAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    // GCC announces the sanitizer with this macro, while Clang is asked through __has_feature.
    // That question has its own nested #if, because a compiler without __has_feature could not
    // parse it in the same condition as the defined() test.
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

// 256 MiB of address space: several times what rtf-table needs to start and
// stream, less than a markup of 144 MB held whole (twice over as UTF-16).
constexpr rlim_t kAddressSpace = rlim_t { 256 } << 20;

TEST(RtfTableMemory, MarkupIsWrittenAsItIsMadeNotHeldWhole)
{
    // The address space limit would stop a sanitized program at its start, so the test is skipped
    // and reported as such instead of failing.
    if (underAddressSanitizer())
        GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("square.csv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(squareTable(4000)); // 8 KB of input, 144 MB of markup
    f.close();
    // A program that kept the markup would need more than the 256 MiB allowed, so finishing at all
    // is the main result here.
    const LimitedRun run = runLimited({ path }, kAddressSpace);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err.toStdString(), "");
    // The exact size shows that no piece was lost or written twice; the check of the last bytes
    // shows that the markup was closed properly.
    EXPECT_EQ(run.outSize, squareMarkupSize(4000));
    EXPECT_TRUE(run.outEnd.endsWith("\\ql \\cell\\row\\pard")) << run.outEnd.toStdString();
}

TEST(RtfTableMemory, RunningOutOfMemoryIsAnErrorNotACrash)
{
    if (underAddressSanitizer())
        GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file larger than the whole address space allowed; sparse, so cheap.
    // Its first block is text, so that it is not refused at its first bytes.
    const QString path = dir.filePath(QStringLiteral("huge.csv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 65536 bytes of one letter make a valid start. The bytes that the resize adds read as zeros,
    // so they would be refused as not being text if the program got that far.
    f.write(QByteArray(1 << 16, 'a'));
    ASSERT_TRUE(f.resize(qint64 { 512 } << 20));
    f.close();
    const LimitedRun run = runLimited({ path }, kAddressSpace);
    EXPECT_EQ(run.exitCode, kExitBadInput) << run.err.toStdString();
    // The whole message is compared, with the size in bytes: 512 * 1048576 = 536870912.
    EXPECT_EQ(run.err.toStdString(),
        "rtf-table: " + path.toStdString()
            + ": too large for the memory available (the input has 536870912 bytes)\n");
    EXPECT_EQ(run.outSize, 0);
}

// What rtf-table needs besides the input, measured: Qt Core and its ICU data
// take most of it. Every input shape must then run in this plus four times
// the input.
constexpr rlim_t kAddressSpaceBase = rlim_t { 64 } << 20;

// Inputs of 16 MiB whose shape once cost far more than their size: the
// fields of a row held together, per-column markup pieces, a decoded and an
// escaped copy of a long cell.
TEST(RtfTableMemory, EveryShapeOfInputRunsInFourTimesItsSize)
{
    if (underAddressSanitizer())
        GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
    // The limit for each run below is 64 MiB plus four times these 16 MiB, 128 MiB in all.
    constexpr qsizetype kSize = qsizetype { 16 } << 20;
    const QByteArray kana = QByteArray("\xE3\x81\x82"); // あ
    // Each shape puts the load somewhere else: a huge number of columns, one huge cell, a huge
    // number of rows. The doubled quotes must be even in number for the last quote to close the
    // cell: 16777214 of them make 8388607 quotes of text. The kana is U+3042, which is 12354, and
    // takes three bytes, so the size is divided by 3.
    const struct {
        const char *name;
        QByteArray input;
        QStringList args;
        const char *end; // the markup's last bytes
    } cases[] = {
        { "one line of commas", QByteArray(kSize, ','), {}, "\\cell\\row\\pard" },
        { "one line of commas, both variants", QByteArray(kSize, ','),
            { S("--unicode-escapes"), S("--standard-rows") }, "\\cell\\row\\pard" },
        { "one long cell", QByteArray(kSize, 'x'), {}, "x\\cell\\row\\pard" },
        { "one long cell outside ASCII, escaped", kana.repeated(kSize / 3),
            { S("--unicode-escapes") }, "\\u12354}\\cell\\row\\pard" },
        { "empty lines", QByteArray(kSize, '\n'), {}, "\\ql \\cell\\row\\pard" },
        { "a quoted cell of doubled quotes", '"' + QByteArray(kSize - 2, '"') + '"', {},
            "\"\\cell\\row\\pard" },
        { "tabs", QByteArray(kSize, '\t'), { S("--tsv") }, "\\cell\\row\\pard" },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto &c : cases) {
        const QString path = dir.filePath(QStringLiteral("shape.csv"));
        QFile f(path);
        // The cases share one path, so the previous contents have to go first.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.input);
        f.close();
        // The file name is added to a copy of the arguments, after the options.
        const LimitedRun run
            = runLimited(QStringList(c.args) << path, kAddressSpaceBase + 4 * rlim_t(kSize));
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.err.toStdString();
        EXPECT_EQ(run.err.toStdString(), "") << c.name;
        // The expected ends must fit in the 32 bytes that runLimited keeps.
        EXPECT_TRUE(run.outEnd.endsWith(c.end)) << c.name << ": " << run.outEnd.toStdString();
    }
}

// Input that is not text at its first bytes is refused there: neither read to
// its end (/dev/zero has none) nor given room for its whole size first.
TEST(RtfTableMemory, InputThatIsNotTextIsRefusedAtItsFirstBytes)
{
    if (underAddressSanitizer())
        GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sparse = dir.filePath(QStringLiteral("sparse.csv"));
    const QString latin1 = dir.filePath(QStringLiteral("latin1.csv"));
    for (const auto &[path, head] : { std::pair { sparse, QByteArray("a,b\n") },
             std::pair { latin1, QByteArray("caf\xE9,b\n") } }) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(head);
        // 4 GiB against the 256 MiB allowed: making room for the whole file would fail with the
        // message about memory and not with the one expected. The 64-bit type is needed, as the
        // shift would overflow an int.
        ASSERT_TRUE(f.resize(qint64 { 4 } << 30)); // beyond the address space allowed
    }
    const struct {
        QString path;
        std::string message;
    } cases[] = {
        { S("/dev/zero"), "/dev/zero:1: the input holds a NUL byte, which is not text" },
        { sparse, sparse.toStdString() + ":2: the input holds a NUL byte, which is not text" },
        { latin1, latin1.toStdString() + ":1: the input is not UTF-8 text (byte 0xE9)" },
    };
    for (const auto &c : cases) {
        // A system without the device skips that case; the two files made above always exist.
        if (!QFile::exists(c.path))
            continue;
        const LimitedRun run = runLimited({ c.path }, kAddressSpace);
        EXPECT_EQ(run.exitCode, kExitBadInput) << c.message;
        // The comparison is exact, so a message about memory or a second message after the right
        // one would fail the test.
        EXPECT_EQ(run.err.toStdString(), "rtf-table: " + c.message + "\n");
        EXPECT_EQ(run.outSize, 0);
    }
}

// --clipboard has to hold the markup whole: past its limit it refuses before
// any helper starts, whatever the display.
TEST(RtfTableMemory, ClipboardRefusesMarkupBeyondItsLimit)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A display number that is not expected to exist. Had the program tried to start its helper,
    // the message would be about the display and not about the size.
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":999"));
    // These variables could lead to another display than the one set above, so the result would
    // depend on the session the tests run in.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // 3000 fields give 2999 body rows of 27010 bytes, about 81 million and so above the limit of
    // 67108864, from an input of only 5999 bytes.
    const ProgramRun run = runRtfTable({ S("--clipboard") }, squareTable(3000), env); // 81 MB
    EXPECT_EQ(run.exitCode, kExitOutput);
    EXPECT_EQ(run.err.toStdString(),
        "rtf-table: <stdin>: the markup is too large for --clipboard, which holds at most "
        "67108864 bytes (64 MiB); without --clipboard it goes to standard output\n");
    EXPECT_EQ(run.out, QByteArray());
}

// --clipboard where no clipboard can hold the markup.
TEST(RtfTableProgramIo, ClipboardWithoutADisplayFailsClearly)
{
    // The starting point has no display at all; each case below adds at most one variable, so its
    // message can have only one cause.
    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        base.remove(QLatin1String(name));

    const ProgramRun none = runRtfTable({ S("--clipboard") }, "a\n", base);
    EXPECT_EQ(none.exitCode, kExitOutput);
    EXPECT_TRUE(none.err.contains(
        "--clipboard needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set"))
        << none.err.toStdString();
    EXPECT_EQ(none.out, QByteArray());

    // Offscreen starts without a display, so the program has to refuse it by name: a clipboard
    // there would end with the process and the user would have nothing to paste.
    QProcessEnvironment offscreen = base;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const ProgramRun local = runRtfTable({ S("--clipboard") }, "a\n", offscreen);
    EXPECT_EQ(local.exitCode, kExitOutput);
    EXPECT_TRUE(local.err.contains(
        "the offscreen platform gives no clipboard that other programs can read"))
        << local.err.toStdString();

    // Here a display is named but cannot be reached, so the failure comes from starting the
    // helper. The message must also carry the display's name, which tells the user what to
    // correct.
    QProcessEnvironment gone = base;
    gone.insert(QStringLiteral("DISPLAY"), QStringLiteral(":999"));
    const ProgramRun unreachable = runRtfTable({ S("--clipboard") }, "a\n", gone);
    EXPECT_EQ(unreachable.exitCode, kExitOutput);
    EXPECT_TRUE(unreachable.err.contains("the clipboard helper could not start: "))
        << unreachable.err.toStdString();
    EXPECT_TRUE(unreachable.err.contains(":999")) << unreachable.err.toStdString();
}

// The reason for --standard-rows: pandoc's reader, given the window's markup,
// makes one row of all the cells; with a definition per row it keeps them.
TEST(RtfTableProgramIo, PandocKeepsStandardRowsApart)
{
    // An empty result means that it is not in the search path; the test needs an outside program
    // and is skipped without it.
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty())
        GTEST_SKIP() << "pandoc is not installed";
    // Gives the number of table rows in the HTML that pandoc makes of a table of three rows, run
    // with the given options.
    auto rowsPandocSees = [&](const QStringList &args) {
        const ProgramRun run = runRtfTable(args, "A,B\nx,y\nz,w\n");
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        QProcess p;
        p.start(pandoc, { S("-f"), S("rtf"), S("-t"), S("html") });
        p.waitForStarted();
        // The program writes only the table, so it is wrapped in a minimal RTF document for the
        // reader to accept it.
        p.write("{\\rtf1\\ansi " + run.out + "}");
        p.closeWriteChannel();
        p.waitForFinished(60000);
        // The tag is left open in the search so that rows with attributes count as well.
        return p.readAllStandardOutput().count("<tr");
    };
    // The first result records how pandoc reads the window's markup. If a later pandoc keeps the
    // rows apart by itself, this line fails, which does not mean that rtf-table is broken.
    EXPECT_EQ(rowsPandocSees({}), 1);
    EXPECT_EQ(rowsPandocSees({ S("--standard-rows") }), 3);
}

} // namespace
