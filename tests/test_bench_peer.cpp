// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The window benchmarks time our markup against the one a plain model/view
// program builds (bench/peer_table_model.h); they only compare like with like
// while both give the same bytes for the same table.
#include "cell_kind.h"
#include "grid_model.h"
#include "peer_table_model.h"
#include "qt_printers.h"
#include "rtf_table_markup.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

using namespace ComboGrid;

namespace {

// Feeds the same small tables to two separate markup builders and checks that their RTF agrees
// byte for byte. A PeerCase goes through ourMarkup, which fills a grid model and a list of column
// kinds, and through peerMarkup, which fills a Qt-style model whose heading sits in the header
// data. The test then compares both results under the four mode combinations. A case needs at
// least one row, since peerMarkup reads rows[0], and widths alone sets the column count.
struct PeerCase {
    const char *name;
    std::vector<int> widths;
    std::vector<std::vector<QString>> rows; // row 0 is the heading; short rows are padded
    std::vector<TCellAlignment> aligns; // per column; missing ones are left
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PeerCase; without it a failure would print the struct as raw bytes.
void PrintTo(const PeerCase &c, std::ostream *os)
{
    *os << c.name;
}

Qt::Alignment qtAlignOf(TCellAlignment a)
{
    // A value with neither bit comes out as left, so caLeft needs no test.
    return a & caRight ? Qt::AlignRight : a & caCenter ? Qt::AlignHCenter : Qt::AlignLeft;
}

QString ourMarkup(const PeerCase &t, const RtfMarkupModes &modes)
{
    GridModel cells(int(t.widths.size()), int(t.rows.size()));
    for (size_t c = 0; c < t.widths.size(); ++c)
        cells.SetColWidth(int(c), t.widths[c]);
    // Cells past the end of a short row are not set; in EmptyCells the first two rows set nothing.
    for (size_t r = 0; r < t.rows.size(); ++r)
        for (size_t c = 0; c < t.rows[r].size(); ++c)
            cells.SetCell(int(c), int(r), t.rows[r][c]);
    TCellKindList kinds;
    for (size_t c = 0; c < t.aligns.size(); ++c)
        kinds.GetCellKind(int(c))->SetCellAlign(t.aligns[c] | caMiddle);
    return BuildRtfTableMarkup(cells, kinds, modes);
}

QString peerMarkup(const PeerCase &t, const RtfMarkupModes &modes)
{
    // The heading is not a model row: HeadingOnly has one row and makes a model of 0 rows, and
    // rows[1] becomes model row 0.
    PeerTableModel model(int(t.widths.size()), int(t.rows.size()) - 1);
    for (size_t c = 0; c < t.rows[0].size(); ++c)
        model.setHeaderData(int(c), Qt::Horizontal, t.rows[0][c]);
    for (size_t r = 1; r < t.rows.size(); ++r)
        for (size_t c = 0; c < t.rows[r].size(); ++c)
            model.setText(int(r) - 1, int(c), t.rows[r][c]);
    for (size_t c = 0; c < t.aligns.size(); ++c)
        model.setColumnAlignment(int(c), qtAlignOf(t.aligns[c]) | Qt::AlignVCenter);
    return PeerTableMarkup(model, t.widths, modes.unicodeEscapes, modes.standardRows);
}

class PeerMarkup : public testing::TestWithParam<PeerCase> { };

TEST_P(PeerMarkup, SameBytesAsOursInEveryVariant)
{
    for (const bool escapes : { false, true })
        for (const bool standard : { false, true }) {
            const RtfMarkupModes modes { escapes, standard };
            SCOPED_TRACE(testing::Message()
                << "unicodeEscapes " << escapes << ", standardRows " << standard);
            const QString ours = ourMarkup(GetParam(), modes);
            // Two empty strings would compare equal, so emptiness is ruled out first.
            EXPECT_FALSE(ours.isEmpty());
            EXPECT_EQ(peerMarkup(GetParam(), modes).toUtf8(), ours.toUtf8());
        }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PeerMarkup,
    testing::Values(PeerCase { "HeadingOnly", { 64, 64 }, { { "a", "b" } }, {} },
        PeerCase { "EmptyCells", { 64, 64, 64 }, { {}, {}, { "", "x" } }, {} },
        PeerCase { "ThreeAlignments", { 30, 24, 100 },
            { { "左", "中", "右" }, { "1", "2", "3" }, { "4", "", "6" } },
            { caLeft, caCenter, caRight } },
        PeerCase { "Japanese", { 80, 40 },
            { { "見出し", "列" }, { "日本語のテキスト", "ｶﾀｶﾅ" }, { "全角　空白", "😀絵文字" } },
            { caRight } },
        PeerCase { "ControlWordsAndBraces", { 8, 8 },
            { { "{\\b x}", "\\" }, { "\\tab}{日本語", "\\\\日" }, { "\\日", "}{" } },
            { caCenter, caLeft } },
        PeerCase { "ZeroAndWideColumns", { 0, 5, 100000 }, { { "", "", "" }, { "a" } },
            { caRight, caRight, caCenter } },
        PeerCase { "ManyRows", { 64 },
            { { "h" }, { "1" }, { "2" }, { "3" }, { "4" }, { "5" }, { "6" }, { "7" } },
            { caCenter } }),
    [](const testing::TestParamInfo<PeerCase> &info) { return std::string(info.param.name); });

} // namespace
