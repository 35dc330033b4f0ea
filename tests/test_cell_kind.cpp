// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "cell_kind.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace ComboGrid;

namespace {

// Checks one column's settings, the list that hands them out and the string list they hold,
// without a real grid. CountingGrid fills the grid's place and counts the repaints asked of it, so
// a test can tell a change that reaches the grid from one that is merely stored.
struct CountingGrid final : TCellKindGrid {
    int invalidations = 0;
    void Invalidate() override { ++invalidations; }
};

TEST(CellKindList, GetCellKindFillsGapsWithNull)
{
    CountingGrid grid;
    TCellKindList list(&grid);
    list.GetCellKind(0);
    list.GetCellKind(1);
    // Asking for 5 after 0 and 1 grows the list to six slots but makes only the last object; 2 to
    // 4 stay null until asked for.
    TCellKind *five = list.GetCellKind(5);
    EXPECT_EQ(list.Count(), 6);
    EXPECT_EQ(five->Grid, &grid);
    for (int i = 2; i <= 4; ++i)
        EXPECT_EQ(list.At(i), nullptr) << i;
    TCellKind *three = list.GetCellKind(3);
    EXPECT_NE(three, nullptr);
    EXPECT_EQ(list.At(3), three);
    // Filling slot 3 afterwards leaves the object in slot 5 where it was, so a pointer got earlier
    // still holds.
    EXPECT_EQ(list.GetCellKind(5), five);
}

TEST(CellKindList, NegativeColumnIsRefused)
{
    TCellKindList list;
    EXPECT_THROW(list.GetCellKind(-1), std::out_of_range);
}

struct AlignCase {
    const char *name;
    bool withGrid;
    TCellAlignment value;
    int expectedRepaints;
};

class CellKindAlign : public testing::TestWithParam<AlignCase> { };

TEST_P(CellKindAlign, RepaintOnlyOnChangeWithGrid)
{
    const AlignCase &c = GetParam();
    CountingGrid grid;
    // Both setters follow the same rule. Each turn takes a new TCellKind, so the value is compared
    // with the initial one, and resets the shared counter.
    for (bool fixed : { false, true }) {
        TCellKind k;
        k.Grid = c.withGrid ? &grid : nullptr;
        grid.invalidations = 0;
        if (fixed)
            k.SetFixedAlign(c.value);
        else
            k.SetCellAlign(c.value);
        EXPECT_EQ(fixed ? k.FixedAlign : k.CellAlign, c.value);
        EXPECT_EQ(grid.invalidations, c.expectedRepaints) << (fixed ? "FixedAlign" : "CellAlign");
    }
}

// The first case passes the initial alignment, hence no repaint; without a grid the new value is
// still stored.
INSTANTIATE_TEST_SUITE_P(Cases, CellKindAlign,
    testing::Values(AlignCase { "SameValueWithGrid", true, caLeft | caMiddle, 0 },
        AlignCase { "NewValueWithGrid", true, caRight, 1 },
        AlignCase { "NewValueWithoutGrid", false, caRight, 0 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CellKind, AssignCopiesAllButGrid)
{
    CountingGrid g1, g2;
    TCellKind src;
    src.Grid = &g1;
    src.Kind = ckCheck;
    src.Items.AddObject(QStringLiteral("Y"), 0);
    src.Items.AddObject(QStringLiteral("N"), 1);
    src.DropDownWidth = 150;
    src.Indent = -3;
    src.FixedAlign = caRight;
    src.CellAlign = caCenter;
    src.EditLimit = 9;
    src.Editable = false;
    TCellKind dst;
    dst.Grid = &g2;
    dst.Items.Add(QStringLiteral("old"));
    dst.Assign(src);
    EXPECT_EQ(dst.Grid, &g2);
    EXPECT_EQ(dst.Items, src.Items);
    EXPECT_EQ(dst.Items.Objects(1), 1);
    EXPECT_EQ(dst.Kind, ckCheck);
    EXPECT_EQ(dst.DropDownWidth, 150);
    EXPECT_EQ(dst.Indent, -3);
    EXPECT_EQ(dst.FixedAlign, caRight);
    EXPECT_EQ(dst.CellAlign, caCenter);
    EXPECT_EQ(dst.EditLimit, 9);
    EXPECT_FALSE(dst.Editable);
    // Both alignments changed in dst, yet no repaint was asked for: unlike the setters, Assign
    // leaves that to its caller.
    EXPECT_EQ(g2.invalidations, 0);
}

TEST(CellKind, SetItemsNullClears)
{
    TCellKind k;
    k.Items.Add(QStringLiteral("a"));
    // Null means an empty list here, not "keep the entries".
    k.SetItems(nullptr);
    EXPECT_TRUE(k.Items.IsEmpty());
}

TEST(CellKind, ButtonOrCheckTestIsOnTheByte)
{
    // Runs through every value the byte can hold, so numbers outside the named kinds must answer
    // false too.
    for (int kind = 0; kind < 256; ++kind) {
        TCellKind k;
        k.Kind = static_cast<std::uint8_t>(kind);
        EXPECT_EQ(k.IsButtonOrCheck(), kind == 2 || kind == 3) << kind;
    }
}

TEST(StringList, IndexOfIgnoresCaseAndTakesTheFirst)
{
    TStringList l;
    l.Add(QStringLiteral("Yes"));
    l.Add(QStringLiteral("YES"));
    l.Add(QStringLiteral("Ä"));
    EXPECT_EQ(l.IndexOf(QStringLiteral("yes")), 0);
    // The case is folded beyond ASCII as well.
    EXPECT_EQ(l.IndexOf(QStringLiteral("ä")), 2);
    EXPECT_EQ(l.IndexOf(QStringLiteral("no")), -1);
    // Three entries end at index 2, so 3 is the first one refused.
    EXPECT_THROW(l.Strings(3), EListError);
    EXPECT_THROW(TStringList().Strings(0), EListError);
}

} // namespace
