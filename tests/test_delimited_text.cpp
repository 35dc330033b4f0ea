// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "delimited_text.h"
#include "qt_printers.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Rows as "|"-joined fields, rows joined by "/"; fields shown in [] so that
// empty and missing fields differ.
std::string show(const TextRows &rows)
{
    std::string out;
    // No rows at all give "", while one row holding one empty field gives "[]". That is how the
    // EmptyText and OnlyALineEnd cases tell zero records from one.
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r > 0)
            out += '/';
        for (size_t c = 0; c < rows[r].size(); ++c) {
            if (c > 0)
                out += '|';
            // The field text is not escaped: a single field a]|[b prints the same as the two
            // fields a and b. Keep such sequences out of new cases, or a wrong split could pass.
            out += '[' + rows[r][c].toStdString() + ']';
        }
    }
    return out;
}

struct ParseCase {
    // Becomes the last part of the test's name, so GoogleTest needs it unique within the suite and
    // made of letters, digits or underscores.
    const char *name;
    char separator;
    std::string input;
    std::string expected;
};

class DelimitedParse : public testing::TestWithParam<ParseCase> { };

TEST_P(DelimitedParse, RowsAndFields)
{
    const ParseCase &c = GetParam();
    TextRows rows;
    DelimitedTextError error;
    // ASSERT stops here on a failed parse, so the rows are compared only after a success. The
    // length is passed explicitly, so the view does not depend on a terminating NUL.
    ASSERT_TRUE(
        ParseDelimitedUtf8(QByteArrayView(c.input.data(), static_cast<qsizetype>(c.input.size())),
            DelimitedFormat { c.separator, true }, rows, error))
        << error.line << ": " << error.message.toStdString();
    EXPECT_EQ(show(rows), c.expected);
}

// A line end closes a record rather than separating two, so "a,b\nc,d\n" has two rows, not three,
// but a separator always starts another field, so "a," has two. A quote is special only as a
// field's first character: in 5" disk it is text. Inside quotes a doubled quote stands for one, so
// the four quotes in QuotedEmptyAndOnlyAQuote are an opening quote, one literal quote and a
// closing quote.
INSTANTIATE_TEST_SUITE_P(Cases, DelimitedParse,
    testing::Values(ParseCase { "Plain", ',', "a,b\nc,d\n", "[a]|[b]/[c]|[d]" },
        ParseCase { "NoFinalLineEnd", ',', "a,b\nc,d", "[a]|[b]/[c]|[d]" },
        ParseCase { "CrLfLineEnds", ',', "a,b\r\nc,d\r\n", "[a]|[b]/[c]|[d]" },
        ParseCase { "LoneCrEndsALine", ',', "a\rb\r", "[a]/[b]" },
        ParseCase { "QuotedSeparatorQuoteAndLineBreaks", ',',
            "\"x,y\",\"say \"\"hi\"\"\",\"l1\nl2\",\"c\r\nd\"\n",
            "[x,y]|[say \"hi\"]|[l1\nl2]|[c\r\nd]" },
        ParseCase { "QuotedEmptyAndOnlyAQuote", ',', "\"\",\"\"\"\"\n", "[]|[\"]" },
        ParseCase {
            "QuoteInsideUnquotedFieldIsText", ',', "5\" disk,a\"b\"\n", "[5\" disk]|[a\"b\"]" },
        ParseCase { "EmptyFieldsKept", ',', ",a,,\n", "[]|[a]|[]|[]" },
        ParseCase { "TrailingSeparatorAtEnd", ',', "a,", "[a]|[]" },
        ParseCase { "BlankLineIsAnEmptyRecord", ',', "a\n\nb\n", "[a]/[]/[b]" },
        ParseCase { "OnlyALineEnd", ',', "\n", "[]" },
        ParseCase { "RaggedRowsStayRagged", ',', "a,b,c\nd\ne,f\n", "[a]|[b]|[c]/[d]/[e]|[f]" },
        ParseCase { "TabsSeparateInTsv", '\t', "a\tb,c\t\"d\te\"\n", "[a]|[b,c]|[d\te]" },
        ParseCase { "CommaIsTextInTsv", '\t', "1,5\t2\n", "[1,5]|[2]" },
        ParseCase { "Utf8BomSkipped", ',', "\xEF\xBB\xBFh\xC3\xA9,\xE6\x97\xA5\n", "[hé]|[日]" },
        ParseCase { "FourByteCharacter", ',', "\xF0\x9F\x98\x80\n", "[\xF0\x9F\x98\x80]" },
        ParseCase { "EmptyText", ',', "", "" }),
    [](const testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

struct ErrorCase {
    const char *name;
    std::string input;
    // Counted from 1, in lines of the input rather than records.
    int line;
    // Only part of the message, so the wording around it can change without breaking the case.
    const char *fragment;
};

class DelimitedError : public testing::TestWithParam<ErrorCase> { };

TEST_P(DelimitedError, NamesTheLine)
{
    const ErrorCase &c = GetParam();
    TextRows rows;
    DelimitedTextError error;
    EXPECT_FALSE(
        ParseDelimitedUtf8(QByteArrayView(c.input.data(), static_cast<qsizetype>(c.input.size())),
            DelimitedFormat { ',', true }, rows, error));
    EXPECT_EQ(error.line, c.line);
    EXPECT_TRUE(error.message.contains(QLatin1String(c.fragment))) << error.message.toStdString();
    EXPECT_TRUE(rows.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DelimitedError,
    testing::Values(ErrorCase { "UnterminatedQuoteNamesWhereItOpens", "a,b\nc,\"d\ne\nf\n", 2,
                        "field 2 opens a quote" },
        ErrorCase { "UnterminatedAfterMultiLineField", "\"a\nb\",x\n\"y\n", 3, "never closed" },
        ErrorCase { "LinesCountedOverCrLf", "a\r\nb\r\n\"c\r\n", 3, "never closed" },
        ErrorCase { "LinesCountedOverLoneCr", "a\rb\r\"c", 3, "never closed" },
        ErrorCase { "TextAfterClosingQuote", "a\n\"b\"c,d\n", 2,
            "field 1 has text after its closing quote" },
        ErrorCase { "SpaceAfterClosingQuote", "x,\"b\" ,d\n", 1, "field 2 has text after" },
        ErrorCase { "InvalidByte", "a\nb\n\xFF\n", 3, "not UTF-8 text (byte 0xFF)" },
        ErrorCase { "TruncatedSequenceAtEnd", "ok\n\xE6\x97", 2, "not UTF-8" },
        ErrorCase { "OverlongSlash", "\xC0\xAF", 1, "not UTF-8" },
        ErrorCase { "EncodedSurrogate", "\xED\xA0\x80", 1, "not UTF-8" },
        ErrorCase { "BeyondU10FFFF", "\xF4\x90\x80\x80", 1, "not UTF-8" },
        ErrorCase { "Utf16LittleEndian",
            std::string("\xFF\xFE"
                        "a\0",
                4),
            1, "UTF-16" },
        ErrorCase { "NulByte", std::string("a\nb\0c\n", 6), 2, "NUL" }),
    [](const testing::TestParamInfo<ErrorCase> &info) { return std::string(info.param.name); });

// A lone CR ends the first line here too, so the tab in "a,b\r\tc\n" comes too late to count.
// Without a tab, even for empty input, the answer is a comma.
TEST(DelimitedDetect, TabInFirstLineMeansTsv)
{
    struct {
        const char *input;
        char expected;
    } cases[] = {
        { "a\tb\nc,d\n", '\t' },
        { "a,b\nc\td\n", ',' }, // a tab on a later line does not count
        { "a,b\r\tc\n", ',' },
        { "\xEF\xBB\xBF\tx", '\t' },
        { "", ',' },
    };
    for (const auto &c : cases)
        EXPECT_EQ(DetectSeparator(c.input), c.expected) << c.input;
}

TEST(DelimitedFormatting, QuotesOnlyWhatNeedsIt)
{
    // The same 1,5 is written bare with tabs and quoted with commas, since quoting depends on the
    // separator in use. The null string is written as nothing, leaving two tabs in a row.
    const TextRows rows { { QStringLiteral("a"), QString(), QStringLiteral("b\tc") },
        { QStringLiteral("say \"x\""), QStringLiteral("l1\nl2"), QStringLiteral("r\rs") },
        { QStringLiteral("1,5") } };
    EXPECT_EQ(FormatDelimited(rows, '\t'),
        QStringLiteral("a\t\t\"b\tc\"\n\"say \"\"x\"\"\"\t\"l1\nl2\"\t\"r\rs\"\n1,5\n"));
    EXPECT_EQ(FormatDelimited({ { QStringLiteral("1,5"), QStringLiteral("x") } }, ','),
        QStringLiteral("\"1,5\",x\n"));
}

TEST(DelimitedFormatting, ParsingGivesTheRowsBack)
{
    const TextRows plain { { QStringLiteral("\"lead"), QStringLiteral("trail\""), QString() },
        { QStringLiteral("\t"), QStringLiteral("\r\n"), QStringLiteral("日本\U0001F600") },
        { QString(), QString(), QString() } };
    // U+FEFF opening the first field (and any other) is a character, not a
    // byte order mark, and comes back.
    const QString bom(QChar(0xFEFF));
    // The parser skips a leading byte order mark, so the first field here would come back as a
    // plain "a" if nothing in the written text protected its U+FEFF.
    for (const TextRows &rows : { plain,
             TextRows { { bom + QStringLiteral("a"), bom }, { bom + bom, QStringLiteral("b") } } })
        for (char sep : { ',', '\t' }) {
            TextRows back;
            DelimitedTextError error;
            ASSERT_TRUE(ParseDelimitedUtf8(
                FormatDelimited(rows, sep).toUtf8(), DelimitedFormat { sep, true }, back, error))
                << error.message.toStdString();
            // Compared through show(), which prints null and empty strings alike, so a null field
            // may come back as an empty one.
            EXPECT_EQ(show(back), show(rows)) << sep;
        }
}

TEST(DelimitedStorage, SharedFieldsPointIntoTheTextAndEqualCopiedOnes)
{
    // Named rather than passed as a temporary, because the shared rows point into its buffer and
    // it has to outlive them.
    const QString text = QStringLiteral("ab,\"c\"\"d\",\"e\"\nf\n");
    TextRows shared, copied;
    DelimitedTextError error;
    ASSERT_TRUE(ParseDelimited(text, DelimitedFormat {}, shared, error, FieldStorage::Shared));
    ASSERT_TRUE(ParseDelimited(text, DelimitedFormat {}, copied, error, FieldStorage::Copied));
    EXPECT_EQ(show(shared), show(copied));
    EXPECT_EQ(show(shared), "[ab]|[c\"d]|[e]/[f]");
    EXPECT_EQ(shared[0][0].constData(), text.constData());
    // Index 11 is the e: ab, takes 0 to 2, "c""d", takes 3 to 9 and the opening quote is 10. The
    // middle field has no such check, as c"d does not occur in the text as one unbroken run.
    EXPECT_EQ(shared[0][2].constData(), text.constData() + 11); // quoted without a doubled quote
    EXPECT_NE(copied[0][0].constData(), text.constData());
}

TEST(DelimitedQuoting, WithoutQuotingQuotesAreText)
{
    TextRows rows;
    DelimitedTextError error;
    // With quoting on, the first quote would open a field that takes in the tab and the line end
    // and is never closed. With it off, the tab still separates and the quote stays in the field.
    ASSERT_TRUE(
        ParseDelimited(QStringLiteral("\"a\tb\n"), DelimitedFormat { '\t', false }, rows, error));
    EXPECT_EQ(show(rows), "[\"a]|[b]");
}

} // namespace
