// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "faces.h"
#include "pixel_probe.h"

#include <QFontMetrics>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ComboGrid;

using namespace pixel_probe;

namespace {

// Checks, pixel by pixel, how the drop-down button, button cells and check cells are painted, and
// which text a cell face shows. The drawing tests paint on a blank QImage through a TCanvas and
// mostly read it back as text, one letter per pixel with '.' for the background, so that expected
// pictures are plain strings. FacesTest sets up the palette and the button width; the two fixtures
// derived from it add a draw helper that paints one cell and keeps a copy of the canvas, which
// lets a test also check the pen, brush and text settings left behind.
std::string run(char c, int n)
{
    return std::string(static_cast<size_t>(n), c);
}

// The rows y0 to y1 - 1 of columns x0 to x1 - 1, one text line each.
std::string region(const QImage &img, int x0, int y0, int x1, int y1)
{
    // The leading newline matches the one that starts the expected pictures, and puts the first
    // row at the left margin when a mismatch is printed.
    std::string s = "\n";
    for (int y = y0; y < y1; ++y)
        s += Row(img, y, x0, x1) + '\n';
    return s;
}

class FacesTest : public testing::Test {
protected:
    // The button width is set outside the fixture and one test changes it to 20, so it goes back
    // to 16 before each test.
    void SetUp() override { SetComboButtonWidth(16); }
    PaletteScope palette { DistinctPalette() };
};

// Items keep the order of the list, which matters because the first entry that matches a cell's
// text decides its look. The number beside each text is stored as the item's object; a check cell
// draws its X for object 0.
TCellKind kindWith(std::uint8_t kind, std::initializer_list<std::pair<const char *, int>> items)
{
    TCellKind k;
    k.Kind = kind;
    for (const auto &[text, object] : items)
        k.Items.AddObject(QString::fromUtf8(text), object);
    return k;
}

// ---- drop-down button -----------------------------------------------------

// Columns 83 to 99 of an editor 100 by 20 pixels; column 83 is outside the
// button. Rows 8 to 11 hold the arrow, centred on column 91.
std::string comboUpPicture()
{
    std::string s = "\n";
    s += "." + run('H', 15) + "D\n";
    // The three counts must add up to 13: with the outside column, the left edge and the two
    // right-hand columns that makes the 17 columns 83 to 99.
    auto body = [](int before, int arrow, int after) {
        return std::string(".H") + run('F', before) + run('T', arrow) + run('F', after) + "SD\n";
    };
    for (int y = 1; y <= 7; ++y)
        s += body(13, 0, 0);
    // The face starts at column 85, so three pixels before the arrow put its widest row on columns
    // 88 to 94, centred on 91. Each row below loses one pixel at either end.
    s += body(3, 7, 3);
    s += body(4, 5, 4);
    s += body(5, 3, 5);
    s += body(6, 1, 6);
    for (int y = 12; y <= 16; ++y)
        s += body(13, 0, 0);
    s += ".H" + run('S', 14) + "D\n";
    s += "." + run('D', 16) + "\n";
    s += run('.', 17) + "\n";
    return s;
}

// The pressed button in the same 17 columns and 20 rows, without its focus outline, which the test
// removes before comparing.
std::string comboDownPicture()
{
    std::string s = "\n";
    s += "." + run('D', 15) + "H\n";
    s += ".D" + run('S', 14) + "H\n";
    // Pressed, the left edge is two pixels wide and the right edge one, so the 13 inner columns
    // start at 86 and not 85. The counts again add up to 13.
    auto body = [](int before, int arrow, int after) {
        return std::string(".DS") + run('F', before) + run('T', arrow) + run('F', after) + "H\n";
    };
    for (int y = 2; y <= 7; ++y)
        s += body(13, 0, 0);
    // Two pixels before the arrow, not three, make up for the face starting one column later: 86 +
    // 2 is column 88, as in the raised button.
    s += body(2, 7, 4);
    s += body(3, 5, 5);
    s += body(4, 3, 6);
    s += body(5, 1, 7);
    for (int y = 12; y <= 17; ++y)
        s += body(13, 0, 0);
    s += "." + run('H', 16) + "\n";
    s += run('.', 17) + "\n";
    return s;
}

TEST_F(FacesTest, ComboButtonUp)
{
    QImage img = Blank(100, 20);
    TCanvas c(&img);
    c.Pen.Width = 1;
    DrawComboButton(c, 100, 20);
    EXPECT_EQ(region(img, 83, 0, 100, 20), comboUpPicture());
    // Nothing left of the button, and not the editor's last row.
    EXPECT_EQ(InkBox(img, kBackground, 0, 0, 100, 20), (Box { 84, 0, 100, 19 }));
    EXPECT_EQ(c.Brush.Color, clBtnFace);
    EXPECT_EQ(c.Pen.Color, clBtnText);
}

TEST_F(FacesTest, ComboButtonPressedKeepsTheArrowAndAddsAFocusOutline)
{
    QImage img = Blank(100, 20);
    TCanvas c(&img);
    DrawComboButtonDown(c, 100, 20);
    QImage withoutOutline = img;
    // A focus rectangle inverts the pixels it covers, so drawing it a second time on the copy
    // takes the outline away. Had the button drawn none, this call would add one and the picture
    // would not match.
    TCanvas(&withoutOutline).DrawFocusRect(Rect(84, 0, 100, 20));
    EXPECT_EQ(region(withoutOutline, 83, 0, 100, 20), comboDownPicture());

    // The outline: only pixels of the rectangle's edge differ, on all four
    // sides, the bottom one in the row below the face.
    bool top = false, bottom = false, left = false, right = false;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (img.pixel(x, y) == withoutOutline.pixel(x, y))
                continue;
            // A row test alone would accept a pixel of row 0 or 19 left of the button, hence the
            // extra bound on x below.
            const bool onEdge = y == 0 || y == 19 || x == 84 || x == 99;
            ASSERT_TRUE(onEdge && x >= 84) << x << "," << y;
            top |= y == 0;
            bottom |= y == 19;
            // The corners are left out for both vertical sides, since the top or bottom edge alone
            // could otherwise set these flags.
            left |= x == 84 && y > 0 && y < 19;
            right |= x == 99 && y > 0 && y < 19;
        }
    }
    EXPECT_TRUE(top && bottom && left && right);
}

TEST_F(FacesTest, ComboArrowDoesNotMoveWithThePressedFace)
{
    QImage up = Blank(100, 20);
    QImage down = Blank(100, 20);
    TCanvas cu(&up);
    TCanvas cd(&down);
    DrawComboButton(cu, 100, 20);
    DrawComboButtonDown(cd, 100, 20);
    for (int y = 8; y <= 11; ++y)
        EXPECT_EQ(Row(up, y, 88, 95), Row(down, y, 88, 95)) << y;
    // Two rows are also compared with fixed text, because two buttons that both lacked the arrow
    // would pass the loop above.
    EXPECT_EQ(Row(up, 8, 88, 95), "TTTTTTT");
    EXPECT_EQ(Row(up, 11, 88, 95), "FFFTFFF");
}

TEST_F(FacesTest, ComboButtonFollowsTheButtonWidth)
{
    SetComboButtonWidth(20);
    QImage img = Blank(100, 20);
    TCanvas c(&img);
    DrawComboButton(c, 100, 20);
    // A width of 20 moves the left edge to 100 - 20 = 80. The height does not depend on it: row 19
    // stays blank as before.
    EXPECT_EQ(InkBox(img, kBackground, 0, 0, 100, 20), (Box { 80, 0, 100, 19 }));
    // Arrow centred on column 100 - 10 - 1.
    EXPECT_EQ(Row(img, 8, 85, 94), "FTTTTTTTF");
    // The tip of the arrow is the single column 89, in the middle of columns 86 to 92 checked in
    // row 8.
    EXPECT_EQ(Row(img, 11, 88, 91), "FTF");
}

// ---- button cell ----------------------------------------------------------

class ButtonCellTest : public FacesTest {
protected:
    void SetUp() override
    {
        FacesTest::SetUp();
        // A caption font 13 pixels high when one is installed, as in the
        // reference geometry; otherwise whatever size comes closest.
        for (int px = 8; px <= 16; ++px) {
            // The loop does not stop at the first fit, so the last size whose height is at most 13
            // wins. If none fits, font stays the default one.
            QFont f;
            f.setPixelSize(px);
            if (QFontMetrics(f).height() <= 13)
                font = f;
        }
    }

    // Paints one button cell on a fresh image. The pen width and brush colour set here differ from
    // those the drawing should leave, so CanvasLeftAsDescribed can tell that they were changed;
    // the pen colour is expected to survive.
    QImage draw(TRect cell, bool pressed, const QString &caption, int w = 64, int h = 24,
        bool focused = false)
    {
        QImage img = Blank(w, h);
        TCanvas c(&img);
        c.Font = font;
        c.FontColor = clBtnText;
        c.Pen.Color = clWindowFrame;
        c.Pen.Width = 2;
        c.Brush.Color = clGrayText;
        DrawButtonCell(c, cell, pressed, focused, caption);
        // The copy is kept for its settings only; the image it was painting on belongs to this
        // call.
        lastCanvas = c;
        return img;
    }

    // The caption drawn alone at (x, y), centred on x, clipped to k.
    QImage reference(TRect k, int x, int y, const QString &caption, int w = 64, int h = 24)
    {
        QImage img = Blank(w, h);
        TCanvas c(&img);
        c.Font = font;
        c.FontColor = clBtnText;
        c.Brush.Color = clBtnFace;
        c.SetBkMode(TBkMode::Transparent);
        c.SetTextAlign(TTextAlign::Center);
        // The option to fill k is needed although the background mode is transparent: it paints
        // the face colour under the caption, as the cell does.
        c.ExtTextOut(x, y, ExtTextOutOption::Clipped | ExtTextOutOption::Opaque, k, caption);
        // Only k is returned, with its corner moved to (0, 0), so contents at different places in
        // a cell can be compared directly.
        return img.copy(k.Left, k.Top, k.Width(), k.Height());
    }

    // Measures the font the fixture holds now, so a test that changes the font must do so before
    // calling this.
    int textHeight() const { return QFontMetrics(font).height(); }

    QFont font;
    TCanvas lastCanvas;
};

TEST_F(ButtonCellTest, FacesUpAndPressed)
{
    const QImage up = draw(Rect(0, 0, 64, 24), false, QString());
    EXPECT_EQ(Row(up, 0), run('H', 64));
    EXPECT_EQ(Column(up, 0), run('H', 24));
    // The raised face has one edge pixel on the left and two on the right: 1 + 61 + 2 = 64. The
    // content is therefore columns 1 to 61 and rows 1 to 21.
    EXPECT_EQ(Row(up, 1), "H" + run('F', 61) + "SD");
    EXPECT_EQ(Row(up, 21), "H" + run('F', 61) + "SD");
    EXPECT_EQ(Row(up, 22), "H" + run('S', 62) + "D");
    EXPECT_EQ(Row(up, 23), "H" + run('D', 63));
    EXPECT_EQ(Column(up, 63), "H" + run('D', 23));

    // Pressed, the outer ring has one colour on all four sides and a second line runs inside the
    // top and left. That pushes the content to columns 2 to 62 and rows 2 to 22, still 61 by 21.
    const QImage down = draw(Rect(0, 0, 64, 24), true, QString());
    EXPECT_EQ(Row(down, 0), run('H', 64));
    EXPECT_EQ(Column(down, 0), run('H', 24));
    EXPECT_EQ(Row(down, 1), "H" + run('S', 62) + "H");
    EXPECT_EQ(Row(down, 2), "HS" + run('F', 61) + "H");
    EXPECT_EQ(Row(down, 22), "HS" + run('F', 61) + "H");
    EXPECT_EQ(Row(down, 23), run('H', 64));
    EXPECT_EQ(Column(down, 63), run('H', 24));
}

TEST_F(ButtonCellTest, CaptionCentredInTheContentAndMovedWhenPressed)
{
    const QString caption = QStringLiteral("OK");
    const int t = textHeight();
    const QImage up = draw(Rect(0, 0, 64, 24), false, caption);
    // Up: content (1, 1, 62, 22), caption centred on x 31, top at 1 + (21 - t) / 2
    // (5 for a 13-pixel caption).
    EXPECT_EQ(up.copy(1, 1, 61, 21), reference(Rect(1, 1, 62, 22), 31, 1 + (21 - t) / 2, caption));
    const Box ink = InkBox(up, ColorToRGB(clBtnFace), 1, 1, 62, 22);
    ASSERT_FALSE(ink.Empty());
    // The right side of a Box is exclusive, so ink centred on pixel column 31 has its middle at
    // 31.5. The tolerance leaves room for glyphs that do not fill their advance width evenly.
    EXPECT_NEAR((ink.Left + ink.Right) / 2.0, 31.5, 1.5);
    EXPECT_GE(ink.Top, 1 + (21 - t) / 2);

    // Pressed: content (2, 2, 63, 23), and the caption one pixel right and down.
    const QImage down = draw(Rect(0, 0, 64, 24), true, caption);
    EXPECT_EQ(
        down.copy(2, 2, 61, 21), reference(Rect(2, 2, 63, 23), 32, 2 + (21 - t) / 2, caption));
    // Compares the two faces with each other: cropped one pixel further right and down, the
    // pressed content must be identical to the raised one.
    EXPECT_EQ(down.copy(2, 2, 61, 21), up.copy(1, 1, 61, 21));
}

TEST_F(ButtonCellTest, CaptionTallerThanTheContentStartsAboveItAndIsClipped)
{
    // A cell 13 high has a content 10 high; the caption's top is half the
    // (negative) difference below K.Top, halved toward zero.
    font = QFont();
    font.setPixelSize(14);
    const int t = textHeight();
    // With a caption of 10 pixels or less nothing would be clipped and the test would show
    // nothing.
    ASSERT_GT(t, 10);
    const QString caption = QStringLiteral("Ag");
    const QImage img = draw(Rect(0, 0, 40, 13), false, caption, 40, 13);
    const TRect k = Rect(1, 1, 38, 11);
    // Integer division drops the fraction toward zero: for a caption 17 high, (10 - 17) / 2 is -3
    // and the top is 1 - 3 = -2. The centre is (1 + 38) / 2 = 19.
    EXPECT_EQ(img.copy(1, 1, 37, 10), reference(k, 19, 1 + (10 - t) / 2, caption, 40, 13));
    EXPECT_EQ(Row(img, 0), run('H', 40));
    // The row just below the content must still show the edge, so the tall caption has not run
    // over it.
    EXPECT_EQ(Row(img, 11), "H" + run('S', 38) + "D");
}

TEST_F(ButtonCellTest, WideCaptionIsCutAtTheContentEdges)
{
    const QImage img = draw(Rect(0, 0, 64, 24), false, QStringLiteral("WWWWWWWWWWWWWWWWWWWW"));
    EXPECT_EQ(Column(img, 0), run('H', 24));
    // Rows 1 to 22 of the inner right edge, the first column past the content, where a caption
    // that was not clipped would show.
    EXPECT_EQ(Column(img, 62, 1, 23), run('S', 22));
    EXPECT_EQ(Column(img, 63), "H" + run('D', 23));
    const Box ink = InkBox(img, ColorToRGB(clBtnFace), 1, 1, 62, 22);
    // The caption is wider than the content and centred, so it must reach close to both ends; ink
    // near only one end would mean it was aligned to a side.
    EXPECT_LE(ink.Left, 3);
    EXPECT_GE(ink.Right, 60);
}

TEST_F(ButtonCellTest, EmptyCaptionStillFillsAndDrawsTheHighlight)
{
    const QImage img = draw(Rect(0, 0, 64, 24), false, QString());
    EXPECT_TRUE(InkBox(img, ColorToRGB(clBtnFace), 1, 1, 62, 22).Empty());
    EXPECT_EQ(Row(img, 0), run('H', 64));
}

TEST_F(ButtonCellTest, CaptionEndsAtItsFirstNulAndIsNotCutByLength)
{
    // The length of 9 counts the NUL and the text after it. Without a length the conversion would
    // stop at the NUL and the test would compare "OK" with itself.
    const QString withNul = QString::fromUtf16(u"OK\0hidden", 9);
    EXPECT_EQ(draw(Rect(0, 0, 64, 24), false, withNul),
        draw(Rect(0, 0, 64, 24), false, QStringLiteral("OK")));

    // 300 characters: the caption is centred as a whole, not cut to 255.
    const QString longCaption = QString(150, QLatin1Char('i')) + QString(150, QLatin1Char('W'));
    // The narrow letters come first and the wide ones last, so cutting to 255 removes 45 wide
    // letters and moves the centre. If the drawing cut the caption itself, both images would be
    // the same.
    const QImage wide = draw(Rect(0, 0, 64, 24), false, longCaption);
    const QImage cut = draw(Rect(0, 0, 64, 24), false, longCaption.left(255));
    EXPECT_NE(wide, cut);
}

TEST_F(ButtonCellTest, CanvasLeftAsDescribed)
{
    draw(Rect(0, 0, 64, 24), true, QStringLiteral("OK"));
    EXPECT_EQ(lastCanvas.Brush.Color, clBtnFace);
    // Unlike the pen width, which goes from 2 to 1, the pen colour is still the one that draw set.
    EXPECT_EQ(lastCanvas.Pen.Color, clWindowFrame);
    EXPECT_EQ(lastCanvas.Pen.Width, 1);
    EXPECT_EQ(lastCanvas.TextAlign(), TTextAlign::Center);
    EXPECT_EQ(lastCanvas.BkMode(), TBkMode::Transparent);
    EXPECT_EQ(lastCanvas.FontColor, clBtnText);
}

TEST_F(ButtonCellTest, CellAwayFromTheOriginDrawsOnlyInItself)
{
    const QImage img = draw(Rect(10, 5, 50, 20), true, QStringLiteral("OK"));
    // An exact match shows two things: nothing was painted outside the cell, and the painting
    // reaches all four of its sides.
    EXPECT_EQ(InkBox(img, kBackground, 0, 0, 64, 24), (Box { 10, 5, 50, 20 }));
}

// ---- check cell -----------------------------------------------------------

// Columns 25 to 39 and rows 5 to 19 of the cell (0, 0, 64, 24): the box
// (26, 6, 39, 19) with its two frame rings and a one-pixel border of the cell.
const char *const kCheckWithMark = "\n"
                                   "FFFFFFFFFFFFFFF\n"
                                   "FSSSSSSSSSSSSHF\n"
                                   "FSKKKKKKKKKKFHF\n"
                                   "FSKWWWWWWWWWFHF\n"
                                   "FSKWTWWWWWTWFHF\n"
                                   "FSKWTTWWWTTWFHF\n"
                                   "FSKWWTTWTTWWFHF\n"
                                   "FSKWWWTTTWWWFHF\n"
                                   "FSKWWWTTTWWWFHF\n"
                                   "FSKWWTTWTTWWFHF\n"
                                   "FSKWWTWWWTWWFHF\n"
                                   "FSKWWWWWWWWWFHF\n"
                                   "FSFFFFFFFFFFFHF\n"
                                   "FHHHHHHHHHHHHHF\n"
                                   "FFFFFFFFFFFFFFF\n";
// The same box without its mark. The 13-pixel box loses two pixels on each side to the frames,
// which leaves an inside of 9 by 9.
const char *const kCheckEmpty = "\n"
                                "FFFFFFFFFFFFFFF\n"
                                "FSSSSSSSSSSSSHF\n"
                                "FSKKKKKKKKKKFHF\n"
                                "FSKWWWWWWWWWFHF\n"
                                "FSKWWWWWWWWWFHF\n"
                                "FSKWWWWWWWWWFHF\n"
                                "FSKWWWWWWWWWFHF\n"
                                "FSKWWWWWWWWWFHF\n"
                                "FSKWWWWWWWWWFHF\n"
                                "FSKWWWWWWWWWFHF\n"
                                "FSKWWWWWWWWWFHF\n"
                                "FSKWWWWWWWWWFHF\n"
                                "FSFFFFFFFFFFFHF\n"
                                "FHHHHHHHHHHHHHF\n"
                                "FFFFFFFFFFFFFFF\n";

// The same picture with the box's inner colour changed.
std::string inBox(const char *picture, char boxColour)
{
    std::string s = picture;
    // Only the inside letter is replaced. The mark has a letter of its own, so a picture with the
    // X keeps it on the new colour.
    for (char &ch : s) {
        if (ch == 'W')
            ch = boxColour;
    }
    return s;
}

struct CheckCase {
    const char *name;
    const char *text;
    bool pressed;
    std::string picture;
};

// Draws check cells with the entries held in yesNo at the time of the call, so a test that needs
// other entries assigns them before it draws.
class CheckCellTest : public FacesTest {
protected:
    QImage draw(const QString &text, bool pressed, bool focused = false,
        TRect cell = Rect(0, 0, 64, 24), int w = 64, int h = 24)
    {
        QImage img = Blank(w, h);
        TCanvas c(&img);
        // Neither of the widths expected afterwards, 2 with a mark and 1 without, so a pen that
        // was left alone is noticed.
        c.Pen.Width = 3;
        DrawCheckCell(c, cell, pressed, focused, text, yesNo);
        lastCanvas = c;
        return img;
    }

    // Yes draws the X, No the empty box; anything else is no entry.
    TCellKind yesNo = kindWith(ckCheck, { { "Yes", 0 }, { "No", 1 } });
    TCanvas lastCanvas;
};

TEST_F(CheckCellTest, CellRingsAroundTheBox)
{
    const QImage img = draw(QStringLiteral("No"), false);
    // The outer ring changes colour at the right and bottom, and the inner ring uses the same two
    // colours the other way round. The corner pixels show which side is drawn over the other.
    EXPECT_EQ(Row(img, 0), run('H', 63) + "S");
    EXPECT_EQ(Row(img, 1), "H" + run('S', 61) + "HS");
    EXPECT_EQ(Row(img, 22), "H" + run('H', 62) + "S");
    EXPECT_EQ(Row(img, 23), run('S', 64));
    EXPECT_EQ(Column(img, 0), run('H', 23) + "S");
    EXPECT_EQ(Column(img, 1), "H" + run('S', 21) + "HS");
    // Two ring pixels and 24 of face end at column 25, directly before the box at column 26.
    EXPECT_EQ(Row(img, 12, 0, 26), "HS" + run('F', 24));
}

TEST_F(CheckCellTest, ThreeLooksAndTheirPressedForms)
{
    // The look depends on the entry found for the text: object 0 gives the X, another object an
    // empty box, no entry a grey box. Pressing replaces the inside colour in all three, so a
    // pressed cell without an entry looks like a pressed empty one.
    const CheckCase cases[] = {
        { "entry with object 0 draws the X, case ignored", "yes", false, kCheckWithMark },
        { "entry with another object draws an empty box", "No", false, kCheckEmpty },
        { "no entry draws a grey box", "Maybe", false, inBox(kCheckEmpty, 'G') },
        { "empty text matches no entry", "", false, inBox(kCheckEmpty, 'G') },
        { "pressed keeps the X on a face box", "YES", true, inBox(kCheckWithMark, 'F') },
        { "pressed empty box", "no", true, inBox(kCheckEmpty, 'F') },
        { "pressed no entry is a face box, not grey", "Maybe", true, inBox(kCheckEmpty, 'F') },
    };
    for (const CheckCase &c : cases) {
        const QImage img = draw(QString::fromUtf8(c.text), c.pressed);
        EXPECT_EQ(region(img, 25, 5, 40, 20), c.picture) << c.name;
    }
}

TEST_F(CheckCellTest, FirstOfTwoEntriesDifferingInCaseDecides)
{
    yesNo = kindWith(ckCheck, { { "on", 1 }, { "ON", 0 } });
    // "ON" equals the second entry exactly, yet the first, "on", is taken and its object 1 gives
    // the empty box. An exact match has no priority over an earlier one that differs in case.
    EXPECT_EQ(region(draw(QStringLiteral("ON"), false), 25, 5, 40, 20), kCheckEmpty);
    yesNo = kindWith(ckCheck, { { "ON", 0 }, { "on", 1 } });
    EXPECT_EQ(region(draw(QStringLiteral("on"), false), 25, 5, 40, 20), kCheckWithMark);
}

TEST_F(CheckCellTest, ColumnWithoutItemsDrawsTheGreyBox)
{
    // A fresh TCellKind drops the fixture's entries; with no items even "Yes" finds no match.
    yesNo = TCellKind();
    yesNo.Kind = ckCheck;
    EXPECT_EQ(region(draw(QStringLiteral("Yes"), false), 25, 5, 40, 20), inBox(kCheckEmpty, 'G'));
}

TEST_F(CheckCellTest, BoxOverflowsASmallCell)
{
    // Cell (3, 3, 13, 13), 10 by 10: centre (8, 8), box (2, 2, 15, 15), one
    // pixel beyond the cell on the left and top and two on the right and bottom.
    const QImage img = draw(QStringLiteral("Maybe"), false, false, Rect(3, 3, 13, 13), 16, 16);
    // The box is painted over the cell's own rings and hides them completely here, so the picture
    // shows just the box.
    EXPECT_EQ("\n" + Picture(img),
        "\n"
        "................\n"
        "................\n"
        "..SSSSSSSSSSSSH.\n"
        "..SKKKKKKKKKKFH.\n"
        "..SKGGGGGGGGGFH.\n"
        "..SKGGGGGGGGGFH.\n"
        "..SKGGGGGGGGGFH.\n"
        "..SKGGGGGGGGGFH.\n"
        "..SKGGGGGGGGGFH.\n"
        "..SKGGGGGGGGGFH.\n"
        "..SKGGGGGGGGGFH.\n"
        "..SKGGGGGGGGGFH.\n"
        "..SKGGGGGGGGGFH.\n"
        "..SFFFFFFFFFFFH.\n"
        "..HHHHHHHHHHHHH.\n"
        "................\n");
}

TEST_F(CheckCellTest, CanvasLeftAsDescribed)
{
    draw(QStringLiteral("Yes"), false);
    // The brush keeps the colour of the box's inside and the pen that of the last strokes: the X
    // is drawn last with a pen of width 2, and without it the frame's settings remain.
    EXPECT_EQ(lastCanvas.Brush.Color, clWindow);
    EXPECT_EQ(lastCanvas.Pen.Color, clBtnText);
    EXPECT_EQ(lastCanvas.Pen.Width, 2);
    draw(QStringLiteral("Maybe"), false);
    EXPECT_EQ(lastCanvas.Brush.Color, clGrayText);
    EXPECT_EQ(lastCanvas.Pen.Color, clBtnFace);
    EXPECT_EQ(lastCanvas.Pen.Width, 1);
}

// ---- both cell faces ------------------------------------------------------

TEST_F(FacesTest, FocusedChangesNoPixel)
{
    QFont font;
    font.setPixelSize(12);
    const TCellKind button = kindWith(ckButton, { { "OK", 0 } });
    const TCellKind check = kindWith(ckCheck, { { "Yes", 0 }, { "No", 1 } });
    for (const TCellKind *kind : { &button, &check }) {
        for (const char *text : { "OK", "Yes", "No", "Maybe" }) {
            for (const bool pressed : { false, true }) {
                // Both images get the same cell, text and pressed state and differ only in the
                // focused flag, so an unequal pair can come only from that flag.
                QImage images[2] = { Blank(64, 24), Blank(64, 24) };
                for (int focused = 0; focused < 2; ++focused) {
                    TCanvas c(&images[focused]);
                    c.Font = font;
                    DrawKindCell(c, Rect(0, 0, 64, 24), pressed, focused == 1,
                        QString::fromUtf8(text), *kind);
                }
                EXPECT_EQ(images[0], images[1]) << int(kind->Kind) << " " << text << " " << pressed;
            }
        }
    }
}

TEST_F(FacesTest, KindCellDispatchesButtonsAndEverythingElseToCheck)
{
    QFont font;
    font.setPixelSize(12);
    // Gives each call a new image and canvas with the same font, so nothing left by an earlier
    // drawing can affect the comparison.
    auto drawn = [&](auto &&fn) {
        QImage img = Blank(64, 24);
        TCanvas c(&img);
        c.Font = font;
        fn(c);
        return img;
    };
    TCellKind k = kindWith(ckButton, { { "Yes", 0 } });
    const QImage button
        = drawn([&](TCanvas &c) { DrawButtonCell(c, Rect(0, 0, 64, 24), false, false, "Yes"); });
    const QImage check
        = drawn([&](TCanvas &c) { DrawCheckCell(c, Rect(0, 0, 64, 24), false, false, "Yes", k); });
    // If both faces looked alike, the loop below could not tell which one had been drawn.
    ASSERT_NE(button, check);
    for (const std::uint8_t kind : { std::uint8_t(ckNormal), std::uint8_t(ckCombo),
             std::uint8_t(ckButton), std::uint8_t(ckCheck), std::uint8_t(7) }) {
        // Only the kind changes; the entry "Yes" with object 0 stays, so the check face has its X
        // each time. A value such as 7 must end up there too.
        k.Kind = kind;
        const QImage img = drawn(
            [&](TCanvas &c) { DrawKindCell(c, Rect(0, 0, 64, 24), false, false, "Yes", k); });
        EXPECT_EQ(img, kind == ckButton ? button : check) << int(kind);
    }
}

TEST(FaceText, CaptionAndCellData)
{
    // A button shows its item as the caption, and the cell's own text only if that item is exactly
    // %%USECELLDATA%%. Without items a button shows nothing, while a check cell hands back the
    // cell's text whatever its items are.
    struct Case {
        const char *name;
        std::uint8_t kind;
        std::vector<const char *> items;
        const char *cell;
        const char *expected;
    } cases[] = {
        { "button shows the column caption", ckButton, { "OK" }, "cell", "OK" },
        { "magic caption shows the cell", ckButton, { "%%USECELLDATA%%" }, "cell", "cell" },
        { "magic caption is case-sensitive", ckButton, { "%%usecelldata%%" }, "cell",
            "%%usecelldata%%" },
        { "check always shows the cell", ckCheck, { "Yes", "No" }, "No", "No" },
        { "button without items shows nothing", ckButton, {}, "cell", "" },
        { "check without items keeps the cell", ckCheck, {}, "cell", "cell" },
    };
    for (const Case &c : cases) {
        TCellKind k;
        k.Kind = c.kind;
        for (const char *item : c.items)
            k.Items.Add(QString::fromUtf8(item));
        EXPECT_EQ(KindCellText(k, QString::fromUtf8(c.cell)).toStdString(), c.expected) << c.name;
    }
}

} // namespace
