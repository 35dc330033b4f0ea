// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "edit_mask.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace ComboGrid;

namespace {

// Checks how an edit mask is parsed, translated to a Qt input mask and applied to cell text. A
// mask has up to three parts separated by semicolons: the mask itself, a flag that is 0 when
// literals are dropped from the cell, and the blank character; the rows show 1 and '_' standing in
// for parts left out. One table pairs masks with their Qt form, the other pairs displayed text
// with stored text, which is also tested in the opposite direction.
struct MaskCase {
    const char *name;
    const char *mask;
    const char *qtMask; // "" for no mask
    bool keepLiterals;
    char blank;
};

class EditMaskTranslation : public testing::TestWithParam<MaskCase> { };

TEST_P(EditMaskTranslation, ToQtInputMask)
{
    const MaskCase &c = GetParam();
    const TEditMask m = TEditMask::Parse(QString::fromUtf8(c.mask));
    EXPECT_EQ(m.QtInputMask(), QString::fromUtf8(c.qtMask));
    // With no Qt mask the other two fields are not compared, so ";0;*" passes although its row
    // lists true and '_'.
    if (*c.qtMask) {
        EXPECT_EQ(m.KeepLiterals(), c.keepLiterals);
        EXPECT_EQ(m.Blank(), QLatin1Char(c.blank));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EditMaskTranslation,
    testing::Values(MaskCase { "Empty", "", "", true, '_' },
        MaskCase { "OnlyFields", ";0;*", "", true, '_' },
        MaskCase { "DateWithLeadingBang", "!99/99/00;1;_", "00/00/99;_", true, '_' },
        MaskCase { "PhoneWithoutLiterals", "000-0000;0;*", "999-9999;*", false, '*' },
        MaskCase { "LettersAndCase", ">LL<ll", ">AA<aa;_", true, '_' },
        MaskCase { "CaseOff", ">L<>l", ">A!a;_", true, '_' },
        MaskCase { "AlphanumericAndAny", "AaCc#", "NnXx#;_", true, '_' },
        MaskCase { "TimeSeparator", "90:00", "09:99;_", true, '_' },
        MaskCase { "EscapedMaskCharIsLiteral", "\\L0", "L9;_", true, '_' },
        MaskCase { "LiteralsSpecialToQtAreEscaped", "D-0h", "\\D-9\\h;_", true, '_' },
        MaskCase { "UnderscoreIsABlankLiteral", "00_00", "99 99;_", true, '_' },
        MaskCase { "EscapedSemicolonStaysInMask", "0\\;0;0", "9\\;9;_", false, '_' },
        MaskCase { "JapaneseLiteral", "0000年00月", "9999年99月;_", true, '_' }),
    [](const auto &info) { return std::string(info.param.name); });

struct TextCase {
    const char *name;
    const char *mask;
    const char *display; // what the editor shows
    const char *cell; // what the cell stores
};

class EditMaskText : public testing::TestWithParam<TextCase> { };

TEST_P(EditMaskText, CellTextWithAndWithoutLiterals)
{
    const TextCase &c = GetParam();
    const TEditMask m = TEditMask::Parse(QString::fromUtf8(c.mask));
    EXPECT_EQ(m.CellText(QString::fromUtf8(c.display)), QString::fromUtf8(c.cell));
}

// Starts from the stored text, where blanks are already spaces. "1234" under "00/00;0;_" has to be
// spread around the slash again, or the second CellText would not return "1234".
TEST_P(EditMaskText, CellTextLoadsBackIntoTheSamePositions)
{
    const TextCase &c = GetParam();
    const TEditMask m = TEditMask::Parse(QString::fromUtf8(c.mask));
    const QString cell = QString::fromUtf8(c.cell);
    EXPECT_EQ(m.CellText(m.EditText(cell)), cell);
}

// In "12*-****" the dash is dropped and the five unfilled positions become spaces, so the cell
// keeps all seven positions and not just "12".
INSTANTIATE_TEST_SUITE_P(Cases, EditMaskText,
    testing::Values(TextCase { "KeepLiterals", "00/00;1;_", "12/34", "12/34" },
        TextCase { "DropLiterals", "00/00;0;_", "12/34", "1234" },
        TextCase { "UnfilledBecomesSpace", "00/00;1;_", "1_/3_", "1 /3 " },
        TextCase { "UnfilledWithoutLiterals", "000-0000;0;*", "12*-****", "12     " },
        TextCase { "Japanese", "0000年00月;0", "2026年12月", "202612" }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
