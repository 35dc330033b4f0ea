// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "combo_grid.h"
#include "create_table.h"
#include "demo_window.h"
#include "filer.h"
#include "form_file.h"
#include "form_limits.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace ComboGrid;

namespace {

// Looks only at the direct children of the root, not deeper. The reference points into the tree
// passed in, so a change made through it reaches the caller's own description, which must outlive
// it. A missing grid raises std::logic_error, which the catch clauses for EFormError do not take
// for a refusal by the window.
FormObject &gridOf(FormObject &root)
{
    for (FormObject &child : root.children) {
        if (child.name == QLatin1String("CBG1"))
            return child;
    }
    throw std::logic_error("the stored description has no CBG1");
}

// Compares names exactly, upper and lower case included, and returns null when nothing matches.
// The pointer leads into the object's own list of properties, so tests can rewrite a name or value
// in place. After a rename the old name no longer finds the property, so callers take what they
// need from it first.
FormProperty *propertyOf(FormObject &object, const char *name)
{
    for (FormProperty &p : object.properties) {
        if (p.name == QLatin1String(name))
            return &p;
    }
    return nullptr;
}

// Lets the grid register its binary properties with a fresh filer, then turns the one asked for
// into bytes. The name must be one that DefineProperties registers, because the result of Find is
// dereferenced directly.
QByteArray written(TComboGrid &grid, const char *name)
{
    TFiler filer;
    grid.DefineProperties(filer);
    return TFiler::WriteValue(*filer.Find(QLatin1String(name)));
}

// Builds the window from a changed copy of the stored description and gives
// the error it raises; fails the test when it raises none.
EFormError buildError(const std::function<void(FormObject &grid)> &change)
{
    FormObject description = TCREATE_TABLE::StoredDescription();
    // Runs before the try block, so an exception from the change itself is not mistaken for the
    // window's error.
    change(gridOf(description));
    try {
        TCREATE_TABLE window(description);
    } catch (const EFormError &e) {
        return e;
    }
    ADD_FAILURE() << "the window was built";
    return EFormError(QString(), 0, QString());
}

} // namespace

TEST(StoredWindow, GridHasTheFourStoredDescriptors)
{
    TCREATE_TABLE window(TCREATE_TABLE::StoredDescription());
    TComboGrid &grid = *window.CBG1;
    // An assertion rather than an expectation, because the loop goes on to read the descriptors 0
    // to 3.
    ASSERT_EQ(grid.CellKinds().Count(), 4);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const TCellKind *k = grid.CellKinds().At(c);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->Grid, nullptr); // made by the reader, not by GetCellKind
        EXPECT_EQ(k->Kind, ckNormal);
        EXPECT_EQ(k->FixedAlign, caLeft | caMiddle);
        EXPECT_EQ(k->CellAlign, caLeft | caMiddle);
        // Columns 0 and 1 carry two empty entries each, columns 2 and 3 carry none. Comparing
        // whole lists keeps these apart: two blank choices are not the same as no choices.
        const QStringList items = c < 2 ? QStringList { QString(), QString() } : QStringList();
        EXPECT_EQ(k->Items.ToStringList(), items);
        EXPECT_EQ(k->DropDownWidth, 0);
        EXPECT_EQ(k->Indent, 2);
        EXPECT_EQ(k->EditLimit, 0);
        EXPECT_TRUE(k->Editable);
    }
    // The stored CellData is an empty list, so after loading every cell must still read as an
    // empty string.
    for (int r = 0; r < grid.RowCount(); ++r)
        for (int c = 0; c < grid.ColCount(); ++c)
            EXPECT_EQ(grid.Cells(c, r), QString());
}

// Round trip: the window reads the stored properties, the grid writes them again, and both byte
// sequences must agree. A change to the reader or the writer alone shows up here.
TEST(StoredWindow, GridWritesBackTheStoredBytes)
{
    FormObject description = TCREATE_TABLE::StoredDescription();
    TCREATE_TABLE window(description);
    FormObject &grid = gridOf(description);
    for (const char *name : { "CellData", "CellKind" }) {
        SCOPED_TRACE(name);
        const FormProperty *stored = propertyOf(grid, name);
        ASSERT_NE(stored, nullptr);
        // Compared as spaced hex so that a mismatch prints readable bytes.
        EXPECT_EQ(written(*window.CBG1, name).toHex(' '), stored->value.bytes.toHex(' '));
    }
    // Pins the stored length as well, so the comparison above cannot pass merely because both
    // sides came out empty or shortened.
    EXPECT_EQ(propertyOf(grid, "CellKind")->value.bytes.size(), 70);
}

// Uses a grid built without any description, which shows that both properties are defined and
// marked as having data even when nothing was loaded. The order is checked by index, since it is
// the order in which they are written.
TEST(StoredWindow, GridDefinesCellDataThenCellKind)
{
    TComboGrid grid;
    TFiler filer;
    grid.DefineProperties(filer);
    ASSERT_EQ(filer.Properties().size(), 2u);
    EXPECT_EQ(filer.Properties()[0].Name, QLatin1String("CellData"));
    EXPECT_EQ(filer.Properties()[1].Name, QLatin1String("CellKind"));
    EXPECT_TRUE(filer.Properties()[0].HasData);
    EXPECT_TRUE(filer.Properties()[1].HasData);
}

// Column 3 and row 3 are the last ones of the stored 4 by 4 grid, so the two cells set here need
// the stored column and row counts to be in force when the list is read.
TEST(StoredWindow, ListsAreReadAfterTheGridsShapeAndNamesIgnoreCase)
{
    FormObject description = TCREATE_TABLE::StoredDescription();
    FormObject &grid = gridOf(description);
    // The property is looked up before the rename below, since propertyOf distinguishes case while
    // the window must not.
    FormProperty *data = propertyOf(grid, "CellData");
    ASSERT_NE(data, nullptr);
    data->name = QStringLiteral("CELLDATA");
    data->value.bytes = QByteArray::fromHex("01 02 03 02 00 06 01 48  02 00 02 03 06 02 C3 A9 00");
    TCREATE_TABLE window(description);
    EXPECT_EQ(window.CBG1->Cells(3, 0), QLatin1String("H"));
    EXPECT_EQ(window.CBG1->Cells(0, 3), QStringLiteral("é"));
}

// Each case alters the parsed tree in memory rather than the text, so the properties keep the line
// numbers they got from the stored file and the error can be checked against them. Offsets in the
// messages count from 0: in the bytes 01 00 01 the list is over after two, so the surplus byte is
// at offset 2.
TEST(StoredWindow, FaultsNameTheFileLineAndWhatIsWrong)
{
    struct Case {
        const char *name;
        std::function<void(FormObject &)> change;
        const char *property; // whose line the error names
        const char *message;
    } cases[] = {
        { "malformed CellKind",
            [](FormObject &g) {
                propertyOf(g, "CellKind")->value.bytes = QByteArray::fromHex("01 02 00 06");
            },
            "CellKind", "CellKind: an integer was expected at byte offset 3, found vaString (6)" },
        { "CellData position outside the grid",
            [](FormObject &g) {
                propertyOf(g, "CellData")->value.bytes
                    = QByteArray::fromHex("01 02 04 02 00 06 00 00");
            },
            "CellData",
            "CellData: the column index 4 at byte offset 1 is outside the grid's 4 columns" },
        { "bytes after the list",
            [](FormObject &g) {
                propertyOf(g, "CellData")->value.bytes = QByteArray::fromHex("01 00 01");
            },
            "CellData", "the end of CellData was expected at byte offset 2" },
        { "unknown binary property",
            [](FormObject &g) { propertyOf(g, "CellData")->name = QStringLiteral("CellText"); },
            "CellData", "TComboGrid has no property CellText" },
        { "defined property without bytes",
            [](FormObject &g) {
                // Replaces only the value and leaves the property's name and line as they were, so
                // the refusal can still point at the stored line.
                FormProperty *p = propertyOf(g, "CellKind");
                p->value = FormValue();
                p->value.integer = 1;
            },
            "CellKind", "CellKind needs its bytes in hex" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormObject description = TCREATE_TABLE::StoredDescription();
        // Taken from an untouched description, because the change may rename the property. In the
        // CellText case a lookup of CellData after the change would find nothing.
        const int line = propertyOf(gridOf(description), c.property)->line;
        const EFormError e = buildError(c.change);
        EXPECT_EQ(e.File, QLatin1String("forms/create_table.form"));
        EXPECT_EQ(e.Line, line);
        // Looks for a part of the message only, so the full text may say more than the table does.
        EXPECT_TRUE(e.Message.contains(QLatin1String(c.message))) << e.what();
        EXPECT_TRUE(QString::fromStdString(e.what()).startsWith(
            QStringLiteral("forms/create_table.form:%1: ").arg(line)))
            << e.what();
    }
}

// ---------------------------------------------------------------- hostile descriptions

namespace {

// Reads the description from the Qt resources compiled into the test, so the tests do not depend
// on the working directory.
QByteArray storedText()
{
    QFile file(QStringLiteral(":/forms/create_table.form"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::logic_error("the stored description is not built in");
    return file.readAll();
}

// The stored text with one unique piece replaced; the line of that piece.
QByteArray changedText(
    const QByteArray &text, const char *from, const QByteArray &to, int *line = nullptr)
{
    // The piece must occur exactly once, otherwise it would be unclear which property was changed
    // and which line the error should name. The second search starts at at + 1, so overlapping
    // occurrences count too.
    const qsizetype at = text.indexOf(from);
    if (at < 0 || text.indexOf(from, at + 1) >= 0)
        throw std::logic_error(std::string("not exactly once in the stored text: ") + from);
    if (line)
        *line = static_cast<int>(text.left(at).count('\n')) + 1;
    return text.left(at) + to + text.mid(at + qstrlen(from));
}

// What building the window from the text raises; empty when it builds.
QString windowError(const QByteArray &text, const QString &file)
{
    // Parsing and building both happen inside the try block, so errors from either stage come back
    // in the same form.
    try {
        TCREATE_TABLE window(ParseForm(text, file));
    } catch (const EFormError &e) {
        return QString::fromStdString(e.what());
    }
    return QString();
}

// Without indentation: 10,000 levels make about 200 KB.
QByteArray nestedObjects(int levels)
{
    QByteArray text;
    for (int i = 0; i < levels; ++i)
        text += "object P" + QByteArray::number(i) + ": TPanel\n";
    for (int i = 0; i < levels; ++i)
        text += "end\n";
    return text;
}

} // namespace

// Every count and size the window takes from its description has a bound; a
// value beyond it is refused naming the file read, the line and the property,
// before any widget is sized by it.
TEST(StoredWindow, HostileCountsAndSizesAreRefused)
{
    // Each piece must be unique in the stored text, and some take in the following line for that
    // reason: "Width = 453" alone would also match inside "ClientWidth = 453". Some limits depend
    // on other values, such as FixedCols, which may be at most 3 because the grid has 4 columns.
    // The CellKind case closes its own bytes early and opens a property Old to take up the rest of
    // the original hex, so the text still parses.
    struct Case {
        const char *from;
        const char *to;
        const char *message;
    } cases[] = {
        { "ColCount = 4", "ColCount = 2147483647",
            "ColCount = 2147483647 is out of range: it must be from 1 to 65536" },
        { "ColCount = 4", "ColCount = 0",
            "ColCount = 0 is out of range: it must be from 1 to 65536" },
        { "RowCount = 4", "RowCount = 1048577",
            "RowCount = 1048577 is out of range: it must be from 1 to 1048576" },
        { "FixedCols = 0", "FixedCols = 4",
            "FixedCols = 4 is out of range: it must be from 0 to 3" },
        { "DefaultRowHeight = 17", "DefaultRowHeight = 2001",
            "DefaultRowHeight = 2001 is out of range: it must be from 0 to 2000" },
        { "DefaultRowHeight = 17", "DefaultRowHeight = -1",
            "DefaultRowHeight = -1 is out of range" },
        { "ColWidths = (64 64 64 64)", "ColWidths = (64 64 64 16777216)",
            "ColWidths: the width 16777216 of column 3 is out of range: it must be from 0 to "
            "32000" },
        { "ColWidths = (64 64 64 64)", "ColWidths = (64 -1 64 64)",
            "ColWidths: the width -1 of column 1 is out of range" },
        { "ColWidths = (64 64 64 64)", "ColWidths = (64 64 64 64 64)",
            "ColWidths lists 5 widths for the grid's 4 columns" },
        { "Height = 234", "Height = 2147483647",
            "Height = 2147483647 is out of range: it must be from 0 to 16384" },
        { "Width = 453\n    Height = 234", "Width = -1\n    Height = 234",
            "Width = -1 is out of range" },
        { "ClientWidth = 453", "ClientWidth = 2147483647",
            "ClientWidth = 2147483647 is out of range" },
        { "Width = 461", "Width = 2147483647", "Width = 2147483647 is out of range" },
        { "Left = 411", "Left = -2147483648",
            "Left = -2147483648 is out of range: it must be from -16384 to 16384" },
        { "Font.Height = -12", "Font.Height = -2147483648",
            "Font.Height = -2147483648 is out of range: it must be from -1000 to 1000" },
        { "Height = 25\n    Align = alBottom", "Height = 16385\n    Align = alBottom",
            "Height = 16385 is out of range" },
        { "Left = 48", "Left = 16385", "Left = 16385 is out of range" },
        { "CellKind = {01\n",
            "CellKind = {01 02 00 02 11 02 11 02 00 04 00 00 00 01 02 02 02 00 09 00}\n    Old = {",
            "CellKind: the DropDownWidth 16777216 at byte offset 9 is more than the 32000 pixels" },
    };
    const QByteArray text = storedText();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.to);
        int line = 0;
        const QByteArray changed = changedText(text, c.from, c.to, &line);
        try {
            // The test writes no file of this name; the text is handed over directly and the name
            // is there to be found again in the error.
            TCREATE_TABLE window(ParseForm(changed, QStringLiteral("/tmp/hostile.form")));
            ADD_FAILURE() << "the window was built";
        } catch (const EFormError &e) {
            EXPECT_EQ(
                e.File, QLatin1String("/tmp/hostile.form")); // the file read, not the built-in one
            EXPECT_EQ(e.Line, line);
            EXPECT_TRUE(e.Message.contains(QLatin1String(c.message))) << e.what();
        }
    }
}

// Applies all the changes to one text, so the limits have to hold together and not just one at a
// time. Every step goes through changedText, so no replacement may introduce or remove a piece
// that a later step looks for.
TEST(StoredWindow, ValuesAtTheBoundsAreTaken)
{
    QByteArray text = storedText();
    for (const auto &[from, to] : std::initializer_list<std::pair<const char *, const char *>> {
             { "ColCount = 4", "ColCount = 65536" }, { "RowCount = 4", "RowCount = 1048576" },
             { "DefaultRowHeight = 17", "DefaultRowHeight = 2000" },
             { "ColWidths = (64 64 64 64)", "ColWidths = (32000 0 64 32000)" },
             { "Left = 411", "Left = -16384" }, { "Font.Height = -12", "Font.Height = -1000" },
             { "ClientWidth = 453", "ClientWidth = 16384" } })
        text = changedText(text, from, to);
    TCREATE_TABLE window(ParseForm(text, QStringLiteral("bounds.form")));
    EXPECT_EQ(window.CBG1->ColCount(), 65536);
    EXPECT_EQ(window.CBG1->RowCount(), 1048576);
    // The list still has 4 widths while the grid now has 65536 columns: fewer widths than columns
    // are accepted, whereas more are refused. A width of 0 is valid too.
    EXPECT_EQ(window.CBG1->ColWidths(0), 32000);
    EXPECT_EQ(window.CBG1->ColWidths(1), 0);
    // A negative Font.Height gives the size in pixels without its sign, so -1000 becomes 1000.
    EXPECT_EQ(window.font().pixelSize(), 1000);
}

TEST(StoredWindow, DemoWindowErrorsNameTheFileReadAndBoundSizes)
{
    QFile file(QStringLiteral(":/forms/combogrid_demo.form"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    struct Case {
        const char *from;
        const char *to;
        const char *message;
    } cases[] = {
        { "ClientWidth = 760", "ClientWidth = 2147483647",
            "ClientWidth = 2147483647 is out of range" },
        { " Height = 22\n", " Height = 99999\n", "Height = 99999 is out of range" },
        { "ColCount = 8", "ColCount = 2147483647", "ColCount = 2147483647 is out of range" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.to);
        int line = 0;
        const QByteArray changed = changedText(text, c.from, c.to, &line);
        try {
            TDemoWindow window(ParseForm(changed, QStringLiteral("my-demo.form")));
            ADD_FAILURE() << "the window was built";
        } catch (const EFormError &e) {
            EXPECT_EQ(e.File, QLatin1String("my-demo.form"));
            EXPECT_EQ(e.Line, line);
            EXPECT_TRUE(e.Message.contains(QLatin1String(c.message))) << e.what();
        }
    }
}

TEST(StoredText, NestingBeyondTheBoundIsRefusedAtTheObjectTooDeep)
{
    // Depth 32 is the bound itself; 10,000 levels overflowed the stack.
    EXPECT_NO_THROW(ParseForm(nestedObjects(kMaxFormDepth), QStringLiteral("deep.form")));
    // One level too many and thousands too many must give the same line, 33, which shows that
    // parsing stops at the first object beyond the bound instead of reading on to the deepest.
    for (int levels : { kMaxFormDepth + 1, 10000 }) {
        SCOPED_TRACE(levels);
        try {
            ParseForm(nestedObjects(levels), QStringLiteral("deep.form"));
            ADD_FAILURE() << "parsed";
        } catch (const EFormError &e) {
            EXPECT_EQ(e.Line, kMaxFormDepth + 1);
            // The number is written out here, so this line has to change along with kMaxFormDepth.
            EXPECT_EQ(e.Message, QStringLiteral("objects nest more than 32 levels deep"));
        }
    }
}

TEST(StoredText, TextThatIsNotUtf8IsRefusedAtItsLine)
{
    struct Case {
        const char *name;
        QByteArray text;
        int line;
        const char *message;
    } cases[] = {
        { "Shift-JIS caption", "object A: TB\n  Caption = '\x95\x5C'\nend\n", 2,
            "the text is not UTF-8: the bytes 95 5C 27 0A at byte offset 26 form no character" },
        { "cut character at the end", "object A: TB\nend\n\xE3\x81", 3,
            "the bytes E3 81 at byte offset 17" },
        { "overlong slash in a name", "object A\xC0\xAF: TB\nend\n", 1,
            "the bytes C0 AF 3A 20 at byte offset 8" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ParseForm(c.text, QStringLiteral("cp932.form"));
            ADD_FAILURE() << "parsed";
        } catch (const EFormError &e) {
            EXPECT_EQ(e.File, QLatin1String("cp932.form"));
            EXPECT_EQ(e.Line, c.line);
            EXPECT_TRUE(e.Message.contains(QLatin1String(c.message))) << e.what();
        }
    }
}

// form-dump refuses what the window refuses, with the window's message and
// exit status 1; it reports a failed write with 3.
TEST(FormDump, RefusesWhatTheWindowRefusesWithItsMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray text = storedText();
    // The pairs of cases around a limit belong together: row 3 is refused once RowCount is lowered
    // to 2, and accepted by the unchanged grid of 4 rows. A case with sameAsWindow set must give a
    // file, since the expected message is worked out from its input and path.
    struct Case {
        const char *name;
        QByteArray input; // empty: no file given (the built-in description)
        int exitCode;
        bool sameAsWindow;
        const char *stderrHas;
        // Null leaves standard output with QProcess; a path sends it there instead.
        const char *stdoutFile = nullptr;
    } cases[] = {
        { "built-in description", QByteArray(), 0, false, "" },
        { "the stored text as a file", text, 0, false, "" },
        { "CellData column beyond ColCount",
            changedText(text, "CellData = {01 00}", "CellData = {01 02 04 02 00 06 01 41 00}"), 1,
            true, "CellData: the column index 4 at byte offset 1 is outside the grid's 4 columns" },
        { "CellData row negative",
            changedText(text, "CellData = {01 00}", "CellData = {01 02 00 02 FF 06 01 41 00}"), 1,
            true, "CellData: a row index of 0 or more was expected at byte offset 3, found -1" },
        { "CellData row beyond a RowCount set before it",
            changedText(changedText(text, "RowCount = 4", "RowCount = 2"), "CellData = {01 00}",
                "CellData = {01 02 00 02 03 06 01 41 00}"),
            1, true, "CellData: the row index 3 at byte offset 3 is outside the grid's 2 rows" },
        { "CellData inside the grid",
            changedText(text, "CellData = {01 00}", "CellData = {01 02 03 02 03 06 01 41 00}"), 0,
            false, "" },
        { "CellData text in Shift-JIS",
            changedText(text, "CellData = {01 00}", "CellData = {01 02 00 02 01 06 02 95 5C 00}"),
            1, true, "CellData: the string at byte offset 5 is not UTF-8 text" },
        { "ColCount beyond its bound", changedText(text, "ColCount = 4", "ColCount = 2147483647"),
            1, true, "ColCount = 2147483647 is out of range" },
        { "text not UTF-8", changedText(text, "Font.Name = '", "Font.Name = '\x95\x5C"), 1, true,
            "the text is not UTF-8" },
        { "10,000 nested objects", nestedObjects(10000), 1, true,
            "objects nest more than 32 levels deep" },
        { "output cannot be written", text, 3, false,
            "form-dump: cannot write to standard output: No space left on device", "/dev/full" },
    };
    // Gives each case its own file name inside the temporary directory, which is removed with its
    // contents when the test ends.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList args;
        if (!c.input.isEmpty()) {
            const QString path = dir.filePath(QStringLiteral("case%1.form").arg(++n));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.input);
            // Closing flushes the buffered bytes, so the child process finds the complete file
            // when it starts.
            f.close();
            args << path;
        }
        QProcess dump;
        // On Linux every write to /dev/full fails for lack of space, which produces the write
        // error without filling a disk. This has to be set before the process starts.
        if (c.stdoutFile)
            dump.setStandardOutputFile(QLatin1String(c.stdoutFile));
        // FORM_DUMP_BIN has to be defined by the build as a string literal, because QStringLiteral
        // accepts nothing else.
        dump.start(QStringLiteral(FORM_DUMP_BIN), args);
        // Waits up to 60 seconds. It also returns false when the program could not be started, so
        // a wrong path fails here.
        ASSERT_TRUE(dump.waitForFinished(60000));
        // The exit code checked below has a meaning only after a normal exit.
        ASSERT_EQ(dump.exitStatus(), QProcess::NormalExit); // no crash
        const QString err = QString::fromUtf8(dump.readAllStandardError());
        EXPECT_EQ(dump.exitCode(), c.exitCode) << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String(c.stderrHas))) << err.toStdString();
        // Success must be silent: with status 0 nothing at all may appear on standard error.
        if (c.exitCode == 0) {
            EXPECT_EQ(err, QString());
        }
        if (c.sameAsWindow) {
            // Builds the window from the same bytes in this process and compares the entire
            // output, not just a part. The path goes along because the error text begins with the
            // file name, so both sides must have been given the same one.
            EXPECT_EQ(
                err, QStringLiteral("form-dump: %1\n").arg(windowError(c.input, args.value(0))));
        }
    }
}

// Asking for help ends with status 2 and prints to standard error, so 0 stays reserved for a dump
// that was written.
TEST(FormDump, UsageNamesTheBoundsAndExitCodes)
{
    QProcess dump;
    dump.start(QStringLiteral(FORM_DUMP_BIN), { QStringLiteral("--help") });
    ASSERT_TRUE(dump.waitForFinished(60000));
    EXPECT_EQ(dump.exitCode(), 2);
    const QString usage = QString::fromUtf8(dump.readAllStandardError());
    // The limits are spelled out as text and not taken from the constants, so a bound that changes
    // in the usage text must be changed here as well.
    for (const char *part : { "nest at most 32 levels", "ColCount 1 to 65536",
             "RowCount 1 to 1048576", "at most 32000 pixels", "DefaultRowHeight at most 2000",
             "3 standard output cannot be written" })
        EXPECT_TRUE(usage.contains(QLatin1String(part))) << part;
}
