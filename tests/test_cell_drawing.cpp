// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "combo_button_width.h"
#include "combo_grid.h"
#include "faces.h"
#include "pixel_probe.h"

#include <QApplication>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace ComboGrid;

using namespace pixel_probe;

namespace {

// DrawCell is the grid's hook; the tests call it as the base painting does.
class ProbeGrid : public TComboGrid {
public:
    using TComboGrid::DrawCell;
    using TComboGrid::SetPressed;
};

// One OnDrawCell call as the handler received it. The defaulted equality compares every member, so
// a match also covers the sender pointer, the rectangle and the state, not just the cell's
// position.
struct DrawEvent {
    QObject *sender;
    int col;
    int row;
    TRect rect;
    TGridDrawState state;
    friend bool operator==(const DrawEvent &, const DrawEvent &) = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. The sender
// is not printed, so two events that differ only in it look the same there.
void PrintTo(const DrawEvent &e, std::ostream *os)
{
    *os << "(" << e.col << ", " << e.row << ") [" << e.rect.Left << ", " << e.rect.Top << ", "
        << e.rect.Right << ", " << e.rect.Bottom << "] state " << int(e.state);
}

// A 5 by 5 grid with one fixed row and column, every cell in view, painted
// once so that its image exists. Cells are drawn into that image at a chosen
// rectangle and compared with what the canvas draws for the expected result.
class CellDrawingTest : public testing::Test {
protected:
    // The order matters: font and size are settled before the window shows, and the forced repaint
    // gives the grid its image. The image is then filled with the background, and the handler is
    // attached last, so the first paint leaves nothing in events.
    void SetUp() override
    {
        grid = std::make_unique<ProbeGrid>();
        QFont f;
        f.setPixelSize(12);
        grid->setFont(f);
        grid->resize(420, 200);
        grid->show();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // grid's image without checking it themselves.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        grid->viewport()->repaint();
        ASSERT_FALSE(grid->BackingImage().isNull());
        grid->BackingImage().fill(kBackground);
        grid->OnDrawCell = [this](QObject *s, int c, int r, TRect rect, TGridDrawState st) {
            events.push_back(DrawEvent { s, c, r, rect, st });
        };
    }

    // The grid's handler writes to events, which is declared after grid and so would be destroyed
    // before it. Resetting here ends the grid while events still exists.
    void TearDown() override { grid.reset(); }

    TCanvas &canvas() { return grid->Canvas(); }
    QImage &image() { return grid->BackingImage(); }
    // Measured through the grid's own canvas, so the expected y values follow the font in use
    // instead of a fixed pixel count.
    int textHeight() { return canvas().TextHeight(QStringLiteral("Ag")); }

    // What the base painting sets up before it calls DrawCell.
    void prepare(TCanvas &c, const TRect &r, bool fixed)
    {
        c.Font = grid->font();
        // The brush colour must be set before FillRect at the end, since the fill is what gives
        // body and heading cells their different backgrounds.
        c.Brush.Color = fixed ? clBtnFace : clWindow;
        c.FontColor = clWindowText;
        c.Pen.Color = clWindowText;
        c.Pen.Width = 1;
        c.FillRect(r);
    }

    // The gdFixed bit in state also picks the background that prepare fills in. Only the pixels of
    // r are returned, so anything drawn outside the rectangle goes unnoticed by this comparison.
    QImage drawCell(int col, int row, const TRect &r, TGridDrawState state)
    {
        prepare(canvas(), r, (state & gdFixed) != 0);
        grid->DrawCell(col, row, r, state);
        return image().copy(r.Left, r.Top, r.Width(), r.Height());
    }

    // The same cell drawn by fn on a fresh image with the canvas prepared alike.
    template <typename Fn> QImage expected(const TRect &r, bool fixed, Fn &&fn)
    {
        // The same size as the grid's image, so r and the text positions mean the same coordinates
        // on both sides and need no shifting.
        QImage img = Blank(image().width(), image().height());
        TCanvas c(&img);
        prepare(c, r, fixed);
        fn(c);
        return img.copy(r.Left, r.Top, r.Width(), r.Height());
    }

    // The meaning of x depends on align: it is the left edge, the centre or the right edge of the
    // text. That is why right-aligned cases pass Left + 62 and not a position reduced by the text
    // width.
    QImage expectedText(
        const TRect &r, bool fixed, TTextAlign align, int x, int y, const QString &text)
    {
        return expected(r, fixed, [&](TCanvas &c) {
            c.SetTextAlign(align);
            c.ExtTextOut(x, y, ExtTextOutOption::Clipped | ExtTextOutOption::Opaque, r, text);
        });
    }

    // Declared before grid, so it is in force before the grid is created and is undone only after
    // the grid has gone. The colour checks by letter rely on its colours being distinct.
    PaletteScope palette { DistinctPalette() };
    std::unique_ptr<ProbeGrid> grid;
    std::vector<DrawEvent> events;
    const TRect cell = Rect(10, 10, 74, 34); // 64 by 24
};

// ---- text placement -------------------------------------------------------

TEST_F(CellDrawingTest, TextPlacementByAlignmentAndIndent)
{
    // For example, if t were 14, middle text would start at 10 + (24 - 14) / 2 = 15, bottom text
    // of a body cell at 10 + 24 - 14 = 20, and that of a heading two pixels higher, at 18.
    const int t = textHeight();
    const int L = cell.Left, T = cell.Top;
    struct Case {
        const char *name;
        bool fixed;
        // Goes into FixedAlign for a heading case and into CellAlign for a body case. Without a
        // vertical flag the text is expected in the middle, and without a horizontal one at the
        // left.
        TCellAlignment align;
        // Counted from the side the text is aligned to: left text starts at L + indent, and right
        // text ends at L + 64 - indent, so an indent of 6 gives L + 58. It is stored in eight
        // signed bits, so a case must stay within -128 to 127.
        int indent;
        TTextAlign ta;
        int x;
        int y;
    } cases[] = {
        { "default: left, middle", false, caLeft | caMiddle, 2, TTextAlign::Left, L + 2,
            T + (24 - t) / 2 },
        { "no flags: left, middle", false, 0, 2, TTextAlign::Left, L + 2, T + (24 - t) / 2 },
        { "left indent 5", false, caLeft, 5, TTextAlign::Left, L + 5, T + (24 - t) / 2 },
        { "negative indent", false, caLeft, -3, TTextAlign::Left, L - 3, T + (24 - t) / 2 },
        { "centre ignores indent", false, caCenter, 9, TTextAlign::Center, L + 32,
            T + (24 - t) / 2 },
        { "right: reference point 62", true, caRight, 2, TTextAlign::Right, L + 62,
            T + (24 - t) / 2 },
        { "right indent 6", false, caRight, 6, TTextAlign::Right, L + 58, T + (24 - t) / 2 },
        { "right wins over centre", false, caCenter | caRight, 2, TTextAlign::Right, L + 62,
            T + (24 - t) / 2 },
        { "top", false, caTop, 2, TTextAlign::Left, L + 2, T + 2 },
        { "heading top", true, caTop, 2, TTextAlign::Left, L + 2, T + 2 },
        { "bottom of a body cell", false, caBottom, 2, TTextAlign::Left, L + 2, T + 24 - t },
        { "bottom of a heading cell", true, caBottom, 2, TTextAlign::Left, L + 2, T + 24 - t - 2 },
        { "bottom wins over top", false, caTop | caBottom, 2, TTextAlign::Left, L + 2, T + 24 - t },
        { "heading centre bottom", true, caCenter | caBottom, 2, TTextAlign::Center, L + 32,
            T + 24 - t - 2 },
    };
    const QString text = QStringLiteral("Ag");
    for (const Case &c : cases) {
        TCellKind *kind = grid->GetCellKind(1);
        kind->Indent = static_cast<std::int8_t>(c.indent);
        // The other set is the opposite, to show which one is read.
        kind->FixedAlign = c.fixed ? c.align : TCellAlignment(caRight | caBottom);
        kind->CellAlign = c.fixed ? TCellAlignment(caRight | caBottom) : c.align;
        // Row 0 is the heading row. The row and the gdFixed state passed below must agree, because
        // prepare picks its background from the state alone.
        const int row = c.fixed ? 0 : 1;
        grid->SetCells(1, row, text);
        const QImage got = drawCell(1, row, cell, c.fixed ? gdFixed : 0);
        EXPECT_EQ(got, expectedText(cell, c.fixed, c.ta, c.x, c.y, text)) << c.name;
        // A body cell sets the alignment back; a heading cell leaves its own.
        EXPECT_EQ(canvas().TextAlign(), c.fixed ? c.ta : TTextAlign::Left) << c.name;
    }
}

TEST_F(CellDrawingTest, FixedColumnOfATextColumnIsPlacedByFixedAlign)
{
    // Row 2 lies below the heading, so this cell is fixed only through its column. Indent is left
    // at its default, and the expected 62 is the width of 64 less 2.
    TCellKind *kind = grid->GetCellKind(0);
    kind->FixedAlign = caRight;
    kind->CellAlign = caLeft;
    grid->SetCells(0, 2, QStringLiteral("Ag"));
    const int t = textHeight();
    EXPECT_EQ(drawCell(0, 2, cell, gdFixed),
        expectedText(cell, true, TTextAlign::Right, cell.Left + 62, cell.Top + (24 - t) / 2,
            QStringLiteral("Ag")));
}

TEST_F(CellDrawingTest, TextEndsAtItsFirstNulAndLongTextIsDrawnWhole)
{
    const int t = textHeight();
    grid->GetCellKind(1)->CellAlign = caRight;
    // The explicit length of 6 keeps the NUL and the three characters after it in the stored
    // string. The space after \0 is needed, as the digits would otherwise be read as part of the
    // octal escape.
    grid->SetCells(1, 1, QString::fromUtf16(u"12\0 34", 6));
    EXPECT_EQ(drawCell(1, 1, cell, 0),
        expectedText(cell, false, TTextAlign::Right, cell.Left + 62, cell.Top + (24 - t) / 2,
            QStringLiteral("12")));

    // Right-aligned, so the end of a 300-character text is what shows.
    const QString longText = QString(299, QLatin1Char('x')) + QLatin1Char('W');
    // The only W is the last character, so a text cut at any shorter length would show an x at the
    // right edge instead.
    grid->SetCells(1, 1, longText);
    EXPECT_EQ(drawCell(1, 1, cell, 0),
        expectedText(
            cell, false, TTextAlign::Right, cell.Left + 62, cell.Top + (24 - t) / 2, longText));
}

// A long text is drawn from what can show of it, found without reading the
// rest; the picture is the one the canvas draws of the whole text up to its
// first NUL, for each alignment and wherever that NUL is.
TEST_F(CellDrawingTest, LongTextShowsAsTheWholeTextUpToItsNul)
{
    const int t = textHeight();
    const int y = cell.Top + (24 - t) / 2;
    struct Alignment {
        TCellAlignment cell;
        TTextAlign text;
        int x;
    };
    const Alignment alignments[] = { { caLeft, TTextAlign::Left, cell.Left + 2 },
        { caCenter, TTextAlign::Center, cell.Left + 32 },
        { caRight, TTextAlign::Right, cell.Left + 62 } };
    // Glyphs of unlike widths, an odd length: a part cut one unit off shows.
    QString text;
    // Each pass adds five UTF-16 units. After 200,000 passes the size is 1,000,000, still below
    // the limit, so one more pass gives 1,000,005 and the truncation then removes four.
    for (int i = 0; text.size() < 1'000'001; ++i)
        text += QStringLiteral("iW m") + QChar(0x3042 + i % 40);
    text.truncate(1'000'001);
    // -1 means no NUL. The others leave a text of 5 units, one of 700, and one that ends past the
    // middle of the stored string, so centring on the stored length instead of the shown length
    // would pick the wrong part.
    for (qsizetype nul : { qsizetype(-1), qsizetype(5), qsizetype(700), qsizetype(600'001) }) {
        QString stored = text;
        if (nul >= 0)
            stored[nul] = QChar(0);
        // The characters after the NUL stay in the cell. They must not affect the width or the
        // centre, which is why shown is cut at the NUL and stored is not.
        grid->SetCells(1, 1, stored);
        const QString shown = nul < 0 ? text : text.left(nul);
        for (const Alignment &a : alignments) {
            SCOPED_TRACE(testing::Message() << "NUL at " << nul << ", alignment " << int(a.cell));
            grid->GetCellKind(1)->CellAlign = a.cell | caMiddle;
            EXPECT_EQ(drawCell(1, 1, cell, 0), expectedText(cell, false, a.text, a.x, y, shown));
        }
    }
}

// ---- display formats ------------------------------------------------------

TEST_F(CellDrawingTest, DisplayFormatOfNumberColumns)
{
    struct Case {
        const char *name;
        std::uint8_t kind;
        // The display format is the second item. A list with one item, or with an empty second
        // item, leaves the cell text as it is.
        std::vector<const char *> items;
        const char *cell;
        // For 2.675 the expected 2.68 follows the decimal digits as typed. The nearest binary
        // double lies slightly below 2.675, so rounding that value would give 2.67.
        const char *shown;
    } cases[] = {
        { "formatted", ckNormal, { "", "0.00" }, "3.14159", "3.14" },
        { "text that is no number stays", ckNormal, { "", "0.00" }, "abc", "abc" },
        { "negative", ckNormal, { "", "#,##0.00;(#,##0.00)" }, "-1234.5", "(1,234.50)" },
        { "spaces around a number", ckNormal, { "", "0.0" }, " 42 ", "42.0" },
        { "rounding as written", ckNormal, { "", "0.00" }, "2.675", "2.68" },
        { "a mask alone formats nothing", ckNormal, { "0.00" }, "3.14159", "3.14159" },
        { "an empty format formats nothing", ckNormal, { "", "" }, "3.14159", "3.14159" },
        { "a format that cannot apply draws the text", ckNormal, { "", "0.00 'kg" }, "3.5", "3.5" },
        { "combo columns are not formatted", ckCombo, { "a", "0.00" }, "3.14159", "3.14159" },
        { "unknown kinds are not formatted", 9, { "", "0.00" }, "3.14159", "3.14159" },
        { "empty cell", ckNormal, { "", "'n/a'" }, "", "" },
    };
    const int t = textHeight();
    for (const Case &c : cases) {
        TCellKind *kind = grid->GetCellKind(2);
        kind->Kind = c.kind;
        // All cases share one column's kind, so items left from the previous case would shift the
        // format out of second place.
        kind->Items.Clear();
        for (const char *item : c.items)
            kind->Items.Add(QString::fromUtf8(item));
        grid->SetCells(2, 1, QString::fromUtf8(c.cell));
        EXPECT_EQ(drawCell(2, 1, cell, 0),
            expectedText(cell, false, TTextAlign::Left, cell.Left + 2, cell.Top + (24 - t) / 2,
                QString::fromUtf8(c.shown)))
            << c.name;
    }
}

// The items match the "formatted" case above, where a body cell shows 3.14. Here the cell is in
// row 0 and must keep all its digits.
TEST_F(CellDrawingTest, HeadingsAreNeverFormatted)
{
    TCellKind *kind = grid->GetCellKind(2);
    kind->Items.Add(QString());
    kind->Items.Add(QStringLiteral("0.00"));
    grid->SetCells(2, 0, QStringLiteral("3.14159"));
    const int t = textHeight();
    EXPECT_EQ(drawCell(2, 0, cell, gdFixed),
        expectedText(cell, true, TTextAlign::Left, cell.Left + 2, cell.Top + (24 - t) / 2,
            QStringLiteral("3.14159")));
}

// ---- faces in the grid ----------------------------------------------------

TEST_F(CellDrawingTest, ButtonAndCheckCellsGetTheirFaceText)
{
    // Every case draws the cell (col, 3); pressedCol and pressedRow are the
    // grid's own state.
    struct Case {
        const char *name;
        std::uint8_t kind;
        // Each pair is an item's text and the number stored with it through AddObject. The order
        // counts, since a button or a fixed-column check takes its caption from the first item.
        std::vector<std::pair<const char *, int>> items;
        const char *cellText;
        // Column 0 is the fixed column, and its cases pass gdFixed as well. Column 2 is an
        // ordinary body column.
        int col;
        TGridDrawState state;
        // -1 in both fields means that no cell is pressed.
        int pressedCol;
        int pressedRow;
        // True only when both pressed coordinates match the drawn cell and the cell is not fixed.
        // With (2, 4) pressed, cell (2, 3) is drawn raised, and fixed cell (0, 3) stays raised
        // even when it is the pressed one.
        bool facePressed;
        const char *faceText; // handed to the face
    } cases[] = {
        { "button shows the column caption", ckButton, { { "OK", 0 } }, "cell", 2, 0, -1, -1, false,
            "OK" },
        { "magic caption shows the cell", ckButton, { { "%%USECELLDATA%%", 0 } }, "cell", 2, 0, -1,
            -1, false, "cell" },
        { "pressed button", ckButton, { { "OK", 0 } }, "cell", 2, gdFocused, 2, 3, true, "OK" },
        { "other row of the pressed column", ckButton, { { "OK", 0 } }, "cell", 2, 0, 2, 4, false,
            "OK" },
        { "other column of the pressed row", ckButton, { { "OK", 0 } }, "cell", 2, 0, 3, 3, false,
            "OK" },
        { "check shows its own text", ckCheck, { { "Yes", 0 }, { "No", 1 } }, "yes", 2, 0, -1, -1,
            false, "yes" },
        { "pressed check", ckCheck, { { "Yes", 0 }, { "No", 1 } }, "No", 2, 0, 2, 3, true, "No" },
        { "fixed-column check shows Items[0]", ckCheck, { { "Yes", 0 }, { "No", 1 } }, "No", 0,
            gdFixed, -1, -1, false, "Yes" },
        { "fixed-column magic check shows the cell", ckCheck,
            { { "%%USECELLDATA%%", 1 }, { "No", 0 } }, "No", 0, gdFixed, -1, -1, false, "No" },
        { "fixed-column button is never pressed", ckButton, { { "OK", 0 } }, "cell", 0, gdFixed, 0,
            3, false, "OK" },
        { "button without items has an empty caption", ckButton, {}, "cell", 2, 0, -1, -1, false,
            "" },
        { "check without items is grey", ckCheck, {}, "Yes", 2, 0, -1, -1, false, "Yes" },
    };
    for (const Case &c : cases) {
        TCellKind *kind = grid->GetCellKind(c.col);
        kind->Kind = c.kind;
        kind->Items.Clear();
        for (const auto &[text, object] : c.items)
            kind->Items.AddObject(QString::fromUtf8(text), object);
        grid->SetCells(c.col, 3, QString::fromUtf8(c.cellText));
        // Must come before drawCell, which takes the pressed look from the grid and not from the
        // state argument.
        grid->SetPressed(c.pressedCol, c.pressedRow);
        QImage got;
        // Some cases have no items, where reading a first item could throw. Catching that here
        // reports the case by name and lets the loop go on to the rest.
        EXPECT_NO_THROW(got = drawCell(c.col, 3, cell, c.state)) << c.name;
        // The expected picture uses the same kind object and the same face routine, so the
        // comparison tests which text and pressed flag the grid hands over, not how the face
        // itself looks.
        const QImage want = expected(cell, (c.state & gdFixed) != 0, [&](TCanvas &cv) {
            DrawKindCell(cv, cell, c.facePressed, false, QString::fromUtf8(c.faceText), *kind);
        });
        EXPECT_EQ(got, want) << c.name;
    }
}

// The caption "OK" belongs to the body cells. The heading shows its own cell text, placed as in a
// text column.
TEST_F(CellDrawingTest, HeadingOfAButtonColumnIsText)
{
    TCellKind *kind = grid->GetCellKind(2);
    kind->Kind = ckButton;
    kind->Items.Add(QStringLiteral("OK"));
    grid->SetCells(2, 0, QStringLiteral("Ag"));
    const int t = textHeight();
    EXPECT_EQ(drawCell(2, 0, cell, gdFixed),
        expectedText(cell, true, TTextAlign::Left, cell.Left + 2, cell.Top + (24 - t) / 2,
            QStringLiteral("Ag")));
}

// ---- OnDrawCell, DefaultDrawing and the saved colours ---------------------

TEST_F(CellDrawingTest, OnDrawCellComesAfterTheCellIsDrawnAndColoursAreRestored)
{
    TCellKind *kind = grid->GetCellKind(2);
    kind->Kind = ckButton;
    kind->Items.Add(QStringLiteral("OK"));
    QImage seen;
    grid->OnDrawCell = [&](QObject *s, int c, int r, TRect rect, TGridDrawState st) {
        events.push_back(DrawEvent { s, c, r, rect, st });
        // Copied before the handler changes any colour. Comparing it with the image after DrawCell
        // returns shows that the cell was complete when the event came and that nothing was drawn
        // over it later.
        seen = image().copy(rect.Left, rect.Top, rect.Width(), rect.Height());
        canvas().Pen.Color = clHighlight;
        canvas().Brush.Color = clHighlight;
        canvas().FontColor = clHighlight;
    };
    prepare(canvas(), cell, false);
    // These three colours differ from those prepare sets and from the handler's clHighlight, so
    // the checks below can tell a true restore from a reset to defaults.
    canvas().Pen.Color = clGrayText;
    canvas().Brush.Color = clBtnShadow;
    canvas().FontColor = clWindowFrame;
    // Called directly and not through drawCell, whose prepare step would overwrite the colours
    // just set.
    grid->DrawCell(2, 1, cell, gdSelected);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (DrawEvent { grid.get(), 2, 1, cell, gdSelected }));
    EXPECT_EQ(seen, image().copy(cell.Left, cell.Top, cell.Width(), cell.Height()));
    EXPECT_EQ(Letter(seen.pixel(0, 0)), 'H'); // the face was there
    EXPECT_EQ(canvas().Pen.Color, clGrayText);
    EXPECT_EQ(canvas().Brush.Color, clBtnShadow);
    EXPECT_EQ(canvas().FontColor, clWindowFrame);
}

TEST_F(CellDrawingTest, EmptyRectangleDrawsNothingAndRaisesNothing)
{
    const QImage before = image();
    canvas().Pen.Color = clGrayText;
    // A rectangle with no size, one with no width, and one whose bottom lies above its top, giving
    // a height of -5. DrawCell is called directly because the fill in prepare would count as
    // drawing.
    for (const TRect r : { Rect(0, 0, 0, 0), Rect(10, 10, 10, 30), Rect(10, 10, 40, 5) }) {
        grid->DrawCell(1, 1, r, 0);
        grid->DrawCell(1, 0, r, gdFixed);
    }
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(image(), before);
}

TEST_F(CellDrawingTest, DefaultDrawingOffDrawsNothingButRaisesTheEvent)
{
    grid->SetDefaultDrawing(false);
    TCellKind *kind = grid->GetCellKind(2);
    kind->Kind = ckCheck;
    grid->SetCells(1, 1, QStringLiteral("text"));
    const QImage before = image();
    // A text cell, a heading and a check cell without items, so each drawing path is tried with
    // DefaultDrawing off. No prepare runs first, so the image must stay equal to before.
    grid->DrawCell(1, 1, cell, 0);
    grid->DrawCell(1, 0, cell, gdFixed);
    grid->DrawCell(2, 1, cell, gdFocused);
    EXPECT_EQ(image(), before);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2], (DrawEvent { grid.get(), 2, 1, cell, gdFocused }));
}

// ---- whole paints ---------------------------------------------------------

class GridPaintTest : public CellDrawingTest {
protected:
    // Events are cleared first, so the counts cover a single paint. A test has to invalidate
    // something beforehand, because only invalidated cells are drawn: after InvalidateCell(4, 4)
    // that cell alone is recorded.
    void repaint()
    {
        events.clear();
        grid->viewport()->repaint();
    }

    // Keeps the painting order and any repeats, which the test for the twice-drawn current cell
    // depends on.
    std::vector<std::pair<int, int>> paintedCells() const
    {
        std::vector<std::pair<int, int>> cells;
        for (const DrawEvent &e : events)
            cells.emplace_back(e.col, e.row);
        return cells;
    }
};

TEST_F(GridPaintTest, EveryVisibleCellOnceForTextColumns)
{
    grid->Invalidate();
    repaint();
    // 5 columns by 5 rows, with the fixed row and column included.
    EXPECT_EQ(events.size(), 25u);
    for (const DrawEvent &e : events)
        EXPECT_EQ(e.rect, grid->CellRect(e.col, e.row));
}

TEST_F(GridPaintTest, CurrentButtonCellIsDrawnAgainAfterTheBasePainting)
{
    TCellKind *kind = grid->GetCellKind(2);
    kind->Kind = ckButton;
    kind->Items.Add(QStringLiteral("OK"));
    grid->SetCol(2);
    grid->SetRow(3);
    grid->Invalidate();
    repaint();
    // The 25 cells of the base painting and one more for the current button cell. That extra call
    // comes last and carries state 0, without gdSelected or gdFocused.
    ASSERT_EQ(events.size(), 26u);
    EXPECT_EQ(events.back(), (DrawEvent { grid.get(), 2, 3, grid->CellRect(2, 3), 0 }));

    // Only when the repaint reaches it.
    grid->InvalidateCell(4, 4);
    repaint();
    EXPECT_EQ(paintedCells(), (std::vector<std::pair<int, int>> { { 4, 4 } }));
    grid->InvalidateCell(2, 3);
    repaint();
    // The first entry is from the base painting and the second is the extra drawing of the current
    // cell.
    EXPECT_EQ(paintedCells(), (std::vector<std::pair<int, int>> { { 2, 3 }, { 2, 3 } }));
}

TEST_F(GridPaintTest, PressedCellKeepsItsLookThroughARepaint)
{
    TCellKind *kind = grid->GetCellKind(2);
    kind->Kind = ckButton;
    kind->Items.Add(QStringLiteral("OK"));
    grid->SetCol(2);
    grid->SetRow(3);
    grid->SetPressed(2, 3);
    grid->Invalidate();
    repaint();
    // The line checked below lies one pixel under the cell's top. For a cell 64 pixels wide the
    // expected string is one H, 62 times S and one H.
    const TRect r = grid->CellRect(2, 3);
    const QImage &img = image();
    // Sunken: the face's top line inside the highlight row is the shadow.
    EXPECT_EQ(
        Row(img, r.Top + 1, r.Left, r.Right), "H" + std::string(size_t(r.Width() - 2), 'S') + "H");
}

TEST_F(GridPaintTest, ColumnsWithoutItemsPaintWithoutErrors)
{
    grid->GetCellKind(1)->Kind = ckButton;
    grid->GetCellKind(2)->Kind = ckCheck;
    grid->SetFixedCols(1);
    // A check in the fixed column takes its text from the first item, so an empty list there is a
    // separate path from the body check in column 2.
    grid->GetCellKind(0)->Kind = ckCheck;
    // Makes the button column current, so its extra drawing after the base painting also runs
    // without items.
    grid->SetCol(1);
    grid->Invalidate();
    EXPECT_NO_THROW(repaint());
    // The area searched for ink is set in from the cell's edges, so that the lines of the button's
    // border are not taken for a caption.
    const TRect b = grid->CellRect(1, 2);
    const TRect c = grid->CellRect(2, 2);
    // An empty button and a grey box.
    EXPECT_TRUE(
        InkBox(image(), ColorToRGB(clBtnFace), b.Left + 1, b.Top + 1, b.Right - 2, b.Bottom - 2)
            .Empty());
    // The centre of the cell falls inside the check box, where G stands for the grey fill.
    EXPECT_EQ(Letter(image().pixel((c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2)), 'G');
}

TEST_F(GridPaintTest, PaintReachesOnlyVisibleCells)
{
    auto cellsPainted = [this](int rows) {
        grid->SetRowCount(rows);
        grid->Invalidate();
        repaint();
        return events.size();
    };
    // Taken as the reference: 20 rows of 5 columns would be 100 cells, and fewer must be painted
    // since the rows do not all fit in the window. The count must then stay the same with 100,000
    // rows.
    const size_t small = cellsPainted(20);
    EXPECT_LT(small, 20u * 5u);
    EXPECT_EQ(cellsPainted(100000), small);
}

// ---- start-up --------------------------------------------------------------

TEST(ComboButtonWidth, ReadFromTheStyleWhenFirstNeeded)
{
    // The width is shared by the whole process, so it is put back at the end. The checks between
    // are EXPECTs, which do not leave the test early and skip that step.
    const int saved = ComboButtonWidth();
    // Zero marks the width as not yet read, which makes the next read ask the style.
    SetComboButtonWidth(0);
    // No call at start-up: the first read takes the style's metric.
    EXPECT_EQ(ComboButtonWidth(), QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // A width once read stays; the start-up call reads nothing anew.
    SetComboButtonWidth(99);
    // A width of 99 is already set, so this call must leave it alone and not replace it with the
    // style's metric.
    InitComboButtonWidth();
    EXPECT_EQ(ComboButtonWidth(), 99);
    SetComboButtonWidth(saved);
}

} // namespace
