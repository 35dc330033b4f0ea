// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "cell_kind.h"
#include "filer.h"
#include "form_limits.h"
#include "form_stream.h"
#include "grid_model.h"
#include "grid_stream.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace ComboGrid;

namespace {

// "01 02 00" -> bytes; spaces are only for the reader of the test.
QByteArray bytes(const char *hex)
{
    // fromHex skips characters that are not hex digits, so the double spaces that set entries
    // apart in the cases below do no harm. A mistyped letter is dropped just as silently and
    // shifts the bytes after it.
    return QByteArray::fromHex(QByteArray(hex));
}

// Gives one spelling, upper case with single spaces, so that a failed comparison prints two lines
// that can be lined up by eye. Expected strings are passed through bytes() and this function
// first, which evens out their spacing.
std::string hex(const QByteArray &data)
{
    return data.toHex(' ').toUpper().toStdString();
}

// Stands in as the owner of a descriptor list. The tests compare its address with a descriptor's
// Grid pointer and use the count to see that reading a list does not ask for a repaint.
struct CountingGrid final : TCellKindGrid {
    int invalidations = 0;
    void Invalidate() override { ++invalidations; }
};

// Returns w.Data() and not the local array, because the writer can still hold bytes that have not
// reached the array while it is alive.
QByteArray cellData(const GridModel &grid)
{
    QByteArray out;
    TWriter w(out);
    WriteCellData(w, grid);
    return w.Data();
}

// The list is taken by non-const reference because writing can change it: a column below colCount
// without a descriptor gets a default one, which then stays in the list.
QByteArray cellKind(TCellKindList &kinds, int colCount)
{
    QByteArray out;
    TWriter w(out);
    WriteCellKind(w, kinds, colCount);
    return w.Data();
}

// ASSERT_TRUE needs a function returning void and leaves only this helper on failure, so the
// calling test goes on. A read error is not caught here and ends the test. The data must outlive
// the reader; a temporary passed as the argument lives until the call is over.
void readCellData(const QByteArray &data, GridModel &grid)
{
    TReader r(data);
    ReadCellData(r, grid);
    ASSERT_TRUE(r.AtEnd()) << "stopped at " << r.Position();
}

// Same contract as readCellData, for the descriptor list: the descriptors held before are
// replaced, and the list must use up the data to its last byte.
void readCellKind(const QByteArray &data, TCellKindList &kinds)
{
    TReader r(data);
    ReadCellKind(r, kinds);
    ASSERT_TRUE(r.AtEnd()) << "stopped at " << r.Position();
}

// The descriptor as one comparable line, objects included.
std::string describe(const TCellKind &k)
{
    // Kind, the alignments and Indent are byte-sized fields and must appear as numbers, not
    // characters; the expected strings rely on it, as in kind=0 and indent=-56. Editable comes out
    // as 1 or 0. Grid is left out, so descriptors with different owners can compare equal.
    QString s
        = QStringLiteral("kind=%1 fixed=%2 cell=%3 ddw=%4 indent=%5 limit=%6 editable=%7 items=[")
              .arg(k.Kind)
              .arg(k.FixedAlign)
              .arg(k.CellAlign)
              .arg(k.DropDownWidth)
              .arg(k.Indent)
              .arg(k.EditLimit)
              .arg(k.Editable);
    // A space follows each item, the last one included, so the items Y and N with objects 0 and 1
    // end the line as "'Y':0 'N':1 ]". Expected strings must carry that space.
    for (int i = 0; i < k.Items.Count(); ++i)
        s += QStringLiteral("'%1':%2 ").arg(k.Items[i]).arg(k.Items.Objects(i));
    return (s + QLatin1Char(']')).toStdString();
}

// What a descriptor reads back as: the objects of a column that is not
// ckCheck are not stored.
std::string describeStored(const TCellKind &k)
{
    // Works on a copy, since the caller's descriptor is still needed with its objects for later
    // comparisons.
    TCellKind stored;
    stored.Assign(k);
    // The texts stay and the objects become 0, which is what the reader leaves for an item whose
    // object is not in the stream. A button item "Go" with object 7 is thus described as 'Go':0.
    if (stored.Kind != ckCheck) {
        for (int j = 0; j < stored.Items.Count(); ++j)
            stored.Items.SetObject(j, 0);
    }
    return describe(stored);
}

// The main window's four columns as the table window describes them.
void mainWindowKinds(TCellKindList &kinds)
{
    // GetCellKind makes the descriptor if the column has none, so the call matters for columns 2
    // and 3 too, although nothing is changed in them. Columns 0 and 1 get two empty items, stored
    // as 02 02 06 00 06 00: the count, then two empty strings.
    for (int c = 0; c < 4; ++c) {
        TCellKind *k = kinds.GetCellKind(c);
        if (c < 2) {
            k->Items.Add(QString());
            k->Items.Add(QString());
        }
    }
}

// A record holds Kind, FixedAlign, CellAlign, the item count, the items, DropDownWidth, Indent,
// EditLimit and Editable, in that order and without field names. The short records read as kind 0,
// alignments 17 and 17 (hex 11), no items, width 0, indent 2, limit 0 and True, which is 15 bytes.
// The leading 01 and final 00 open and close the list.
const char *const kMainWindowCellKind = "01"
                                        " 02 00 02 11 02 11 02 02 06 00 06 00 02 00 02 02 02 00 09"
                                        " 02 00 02 11 02 11 02 02 06 00 06 00 02 00 02 02 02 00 09"
                                        " 02 00 02 11 02 11 02 00 02 00 02 02 02 00 09"
                                        " 02 00 02 11 02 11 02 00 02 00 02 02 02 00 09"
                                        " 00";

// One record without the list's 01 and 00, so that tests can join several of them. Kind 3 is
// ckCheck, and here each text is followed by its object as an integer: 06 01 59 then 02 00 for Y
// with 0, 06 01 4E then 02 01 for N with 1.
const char *const kCheckYN
    = "02 03 02 11 02 11 02 02 06 01 59 02 00 06 01 4E 02 01 02 00 02 02 02 00 09";

} // namespace

// ---------------------------------------------------------------- values

struct ValueCase {
    // Becomes part of the test's name through the generator given at instantiation, so it must be
    // unique within its suite and consist of letters, digits and underscores.
    const char *name;
    // Runs when the test does, long after the case was built, so the lambdas hold their values by
    // copy.
    std::function<void(TWriter &)> write;
    // Hex digits, with or without spaces. The case does not own them: the characters must live as
    // long as the case, which a literal does and stringCase arranges for.
    const char *expected;
    // Reads the value back and says whether it is the one written.
    std::function<bool(TReader &)> readsBack;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ValueCase. Without it a failure would print the raw bytes of the struct instead of the case's
// name.
void PrintTo(const ValueCase &c, std::ostream *os)
{
    *os << c.name;
}

class StreamValues : public testing::TestWithParam<ValueCase> { };

TEST_P(StreamValues, WrittenInTheSmallestFormAndReadBack)
{
    const ValueCase &c = GetParam();
    QByteArray out;
    {
        // The extra scope ends the writer's life before the array is looked at. Comparing inside
        // it could miss bytes that are still buffered.
        TWriter w(out);
        c.write(w);
    } // the writer's last bytes reach the array here
    // Compares the exact bytes and not just the value, because a wider form would read back
    // equally well and hide a writer that does not pick the smallest one.
    EXPECT_EQ(hex(out), hex(bytes(c.expected)));
    TReader r(out);
    // The value alone is not enough: AtEnd on the next line catches a reader that returns the
    // right value but takes too few bytes, which would put the following value out of step.
    EXPECT_TRUE(c.readsBack(r));
    EXPECT_TRUE(r.AtEnd());
}

// Builds a case around one integer. The lambdas copy v, because the parameter is gone by the time
// the test runs.
ValueCase integerCase(const char *name, std::int32_t v, const char *expected)
{
    return { name, [v](TWriter &w) { w.WriteInteger(v); }, expected,
        [v](TReader &r) { return r.ReadInteger() == v; } };
}

ValueCase stringCase(const char *name, const QString &s, const char *expectedHead)
{
    // The expected bytes are the tag and length; the text's UTF-8 follows.
    QByteArray expected = bytes(expectedHead) + s.toUtf8();
    // The array is function-local and static, so the buffers last until the program ends. When the
    // vector grows it moves the QByteArray handles and not their character buffers, which is why
    // pointers handed out earlier stay good. Storing the characters inline in the vector's
    // elements would break this.
    static std::vector<QByteArray> keep; // the case holds a char pointer
    // Kept as hex because the test decodes the expected text with bytes(). For "Y" the head 06 01
    // and the byte 59 are kept as 060159.
    keep.push_back(expected.toHex());
    return { name, [s](TWriter &w) { w.WriteString(s); }, keep.back().constData(),
        [s](TReader &r) { return r.ReadString() == s; } };
}

// Each size is tried at its last value and one past it. Integers are signed and little-endian: 127
// fits 02 7F, while 128 is hex 0080 and needs 03 80 00. Likewise -129 is FF7F, stored 03 7F FF,
// and 32768 goes to 04 00 80 00 00. That is also why a width of 200 takes three bytes.
INSTANTIATE_TEST_SUITE_P(Integers, StreamValues,
    testing::Values(integerCase("zero", 0, "02 00"), integerCase("int8_max", 127, "02 7F"),
        integerCase("int8_min", -128, "02 80"), integerCase("just_above_int8", 128, "03 80 00"),
        integerCase("just_below_int8", -129, "03 7F FF"),
        integerCase("drop_down_width_200", 200, "03 C8 00"),
        integerCase("indent_minus_3", -3, "02 FD"), integerCase("int16_max", 32767, "03 FF 7F"),
        integerCase("int16_min", -32768, "03 00 80"),
        integerCase("just_above_int16", 32768, "04 00 80 00 00"),
        integerCase("just_below_int16", -32769, "04 FF 7F FF FF"),
        integerCase("int32_max", std::numeric_limits<std::int32_t>::max(), "04 FF FF FF 7F"),
        integerCase("int32_min", std::numeric_limits<std::int32_t>::min(), "04 00 00 00 80")),
    [](const auto &info) { return std::string(info.param.name); });

// The short form has one length byte and so ends at 255; from 256 on the tag is 0C with a 4-byte
// little-endian length, as 300 is hex 012C and gives 2C 01 00 00. 86 three-byte characters make
// 258 bytes, hex 0102, hence 02 01 00 00. "A列b" is 1 + 3 + 1 = 5 bytes.
INSTANTIATE_TEST_SUITE_P(Strings, StreamValues,
    testing::Values(stringCase("empty", QString(), "06 00"),
        stringCase("one_letter", QStringLiteral("Y"), "06 01"),
        stringCase("255_bytes", QString(255, QLatin1Char('a')), "06 FF"),
        stringCase("256_bytes", QString(256, QLatin1Char('a')), "0C 00 01 00 00"),
        stringCase("300_bytes", QString(300, QLatin1Char('x')), "0C 2C 01 00 00"),
        stringCase("5000_bytes", QString(5000, QLatin1Char('q')), "0C 88 13 00 00"),
        // Limits count UTF-8 bytes, not characters: 85 three-byte
        // characters still fit, 86 do not.
        stringCase("kanji_255_bytes", QString(85, QChar(0x5217)), "06 FF"),
        stringCase("kanji_258_bytes", QString(86, QChar(0x5217)), "0C 02 01 00 00"),
        stringCase("mixed", QStringLiteral("A列b"), "06 05")),
    [](const auto &info) { return std::string(info.param.name); });

// Booleans are a tag with no data after it, and a list is the tag 01, its values and the closing
// 00. These are the bytes that carry structure, so a change here would shift the reading of
// whatever follows them.
INSTANTIATE_TEST_SUITE_P(Markers, StreamValues,
    testing::Values(ValueCase { "true", [](TWriter &w) { w.WriteBoolean(true); }, "09",
                        [](TReader &r) { return r.ReadBoolean(); } },
        ValueCase { "false", [](TWriter &w) { w.WriteBoolean(false); }, "08",
            [](TReader &r) { return !r.ReadBoolean(); } },
        ValueCase { "empty_list",
            [](TWriter &w) {
                w.WriteListBegin();
                w.WriteListEnd();
            },
            "01 00",
            [](TReader &r) {
                r.ReadListBegin();
                // Asking twice tells a peek from a read: if the first call took the 00, the second
                // would be at the end of the data and ReadListEnd would have nothing to find.
                const bool end = r.EndOfList() && r.EndOfList(); // consumes nothing
                r.ReadListEnd();
                return end;
            } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StreamReader, AcceptsWiderFormsThanTheWriterUses)
{
    // Data in these forms is valid although the writer does not produce it, so a reader that
    // insisted on the smallest form would turn it away. For Booleans, 00 and 02 both read as
    // False; the 02 stands alone in its case, so a reader that went on to fetch an integer's byte
    // would fail. ReadStringBytes returns FF FE, which is not UTF-8, without checking it.
    struct Case {
        const char *name;
        const char *data;
        std::function<bool(TReader &)> check;
    } cases[] = {
        { "small integer as vaInt16", "03 05 00", [](TReader &r) { return r.ReadInteger() == 5; } },
        { "minus one as vaInt32", "04 FF FF FF FF",
            [](TReader &r) { return r.ReadInteger() == -1; } },
        { "short string as vaLString", "0C 01 00 00 00 41",
            [](TReader &r) { return r.ReadString() == QLatin1String("A"); } },
        { "Boolean from vaNull is False", "00", [](TReader &r) { return !r.ReadBoolean(); } },
        { "Boolean from vaInt8 is False, only the tag taken", "02",
            [](TReader &r) { return !r.ReadBoolean(); } },
        { "raw bytes kept as stored", "06 02 FF FE",
            [](TReader &r) { return r.ReadStringBytes() == bytes("FF FE"); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Needs a name of its own: the reader refers to this array, and a temporary would be gone
        // before check runs.
        const QByteArray data = bytes(c.data);
        TReader r(data);
        EXPECT_TRUE(c.check(r));
        EXPECT_TRUE(r.AtEnd());
    }
}

// Any well-formed UTF-8 is taken as it is, and written back to the same bytes.
TEST(StreamReader, Utf8TextReadsBackToItsExactBytes)
{
    // The cases sit at the edges of what UTF-8 allows, next to the sequences that MalformedStream
    // expects to be refused: ED 9F BF is the last one before the surrogates, and ED A0 80 is an
    // error there.
    struct Case {
        const char *name;
        const char *text;
    } cases[] = {
        { "kanji and backslash", "E8 A1 A8 5C" },
        { "four-byte character", "F0 9F 98 80" }, // U+1F600
        { "highest code point", "F4 8F BF BF" }, // U+10FFFF
        { "last before the surrogates", "ED 9F BF" }, // U+D7FF
        { "byte order mark kept", "EF BB BF 41" }, // not taken as a marker
        { "two byte order marks", "EF BB BF EF BB BF" },
        { "noncharacter U+FFFF", "EF BF BF" },
        { "NUL inside", "41 00 42" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray text = bytes(c.text);
        // The length is put into one byte, which holds because the texts here are at most 6 bytes.
        // Being QByteArrays, they keep an embedded 00 instead of stopping at it.
        const QByteArray stored
            = bytes("06") + QByteArray(1, static_cast<char>(text.size())) + text;
        TReader r(stored);
        const QString s = r.ReadString();
        EXPECT_TRUE(r.AtEnd());
        QByteArray out;
        {
            // Scoped so that the writer has handed over its bytes before out is compared.
            TWriter w(out);
            w.WriteString(s);
        }
        // A decoder that strips a leading byte order mark would turn EF BB BF 41 into 06 01 41
        // here. The case with two marks shows that not even one of them goes missing.
        EXPECT_EQ(hex(out), hex(stored));
    }
}

// What a list reader reports of each value, for form-dump: every byte of the
// list belongs to exactly one step, in order, with the field it fills.
TEST(StreamReader, TraceCoversEveryValueInOrder)
{
    // One ckCheck record, chosen because it makes the reader report objects as well as texts, so
    // each kind of record field turns up in the trace.
    const QByteArray kind = bytes("01") + bytes(kCheckYN) + bytes("00");
    std::vector<TListStep> steps;
    TCellKindList kinds;
    TReader r(kind);
    ReadCellKind(r, kinds, [&](const TListStep &s) { steps.push_back(s); });
    std::string fields;
    qsizetype next = 0;
    for (const TListStep &s : steps) {
        // An Entry step marks where a record begins and takes no bytes, so it is checked to be
        // empty and kept out of the chain of offsets below. It shows up in the field line as a
        // bar.
        if (s.Type == TListStep::Entry) {
            EXPECT_EQ(s.Start, s.End);
            fields += "|";
            continue;
        }
        // Each step must start where the one before it ended. Together with the check after the
        // loop that the last one ends at kind.size(), this rules out gaps, overlaps and unreported
        // bytes.
        EXPECT_EQ(s.Start, next) << s.Field;
        next = s.End;
        // The index is printed for integer and string steps only, since the step that closes the
        // list uses Index for its record count and would otherwise appear as "list1".
        const bool item
            = (s.Type == TListStep::Integer || s.Type == TListStep::String) && s.Index >= 0;
        fields += std::string(s.Field) + (item ? std::to_string(s.Index) : "") + " ";
    }
    EXPECT_EQ(next, kind.size());
    EXPECT_EQ(fields,
        "list |Kind FixedAlign CellAlign Items count Items0 Items object0 Items1 Items object1 "
        "DropDownWidth Indent EditLimit Editable list ");
    // The positions follow from the line above: step 0 opens the list, 1 is the entry mark, 2 to 5
    // are Kind, the two alignments and the count, 6 and 7 are Y and its object, 8 and 9 are N and
    // its object.
    EXPECT_EQ(steps.back().Index, 1); // records in the list
    EXPECT_EQ(steps[8].Text, QLatin1String("N"));
    EXPECT_EQ(steps[9].Value, 1);

    steps.clear();
    // Must be large enough for the entry below, which goes to column 3 and row 1; the reader
    // refuses positions outside the grid.
    GridModel grid(4, 4);
    const QByteArray data = bytes("01 02 03 02 01 06 01 48 00"); // the reader does not own it
    TReader rd(data);
    ReadCellData(rd, grid, [&](const TListStep &s) { steps.push_back(s); });
    // The six steps are the list's start, the entry mark, the column, the row, the text and the
    // list's end. This must be an ASSERT because the lines after it index into the vector.
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(std::string(steps[2].Field) + std::to_string(steps[2].Value), "column3");
    EXPECT_EQ(std::string(steps[3].Field) + std::to_string(steps[3].Value), "row1");
    EXPECT_EQ(steps[4].Text, QLatin1String("H"));
}

// ---------------------------------------------------------------- the grid's lists, byte for byte

struct GridCase {
    // Used as the test's name, so the rules for ValueCase names hold here too.
    const char *name;
    // Also the size of the second grid the lists are read into, and the number of descriptor
    // records written.
    int cols, rows;
    // Runs on a fresh grid and an empty descriptor list; columns it leaves alone are written with
    // default records.
    std::function<void(GridModel &, TCellKindList &)> setup;
    // The complete list in hex, with its opening 01 and closing 00. A grid without texts gives
    // just 01 00.
    const char *cellData;
    const char *cellKind;
};

void PrintTo(const GridCase &c, std::ostream *os)
{
    *os << c.name;
}

class GridLists : public testing::TestWithParam<GridCase> { };

TEST_P(GridLists, WriteExactBytesAndReadBackTheSame)
{
    const GridCase &c = GetParam();
    GridModel grid(c.cols, c.rows);
    TCellKindList kinds;
    c.setup(grid, kinds);
    const QByteArray data = cellData(grid);
    // This fills in default descriptors for columns the setup did not touch, so kinds may be
    // larger afterwards than setup left it.
    const QByteArray kind = cellKind(kinds, c.cols);
    EXPECT_EQ(hex(data), hex(bytes(c.cellData)));
    if (c.cellKind) { // null: only the cell data is of interest
        EXPECT_EQ(hex(kind), hex(bytes(c.cellKind)));
    }

    // Has the same size as the first grid, because a position outside it is a read error and not a
    // reason to grow.
    GridModel again(c.cols, c.rows);
    TCellKindList againKinds;
    readCellData(data, again);
    readCellKind(kind, againKinds);
    // The second pass compares bytes and not fields, because some fields are not stored. The
    // object 7 of the button case is missing from both lists, so they agree although the
    // descriptors differ.
    EXPECT_EQ(hex(cellData(again)), hex(data));
    EXPECT_EQ(hex(cellKind(againKinds, c.cols)), hex(kind));
}

INSTANTIATE_TEST_SUITE_P(Examples, GridLists,
    testing::Values(
        GridCase { "main_window", 4, 4, [](GridModel &, TCellKindList &k) { mainWindowKinds(k); },
            "01 00", kMainWindowCellKind },
        GridCase { "check_column_Y0_N1", 1, 1,
            [](GridModel &, TCellKindList &k) {
                // For ckCheck the object comes right after its text, so the items are stored as 06
                // 01 59 02 00 and 06 01 4E 02 01. Kind has to be written before the items, since
                // the reader needs it to know whether objects follow.
                TCellKind *c = k.GetCellKind(0);
                c->Kind = ckCheck;
                c->Items.AddObject(QStringLiteral("Y"), 0);
                c->Items.AddObject(QStringLiteral("N"), 1);
            },
            "01 00",
            "01 02 03 02 11 02 11 02 02 06 01 59 02 00 06 01 4E 02 01 02 00 02 02 02 00 09 00" },
        GridCase { "button_objects_not_stored", 1, 1,
            [](GridModel &, TCellKindList &k) {
                // The text "Go" is followed directly by DropDownWidth 02 00; the 7 appears nowhere
                // in the expected bytes. Writing it would make a reader take it for the width.
                TCellKind *c = k.GetCellKind(0);
                c->Kind = ckButton;
                c->Items.AddObject(QStringLiteral("Go"), 7);
            },
            "01 00", "01 02 02 02 11 02 11 02 01 06 02 47 6F 02 00 02 02 02 00 09 00" },
        GridCase { "width_indent_limit_rules", 1, 1,
            [](GridModel &, TCellKindList &k) {
                // Every one of these fields is written, whatever its value: 200 as 03 C8 00, -3 as
                // 02 FD, 70000 (hex 11170) as 04 70 11 01 00, and False as 08.
                TCellKind *c = k.GetCellKind(0);
                c->Kind = ckCombo;
                c->DropDownWidth = 200;
                c->Indent = -3;
                c->EditLimit = 70000;
                c->Editable = false;
            },
            "01 00", "01 02 01 02 11 02 11 02 00 03 C8 00 02 FD 04 70 11 01 00 08 00" },
        GridCase { "alignment_and_kind_bytes_unsigned", 1, 1,
            [](GridModel &, TCellKindList &k) {
                // 200 and FF are above the signed byte's 127, so they take the 2-byte form: 03 C8
                // 00 and 03 FF 00. Treating the fields as signed would give 02 C8 and 02 FF
                // instead, which are -56 and -1.
                TCellKind *c = k.GetCellKind(0);
                c->Kind = 200;
                c->FixedAlign = caRight | caBottom;
                c->CellAlign = 0xFF;
            },
            "01 00", "01 03 C8 00 02 24 03 FF 00 02 00 02 00 02 02 02 00 09 00" },
        GridCase { "cells_row_by_row_with_heading_row_0", 3, 3,
            [](GridModel &g, TCellKindList &) {
                // Set out of order on purpose: the list goes by row and then column, so H at
                // column 1, row 0 comes first, then b at 2,1 and c at 0,2. In each entry the
                // column stands before the row.
                g.SetCell(2, 1, QStringLiteral("b"));
                g.SetCell(0, 2, QStringLiteral("c"));
                g.SetCell(1, 0, QStringLiteral("H"));
            },
            "01 02 01 02 00 06 01 48  02 02 02 01 06 01 62  02 00 02 02 06 01 63 00",
            "01 02 00 02 11 02 11 02 00 02 00 02 02 02 00 09"
            " 02 00 02 11 02 11 02 00 02 00 02 02 02 00 09"
            " 02 00 02 11 02 11 02 00 02 00 02 02 02 00 09 00" },
        GridCase { "large_positions_use_wider_integers", 200, 40000,
            [](GridModel &g, TCellKindList &) { g.SetCell(199, 39999, QStringLiteral("z")); },
            "01 03 C7 00 04 3F 9C 00 00 06 01 7A 00", nullptr }),
    [](const auto &info) { return std::string(info.param.name); });

// Columns that never had a descriptor are written with default records.
TEST(CellKindWrite, DefaultRecordsForColumnsWithoutDescriptor)
{
    // Starts empty, so the 200 records all come from defaults. At 15 bytes each, plus the list's
    // two markers, they make 3002 bytes. The count afterwards shows that writing put the defaults
    // into the list.
    TCellKindList kinds;
    const QByteArray kind = cellKind(kinds, 200);
    EXPECT_EQ(kind.size(), 1 + 200 * 15 + 1);
    EXPECT_EQ(kinds.Count(), 200);
}

TEST(CellKindRead, MainWindowDescriptors)
{
    // Declared before the list that points to it, so that it outlives the list.
    CountingGrid owner;
    TCellKindList kinds(&owner);
    kinds.GetCellKind(6)->Kind = ckButton; // held before: must be freed, not kept
    readCellKind(bytes(kMainWindowCellKind), kinds);
    ASSERT_EQ(kinds.Count(), 4);
    // Rereads the bytes of kMainWindowCellKind as fields: hex 11 is 17 for both alignments, and
    // the first two columns have two empty items.
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const TCellKind *k = kinds.At(c);
        ASSERT_NE(k, nullptr);
        // A descriptor that came from the stream has no owner, unlike one made on demand. Code
        // that goes from a descriptor to its grid must allow for null.
        EXPECT_EQ(k->Grid, nullptr);
        EXPECT_EQ(describe(*k),
            c < 2 ? "kind=0 fixed=17 cell=17 ddw=0 indent=2 limit=0 editable=1 items=['':0 '':0 ]"
                  : "kind=0 fixed=17 cell=17 ddw=0 indent=2 limit=0 editable=1 items=[]");
    }
    // Reading replaces the descriptors without telling the owner, so whoever needs a repaint after
    // a read has to ask for it.
    EXPECT_EQ(owner.invalidations, 0);
    // A column without a record gets a default descriptor that knows its grid.
    EXPECT_EQ(kinds.GetCellKind(5)->Grid, &owner);
    // Asking for column 5 did not fill the gap before it. At only looks and gives null for a
    // column without a descriptor, whereas GetCellKind would make one.
    EXPECT_EQ(kinds.At(4), nullptr);
}

TEST(CellKindRead, StoredValuesOutsideTheFieldsAreCutToTheirBytes)
{
    // The cut keeps the low byte. 200 is C8, which is -56 as a signed byte; 259 is hex 103 and
    // becomes 3; hex 87654321 becomes 21, or 33. Kind must be cut before the items are read, or
    // 259 would not count as ckCheck and the object 1 would be taken for the width. DropDownWidth
    // is not cut: 32000 and the lowest int32 are both kept.
    struct Case {
        const char *name;
        const char *record;
        const char *expected;
    } cases[] = {
        { "indent 200 reads as -56", "02 00 02 11 02 11 02 00 02 00 03 C8 00 02 00 09",
            "kind=0 fixed=17 cell=17 ddw=0 indent=-56 limit=0 editable=1 items=[]" },
        { "kind 259 reads as ckCheck, items with objects",
            "03 03 01 02 11 02 11 02 01 06 01 59 02 01 02 00 02 02 02 00 09",
            "kind=3 fixed=17 cell=17 ddw=0 indent=2 limit=0 editable=1 items=['Y':1 ]" },
        { "alignments keep their low byte",
            "02 00 03 11 01 04 21 43 65 87 02 00 02 00 02 02 02 00 09",
            "kind=0 fixed=17 cell=33 ddw=0 indent=2 limit=0 editable=1 items=[]" },
        { "negative item count reads no items", "02 00 02 11 02 11 02 FE 02 00 02 02 02 00 09",
            "kind=0 fixed=17 cell=17 ddw=0 indent=2 limit=0 editable=1 items=[]" },
        { "Editable stored as vaFalse", "02 00 02 11 02 11 02 00 02 00 02 02 02 00 08",
            "kind=0 fixed=17 cell=17 ddw=0 indent=2 limit=0 editable=0 items=[]" },
        { "Editable stored as vaInt8 tag reads False",
            "02 00 02 11 02 11 02 00 02 00 02 02 02 00 02",
            "kind=0 fixed=17 cell=17 ddw=0 indent=2 limit=0 editable=0 items=[]" },
        { "DropDownWidth at its bound", "02 00 02 11 02 11 02 00 03 00 7D 02 02 02 00 09",
            "kind=0 fixed=17 cell=17 ddw=32000 indent=2 limit=0 editable=1 items=[]" },
        { "DropDownWidth below zero: as wide as the editor",
            "02 00 02 11 02 11 02 00 04 00 00 00 80 02 02 02 00 09",
            "kind=0 fixed=17 cell=17 ddw=-2147483648 indent=2 limit=0 editable=1 items=[]" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TCellKindList kinds;
        // Wraps the one record in a list. The helper also checks that nothing is left over, so a
        // field read with the wrong size would show up there.
        readCellKind(bytes("01") + bytes(c.record) + bytes("00"), kinds);
        ASSERT_EQ(kinds.Count(), 1);
        // Needs the ASSERT above it, because At is dereferenced without a test for null.
        EXPECT_EQ(describe(*kinds.At(0)), c.expected);
    }
}

TEST(CellKindRead, EmptyListLeavesNoDescriptorsAndDefaultsOnDemand)
{
    CountingGrid owner;
    TCellKindList kinds(&owner);
    // Fills four columns first, so that the count of 0 below shows that an empty list clears what
    // was held and not merely that nothing was added.
    mainWindowKinds(kinds);
    readCellKind(bytes("01 00"), kinds);
    EXPECT_EQ(kinds.Count(), 0);
    EXPECT_EQ(kinds.GetCellKind(0)->Grid, &owner);
}

TEST(CellKindRead, TwoRecordsIntoFourColumns)
{
    CountingGrid owner;
    TCellKindList kinds(&owner);
    // The list says nothing of how many columns the grid has: the count after reading is the
    // number of records, here 2, and not the 4 columns they are meant for.
    readCellKind(bytes("01") + bytes(kCheckYN) + bytes(kCheckYN) + bytes("00"), kinds);
    EXPECT_EQ(kinds.Count(), 2);
    EXPECT_EQ(kinds.At(1)->Kind, ckCheck);
    EXPECT_EQ(kinds.At(1)->Grid, nullptr);
    // Writing four columns fills in defaults for the two without records.
    const QByteArray out = cellKind(kinds, 4);
    // The records read keep their bytes, objects included, and two 15-byte default records are
    // added behind them.
    EXPECT_EQ(hex(out),
        hex(bytes("01") + bytes(kCheckYN) + bytes(kCheckYN)
            + bytes("02 00 02 11 02 11 02 00 02 00 02 02 02 00 09"
                    " 02 00 02 11 02 11 02 00 02 00 02 02 02 00 09 00")));
    // The default made while writing knows its owner, whereas the records read above have a null
    // Grid.
    EXPECT_EQ(kinds.At(3)->Grid, &owner);
}

TEST(CellDataRead, KeepsUnnamedCellsAndTheLaterOfTwoEntries)
{
    // Cell 1,1 is named twice in the list, first with a and then with b, and must end up with b.
    // Cell 0,0 is not named and keeps its text, so reading a list does not clear the grid first.
    // The c comes in the long string form.
    GridModel grid(3, 3);
    grid.SetCell(0, 0, QStringLiteral("kept"));
    grid.SetCell(1, 1, QStringLiteral("old"));
    readCellData(
        bytes("01 02 01 02 01 06 01 61  02 01 02 01 06 01 62  02 02 02 02 0C 01 00 00 00 63 00"),
        grid);
    EXPECT_EQ(grid.Cell(0, 0), QLatin1String("kept"));
    EXPECT_EQ(grid.Cell(1, 1), QLatin1String("b"));
    EXPECT_EQ(grid.Cell(2, 2), QLatin1String("c"));
}

// ---------------------------------------------------------------- CellData a row at a time

namespace {

// One entry as stored, its text as bytes, so that a case can hold bytes that
// are not UTF-8.
struct StoredEntry {
    // May lie outside the grid or be out of order; storedList writes the numbers as they are,
    // which is how the faulty lists are made.
    int col, row;
    QByteArray text;
};

QByteArray storedList(const std::vector<StoredEntry> &entries)
{
    // Builds the list from single values and not through WriteCellData, which takes its texts from
    // a grid and so could not give duplicates, positions outside the grid or bytes that are not
    // UTF-8.
    QByteArray out;
    TWriter w(out);
    w.WriteListBegin();
    for (const StoredEntry &e : entries) {
        w.WriteInteger(e.col);
        w.WriteInteger(e.row);
        // Writes tag, length and bytes without looking at the text, so a stray 80 or FF gets into
        // the list.
        w.WriteStringBytes(e.text);
    }
    w.WriteListEnd();
    return w.Data();
}

// Every non-empty cell as "col,row=text".
std::string cellsOf(const GridModel &grid)
{
    // Goes by row and then column, whatever order the cells were set in, so equal grids give equal
    // strings. Empty cells are left out, so a cell that was emptied looks like one that was not
    // set.
    std::string out;
    for (int r = 0; r < grid.RowCount(); ++r)
        for (int c = 0; c < grid.ColCount(); ++c)
            if (!grid.Cell(c, r).isEmpty())
                out += std::to_string(c) + "," + std::to_string(r) + "="
                    + grid.Cell(c, r).toString().toStdString() + " ";
    return out;
}

// Writes to a string that readOutcome shares with OnShapeChanged, so the order between the two
// sources is recorded as well as the calls themselves. The string must outlive the observer.
struct TellingObserver final : GridModelObserver {
    std::string &told;
    explicit TellingObserver(std::string &t)
        : told(t)
    {
    }
    void CellsChanged(int left, int top, int right, int bottom) override
    {
        // The whole rectangle is recorded, so a read that announces one cell at a time and one
        // that announces several at once give different strings, even if the same cells change.
        told += "observer " + std::to_string(left) + "," + std::to_string(top) + "-"
            + std::to_string(right) + "," + std::to_string(bottom) + " ";
    }
    // The shape and reset calls are noted without their arguments: enough to make two outcomes
    // differ if just one way of reading caused such a call.
    void ColumnsAboutToBeInserted(int, int) override { told += "shape "; }
    void ColumnsInserted(int, int) override { told += "shape "; }
    void ColumnsAboutToBeRemoved(int, int) override { told += "shape "; }
    void ColumnsRemoved(int, int) override { told += "shape "; }
    void RowsAboutToBeInserted(int, int) override { told += "shape "; }
    void RowsInserted(int, int) override { told += "shape "; }
    void RowsAboutToBeRemoved(int, int) override { told += "shape "; }
    void RowsRemoved(int, int) override { told += "shape "; }
    void AboutToReset() override { told += "reset "; }
    void Reset() override { told += "reset "; }
};

// What a read leaves for anyone to see.
struct ReadOutcome {
    std::string cells;
    std::string cellCalls; // OnCellChanged, in order
    std::string told; // the observer's calls and OnShapeChanged, in order
    // Stays -1 unless the read was started, which no real position can be.
    qsizetype position = -1;
    std::string error; // "offset: message"; empty when none
};

ReadOutcome readOutcome(
    const std::vector<StoredEntry> &held, const QByteArray &data, const TListTrace &trace)
{
    // Five columns and four rows; the cases and their error texts, such as "the grid's 5 columns",
    // depend on this size.
    GridModel grid(5, 4);
    // Filled before the observer and the callbacks are attached, so that the strings hold the
    // changes made by the read and not those of the preparation.
    for (const StoredEntry &e : held)
        grid.SetCell(e.col, e.row, QString::fromUtf8(e.text));
    ReadOutcome out;
    TellingObserver observer(out.told);
    grid.AddObserver(&observer);
    grid.OnCellChanged
        = [&](int c, int r) { out.cellCalls += std::to_string(c) + "," + std::to_string(r) + " "; };
    grid.OnShapeChanged = [&] { out.told += "OnShapeChanged "; };
    TReader r(data);
    // The error becomes part of the outcome instead of ending the test, since a failed read must
    // also be checked for the cells and calls that came before the fault.
    try {
        ReadCellData(r, grid, trace);
    } catch (const EReadError &e) {
        out.error = std::to_string(e.Offset) + ": " + e.Message.toStdString();
    }
    // Done before leaving the function because the observer is destroyed before the grid, and the
    // grid would be left with a pointer to it.
    grid.RemoveObserver(&observer);
    // Taken after a fault too: both ways of reading must stop at the same byte.
    out.position = r.Position();
    out.cells = cellsOf(grid);
    return out;
}

struct RowReadCase {
    const char *name;
    std::vector<StoredEntry> held; // in the 5 x 4 grid before the read
    std::vector<StoredEntry> entries;
    // Cutting 1 removes the closing 00; cutting 2 also takes the last byte of the last text.
    int cut; // bytes taken off the end of the list
    std::string cells;
    // The entries that changed a cell, in stream order. Setting a cell to the text it already has,
    // or an empty cell to an empty text, is not a change.
    const char *cellCalls;
    const char *error; // part of the message; empty when the read succeeds
};

void PrintTo(const RowReadCase &c, std::ostream *os)
{
    *os << c.name;
}

QByteArray repeated(char c, int n)
{
    return QByteArray(n, c);
}

} // namespace

class CellDataRows : public testing::TestWithParam<RowReadCase> { };

// Read without a trace, a row's entries go to the store together, most texts
// are copied without a UTF-8 decoder, and the common values are read from the
// bytes directly. Read with one, each value is read and stored on its own.
// Both leave the same cells, tell the same changes in the same order, stop at
// the same byte with the same fault, and keep what was read before it.
TEST_P(CellDataRows, ReadAsValueByValue)
{
    const RowReadCase &c = GetParam();
    // Built once and read twice, so both outcomes come from the same bytes.
    QByteArray data = storedList(c.entries);
    data.chop(c.cut);
    // A null trace selects reading a row at a time.
    const ReadOutcome rows = readOutcome(c.held, data, nullptr);
    int steps = 0;
    // Any callable here selects reading value by value. The count makes sure the trace was really
    // called; otherwise the comparison could be between two reads of the same sort.
    const ReadOutcome values = readOutcome(c.held, data, [&](const TListStep &) { ++steps; });
    EXPECT_GT(steps, 0);
    EXPECT_EQ(rows.cells, c.cells);
    EXPECT_EQ(rows.cellCalls, c.cellCalls);
    if (*c.error == 0) {
        EXPECT_EQ(rows.error, "");
    } else {
        // Looks for a part of the message, because the case gives only the telling words. The full
        // text, with its offset, is compared between the two ways below.
        EXPECT_NE(rows.error.find(c.error), std::string::npos) << rows.error;
    }
    EXPECT_EQ(rows.cells, values.cells);
    EXPECT_EQ(rows.cellCalls, values.cellCalls);
    EXPECT_EQ(rows.told, values.told);
    EXPECT_EQ(rows.error, values.error);
    EXPECT_EQ(rows.position, values.position);
}

// Offsets can be counted from the list: "ok" at 0,0 takes bytes 1 to 8, the next column and row 9
// to 12, and the string's tag is at 13. Its text starts at 15, so after 20 letters the stray 80 is
// at 35. In the back-and-forth case, seven entries give six calls, since the second y changes
// nothing. The 65 is an explicit length, needed because the expected text has a zero byte inside.
INSTANTIATE_TEST_SUITE_P(Lists, CellDataRows,
    testing::Values(
        RowReadCase { "ascii_and_other_texts_in_one_row", {},
            { { 0, 0, "plain" }, { 1, 0, "\xE5\x88\x97\xE8\xA6\x8B" }, // two kanji
                { 2, 0, repeated('a', 17) + "\xC3\xA9" }, // é after a whole block
                { 3, 0,
                    "\xEF\xBB\xBF"
                    "A" }, // a byte order mark is a character
                { 4, 0, QByteArray("\x00\x7F", 2) }, // the ends of ASCII
                { 0, 1, repeated('q', 300) }, { 1, 1, repeated('r', 16) }, { 2, 1, "" } },
            0,
            std::string("0,0=plain 1,0=\xE5\x88\x97\xE8\xA6\x8B 2,0=aaaaaaaaaaaaaaaaa\xC3\xA9 "
                        "3,0=\xEF\xBB\xBF"
                        "A 4,0=\x00\x7F 0,1=",
                65)
                + std::string(300, 'q') + " 1,1=rrrrrrrrrrrrrrrr ",
            "0,0 1,0 2,0 3,0 4,0 0,1 1,1 ", "" },
        RowReadCase { "stray_byte_inside_an_ascii_block", {},
            { { 0, 0, "ok" }, { 1, 0, repeated('a', 20) + "\x80" + repeated('b', 20) },
                { 2, 0, "after" } },
            0, "0,0=ok ", "0,0 ",
            "the string at byte offset 13 is not UTF-8 text: the bytes 80 62 62 62 at byte "
            "offset 35" },
        RowReadCase { "stray_byte_in_the_last_text", {}, { { 0, 0, "ok" }, { 1, 0, "abc\xFF" } }, 0,
            "0,0=ok ", "0,0 ", "the bytes FF at byte offset 18" },
        RowReadCase { "columns_back_and_rows_in_turn", {},
            { { 2, 0, "c" }, { 0, 0, "a" }, { 2, 0, "C" }, { 1, 1, "x" }, { 1, 0, "b" },
                { 1, 1, "y" }, { 1, 1, "y" } },
            0, "0,0=a 1,0=b 2,0=C 1,1=y ", "2,0 0,0 2,0 1,1 1,0 1,1 ", "" },
        RowReadCase { "gaps_and_empty_texts_in_new_rows", {},
            { { 1, 2, "x" }, { 2, 2, "" }, { 4, 2, "z" }, { 0, 3, "" }, { 3, 3, "w" },
                { 4, 3, "" } },
            0, "1,2=x 4,2=z 3,3=w ", "1,2 4,2 3,3 ", "" },
        RowReadCase { "into_rows_that_hold_texts",
            { { 1, 0, "keep" }, { 2, 0, "old" }, { 0, 1, "same" }, { 3, 1, "gone" },
                { 4, 3, "last" } },
            { { 0, 0, "a" }, { 2, 0, "new" }, { 0, 1, "same" }, { 3, 1, "" }, { 0, 2, "" },
                { 4, 3, "" } },
            0, "0,0=a 1,0=keep 2,0=new 0,1=same ", "0,0 2,0 3,1 4,3 ", "" },
        RowReadCase { "fault_after_a_row_began", {},
            { { 0, 0, "a" }, { 1, 0, "b" }, { 9, 0, "c" } }, 0, "0,0=a 1,0=b ", "0,0 1,0 ",
            "the column index 9 at byte offset 15 is outside the grid's 5 columns" },
        RowReadCase { "cut_inside_a_text", {}, { { 0, 0, "a" }, { 1, 0, "bcd" } }, 2, "0,0=a ",
            "0,0 ", "announces 3 bytes, but only 2 remain" },
        RowReadCase { "row_outside_the_grid", {}, { { 0, 0, "a" }, { 1, 70000, "b" } }, 0, "0,0=a ",
            "0,0 ", "the row index 70000 at byte offset 10 is outside" },
        RowReadCase { "not_closed", {}, { { 0, 0, "a" }, { 1, 0, "b" } }, 1, "0,0=a 1,0=b ",
            "0,0 1,0 ", "the next entry or the end of the list (vaNull) was expected" }),
    [](const auto &info) { return std::string(info.param.name); });

// The store's entry point for a row read from a list refuses what SetCell
// would refuse for any of its cells, and what does not describe texts.
TEST(SetRowTexts, RefusesWritingNothing)
{
    // The texts arrive joined in one string, and ends holds where each one stops: columns 0 and 1
    // with ends 1 and 2 would split "xy" into x and y. Columns must rise and lie in the grid, ends
    // must not fall, there must be one for each column, and the last must equal the text's length,
    // here 2.
    struct Case {
        const char *name;
        int row;
        std::vector<int> cols;
        std::vector<std::uint32_t> ends;
    } cases[] = {
        { "row_before_the_first", -1, { 0 }, { 2 } },
        { "row_after_the_last", 3, { 0 }, { 2 } },
        { "column_after_the_last", 0, { 1, 4 }, { 1, 2 } },
        { "negative_column", 0, { -1, 1 }, { 1, 2 } },
        { "same_column_twice", 0, { 1, 1 }, { 1, 2 } },
        { "columns_going_back", 0, { 2, 1 }, { 1, 2 } },
        { "ends_going_back", 0, { 0, 1 }, { 2, 1 } },
        { "ends_short_of_the_text", 0, { 0, 1 }, { 1, 1 } },
        { "ends_beyond_the_text", 0, { 0, 1 }, { 1, 3 } },
        { "fewer_ends_than_columns", 0, { 0, 1 }, { 2 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Four columns and three rows make column 4 and row 3 the first ones outside.
        GridModel grid(4, 3);
        // Gives the refusal something to damage: a call that wrote part of the row or cleared it
        // first would show in the comparison below.
        grid.SetCell(3, 0, QStringLiteral("held"));
        int calls = 0;
        grid.OnCellChanged = [&](int, int) { ++calls; };
        grid.OnShapeChanged = [&] { ++calls; };
        EXPECT_FALSE(grid.SetRowTexts(c.row, c.cols, QStringLiteral("xy"), c.ends));
        EXPECT_EQ(cellsOf(grid), "3,0=held ");
        EXPECT_EQ(calls, 0);
    }
}

// ---------------------------------------------------------------- round trip

namespace {

// Keeps a grid and its descriptors together, so the round trip can hold an original and a copy
// side by side.
struct RandomGrid {
    GridModel grid;
    TCellKindList kinds;
    RandomGrid(int c, int r)
        : grid(c, r)
    {
    }
};

QString randomText(std::mt19937 &rng)
{
    // Two of the seven outcomes are empty, so that rows with gaps are common; the others aim at
    // different text lengths and at characters outside ASCII.
    switch (rng() % 7) {
    case 0:
    case 1:
        return QString();
    case 2:
        return QString::number(rng());
    case 3:
        return QStringLiteral("列%1見出").arg(rng() % 1000);
    case 4:
        // Gives 250 to 309 one-byte letters, which falls on both sides of the 255-byte limit
        // between the two string forms.
        return QString(static_cast<qsizetype>(250 + rng() % 60),
            QChar(u'a' + static_cast<char16_t>(rng() % 26)));
    case 5:
        // 300 characters of three bytes plus a digit make 901 bytes: long by its bytes, though its
        // character count is much smaller.
        return QString(300, QChar(0x3042)) + QString::number(rng() % 10); // 900+ UTF-8 bytes
    default:
        return QString(static_cast<qsizetype>(4000 + rng() % 1000),
            QLatin1Char('z')); // about a writer's buffer
    }
}

std::int32_t randomInt(std::mt19937 &rng)
{
    // A plain random 32-bit number would hardly ever be small enough for the short forms, so the
    // sizes are drawn first: -128 to 127, -32768 to 32767, the full range, or one of its two ends.
    switch (rng() % 4) {
    case 0:
        return static_cast<std::int32_t>(rng() % 256) - 128;
    case 1:
        return static_cast<std::int32_t>(rng() % 65536) - 32768;
    case 2:
        return static_cast<std::int32_t>(rng());
    default:
        return rng() % 2 ? std::numeric_limits<std::int32_t>::min()
                         : std::numeric_limits<std::int32_t>::max();
    }
}

} // namespace

TEST(StreamRoundTrip, WriteReadWriteGivesIdenticalBytes)
{
    // The fixed seed repeats the same grids on each run of a build, so the iteration number in a
    // failure message is enough to find the case again.
    std::mt19937 rng(20240611);
    int kindsSeen[4] = {};
    int longTexts = 0;
    for (int iteration = 0; iteration < 300; ++iteration) {
        SCOPED_TRACE(iteration);
        const int cols = 1 + static_cast<int>(rng() % 8);
        const int rows = 1 + static_cast<int>(rng() % 8);
        RandomGrid a(cols, rows);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const QString t = randomText(rng);
                // Adds 1 for a text of 256 bytes or more, counted in UTF-8 as the limit is. The
                // total shows at the end whether the long form was tried.
                longTexts += t.toUtf8().size() >= 256;
                a.grid.SetCell(c, r, t);
            }
        }
        // Some columns stay without a descriptor, and some descriptors lie
        // beyond the column count: neither may disturb the lists.
        for (int c = 0; c < cols + 2; ++c) {
            if (rng() % 5 == 0)
                continue;
            // Creates the descriptor, so a skipped column is one that truly has none and will be
            // written as a default record.
            TCellKind *k = a.kinds.GetCellKind(c);
            // One in ten gets any byte, which covers kinds beyond the four known values; the rest
            // get 0 to 3.
            k->Kind = rng() % 10 == 0 ? static_cast<std::uint8_t>(rng())
                                      : static_cast<std::uint8_t>(rng() % 4);
            // Counts only the columns that are written; a ckCheck beyond the column count would
            // not exercise the stored objects.
            if (k->Kind < 4 && c < cols)
                ++kindsSeen[k->Kind];
            k->FixedAlign = static_cast<TCellAlignment>(rng());
            k->CellAlign = static_cast<TCellAlignment>(rng());
            const int n = static_cast<int>(rng() % 4);
            // Objects are given to items of every kind, so that dropping them for kinds other than
            // ckCheck is tried as well. The two arguments may be evaluated in either order, so
            // another compiler can draw different grids.
            for (int j = 0; j < n; ++j)
                k->Items.AddObject(randomText(rng), randomInt(rng));
            // Widths beyond the bound are refused on reading (MalformedStream).
            k->DropDownWidth = std::min(randomInt(rng), kMaxFormColWidth);
            k->Indent = static_cast<std::int8_t>(rng());
            k->EditLimit = randomInt(rng);
            k->Editable = rng() % 2;
        }
        const QByteArray data1 = cellData(a.grid);
        // Passing cols keeps the two possible extra descriptors out of the list, which the count
        // of b.kinds confirms after reading.
        const QByteArray kind1 = cellKind(a.kinds, cols);

        RandomGrid b(cols, rows);
        readCellData(data1, b.grid);
        readCellKind(kind1, b.kinds);
        ASSERT_EQ(b.kinds.Count(), cols);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                ASSERT_EQ(b.grid.Cell(c, r), a.grid.Cell(c, r)) << c << "," << r;
        // Compared with describeStored and not describe, since a's items still have objects that
        // the stream leaves out. GetCellKind finds a descriptor for each of these columns, as
        // writing has filled the gaps.
        for (int c = 0; c < cols; ++c)
            ASSERT_EQ(describe(*b.kinds.At(c)), describeStored(*a.kinds.GetCellKind(c)))
                << "column " << c;
        // Repeats the check on bytes, which also covers the choice of forms and the order of
        // entries.
        ASSERT_EQ(hex(cellData(b.grid)), hex(data1));
        ASSERT_EQ(hex(cellKind(b.kinds, cols)), hex(kind1));
    }
    // The property is only as good as the grids it was tried on.
    for (int k = 0; k < 4; ++k)
        EXPECT_GT(kindsSeen[k], 0) << "kind " << k;
    EXPECT_GT(longTexts, 0);
}

// Rows whose texts the writer cannot reserve three bytes a unit for (over a
// million units in all) are written value by value; both kinds of row, next
// to each other, read back to the same texts and bytes.
TEST(StreamRoundTrip, ARowOfMegabyteTextsBesideShortRows)
{
    // The rows alternate between ordinary and huge: row 0 has a short text, row 1 the huge one
    // with another behind it, and row 2 an ordinary text again. A writer that lost bytes or their
    // order when changing between its two ways would be caught at one of the changes.
    GridModel a(3, 3);
    // 1048576 characters of three bytes and three letters, 3145731 bytes in all.
    const QString huge = QString(1 << 20, QChar(0x5217)) + QStringLiteral("end");
    a.SetCell(0, 0, QStringLiteral("short"));
    a.SetCell(1, 1, huge);
    a.SetCell(2, 1, QStringLiteral("after"));
    a.SetCell(0, 2, QString(300, QLatin1Char('x')));
    const QByteArray data = cellData(a);
    GridModel b(3, 3);
    readCellData(data, b);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(b.Cell(c, r), a.Cell(c, r)) << c << "," << r;
    // Compared without hex(), which would turn some three million bytes into about nine million
    // characters on each side.
    EXPECT_EQ(cellData(b), data);
    // The huge text is stored as its UTF-8 with the 4-byte length form.
    EXPECT_TRUE(data.contains(huge.toUtf8()));
}

// ---------------------------------------------------------------- CellData written a row at a time

namespace {

// One step in filling the grid. The same cell may come twice in a case, and the later step counts.
struct WriteCell {
    int col, row;
    QString text; // empty: the cell is emptied again, so that the row keeps its place
};

struct RowWriteCase {
    const char *name;
    // Must contain the positions of all the cells, since the test asserts that each SetCell
    // succeeds.
    int cols, rows;
    std::vector<WriteCell> cells;
};

void PrintTo(const RowWriteCase &c, std::ostream *os)
{
    *os << c.name;
}

// The list as the writer's single values give it: every stored text with
// WriteInteger and WriteString, one value after another.
QByteArray cellDataValueByValue(const GridModel &grid)
{
    // This is the reference for the row writer and must stay this simple: made from
    // WriteCellData's own steps, it would share that function's mistakes.
    QByteArray out;
    TWriter w(out);
    w.WriteListBegin();
    for (int r = 0; r < grid.RowCount(); ++r) {
        // The loop below is bounded by the view's own size and not by ColCount, so it reads no
        // further than the view goes.
        const GridModel::RowView cells = grid.RowCells(r);
        for (qsizetype c = 0; c < cells.size(); ++c) {
            // Empty cells get no entry, so a column number in the list can jump.
            if (cells[c].isEmpty())
                continue;
            w.WriteInteger(static_cast<std::int32_t>(c));
            w.WriteInteger(r);
            w.WriteString(cells[c].toString());
        }
    }
    w.WriteListEnd();
    return w.Data();
}

QString ascii(qsizetype n, char c = 'a')
{
    return QString(n, QLatin1Char(c));
}

// Makes a string of a single UTF-16 unit, including half of a surrogate pair, which a string
// literal could not express as a character.
QString unit(char16_t u)
{
    return QString(QChar(u));
}

// Ten texts like the ones of a large table, row after row.
std::vector<WriteCell> tableRows(int first, int count)
{
    // The texts name their place, such as r32767c9, so an entry that ended up in the wrong cell
    // can be told from its text.
    std::vector<WriteCell> cells;
    for (int r = first; r < first + count; ++r)
        for (int c = 0; c < 10; ++c)
            cells.push_back({ c, r, QStringLiteral("r%1c%2").arg(r).arg(c) });
    return cells;
}

class CellDataWrite : public testing::TestWithParam<RowWriteCase> { };

// A row is narrowed to bytes in blocks (of 8, 16 or 32 units, the last one
// overlapping the one before) and its entries put together in place;
// whatever its texts, the bytes are those of writing value by value, and
// they read back to the same texts.
TEST_P(CellDataWrite, RowAtATimeGivesTheBytesOfValueByValue)
{
    const RowWriteCase &c = GetParam();
    GridModel grid(c.cols, c.rows);
    // Carried out in order, so a cell given again with an empty text is emptied after having held
    // one.
    for (const WriteCell &cell : c.cells)
        ASSERT_TRUE(grid.SetCell(cell.col, cell.row, cell.text)) << cell.col << "," << cell.row;
    const QByteArray data = cellData(grid);
    const QByteArray expected = cellDataValueByValue(grid);
    // An empty list is the two bytes 01 00. Two of those would be equal and prove nothing about
    // the rows.
    ASSERT_GT(expected.size(), 2) << "the case stores no text";
    EXPECT_EQ(hex(data), hex(expected));

    GridModel again(c.cols, c.rows);
    TReader r(data);
    ReadCellData(r, again);
    EXPECT_TRUE(r.AtEnd());
    // A lone surrogate has no UTF-8 of its own: it is written as the value
    // writer writes it, and does not read back as it was.
    for (const WriteCell &cell : c.cells) {
        // Asks the grid and not cell.text, because a later step may have changed the cell. The
        // validity check keeps lone surrogates out of the comparison.
        if (grid.Cell(cell.col, cell.row).toString().isValidUtf16()) {
            EXPECT_EQ(again.Cell(cell.col, cell.row), grid.Cell(cell.col, cell.row))
                << cell.col << "," << cell.row;
        }
    }
}

// The lengths and the places of wide units are chosen around the blocks: 16 letters and then é
// puts the first wide unit at index 16, just past a block. Columns 127, 128, 32767 and 32768 need
// 2, 3, 3 and 5 bytes as integers, as do the rows with these numbers. The last case has rows 32760
// to 32799 and so changes size partway through.
INSTANTIATE_TEST_SUITE_P(Rows, CellDataWrite,
    testing::Values(RowWriteCase { "ascii_table_rows", 10, 12, tableRows(0, 12) },
        RowWriteCase { "wide_unit_right_after_a_block_of_16", 2, 1,
            { { 0, 0, ascii(16) + QStringLiteral("\u00E9") }, { 1, 0, QStringLiteral("x") } } },
        RowWriteCase { "wide_unit_right_after_a_block_of_8", 1, 1,
            { { 0, 0, ascii(8) + QStringLiteral("\u00E9") } } },
        RowWriteCase { "wide_unit_right_after_a_block_of_32", 2, 1,
            { { 0, 0, ascii(32) + QStringLiteral("\u00E9") }, { 1, 0, QStringLiteral("x") } } },
        RowWriteCase { "wide_unit_only_in_the_last_overlapping_block_of_32", 2, 1,
            { { 0, 0, ascii(40) }, { 1, 0, ascii(33) + unit(0xFF) } } },
        RowWriteCase { "wide_unit_inside_a_block", 3, 1,
            { { 0, 0, ascii(5) }, { 1, 0, QStringLiteral("x\u00E9y") }, { 2, 0, ascii(30) } } },
        RowWriteCase { "wide_unit_at_a_block_end", 2, 2,
            { { 0, 0, ascii(15) + unit(0x80) }, { 1, 0, ascii(4) },
                { 0, 1, ascii(31) + unit(0x100) }, { 1, 1, ascii(3) } } },
        RowWriteCase { "wide_unit_only_in_the_last_overlapping_block", 2, 1,
            { { 0, 0, ascii(10) }, { 1, 0, ascii(9) + unit(0xFF) } } },
        RowWriteCase { "units_at_the_edge_of_ascii", 6, 1,
            { { 0, 0, unit(0x7F) + ascii(20) }, { 1, 0, unit(0x80) }, { 2, 0, unit(0xFF) },
                { 3, 0, unit(0x100) }, { 4, 0, unit(0xFF80) }, { 5, 0, unit(0xFFFF) } } },
        RowWriteCase { "kanji", 3, 1,
            { { 0, 0, QStringLiteral("\u8868") },
                { 1, 0, QStringLiteral("\u5217\u898B") + ascii(20) }, { 2, 0, ascii(40, 'k') } } },
        RowWriteCase { "surrogate_pairs", 2, 1,
            { { 0, 0, QStringLiteral("a\U0001F600b") },
                { 1, 0, ascii(16) + QStringLiteral("\U0010FFFF") } } },
        RowWriteCase { "lone_surrogates", 4, 1,
            { { 0, 0, unit(0xD800) }, { 1, 0, ascii(7) + unit(0xDC00) + ascii(9) },
                { 2, 0, ascii(3) + unit(0xD83D) }, { 3, 0, unit(0xDE00) + ascii(3) } } },
        RowWriteCase { "empty_cells_in_the_middle_and_at_the_end", 6, 2,
            { { 0, 0, QStringLiteral("a") }, { 1, 0, QStringLiteral("gone") },
                { 2, 0, QStringLiteral("c") }, { 5, 0, QStringLiteral("last") },
                { 1, 0, QString() }, { 5, 0, QString() }, { 3, 1, QStringLiteral("only") },
                { 4, 1, QStringLiteral("x") }, { 4, 1, QString() } } },
        RowWriteCase { "text_lengths_around_the_copy_block_and_the_length_byte", 8, 1,
            { { 0, 0, ascii(1) }, { 1, 0, ascii(15) }, { 2, 0, ascii(16) }, { 3, 0, ascii(17) },
                { 4, 0, ascii(255) }, { 5, 0, ascii(256) }, { 6, 0, ascii(70000, 'L') },
                { 7, 0, ascii(2) } } },
        RowWriteCase { "short_rows_and_rows_of_no_text", 10, 7,
            { { 0, 0, QStringLiteral("one") }, { 2, 2, QStringLiteral("two") },
                { 0, 2, QStringLiteral("zero") }, { 9, 4, QStringLiteral("\u00E9") },
                { 1, 6, ascii(12) } } },
        RowWriteCase { "ascii_and_wider_rows_in_turn", 3, 9,
            { { 0, 0, ascii(3) }, { 1, 1, QStringLiteral("\u8868") }, { 2, 2, ascii(20) },
                { 0, 3, QStringLiteral("b\u00E9") }, { 1, 4, ascii(1) }, { 2, 5, ascii(9) },
                { 0, 6, unit(0xD800) }, { 1, 7, ascii(33) }, { 2, 8, ascii(8) } } },
        RowWriteCase { "columns_at_the_integer_size_boundaries", 32770, 2,
            { { 126, 0, ascii(3) }, { 127, 0, ascii(4) }, { 128, 0, ascii(5) },
                { 129, 0, ascii(17) }, { 32767, 0, ascii(6) }, { 32768, 0, ascii(1) },
                { 32769, 0, ascii(7) }, { 127, 1, ascii(2) }, { 128, 1, QStringLiteral("\u00E9") },
                { 32768, 1, ascii(3) } } },
        RowWriteCase { "rows_at_the_integer_size_boundaries", 2, 32771,
            { { 0, 127, ascii(3) }, { 1, 127, ascii(20) }, { 0, 128, ascii(4) },
                { 1, 255, ascii(5) }, { 0, 256, ascii(6) }, { 0, 32767, ascii(7) },
                { 1, 32767, ascii(8) }, { 0, 32768, ascii(9) }, { 1, 32768, ascii(1) },
                { 0, 32769, ascii(16) }, { 1, 32770, QStringLiteral("\u00E9") } } },
        RowWriteCase { "table_rows_past_32767", 10, 32800, tableRows(32760, 40) }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

// ---------------------------------------------------------------- malformed input

struct BadCase {
    const char *name;
    // Chooses which of the two properties the bytes are read as.
    bool cellKind; // else CellData
    const char *data;
    // Where the value at fault begins, which is its tag and not the bad byte inside it. For a text
    // the position of the bad bytes is given separately in the message.
    qsizetype offset;
    // A part of the message that says what was expected or found; the test looks for the offset in
    // the text as well.
    const char *message;
};

void PrintTo(const BadCase &c, std::ostream *os)
{
    *os << c.name;
}

class MalformedStream : public testing::TestWithParam<BadCase> { };

TEST_P(MalformedStream, RaisesReadErrorWithOffsetAndExpectation)
{
    const BadCase &c = GetParam();
    const QByteArray data = bytes(c.data);
    GridModel grid(4, 4);
    TCellKindList kinds;
    TFiler filer;
    // Reading goes through the filer and not straight to ReadCellData, because the check for bytes
    // after the list is made by ReadValue, which also names the property in its message. No writer
    // is needed here, hence the null.
    filer.DefineProperty(
        QStringLiteral("CellData"), [&](TReader &r) { ReadCellData(r, grid); }, nullptr, true);
    filer.DefineProperty(
        QStringLiteral("CellKind"), [&](TReader &r) { ReadCellKind(r, kinds); }, nullptr, true);
    try {
        // Find can return null, but both names were defined just above. FAIL is reached only if
        // the read returns normally.
        TFiler::ReadValue(*filer.Find(QLatin1String(c.cellKind ? "CellKind" : "CellData")), data);
        FAIL() << "no read error";
    } catch (const EReadError &e) {
        // Checked apart from the text, since callers can use the number without parsing the
        // message.
        EXPECT_EQ(e.Offset, c.offset) << e.what();
        EXPECT_TRUE(e.Message.contains(QLatin1String(c.message))) << e.what();
        EXPECT_TRUE(e.Message.contains(QStringLiteral("byte offset %1").arg(c.offset))) << e.what();
    }
}

// Offsets count from the list's 01 at 0. With column and row in two bytes each, the text's tag is
// at 5, its length at 6 and its first byte at 7, or at 10 in the long form. So 41 80 has its stray
// byte at 8, while the error's own offset stays 5. The length FF FF FF FF is unsigned and so is
// 4294967295, not -1.
INSTANTIATE_TEST_SUITE_P(CellData, MalformedStream,
    testing::Values(
        BadCase { "no_data", false, "", 0,
            "the start of a list (vaList) was expected at byte offset 0, but the data ends" },
        BadCase { "no_list", false, "02 00", 0,
            "the start of a list (vaList) was expected at byte offset 0, found vaInt8 (2)" },
        BadCase { "column_not_integer", false, "01 06 00", 1,
            "an integer was expected at byte offset 1, found vaString (6)" },
        BadCase { "unknown_tag", false, "01 C8", 1, "found tag 200" },
        BadCase { "text_not_string", false, "01 02 00 02 00 02 05", 5,
            "a string was expected at byte offset 5, found vaInt8" },
        BadCase { "no_list_end", false, "01 02 00 02 00 06 01 41", 8,
            "the end of the list (vaNull) was expected" },
        BadCase { "negative_column", false, "01 02 FF 02 00 06 00 00", 1,
            "a column index of 0 or more was expected at byte offset 1, found -1" },
        BadCase { "negative_row", false, "01 02 00 04 00 00 00 80 06 00 00", 3,
            "a row index of 0 or more was expected at byte offset 3, found -2147483648" },
        BadCase { "huge_column", false, "01 04 FF FF FF 7F 02 00 06 00 00", 1,
            "the column index 2147483647 at byte offset 1 is outside the grid's 4 columns" },
        BadCase { "row_just_outside", false, "01 02 00 02 04 06 00 00", 3,
            "the row index 4 at byte offset 3 is outside the grid's 4 rows" },
        BadCase { "long_string_length_beyond_data", false, "01 02 00 02 00 0C FF FF FF FF 41 00", 5,
            "announces 4294967295 bytes, but only 2 remain" },
        BadCase { "short_string_length_beyond_data", false, "01 02 00 02 00 06 05 41 00", 5,
            "announces 5 bytes, but only 2 remain" },
        BadCase { "string_length_byte_missing", false, "01 02 00 02 00 06", 5, "length byte" },
        BadCase { "long_string_length_cut", false, "01 02 00 02 00 0C 01 00", 5, "4-byte length" },
        BadCase { "int16_cut", false, "01 03 01", 1,
            "an integer of 2 bytes was expected after the tag at byte offset 1" },
        BadCase { "int32_cut", false, "01 04 01 02 03", 1, "an integer of 4 bytes" },
        BadCase { "bytes_after_the_list", false, "01 00 00", 2,
            "the end of CellData was expected at byte offset 2, but 1 more bytes follow" },
        // Text in another code page, or damaged, is refused rather than read
        // as replacement characters.
        BadCase { "text_in_shift_jis", false, "01 02 00 02 00 06 02 95 5C 00", 5,
            "the string at byte offset 5 is not UTF-8 text: the bytes 95 5C at byte offset 7 form "
            "no character" },
        BadCase { "text_stray_continuation", false, "01 02 00 02 00 06 02 41 80 00", 5,
            "the bytes 80 at byte offset 8" },
        BadCase { "text_overlong_slash", false, "01 02 00 02 00 06 02 C0 AF 00", 5,
            "the bytes C0 AF at byte offset 7" },
        BadCase { "text_surrogate", false, "01 02 00 02 00 06 03 ED A0 80 00", 5,
            "the bytes ED A0 80 at byte offset 7" },
        BadCase { "text_beyond_U10FFFF", false, "01 02 00 02 00 06 04 F4 90 80 80 00", 5,
            "the bytes F4 90 80 80 at byte offset 7" },
        BadCase { "text_cut_character", false, "01 02 00 02 00 0C 02 00 00 00 E3 81 00", 5,
            "the bytes E3 81 at byte offset 10" }),
    [](const auto &info) { return std::string(info.param.name); });

// With the first four integers in their short form, the items or the width begin at 9. A ckCheck
// item Y fills 9 to 11, so its object belongs at 12. The item count 2147483647 is no error in
// itself: two empty items are read and the fault comes at 16, where the third is missing. 01 7D is
// 32001, one more than the bound.
INSTANTIATE_TEST_SUITE_P(CellKind, MalformedStream,
    testing::Values(
        BadCase { "no_list", true, "06 00", 0, "the start of a list (vaList) was expected" },
        BadCase { "kind_not_integer", true, "01 09", 1,
            "an integer was expected at byte offset 1, found vaTrue (9)" },
        BadCase { "item_not_string", true, "01 02 00 02 11 02 11 02 01 02 00", 9,
            "a string was expected at byte offset 9" },
        BadCase { "check_object_not_integer", true, "01 02 03 02 11 02 11 02 01 06 01 59 06 00", 12,
            "an integer was expected at byte offset 12, found vaString" },
        BadCase { "more_items_than_data", true, "01 02 00 02 11 02 11 04 FF FF FF 7F 06 00 06 00",
            16, "a string was expected at byte offset 16, but the data ends" },
        BadCase { "editable_missing", true, "01 02 00 02 11 02 11 02 00 02 00 02 02 02 00", 15,
            "a Boolean was expected at byte offset 15, but the data ends" },
        BadCase { "no_list_end", true, "01 02 00 02 11 02 11 02 00 02 00 02 02 02 00 09", 16,
            "the next entry or the end of the list (vaNull) was expected at byte offset 16, but "
            "the data ends" },
        BadCase { "item_not_utf8", true,
            "01 02 00 02 11 02 11 02 01 06 01 FF 02 00 02 02 02 00 09 00", 9,
            "the string at byte offset 9 is not UTF-8 text" },
        BadCase { "drop_down_width_beyond_bound", true,
            "01 02 00 02 11 02 11 02 00 03 01 7D 02 02 02 00 09 00", 9,
            "the DropDownWidth 32001 at byte offset 9 is more than the 32000 pixels" },
        BadCase { "drop_down_width_int32_max", true,
            "01 02 00 02 11 02 11 02 00 04 FF FF FF 7F 02 02 02 00 09 00", 9,
            "the DropDownWidth 2147483647 at byte offset 9" }),
    [](const auto &info) { return std::string(info.param.name); });

// A fault keeps what was read before it and nothing else: texts already
// stored, records already appended; the descriptors held before are gone and
// the record being read is not added.
TEST(MalformedStreamState, WhatWasReadBeforeTheFaultStays)
{
    GridModel grid(3, 3);
    grid.SetCell(2, 2, QStringLiteral("untouched"));
    // Three entries: a at 0,0 is complete; the second, for 1,0, has an integer 7 where its text
    // should be; the third, for 2,0, is well formed but lies behind the fault and must not be
    // reached.
    const QByteArray data
        = bytes("01 02 00 02 00 06 01 61  02 01 02 00 02 07  02 02 02 00 06 01 63 00");
    TReader r(data);
    EXPECT_THROW(ReadCellData(r, grid), EReadError);
    EXPECT_EQ(grid.Cell(0, 0), QLatin1String("a"));
    EXPECT_EQ(grid.Cell(1, 0), QString());
    EXPECT_EQ(grid.Cell(2, 0), QString());
    EXPECT_EQ(grid.Cell(2, 2), QLatin1String("untouched"));

    CountingGrid owner;
    TCellKindList kinds(&owner);
    // Columns 0 to 3 and 7 hold descriptors before the read, so a count of 1 afterwards shows that
    // they are gone although the read failed.
    mainWindowKinds(kinds);
    kinds.GetCellKind(7);
    // The second record breaks off after its text Y, with a string tag in the place of the object.
    // By then its kind, alignments and first item have been read, and still nothing of it may
    // appear in the list.
    const QByteArray kind
        = bytes("01") + bytes(kCheckYN) + bytes("02 03 02 11 02 11 02 01 06 01 59 06");
    TReader rk(kind);
    EXPECT_THROW(ReadCellKind(rk, kinds), EReadError);
    ASSERT_EQ(kinds.Count(), 1);
    EXPECT_EQ(describe(*kinds.At(0)),
        "kind=3 fixed=17 cell=17 ddw=0 indent=2 limit=0 editable=1 items=['Y':0 'N':1 ]");
}

// Every proper prefix of a valid list is a read error, and leaves exactly the
// entries that lie wholly inside the prefix.
TEST(MalformedStreamState, TruncatedAtEveryByte)
{
    // Mixes short and long strings, a kanji and integers of different sizes, so that the cuts fall
    // inside each form of value.
    const int cols = 4, rows = 3;
    GridModel source(cols, rows);
    TCellKindList sourceKinds;
    source.SetCell(1, 0, QStringLiteral("heading"));
    source.SetCell(0, 1, QString(300, QLatin1Char('x')));
    source.SetCell(3, 2, QStringLiteral("列"));
    source.SetCell(2, 2, QStringLiteral("70000"));
    for (int c = 0; c < cols; ++c) {
        TCellKind *k = sourceKinds.GetCellKind(c);
        // Gives the kinds 0 to 3, so just the last column, ckCheck, stores its objects.
        k->Kind = static_cast<std::uint8_t>(c);
        k->Items.AddObject(QStringLiteral("Y"), 0);
        // 260 bytes call for the long string form, with cuts inside its 4-byte length too.
        k->Items.AddObject(QString(260, QLatin1Char('n')), 1);
        k->DropDownWidth = 7000 * c;
        k->EditLimit = 70000 * c - 300; // vaInt32 from column 1 on
    }

    // Where each entry and record ends, from the lists of the first k of them.
    const QByteArray data = cellData(source);
    // Filled by adding the texts one at a time in the order of the list. The size of each partial
    // list, less its closing 00, is where its last entry ends. For "heading" that is 1 + 2 + 2 + 2
    // + 7 = 14.
    std::vector<qsizetype> entryEnds;
    {
        GridModel partial(cols, rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (!source.Cell(c, r).isEmpty()) {
                    partial.SetCell(c, r, source.Cell(c, r));
                    entryEnds.push_back(cellData(partial).size() - 1);
                }
    }
    const QByteArray kind = cellKind(sourceKinds, cols);
    // Found the same way, by writing only the first k columns and leaving the closing 00 out of
    // the count.
    std::vector<qsizetype> recordEnds;
    for (int k = 1; k <= cols; ++k)
        recordEnds.push_back(cellKind(sourceKinds, k).size() - 1);

    // Stops one short of the full size, since the complete list is valid. A prefix without just
    // the closing 00 is still an error.
    for (qsizetype len = 0; len < data.size(); ++len) {
        SCOPED_TRACE(len);
        GridModel grid(cols, rows);
        // Named so that it lives as long as the reader that refers to it.
        const QByteArray prefix = data.left(len);
        TReader r(prefix);
        try {
            ReadCellData(r, grid);
            FAIL() << "no read error";
        } catch (const EReadError &e) {
            // An offset equal to len is allowed: it means a value was expected exactly where the
            // data ends.
            EXPECT_LE(e.Offset, len);
        }
        // An entry counts if its end is at or before the cut. A prefix of 14 bytes holds "heading"
        // completely, one of 13 does not.
        const auto whole = std::count_if(
            entryEnds.begin(), entryEnds.end(), [&](qsizetype end) { return end <= len; });
        GridModel expected(cols, rows);
        // Counts non-empty cells in list order. It goes up only when the cell has a text, because
        // the second condition is not evaluated otherwise; swapping the two would count the empty
        // cells as well.
        qsizetype stored = 0;
        for (int row = 0; row < rows; ++row)
            for (int c = 0; c < cols; ++c)
                if (!source.Cell(c, row).isEmpty() && stored++ < whole)
                    expected.SetCell(c, row, source.Cell(c, row));
        EXPECT_EQ(hex(cellData(grid)), hex(cellData(expected)));
    }
    for (qsizetype len = 0; len < kind.size(); ++len) {
        SCOPED_TRACE(len);
        TCellKindList kinds;
        // Held before each read, even the one with no data at all. The count must be 0 there, so
        // the old descriptors are dropped before the start of the list has been found.
        kinds.GetCellKind(9);
        const QByteArray prefix = kind.left(len);
        TReader r(prefix);
        try {
            ReadCellKind(r, kinds);
            FAIL() << "no read error";
        } catch (const EReadError &e) {
            EXPECT_LE(e.Offset, len);
        }
        const auto whole = std::count_if(
            recordEnds.begin(), recordEnds.end(), [&](qsizetype end) { return end <= len; });
        // An ASSERT, because the loop below dereferences At for each of these columns.
        ASSERT_EQ(kinds.Count(), whole);
        for (int c = 0; c < whole; ++c)
            EXPECT_EQ(describe(*kinds.At(c)), describeStored(*sourceKinds.At(c)));
    }
}

// ---------------------------------------------------------------- filer

TEST(Filer, FindsPropertiesWithoutRegardToCaseInTheirOrder)
{
    TFiler filer;
    int reads = 0;
    // The two lambdas read and write an empty list, the smallest value that ReadValue accepts as
    // complete; the counter shows that the read handler was called.
    filer.DefineProperty(
        QStringLiteral("CellData"),
        [&](TReader &r) {
            ++reads;
            r.ReadListBegin();
            r.ReadListEnd();
        },
        [](TWriter &w) {
            w.WriteListBegin();
            w.WriteListEnd();
        },
        true);
    // Defined without handlers, since it serves only to check the order and the count and is
    // neither read nor written.
    filer.DefineProperty(QStringLiteral("CellKind"), nullptr, nullptr, true);
    ASSERT_EQ(filer.Properties().size(), 2u);
    EXPECT_EQ(filer.Properties()[0].Name, QLatin1String("CellData"));
    EXPECT_EQ(filer.Properties()[1].Name, QLatin1String("CellKind"));
    // The search ignores case, but the property keeps the spelling it was defined with, as the
    // name check below shows.
    const TFiler::TDefinedProperty *p = filer.Find(QStringLiteral("CELLDATA"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Name, QLatin1String("CellData"));
    // The whole name has to match; the beginning of one is not enough, and null is the answer for
    // an unknown name.
    EXPECT_EQ(filer.Find(QStringLiteral("CellDat")), nullptr);
    TFiler::ReadValue(*p, bytes("01 00"));
    EXPECT_EQ(reads, 1);
    // The write handler's bytes come back as they were written, with no name or length added by
    // the filer.
    EXPECT_EQ(hex(TFiler::WriteValue(*p)), "01 00");
}
