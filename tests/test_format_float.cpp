// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "format_float.h"

#include <cctype>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace ComboGrid;

namespace {

// Checks number formatting and parsing by comparing results with values written out by hand. A
// table of formats, numbers and expected texts drives one parameterised test for FormatFloat, and
// short lists of texts drive the tests for StrToFloat. Input that either function refuses must
// raise EConvertError. The last test joins both directions: it parses what the empty format wrote
// and expects the same number back.
struct FormatCase {
    const char *name;
    // UTF-8 text. Semicolons split it into sections for positive, negative and zero values, so
    // "0.00;(0.00)" turns -3.14159 into "(3.14)" without a minus sign.
    const char *format;
    // A binary double often differs slightly from the decimal in the row: 2.675 is stored a little
    // below 2.675, yet "2.68" is expected. Rounding therefore has to work from the decimal digits,
    // not from the stored binary value.
    double value;
    const char *expected;
};

// Whole outputs compared as strings; each row says what it guards.
const FormatCase kFormatCases[] = {
    // digit placeholders
    { "zeros pad", "000.00", 3.1, "003.10" },
    { "hashes drop leading and trailing zeros", "###.##", 3.1, "3.1" },
    { "hash integer part empty below one", "#.##", 0.5, ".5" },
    { "zero integer part kept", "0.##", 0.5, "0.5" },
    { "point dropped without fraction digits", "0.##", 3, "3" },
    { "min fraction from rightmost zero", "0.0#", 3, "3.0" },
    { "min fraction inner hash", "0.#0", 3.1, "3.10" },
    { "more digits than placeholders", "0", 123456, "123456" },
    { "leftmost zero sets integer width", "#0#", 5, "05" },
    { "hash-only format shows nothing for zero", "#.##", 0, "" },
    { "no point: integer rounding", "0", 2.5, "3" },
    { "second point ignored", "0.0.0", 1.25, "1.25" },
    // rounding: half away from zero on the number as written
    { "2.675 rounds up", "0.00", 2.675, "2.68" },
    { "1.005 rounds up", "0.00", 1.005, "1.01" },
    { "0.125 rounds up", "0.00", 0.125, "0.13" },
    { "1.45 rounds up", "0.0", 1.45, "1.5" },
    { "below half rounds down", "0.00", 0.0049, "0.00" },
    { "carry into a new digit", "0.00", 9.995, "10.00" },
    { "carry from nothing", "0.00", 0.005, "0.01" },
    { "binary noise does not show", "0.00", 0.1 + 0.2, "0.30" },
    { "negative rounds away from zero", "0", -2.5, "-3" },
    { "3.14159 to two places", "0.00", 3.14159, "3.14" },
    // thousands
    { "thousands", "#,##0", 1234567, "1,234,567" },
    { "thousands with decimals", "#,##0.00", 1234.5, "1,234.50" },
    { "thousands below a thousand", "#,##0", 999, "999" },
    { "thousands after rounding carry", "#,##0", 999999.5, "1,000,000" },
    { "comma position does not matter", "0,", 1234, "1,234" },
    { "thousands on padded zeros", "0,000,000", 12, "0,000,012" },
    // negative numbers and sections
    { "one section: minus sign added", "0.00", -3.14159, "-3.14" },
    { "minus before literal text", "'$'0.00", -5, "-$5.00" },
    { "negative section shows magnitude", "0.00;(0.00)", -3.14159, "(3.14)" },
    { "positive with two sections", "0.00;(0.00)", 3.14159, "3.14" },
    { "zero with two sections uses positive", "0.00;(0.00)", 0, "0.00" },
    { "zero section", "0.00;(0.00);'zero'", 0, "zero" },
    { "empty negative section uses positive with sign", "0.00;;'zero'", -1.5, "-1.50" },
    { "empty zero section uses positive", "0.00;(0.00);", 0, "0.00" },
    { "negative rounding to zero uses zero section", "0.00;(0.00);'nil'", -0.001, "nil" },
    { "negative rounding to zero has no sign", "0.00", -0.001, "0.00" },
    { "positive rounding to zero uses zero section", "0.0;-0.0;'nil'", 0.04, "nil" },
    { "literal-only sections choose by sign", "'up';'down';'flat'", 0.3, "up" },
    { "literal-only negative", "'up';'down';'flat'", -0.3, "down" },
    { "literal-only zero", "'up';'down';'flat'", 0, "flat" },
    { "fourth section ignored", "0;(0);'z';'x'", -2, "(2)" },
    { "semicolon inside quotes", "'a;b'0", 7, "a;b7" },
    // exponents
    { "E+ two digits", "0.00E+00", 12345, "1.23E+04" },
    { "E+ negative exponent", "0.00E+00", 0.00012345, "1.23E-04" },
    { "E- hides plus", "0.00E-00", 12345, "1.23E04" },
    { "E- shows minus", "0.00E-0", 0.012345, "1.23E-2" },
    { "lower-case e", "0.0e+0", 12345, "1.2e+4" },
    { "exponent digits at least one", "0E+", 5, "5E+0" },
    { "two integer places in mantissa", "00.0E+0", 12345, "12.3E+3" },
    { "exponent rounding carries", "0.0E+0", 9.96, "1.0E+1" },
    { "zero in scientific", "0.00E+00", 0, "0.00E+00" },
    { "hash fraction in scientific", "0.##E+0", 1000, "1E+3" },
    { "negative scientific", "0.0E+0", -1500, "-1.5E+3" },
    { "four exponent zeros", "0E+0000", 1e5, "1E+0005" },
    { "lone E is literal", "0.00 EUR", 3.14159, "3.14 EUR" },
    // literals
    { "single-quoted literal", "0.0' kg'", 2.25, "2.3 kg" },
    { "double-quoted literal", "\"#\"0", 4, "#4" },
    { "quoted placeholders are text", "'0.00'0", 4, "0.004" },
    { "plain characters kept", "$#,##0.00", 1234.5, "$1,234.50" },
    { "literal between integer digits", "00-00", 1234, "12-34" },
    { "percent sign is plain text", "0%", 12, "12%" },
    // general format
    { "empty format is general", "", 3.14159, "3.14159" },
    { "general large", "", 1e20, "1E20" },
    { "general small", "", 0.00001, "1E-5" },
    { "general small fixed", "", 0.0001, "0.0001" },
    { "general 15 digits", "", 1.0 / 3.0, "0.333333333333333" },
    { "general negative", "", -2.5, "-2.5" },
    { "empty positive section is general", ";(0)", 12.5, "12.5" },
};

// GoogleTest finds this through the namespace of FormatCase, so the two must stay together.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.name;
}

class FormatFloatTable : public testing::TestWithParam<FormatCase> { };

TEST_P(FormatFloatTable, Formats)
{
    const FormatCase &c = GetParam();
    // toStdString gives UTF-8, the encoding the format was read from, so both sides compare byte
    // for byte.
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value).toStdString(), c.expected)
        << "format " << c.format << " value " << c.value;
}

// GoogleTest takes just letters, digits and underscores in these names, and they must be unique.
// "E+ two digits" becomes "E__two_digits"; two rows whose names differ only in punctuation would
// collide.
std::string caseName(const testing::TestParamInfo<FormatCase> &info)
{
    std::string n = info.param.name;
    for (char &ch : n) {
        // isalnum is undefined for a negative char, hence the cast.
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return n;
}

INSTANTIATE_TEST_SUITE_P(
    NumberFormats, FormatFloatTable, testing::ValuesIn(kFormatCases), caseName);

TEST(FormatFloat, RefusesWhatItCannotShow)
{
    // The quote is opened and not closed, so the literal has no end.
    EXPECT_THROW(FormatFloat(QStringLiteral("0.00 'kg"), 1), EConvertError);
    // Infinity and NaN have no digits to put into the placeholders.
    EXPECT_THROW(FormatFloat(QStringLiteral("0.00"), std::numeric_limits<double>::infinity()),
        EConvertError);
    EXPECT_THROW(FormatFloat(QStringLiteral("0.00"), std::nan("")), EConvertError);
}

TEST(FormatFloat, HugeValueInFixedFormatKeepsAllDigits)
{
    const QString s = FormatFloat(QStringLiteral("0"), 1e300);
    // 1e300 is a 1 followed by 300 further digits, hence 301 characters with no exponent.
    EXPECT_EQ(s.size(), 301);
    EXPECT_TRUE(s.startsWith(QLatin1String("1000")));
}

struct ParseCase {
    const char *text;
    double value;
};

TEST(StrToFloat, AcceptsNumbers)
{
    // Blanks around the number are skipped, and digits may be absent on one side of the point,
    // though not on both.
    const ParseCase cases[] = {
        { "3.14159", 3.14159 },
        { "  42  ", 42 },
        { "\t-7.5", -7.5 },
        { "+2", 2 },
        { ".5", 0.5 },
        { "5.", 5 },
        { "1e3", 1000 },
        { "1E+3", 1000 },
        { "25e-2", 0.25 },
        { "-0", 0 },
        { "000123", 123 },
        { "1.5E308", 1.5e308 },
    };
    // EXPECT_DOUBLE_EQ allows a difference of four units in the last place and treats -0 and 0 as
    // equal, which the "-0" row relies on.
    for (const ParseCase &c : cases)
        EXPECT_DOUBLE_EQ(StrToFloat(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(StrToFloat, RefusesWhatIsNotANumber)
{
    // A valid start is not enough: "12abc" and "1.2.3" must fail as a whole. 1e999 and 1e-999 are
    // well formed but outside the range of a double, and are refused rather than turned into
    // infinity or zero.
    const char *const cases[] = {
        "",
        "   ",
        "abc",
        "1,5",
        "1,000",
        "1.2.3",
        "1e",
        "1e+",
        "e5",
        ".",
        "-",
        "+-1",
        "1 2",
        "0x10",
        "inf",
        "nan",
        "Infinity",
        "12abc",
        "1e999",
        "-1e999",
        "1e-999",
    };
    for (const char *c : cases)
        EXPECT_THROW(StrToFloat(QString::fromUtf8(c)), EConvertError) << '"' << c << '"';
    // Full-width digits and an embedded NUL are not the number they resemble.
    EXPECT_THROW(StrToFloat(QStringLiteral("１２")), EConvertError);
    // The length 4 covers '1', '2', the NUL and '3'. Without it the conversion would stop at the
    // NUL and yield "12", which is a valid number.
    EXPECT_THROW(StrToFloat(QString::fromUtf16(u"12\0003", 4)), EConvertError);
}

TEST(StrToFloat, RoundTripsThroughTheGeneralFormat)
{
    // The general format keeps 15 significant digits. These values need fewer, 123456.789 for
    // instance nine, so nothing is lost on the way.
    for (double v : { 0.1, 2.675, 123456.789, -0.000123, 1e-3 })
        EXPECT_DOUBLE_EQ(StrToFloat(FormatFloat(QString(), v)), v) << v;
}

} // namespace
