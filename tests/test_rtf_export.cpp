/*
 * Checks the RTF markup that BuildRtfTable makes from a grid and its per-column cell kinds. The
 * parameterised cases go through exportOf, which fills a GridModel and a TCellKindList from a
 * Table and compares the result character for character, so a changed space or control word order
 * fails. The remaining tests build their own grids to check a very long cell, boundary sums beyond
 * 32 bits, and that exporting leaves the kind list empty.
 */
#include "cell_kind.h"
#include "grid_model.h"
#include "rtf_export.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Table {
    std::vector<int> widths;
    std::vector<std::vector<QString>> rows; // row 0 is the heading
    std::vector<TCellAlignment> aligns;     // per column; empty means defaults
};

// Cells that a row does not list are never set and must export as empty text, which is how
// StoredMainWindow gets its four blank rows from {}. The result is UTF-8, matching the literals.
std::string exportOf(const Table &t)
{
    GridModel cells(static_cast<int>(t.widths.size()), static_cast<int>(t.rows.size()));
    for (size_t c = 0; c < t.widths.size(); ++c)
        cells.SetColWidth(static_cast<int>(c), t.widths[c]);
    for (size_t r = 0; r < t.rows.size(); ++r)
        for (size_t c = 0; c < t.rows[r].size(); ++c)
            cells.SetCell(static_cast<int>(c), static_cast<int>(r), t.rows[r][c]);
    TCellKindList kinds;
    // With empty aligns the list stays untouched, so the expected \ql in body cells comes from the
    // defaults.
    for (size_t c = 0; c < t.aligns.size(); ++c)
        kinds.GetCellKind(static_cast<int>(c))->SetCellAlign(t.aligns[c]);
    return BuildRtfTable(cells, kinds).toStdString();
}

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

const std::string kEmptyBody = R"(\intbl\ql \cell\ql \cell\ql \cell\ql \cell\row)";

// Boundaries are running sums at 15 twips per pixel: widths 30 and 24 give 30 * 15 = 450 and 54 *
// 15 = 810. Alignment words appear in body rows only, in the order \qr, \qc, \ql whatever the
// order of the flags.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtfExport,
    testing::Values(
        ExportCase{"StoredMainWindow",
                   {{64, 64, 64, 64}, {{}, {}, {}, {}}, {}},
                   R"(\par\pard\cellx960\cellx1920\cellx2880\cellx3840\box\intbl \cell \cell \cell \cell\row)"
                       + kEmptyBody + kEmptyBody + kEmptyBody + R"(\pard)"},
        ExportCase{"TwoColumnsRightAndLeft",
                   {{30, 24}, {{"A", "B"}, {"x", "y"}}, {caRight, caLeft | caMiddle}},
                   R"(\par\pard\cellx450\cellx810\box\intbl A\cell B\cell\row\intbl\qr x\cell\ql y\cell\row\pard)"},
        ExportCase{"CenterAndRightGiveBothWords",
                   {{10}, {{"h"}, {"b"}}, {caCenter | caRight}},
                   R"(\par\pard\cellx150\box\intbl h\cell\row\intbl\qr\qc b\cell\row\pard)"},
        ExportCase{"AllThreeHorizontalMembers",
                   {{10}, {{""}, {"b"}}, {caLeft | caCenter | caRight}},
                   R"(\par\pard\cellx150\box\intbl \cell\row\intbl\qr\qc\ql b\cell\row\pard)"},
        ExportCase{"NoHorizontalMemberGivesNoWord",
                   {{10}, {{""}, {"b"}}, {caTop}},
                   R"(\par\pard\cellx150\box\intbl \cell\row\intbl b\cell\row\pard)"},
        ExportCase{"HeadingOnly",
                   {{64, 64}, {{"a", "b"}}, {}},
                   R"(\par\pard\cellx960\cellx1920\box\intbl a\cell b\cell\row\pard)"},
        ExportCase{"TextCopiedUnescaped",
                   {{8}, {{"{\\b x}"}, {"\\tab}{日本語"}}, {}},
                   R"(\par\pard\cellx120\box\intbl {\b x}\cell\row\intbl\ql \tab}{日本語\cell\row\pard)"},
        ExportCase{"ZeroWidthColumnRepeatsBoundary",
                   {{0, 5}, {{}, {}}, {}},
                   R"(\par\pard\cellx0\cellx75\box\intbl \cell \cell\row\intbl\ql \cell\ql \cell\row\pard)"}),
    [](const testing::TestParamInfo<ExportCase> &info) { return std::string(info.param.name); });

TEST(RtfExportSize, MegabyteCellExportsWhole)
{
    const QString big(1 << 20, QLatin1Char('x'));
    GridModel cells(1, 2);
    cells.SetCell(0, 1, big);
    TCellKindList kinds;
    // The long text sits in a body row; checking the ending too shows that the row is still closed
    // after it.
    const QString out = BuildRtfTable(cells, kinds);
    EXPECT_TRUE(out.contains(big));
    EXPECT_TRUE(out.endsWith(QStringLiteral("\\cell\\row\\pard")));
}

TEST(RtfExportSize, WideTableBoundariesDoNotWrap)
{
    // 3 columns of 60,000,000 pixels sum past 2^31 twips.
    GridModel cells(3, 1);
    // Two columns reach 1,800,000,000 twips, which still fits a signed 32-bit int; the third makes
    // 2,700,000,000, which does not.
    for (int c = 0; c < 3; ++c)
        cells.SetColWidth(c, 60'000'000);
    TCellKindList kinds;
    EXPECT_TRUE(BuildRtfTable(cells, kinds).contains(QStringLiteral("\\cellx2700000000")));
}

TEST(RtfExportKinds, ExportCreatesNoDescriptors)
{
    GridModel cells(3, 2);
    TCellKindList kinds;
    BuildRtfTable(cells, kinds);
    EXPECT_EQ(kinds.Count(), 0);
}

} // namespace
