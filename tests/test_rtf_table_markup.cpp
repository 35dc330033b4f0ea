// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "cell_kind.h"
#include "grid_model.h"
#include "qt_printers.h"
#include "rtf_table_markup.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace ComboGrid;

namespace {

// One grid as a test case writes it. A row may hold fewer strings than there are columns, even
// none: only the strings present are set on the grid, so the other cells stay as the model made
// them.
struct Table {
    std::vector<int> widths;
    std::vector<std::vector<QString>> rows; // row 0 is the heading
    std::vector<TCellAlignment> aligns; // per column; empty means defaults
};

// Loads the case into a fresh grid and kind list and builds the markup with the default modes.
// Both sizes come from the vectors, widths giving the columns and rows the rows, so a row longer
// than widths would address a column the grid was not made with.
std::string exportOf(const Table &t)
{
    GridModel cells(static_cast<int>(t.widths.size()), static_cast<int>(t.rows.size()));
    for (size_t c = 0; c < t.widths.size(); ++c)
        cells.SetColWidth(static_cast<int>(c), t.widths[c]);
    for (size_t r = 0; r < t.rows.size(); ++r)
        for (size_t c = 0; c < t.rows[r].size(); ++c)
            cells.SetCell(static_cast<int>(c), static_cast<int>(r), t.rows[r][c]);
    // With aligns empty the loop never touches the list, so the builder sees no descriptor and has
    // to fall back on its defaults, which the expected strings show as \ql in body cells.
    TCellKindList kinds;
    for (size_t c = 0; c < t.aligns.size(); ++c)
        kinds.GetCellKind(static_cast<int>(c))->SetCellAlign(t.aligns[c]);
    return BuildRtfTableMarkup(cells, kinds, RtfMarkupModes {}).toStdString();
}

// The name becomes part of the test's name, so it must be unique in the list and hold only letters
// and digits.
struct ExportCase {
    const char *name;
    Table table;
    std::string expected;
};

class RtfExport : public testing::TestWithParam<ExportCase> { };

TEST_P(RtfExport, MarkupIsExact)
{
    EXPECT_EQ(exportOf(GetParam().table), GetParam().expected);
}

// One body row of four empty, default-aligned cells. Body cells carry their alignment word, while
// heading cells in the expected strings have none.
const std::string kEmptyBody = R"(\intbl\ql \cell\ql \cell\ql \cell\ql \cell\row)";

// Boundaries are running sums of the widths at 15 units a pixel: widths 30 and 24 give 450, then
// 450 + 360 = 810. Horizontal words come out in the fixed order \qr, \qc, \ql, whichever members
// are set; caTop and caMiddle add nothing. Cell text goes in as it stands, braces and backslashes
// included, and a zero width still gets its own \cellx.
INSTANTIATE_TEST_SUITE_P(Cases, RtfExport,
    testing::Values(
        ExportCase { "StoredMainWindow", { { 64, 64, 64, 64 }, { {}, {}, {}, {} }, {} },
            R"(\par\pard\cellx960\cellx1920\cellx2880\cellx3840\box\intbl \cell \cell \cell \cell\row)"
                + kEmptyBody + kEmptyBody + kEmptyBody + R"(\pard)" },
        ExportCase { "TwoColumnsRightAndLeft",
            { { 30, 24 }, { { "A", "B" }, { "x", "y" } }, { caRight, caLeft | caMiddle } },
            R"(\par\pard\cellx450\cellx810\box\intbl A\cell B\cell\row\intbl\qr x\cell\ql y\cell\row\pard)" },
        ExportCase { "CenterAndRightGiveBothWords",
            { { 10 }, { { "h" }, { "b" } }, { caCenter | caRight } },
            R"(\par\pard\cellx150\box\intbl h\cell\row\intbl\qr\qc b\cell\row\pard)" },
        ExportCase { "AllThreeHorizontalMembers",
            { { 10 }, { { "" }, { "b" } }, { caLeft | caCenter | caRight } },
            R"(\par\pard\cellx150\box\intbl \cell\row\intbl\qr\qc\ql b\cell\row\pard)" },
        ExportCase { "NoHorizontalMemberGivesNoWord", { { 10 }, { { "" }, { "b" } }, { caTop } },
            R"(\par\pard\cellx150\box\intbl \cell\row\intbl b\cell\row\pard)" },
        ExportCase { "HeadingOnly", { { 64, 64 }, { { "a", "b" } }, {} },
            R"(\par\pard\cellx960\cellx1920\box\intbl a\cell b\cell\row\pard)" },
        ExportCase { "TextCopiedUnescaped", { { 8 }, { { "{\\b x}" }, { "\\tab}{日本語" } }, {} },
            R"(\par\pard\cellx120\box\intbl {\b x}\cell\row\intbl\ql \tab}{日本語\cell\row\pard)" },
        ExportCase { "ZeroWidthColumnRepeatsBoundary", { { 0, 5 }, { {}, {} }, {} },
            R"(\par\pard\cellx0\cellx75\box\intbl \cell \cell\row\intbl\ql \cell\ql \cell\row\pard)" }),
    [](const testing::TestParamInfo<ExportCase> &info) { return std::string(info.param.name); });

// 1 << 20 is 1,048,576 characters in one body cell. Finding the whole run and then the closing
// words shows that neither the cell nor what follows it was cut.
TEST(RtfExportSize, MegabyteCellExportsWhole)
{
    const QString big(1 << 20, QLatin1Char('x'));
    GridModel cells(1, 2);
    cells.SetCell(0, 1, big);
    TCellKindList kinds;
    const QString out = BuildRtfTableMarkup(cells, kinds, RtfMarkupModes {});
    EXPECT_TRUE(out.contains(big));
    EXPECT_TRUE(out.endsWith(QStringLiteral("\\cell\\row\\pard")));
}

// Each column adds 60,000,000 * 15 = 900,000,000, so the third boundary is 2,700,000,000. A signed
// 32-bit sum would stop at 2,147,483,647 and typically turn negative, so the sum needs a wider
// type.
TEST(RtfExportSize, WideTableBoundariesDoNotWrap)
{
    // 3 columns of 60,000,000 pixels sum past 2^31 twips.
    GridModel cells(3, 1);
    for (int c = 0; c < 3; ++c)
        cells.SetColWidth(c, 60'000'000);
    TCellKindList kinds;
    EXPECT_TRUE(BuildRtfTableMarkup(cells, kinds, RtfMarkupModes {})
                    .contains(QStringLiteral("\\cellx2700000000")));
}

// Exporting must only read the kind list. Three columns without a descriptor are exported and the
// count must still be 0, so looking up a default may not add an entry.
TEST(RtfExportKinds, ExportCreatesNoDescriptors)
{
    GridModel cells(3, 2);
    TCellKindList kinds;
    BuildRtfTableMarkup(cells, kinds, RtfMarkupModes {});
    EXPECT_EQ(kinds.Count(), 0);
}

// ---- the variants' length, measured without building ----------------------

struct LengthCase {
    const char *name;
    Table table;
};

class RtfMarkupLength : public testing::TestWithParam<LengthCase> { };

// Ties three functions together: the measured length must equal the size of the built string in
// all four mode pairs, and the limit is inclusive. A limit of exactly built.size() returns the
// same markup; one less throws. Sizes are QString sizes, so a character outside the basic plane,
// such as the emoji in the cases, counts as two.
TEST_P(RtfMarkupLength, EqualsTheBuiltMarkupInEveryMode)
{
    const Table &t = GetParam().table;
    GridModel cells(static_cast<int>(t.widths.size()), static_cast<int>(t.rows.size()));
    for (size_t c = 0; c < t.widths.size(); ++c)
        cells.SetColWidth(static_cast<int>(c), t.widths[c]);
    for (size_t r = 0; r < t.rows.size(); ++r)
        for (size_t c = 0; c < t.rows[r].size(); ++c)
            cells.SetCell(static_cast<int>(c), static_cast<int>(r), t.rows[r][c]);
    TCellKindList kinds;
    for (size_t c = 0; c < t.aligns.size(); ++c)
        kinds.GetCellKind(static_cast<int>(c))->SetCellAlign(t.aligns[c]);
    for (const RtfMarkupModes modes :
        { RtfMarkupModes { false, false }, RtfMarkupModes { true, false },
            RtfMarkupModes { false, true }, RtfMarkupModes { true, true } }) {
        const QString built = BuildRtfTableMarkup(cells, kinds, modes);
        EXPECT_EQ(RtfTableMarkupLength(cells, kinds, modes), built.size())
            << modes.unicodeEscapes << modes.standardRows << " " << built.toStdString();
        EXPECT_EQ(BuildRtfTableMarkupWithin(cells, kinds, modes, built.size()), built);
        EXPECT_THROW(
            BuildRtfTableMarkupWithin(cells, kinds, modes, built.size() - 1), ETableTooLarge);
    }
}

// The cases reach the places where measuring and building could drift apart: body rows missing,
// several or no horizontal words, text that the escape mode rewrites, a backslash next to Japanese
// text, surrogate pairs, and cells never set.
INSTANTIATE_TEST_SUITE_P(Cases, RtfMarkupLength,
    testing::Values(
        LengthCase { "StoredMainWindow", { { 64, 64, 64, 64 }, { {}, {}, {}, {} }, {} } },
        LengthCase { "HeadingOnly", { { 30, 24 }, { { "A", "B" } }, {} } },
        LengthCase { "MixedAlignments",
            { { 10, 20, 30 }, { { "a", "b", "c" }, { "1", "", "3" }, { "", "5" } },
                { caCenter | caRight, caTop, caLeft } } },
        LengthCase { "JapaneseRunsAndSurrogates",
            { { 8, 9 }, { { "日本.", "表\\示" }, { "\\ｱｲｳ,x", "a😀b" } }, {} } },
        LengthCase {
            "RowsShorterThanTheGrid", { { 5, 5, 5 }, { { "h" }, {}, { "", "", "末" } }, {} } }),
    [](const testing::TestParamInfo<LengthCase> &info) { return std::string(info.param.name); });

// A grid of ten thousand million empty cells costs a few megabytes; its markup
// would be 180 GB. It is measured and refused, never allocated.
TEST(RtfMarkupWithin, HugeGridIsRefusedByItsMeasuredLength)
{
    GridModel cells(100000, 100000);
    TCellKindList kinds;
    for (const RtfMarkupModes modes : { RtfMarkupModes {}, RtfMarkupModes { true, true } }) {
        try {
            // The limit is 2^28 = 268,435,456 characters, far below what this grid needs, so the
            // refusal has to come before the string is allocated.
            BuildRtfTableMarkupWithin(cells, kinds, modes, qint64(1) << 28);
            ADD_FAILURE() << "not refused";
        } catch (const ETableTooLarge &e) {
            EXPECT_TRUE(e.OverLimit());
            EXPECT_EQ(e.Length, RtfTableMarkupLength(cells, kinds, modes));
            // A default empty body cell takes at least nine characters, "\ql " and "\cell", hence
            // the factor 9. The qint64 comes first because 100000 * 100000 does not fit a 32-bit
            // int.
            EXPECT_GT(e.Length, qint64(100000) * 100000 * 9);
            EXPECT_EQ(e.Limit, qint64(1) << 28);
            EXPECT_NE(std::string(e.what()).find(std::to_string(e.Length)), std::string::npos)
                << e.what();
        }
    }
}

// An allocation that fails is reported as the table being too large, with
// its length, not as a bare std::bad_alloc. The failure is real: the child
// process's address space is capped a little above what it already uses, and
// the markup (1 GB of UTF-16) does not fit.
TEST(RtfMarkupWithinDeathTest, FailedAllocationNamesTheLength)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the cap allows";
#else
    // In this style the child starts the test binary anew instead of going on from a fork, and the
    // lowered limit stays in that child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        GridModel cells(6000, 12000);
        TCellKindList kinds;
        // Measured before the cap is set, to compare with the length in the exception. 6000 *
        // 12000 is 72,000,000 cells, which at nine characters or more each passes the 2^29 checked
        // below.
        const qint64 length = RtfTableMarkupLength(cells, kinds, RtfMarkupModes { true, false });
        long pages = 0;
        // The first number in statm is the process's total size in pages. It is read after the
        // grid is made, so the cap leaves room for the grid itself.
        if (std::FILE *f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(f);
        }
        // Present size plus 256 MiB: enough for small allocations, but not for a string of more
        // than 2^29 two-byte characters.
        const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE))
            + (rlim_t(256) << 20);
        const rlimit limit { cap, cap };
        // Status 2 means the setup failed, so a missing cap cannot pass for the expected result.
        if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(2);
        try {
            // The limit of 2^40 is far above the length, so only the failed allocation can raise
            // the exception.
            BuildRtfTableMarkupWithin(
                cells, kinds, RtfMarkupModes { true, false }, qint64(1) << 40);
        } catch (const ETableTooLarge &e) {
            std::fprintf(stderr, "%s\n", e.what());
            // OverLimit() tells the two causes apart: true in the huge grid test, false here.
            // Status 7 is the pass, 3 an exception with the wrong contents, and 4 below a build
            // that returned.
            _exit(!e.OverLimit() && e.Length == length && length > (qint64(1) << 29) ? 7 : 3);
        }
        _exit(4);
    };
    // Both the exit status and the message on standard error must match.
    EXPECT_EXIT(run(), testing::ExitedWithCode(7), "no memory for the markup of [0-9]+ characters");
#endif
}

} // namespace
