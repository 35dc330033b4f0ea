// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Reading tables back from RTF: our own markup round trip, hand-written RTF in
// the forms word processors write, and inputs that must be refused.
#include "cell_kind.h"
#include "grid_model.h"
#include "grid_text.h"
#include "qt_printers.h"
#include "rtf_table_markup.h"
#include "rtf_table_reader.h"

#include <QStringList>
#include <cstring>
#include <gtest/gtest.h>
#include <iconv.h>
#include <random>
#include <string>
#include <vector>

using namespace ComboGrid;

namespace {

// All four combinations of the two flags. The random test writes every grid once with each, so a
// rule that fails only when both flags are set together also shows.
const RtfMarkupModes kVariants[]
    = { { false, false }, { false, true }, { true, false }, { true, true } };

// Joins the widths into one string, so that a single comparison covers the number of columns as
// well as each width, and a failure prints the whole row, such as 30,24.
QString widthsOf(const GridModel &g)
{
    QStringList w;
    for (int c = 0; c < g.ColCount(); ++c)
        w << QString::number(g.ColWidth(c));
    return w.join(QLatin1Char(','));
}

// Keeps only the three horizontal bits, as letters in the fixed order L, C, R, so a column with
// two bits set gives two letters. A column with none gives "-", which keeps it apart from an empty
// list: no alignments at all gives an empty string.
QString alignsOf(const std::vector<TCellAlignment> &aligns)
{
    QStringList out;
    for (TCellAlignment a : aligns) {
        QString s;
        if (a & caLeft)
            s += QLatin1Char('L');
        if (a & caCenter)
            s += QLatin1Char('C');
        if (a & caRight)
            s += QLatin1Char('R');
        out << (s.isEmpty() ? QStringLiteral("-") : s);
    }
    return out.join(QLatin1Char(','));
}

// Writes a table that was read back out as markup, for comparison with the markup it came from.
// For a one-row table aligns is empty, the loop sets nothing and the kinds keep their defaults;
// the comparison then also requires that alignment leaves no trace in one-row markup.
QString markupOf(const RtfTable &t, const RtfMarkupModes &modes)
{
    TCellKindList kinds;
    // The reader reports horizontal bits only, while the random test gives every column caMiddle
    // as well. It is added here so that both markups are built from the same alignment sets.
    for (size_t c = 0; c < t.aligns.size(); ++c)
        kinds.GetCellKind(static_cast<int>(c))->SetCellAlign(t.aligns[c] | caMiddle);
    return BuildRtfTableMarkup(t.cells, kinds, modes);
}

// The text the ASCII variant's markup stands for: it doubles a backslash left
// unpaired before a run of characters outside ASCII (so that the run's brace
// stays a brace), and reading gives that doubled backslash back.
QString describedByEscapes(const QString &text)
{
    QString out;
    // Length of the unbroken run of backslashes that ends just before the current character.
    qsizetype backslashes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Applies at the first character of a non-ASCII run only. One backslash before 表 is odd
        // and becomes two; two before 表 are even and stay two, so applying the function to its own
        // result changes nothing.
        if (c.unicode() >= 0x80 && (i == 0 || text[i - 1].unicode() < 0x80) && backslashes % 2)
            out += QLatin1Char('\\');
        // Any other character ends the run: in \a表 the count is back to 0 at 表 and nothing is
        // added.
        backslashes = c == QLatin1Char('\\') ? backslashes + 1 : 0;
        out += c;
    }
    return out;
}

// --- our own markup ---------------------------------------------------------

TEST(RtfTableReader, ReadsTheTwoColumnExampleExactly)
{
    // Boundaries are in twips measured from the left edge, 15 to the pixel: 450 / 15 gives 30, and
    // (810 - 450) / 15 gives 24. The alignments R and L come from \qr and \ql in the second row,
    // as the heading row carries none.
    const RtfTable t = ReadRtfTable(QStringView(
        u"\\par\\pard\\cellx450\\cellx810\\box\\intbl A\\cell B\\cell\\row\\intbl\\qr x\\cell\\ql "
        u"y\\cell\\row\\pard"));
    EXPECT_TRUE(t.ownMarkup);
    EXPECT_EQ(gridText(t.cells), QStringLiteral("A|B/x|y"));
    EXPECT_EQ(widthsOf(t.cells), QStringLiteral("30,24"));
    EXPECT_EQ(alignsOf(t.aligns), QStringLiteral("R,L"));
}

// Random grids with the texts that are hardest for the markup: Japanese,
// backslashes, braces, spaces, empty cells, line breaks, a character beyond
// the basic plane; every alignment set, widths from 0.
TEST(RtfTableReader, RandomGridsComeBackFromEveryVariant)
{
    // Joined at random, the pieces also form sequences that none holds alone: a lone backslash
    // before 表, before a brace or before another backslash. The last three look like RTF control
    // words but are plain cell text and must come back as such.
    const QStringList pieces { QStringLiteral("a"), QStringLiteral("Z9"), QStringLiteral("\\"),
        QStringLiteral("{"), QStringLiteral("}"), QStringLiteral(" "), QStringLiteral("表"),
        QStringLiteral("ア"), QString::fromUcs4(U"\U0001F600"), QStringLiteral("\n"),
        QStringLiteral("\\b"), QStringLiteral("\\'"), QStringLiteral("\\qr") };
    // The fixed seed makes a failing round repeatable with the same standard library. Adding,
    // removing or reordering calls of pick changes every grid drawn after that point.
    std::mt19937 rng(20261217);
    // Gives 0 to n - 1, so n must be at least 1.
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int round = 0; round < 400; ++round) {
        const int cols = 1 + pick(5);
        const int rows = 1 + pick(5);
        GridModel g(cols, rows);
        TCellKindList kinds;
        for (int c = 0; c < cols; ++c) {
            // About a third of the columns are forced to width 0, which pick(400) alone would give
            // only once in 400 draws. A column of no width puts two equal boundaries next to each
            // other in the markup, and it must not be lost in reading.
            g.SetColWidth(c, pick(3) == 0 ? 0 : pick(400));
            kinds.GetCellKind(c)->SetCellAlign(static_cast<TCellAlignment>(pick(8) | caMiddle));
        }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                QString text;
                // Up to five pieces; a draw of 0 leaves the cell empty.
                for (int n = pick(6); n > 0; --n)
                    text += pieces[pick(static_cast<int>(pieces.size()))];
                g.SetCell(c, r, text);
            }
        for (const RtfMarkupModes &modes : kVariants) {
            SCOPED_TRACE(testing::Message()
                << "round " << round << " escapes " << modes.unicodeEscapes << " rows "
                << modes.standardRows);
            const QString markup = BuildRtfTableMarkup(g, kinds, modes);
            // The same markup goes through both overloads, as UTF-16 text and as UTF-8 bytes, and
            // both results must pass the same checks.
            for (const RtfTable &t : { ReadRtfTable(QStringView(markup)),
                     ReadRtfTable(QByteArrayView(markup.toUtf8())) }) {
                ASSERT_TRUE(t.ownMarkup);
                // Writing the table again must give identical markup. This holds for the ASCII
                // variant too, although its text may have gained a backslash: the run is then
                // even, and the writer does not double it again.
                EXPECT_EQ(markupOf(t, modes), markup);
                // The sizes are asserted, not just expected, because the loops below index the
                // table read by the original grid's columns and rows.
                ASSERT_EQ(t.cells.ColCount(), cols);
                ASSERT_EQ(t.cells.RowCount(), rows);
                EXPECT_EQ(widthsOf(t.cells), widthsOf(g));
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c < cols; ++c) {
                        const QString original = g.Cell(c, r).toString();
                        // Only the escaped variant may differ from the original, and only by the
                        // doubled backslash that describedByEscapes predicts.
                        EXPECT_EQ(t.cells.Cell(c, r).toString(),
                            modes.unicodeEscapes ? describedByEscapes(original) : original);
                    }
                if (rows > 1) {
                    // Asserted before the vector is indexed. Column alignments are taken from the
                    // rows below the heading, so a grid of one row has none to report and the list
                    // must be empty, whatever the kinds held.
                    ASSERT_EQ(t.aligns.size(), static_cast<size_t>(cols));
                    for (int c = 0; c < cols; ++c)
                        EXPECT_EQ(t.aligns[static_cast<size_t>(c)],
                            kinds.CellAlignOf(c) & (caLeft | caCenter | caRight));
                } else {
                    EXPECT_TRUE(t.aligns.empty());
                }
            }
        }
    }
}

// The default variant copies characters as they are, which suits a Shift-JIS
// RTF source: its bytes are read back too.
TEST(RtfTableReader, ReadsOurMarkupSavedAsShiftJis)
{
    // The second byte of 表 is 0x5C, the code of a backslash, and the one of \cell follows
    // directly. Read byte by byte, the two would pass for an escaped backslash followed by the
    // letters "cell", and the cell would never end; the bytes have to be decoded as pairs first.
    const QByteArray sjis("\\par\\pard\\cellx960\\box\\intbl \x95\x5c\\cell\\row\\intbl\\ql "
                          "\x83\x41\\cell\\row\\pard");
    const RtfTable t = ReadRtfTable(QByteArrayView(sjis));
    EXPECT_TRUE(t.ownMarkup);
    EXPECT_EQ(gridText(t.cells), QStringLiteral("表/ア"));
}

// Markup with more after it (pasted inside a document's text) is not our
// layout any more: it is read as RTF, the way any reader of the document
// reads it.
TEST(RtfTableReader, MarkupInsideMoreTextIsReadAsRtf)
{
    // As RTF, \b and \b0 are formatting words and the space after \b merely ends that word, so
    // "y\b z\b0" gives yz. In our own layout the same characters would be cell text and stay as
    // typed.
    const RtfTable t = ReadRtfTable(QStringView(u"\\par\\pard\\cellx960\\cellx1920\\box\\intbl "
                                                u"x\\cell y\\b z\\b0\\cell\\row\\pard\\par after"));
    EXPECT_EQ(gridText(t.cells), QStringLiteral("x|yz"));
    EXPECT_FALSE(t.ownMarkup);
}

// A cell text of our markup as typed: what looks like a run of the ASCII
// variant but is not one, and words that only start like \cell, stay as they
// are; each real run gives its characters.
struct OwnTextCase {
    const char *name;
    const char16_t *typed; // between the markup's " " and \cell
    const char16_t *text;
    bool escapes; // read as the ASCII variant
};

class OwnMarkupTexts : public testing::TestWithParam<OwnTextCase> { };

TEST_P(OwnMarkupTexts, ReadAsTheWindowWroteThem)
{
    const OwnTextCase &c = GetParam();
    // The typed text fills the first cell below the heading, with z after it. If a word such as
    // \cells were taken for a cell end, the text would spill over and z would move, which the
    // comparison of the whole grid catches.
    const QString markup = QStringLiteral("\\par\\pard\\cellx450\\cellx810\\box\\intbl h\\cell "
                                          "i\\cell\\row\\intbl\\ql ")
        + QString::fromUtf16(c.typed) + QStringLiteral("\\cell\\ql z\\cell\\row\\pard");
    const RtfTable t = ReadRtfTable(QStringView(markup));
    ASSERT_TRUE(t.ownMarkup);
    EXPECT_EQ(gridText(t.cells),
        QStringLiteral("h|i/") + QString::fromUtf16(c.text) + QStringLiteral("|z"));
    // The mode follows from real runs only: markup that holds nothing but look-alikes counts as
    // the plain variant.
    EXPECT_EQ(t.modes.unicodeEscapes, c.escapes);
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnMarkupTexts,
    testing::Values(OwnTextCase { "Plain", u"a b\u8868", u"a b\u8868", false },
        OwnTextCase { "Run", u"x{\\uc0\\u65\\u-3}y", u"xA\uFFFDy", true },
        OwnTextCase { "TwoRuns", u"{\\uc0\\u65}-{\\uc0\\u66}", u"A-B", true },
        OwnTextCase { "EvenBackslashesBeforeARun", u"\\\\{\\uc0\\u65}", u"\\\\A", true },
        OwnTextCase { "EscapedBrace", u"\\{\\uc0\\u65}", u"\\{\\uc0\\u65}", false },
        OwnTextCase { "RunWithoutDigits", u"{\\uc0\\u}", u"{\\uc0\\u}", false },
        OwnTextCase { "RunNotClosed", u"{\\uc0\\u65 }", u"{\\uc0\\u65 }", false },
        OwnTextCase { "RunOutOfRange", u"{\\uc0\\u65536}{\\uc0\\u-32769}",
            u"{\\uc0\\u65536}{\\uc0\\u-32769}", false },
        OwnTextCase { "NotARunThenARun", u"{\\uc0\\u}{\\uc0\\u67}", u"{\\uc0\\u}C", true },
        OwnTextCase { "Braces", u"{}}{", u"{}}{", false },
        OwnTextCase { "WordsLongerThanCell", u"\\cells\\cell1", u"\\cells\\cell1", false },
        OwnTextCase { "BackslashLast", u"a\\", u"a\\", false }),
    [](const testing::TestParamInfo<OwnTextCase> &info) { return std::string(info.param.name); });

// --- RTF as word processors write it ---------------------------------------

struct RtfCase {
    const char *name;
    const char *rtf;
    // Cells are separated by | and rows by /. A dot stands where a merge covers the place, or
    // where the row has no cell of its own for that column.
    const char *cells; // gridText
    // In pixels, 15 twips each, rounded: with \trleft-108 the first column runs from -108 to 1000,
    // and 1108 / 15 = 73.9 gives 74.
    const char *widths;
    // Empty for a table of one row. With more rows, a column with no alignment word gives L, as
    // does one covered by a merge: a centred cell over the first two of three columns gives C,L,C
    // when the third is centred too.
    const char *aligns;
};

class RtfDocuments : public testing::TestWithParam<RtfCase> { };

TEST_P(RtfDocuments, GiveTheirTable)
{
    const RtfCase &c = GetParam();
    const RtfTable t = ReadRtfTable(QByteArrayView(c.rtf));
    EXPECT_EQ(gridText(t.cells), QString::fromUtf8(c.cells));
    EXPECT_EQ(widthsOf(t.cells), QLatin1String(c.widths));
    EXPECT_EQ(alignsOf(t.aligns), QLatin1String(c.aligns));
    EXPECT_FALSE(t.ownMarkup);
}

// Puts the body into a document whose default code page is 1252. The pieces are joined as adjacent
// string literals at compile time, so body must be a literal itself, and its braces must balance
// unless the case is about that.
#define DOC(body) "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}" body "}"

INSTANTIATE_TEST_SUITE_P(Cases, RtfDocuments,
    testing::Values(
        RtfCase { "PlainRows",
            DOC("\\pard Before\\par\\trowd\\cellx1500\\cellx3000\\pard\\intbl a\\cell "
                "b\\cell\\row\\trowd\\cellx1500\\cellx3000\\pard\\intbl\\qc c\\cell\\qr "
                "d\\cell\\row\\pard After\\par"),
            "a|b/c|d", "100,100", "C,R" },
        RtfCase { "ShiftJisBytesSplitAcrossGroups",
            "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 Gothic;}}\\trowd\\cellx1500"
            "\\pard\\intbl{\\'95}{\\'5c}\\'82\\'a0\\cell\\row}",
            "表あ", "100", "" },
        RtfCase { "FontCharsetOverridesTheDocument",
            "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset128 "
            "Gothic;}}\\trowd\\cellx1500\\cellx3000\\pard\\intbl\\'e9\\cell\\f1\\'82\\'"
            "a0\\cell\\row}",
            "é|あ", "100,100", "" },
        RtfCase { "UnicodeWithFallbacks",
            DOC("\\trowd\\cellx1500\\cellx3000\\pard\\intbl\\u12354?x\\cell{\\uc2\\u-3913\\'82\\'"
                "a0}"
                "\\uc0\\u-10179\\u-8704 y\\cell\\row"),
            "あx|\uF0B7😀y", "100,100", "" },
        RtfCase { "HorizontalAndVerticalMerges",
            DOC("\\trowd\\clmgf\\cellx1500\\clmrg\\cellx3000\\cellx4500\\pard\\intbl "
                "wide\\cell\\cell "
                "c\\cell\\row\\trowd\\clvmgf\\cellx1500\\cellx3000\\cellx4500\\pard"
                "\\intbl tall\\cell e\\cell "
                "f\\cell\\row\\trowd\\clvmrg\\cellx1500\\cellx3000\\cellx4500"
                "\\pard\\intbl\\cell h\\cell i\\cell\\row"),
            "wide|.|c/tall|e|f/.|h|i", "100,100,100", "L,L,L" },
        RtfCase { "RowsWithDifferentBoundaries",
            DOC("\\trowd\\cellx1500\\cellx3000\\cellx4500\\pard\\intbl a\\cell b\\cell c\\cell\\row"
                "\\trowd\\cellx3000\\cellx4500\\pard\\intbl\\qc ab\\cell\\qc z\\cell\\row"),
            "a|b|c/ab|.|z", "100,100,100", "C,L,C" },
        RtfCase { "ParagraphsAndLinesInACell",
            DOC("\\trowd\\cellx1500\\pard\\intbl one\\par two\\line three\\par\\cell\\row"),
            "one two three", "100", "" },
        RtfCase { "PandocStyleGroups",
            DOC("{\\trowd \\trgaph120\\cellx1500\\cellx3000\\trkeep\\intbl{{\\intbl{\\pard\\intbl"
                "\\ql \\f0 \\sa0 A\\par}\\cell}{\\intbl{\\pard\\intbl\\qr "
                "B\\par}\\cell}}\\intbl\\row}"
                "{\\trowd "
                "\\trgaph120\\cellx1500\\cellx3000\\trkeep\\intbl{{\\intbl{\\pard\\intbl\\qc "
                "x\\par}\\cell}{\\intbl{\\pard\\intbl\\qr "
                "y\\par}\\cell}}\\intbl\\row}{\\pard\\par}"),
            "A|B/x|y", "100,100", "C,R" },
        RtfCase { "FieldsGiveTheirResult",
            DOC("\\trowd\\cellx1500\\pard\\intbl{\\field{\\*\\fldinst{HYPERLINK "
                "\"http://x\"}}{\\fldrslt{link}}}\\cell\\row"),
            "link", "100", "" },
        RtfCase { "DestinationsPicturesAndBinarySkipped",
            DOC("{\\*\\generator w;}{\\info{\\title T}}{\\colortbl;\\red0;}\\trowd\\cellx1500\\pard"
                "\\intbl a{\\pict\\pngblip\\bin5 {}\\}x}{\\*\\bkmkstart m}b{\\footnote "
                "f}\\cell\\row"),
            "ab", "100", "" },
        RtfCase { "NestedTableFlattened",
            DOC("\\trowd\\cellx3000\\cellx4500\\pard\\intbl\\itap1 outer\\par{\\pard\\itap2 "
                "in1\\nestcell "
                "in2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}}"
                "\\pard\\intbl "
                "\\cell z\\cell\\row"),
            "outer in1 in2|z", "200,100", "" },
        RtfCase { "LeftOffsetAndRoundedWidths",
            DOC("\\trowd\\trgaph108\\trleft-108\\cellx1000\\cellx2003\\pard\\intbl a\\cell "
                "b\\cell\\row"),
            "a|b", "74,67", "" },
        RtfCase { "MissingLastRowAndFewerCells",
            "\\trowd\\cellx1500\\cellx3000\\cellx4500\\intbl a\\cell b\\cell\\row\\intbl c\\cell",
            "a|b|./c|.|.", "100,100,100", "L,L,L" },
        RtfCase { "OnlyTheFirstTable",
            DOC("\\trowd\\cellx1500\\pard\\intbl first\\cell\\row\\pard "
                "between\\par\\trowd\\cellx1500"
                "\\pard\\intbl second\\cell\\row"),
            "first", "100", "" },
        RtfCase { "ZeroWideColumns",
            DOC("\\trowd\\cellx0\\cellx0\\cellx1500\\pard\\intbl a\\cell b\\cell c\\cell\\row"),
            "a|b|c", "0,0,100", "" }),
    [](const testing::TestParamInfo<RtfCase> &info) { return std::string(info.param.name); });

// --- refused -----------------------------------------------------------------

struct BadCase {
    const char *name;
    // A byte array with its own length, not a C string, since one case holds a NUL byte that would
    // cut a C string short.
    QByteArray rtf;
    // A part of the expected message is enough. It ties each case to its own reason, so input
    // refused for a different one fails the test.
    const char *message;
};

class BadRtf : public testing::TestWithParam<BadCase> { };

TEST_P(BadRtf, IsRefusedWithItsReason)
{
    // Only ERtfReadError counts as a refusal; any other exception leaves the body and is reported
    // by the test framework as a failure.
    try {
        const RtfTable t = ReadRtfTable(QByteArrayView(GetParam().rtf));
        FAIL() << "read a table of " << t.cells.ColCount() << " columns";
    } catch (const ERtfReadError &e) {
        EXPECT_TRUE(e.Message.contains(QLatin1String(GetParam().message))) << e.what();
    }
}

// Builds the large inputs for the limit cases; before and after are added once each, around the
// repeated piece.
QByteArray repeated(const char *piece, int times, const char *before = "", const char *after = "")
{
    QByteArray out(before);
    // Both factors are widened before multiplying, so the size is not computed in int. The row
    // case needs 15 bytes 1,048,577 times, nearly 16 million, and reserving them at once avoids
    // repeated growth; the 64 leaves room for the closing piece.
    out.reserve(out.size() + qsizetype(times) * qsizetype(std::strlen(piece)) + 64);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out + after;
}

QByteArray withNul()
{
    // The b after \0 is no octal digit, so the escape ends there; a digit in its place would
    // become part of it.
    static const char bytes[] = "\\trowd\\cellx100\\intbl a\0b\\cell\\row";
    // The explicit length carries the text past the embedded NUL, where a constructor that looks
    // for the end would stop after "a". The 1 taken off is the literal's own terminator.
    return QByteArray(bytes, sizeof bytes - 1);
}

// The count cases go exactly one past their limits: 1001 groups, 65537 columns, 1048577 rows. The
// column case repeats the same boundary, which is allowed and gives columns of no width, so the
// count alone is the reason to refuse. In the width case 1000000 / 15 is about 66,667 pixels, well
// above 32,000.
INSTANTIATE_TEST_SUITE_P(Cases, BadRtf,
    testing::Values(BadCase { "Empty", "", "no table" },
        BadCase { "TextWithoutTable", DOC("\\pard just words\\par"), "no table" },
        BadCase {
            "CutInsideAGroup", "{\\rtf1\\trowd\\cellx100\\intbl a\\cell\\row", "inside a group" },
        BadCase {
            "CutInsideACell", "\\par\\pard\\cellx960\\box\\intbl abc", "inside a table cell" },
        BadCase { "ClosingBraceAlone", "}\\trowd\\cellx100\\intbl a\\cell\\row", "closing brace" },
        BadCase { "NestedTooDeep", repeated("{", 1001, "", "x"), "deeper than 1,000" },
        BadCase {
            "NumberOutOfRange", "\\trowd\\cellx99999999999\\intbl a\\cell\\row", "out of range" },
        BadCase {
            "DecreasingBoundary", "\\trowd\\cellx200\\cellx100\\intbl a\\cell\\row", "left of" },
        BadCase { "NegativeBoundary", "\\trowd\\cellx-15\\intbl a\\cell\\row", "left of" },
        BadCase { "LeftOffsetAfterTheBoundaries", "\\trowd\\cellx96\\trleft120\\intbl a\\cell\\row",
            "right of its first boundary" },
        BadCase {
            "ColumnTooWide", "\\trowd\\cellx1000000\\intbl a\\cell\\row", "wider than 32,000" },
        BadCase { "MoreCellsThanBoundaries", "\\trowd\\cellx100\\intbl a\\cell b\\cell\\row",
            "2 cells but 1 boundaries" },
        BadCase { "NoBoundaries", "\\intbl a\\cell\\row", "1 cells but 0 boundaries" },
        BadCase { "TooManyColumns", repeated("\\cellx1", 65537, "\\trowd", "\\intbl a\\cell\\row"),
            "more than 65,536 columns" },
        BadCase { "TooManyRows", repeated("\\intbl\\cell\\row", 1048577, "\\trowd\\cellx15"),
            "more than 1,048,576 rows" },
        BadCase { "BinBeyondTheData", "\\trowd\\cellx100\\intbl a{\\pict\\bin100 xy}\\cell\\row",
            "beyond the data" },
        BadCase { "UnknownCodePage",
            "{\\rtf1\\ansicpg99999 \\trowd\\cellx100\\intbl\\'82\\cell\\row}",
            "unknown code page 99999" },
        BadCase { "BytesInvalidInTheCodePage",
            "{\\rtf1\\ansicpg932 \\trowd\\cellx100\\intbl\\'82\\'ff\\cell\\row}",
            "not valid in code page 932" },
        BadCase { "NulByte", withNul(), "NUL" },
        BadCase { "BackslashAtTheEnd", "\\trowd\\cellx100\\intbl a\\", "after a backslash" }),
    [](const testing::TestParamInfo<BadCase> &info) { return std::string(info.param.name); });

// Every prefix of real documents, ours and a word processor's, gives a table
// or a reason, never a crash.
TEST(RtfTableReader, EveryPrefixReadsOrIsRefused)
{
    GridModel g(3, 3);
    g.SetCell(0, 0, u"見出し");
    // A backslash and both braces in a cell, so that some cuts fall right beside characters that
    // have a meaning in RTF.
    g.SetCell(1, 1, u"a\\b{c}");
    TCellKindList kinds;
    // The second document holds the Japanese heading as raw UTF-8, three bytes to a character, so
    // some prefixes end inside one. In the third, \bin3 takes three of the four closing braces as
    // data and the fourth closes the picture; a cut among them leaves the announced length unmet.
    const QList<QByteArray> documents {
        BuildRtfTableMarkup(g, kinds, { true, true }).toUtf8(),
        BuildRtfTableMarkup(g, kinds, {}).toUtf8(),
        DOC("{\\stylesheet{\\s0 "
            "Normal;}}\\trowd\\trgaph108\\clmgf\\cellx1500\\clmrg\\cellx3000\\pard"
            "\\plain\\intbl{\\field{\\*\\fldinst "
            "x}{\\fldrslt\\'e9}}\\cell\\cell\\row\\trowd\\cellx1500"
            "\\cellx3000\\pard\\intbl\\u12354?{\\pict\\bin3 }}}}\\cell\\qr b\\par "
            "c\\cell\\row\\pard\\par"),
    };
    for (const QByteArray &doc : documents)
        for (qsizetype n = 0; n <= doc.size(); ++n) {
            try {
                // The view ends at n but the rest of the document still follows in memory, with no
                // NUL at the cut, so the reader has to go by the length it is given.
                const RtfTable t = ReadRtfTable(QByteArrayView(doc.constData(), n));
                EXPECT_GE(t.cells.ColCount(), 1);
            } catch (const ERtfReadError &e) {
                EXPECT_FALSE(e.Message.isEmpty());
                // The offset may equal n, which is the end of the data, but must not point beyond
                // what was passed in.
                EXPECT_LE(e.Offset, n);
            }
        }
}

TEST(RtfTableReader, RecognisesRtfAndOurMarkupForPasting)
{
    // White space before the first word is skipped, and our own markup is recognised although it
    // has no {\rtf header.
    EXPECT_TRUE(LooksLikeRtf(QStringView(u"  {\\rtf1 x}")));
    EXPECT_TRUE(LooksLikeRtf(QStringView(u"\n\\par\\pard\\cellx960")));
    // Ordinary tab-separated text with \par\pard on a later line and no \cellx after it is not
    // taken for a table.
    EXPECT_FALSE(LooksLikeRtf(QStringView(u"a\tb\n\\par\\pard")));
    // A UTF-8 byte order mark before the opening brace is skipped as well.
    EXPECT_TRUE(LooksLikeRtf(QByteArrayView("\xEF\xBB\xBF{\\rtf1")));
    EXPECT_FALSE(LooksLikeRtf(QByteArrayView("rtf")));
}

} // namespace
