// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "canvas.h"
#include "draw_routines.h"
#include "pixel_probe.h"

#include <QFontMetrics>
#include <QPainter>
#include <gtest/gtest.h>

using namespace ComboGrid;

using namespace pixel_probe;

namespace {

// Checks TCanvas and the bevel routines built on it by drawing into small images and looking at
// the pixels. CanvasTest keeps a palette in force under which system colours can be told apart, so
// an image can be printed as letters and compared with a drawn picture: F for the face, S for
// shadow, a dot for untouched background. Text has no fixed picture, so CanvasTextTest adds a
// font, an image and a canvas and compares either the box around the ink or the whole image with
// what QPainter draws.
class CanvasTest : public testing::Test {
protected:
    PaletteScope palette { DistinctPalette() };
};

// The leading newline lets the expected strings start with a line break, so their rows line up in
// the source and in failure output.
std::string picture(const QImage &img)
{
    return "\n" + Picture(img);
}

// ---- pixel rules ----------------------------------------------------------

TEST_F(CanvasTest, FillRectExcludesRightAndBottomAndClipsToTheImage)
{
    QImage img = Blank(7, 4);
    TCanvas c(&img);
    c.Brush.Color = clBtnFace;
    // The arguments are left, top, right and bottom; this fills columns 2 to 4 of rows 1 and 2.
    c.FillRect(Rect(2, 1, 5, 3));
    c.Brush.Color = clGrayText;
    // Clipping leaves one pixel of this rectangle, at 0,0, and one of the next, at 6,3.
    c.FillRect(Rect(-2, -1, 1, 1));
    c.FillRect(Rect(6, 3, 20, 20));
    c.FillRect(Rect(4, 0, 4, 3)); // empty: nothing
    EXPECT_EQ(picture(img),
        "\n"
        "G......\n"
        "..FFF..\n"
        "..FFF..\n"
        "......G\n");
}

TEST_F(CanvasTest, LinesExcludeTheirEndPoint)
{
    QImage img = Blank(7, 5);
    TCanvas c(&img);
    c.Pen.Color = clBtnText;
    c.MoveTo(1, 0);
    c.LineTo(5, 0); // right
    c.MoveTo(5, 2);
    // Direction matters: going left from 5 to 1 paints 5, 4, 3 and 2, so it is the left end that
    // stays open.
    c.LineTo(1, 2); // left
    c.MoveTo(0, 1);
    c.LineTo(0, 4); // down
    c.Pen.Color = clBtnShadow;
    c.MoveTo(3, 4);
    // Paints 3,4 then 4,3 then 5,2. The last lies on the first pixel of the leftward line, so the
    // picture shows S there.
    c.LineTo(6, 1); // diagonal up
    c.MoveTo(6, 3);
    c.LineTo(6, 3); // zero length: nothing
    EXPECT_EQ(picture(img),
        "\n"
        ".TTTT..\n"
        "T......\n"
        "T.TTTS.\n"
        "T...S..\n"
        "...S...\n");
}

TEST_F(CanvasTest, PolylineDrawsItsJointsButNotItsLastPoint)
{
    QImage img = Blank(6, 4);
    TCanvas c(&img);
    c.Pen.Color = clBtnHighlight;
    const TPoint pts[] = { { 0, 3 }, { 0, 0 }, { 5, 0 } };
    // The first segment stops short of 0,0 and the second starts on it, so the joint is painted;
    // 5,0 ends the last segment and stays blank.
    c.Polyline(pts, 3);
    EXPECT_EQ(picture(img),
        "\n"
        "HHHHH.\n"
        "H.....\n"
        "H.....\n"
        "H.....\n");
}

TEST_F(CanvasTest, WidePensThickenAcrossTheLine)
{
    QImage img = Blank(8, 8);
    TCanvas c(&img);
    c.Pen.Color = clBtnText;
    // With an even width the extra pixel goes below a horizontal line and to the right of a
    // vertical one. The line at x 7 would also cover column 8, which lies outside the image.
    c.Pen.Width = 2;
    c.MoveTo(1, 1);
    c.LineTo(5, 1); // thickened downwards
    c.MoveTo(7, 3);
    c.LineTo(7, 6); // thickened rightwards, cut by the image edge
    // Width 3 on row 5 covers rows 4 to 6.
    c.Pen.Width = 3;
    c.Pen.Color = clBtnShadow;
    c.MoveTo(2, 5);
    c.LineTo(4, 5); // one pixel on each side
    EXPECT_EQ(picture(img),
        "\n"
        "........\n"
        ".TTTT...\n"
        ".TTTT...\n"
        ".......T\n"
        "..SS...T\n"
        "..SS...T\n"
        "..SS....\n"
        "........\n");
}

TEST_F(CanvasTest, FocusRectInvertsEveryOtherOutlinePixel)
{
    QImage img = Blank(8, 6);
    const QImage before = img;
    TCanvas c(&img);
    // The outline runs over columns 1 to 5 and rows 1 to 4, and the pixels inverted are those
    // where x + y is even: 1,1 and 3,1 on the top side, 2,4 and 4,4 on the bottom. The picture
    // prints them as a question mark because the inverted colour has no letter of its own.
    c.DrawFocusRect(Rect(1, 1, 6, 5));
    EXPECT_EQ(picture(img),
        "\n"
        "........\n"
        ".?.?.?..\n"
        "........\n"
        ".?...?..\n"
        "..?.?...\n"
        "........\n");
    EXPECT_EQ(img.pixel(1, 1), qRgb(0, 255, 0)); // magenta inverted
    // Inverting twice gives back the old colour, so the same call that draws the rectangle also
    // removes it.
    c.DrawFocusRect(Rect(1, 1, 6, 5));
    EXPECT_EQ(img, before);
}

TEST_F(CanvasTest, FocusRectTwiceRestoresAnyShape)
{
    // Thin shapes are the hard ones: in a single pixel, row or column, opposite sides fall on the
    // same pixels, and a pixel inverted twice in one draw would cancel out and show nothing. The
    // others are a 2 by 2 square, one partly outside the image, the whole image, and an empty one.
    const TRect rects[] = { Rect(2, 2, 3, 3), Rect(1, 2, 9, 3), Rect(2, 0, 3, 7), Rect(2, 2, 4, 4),
        Rect(-3, -3, 5, 5), Rect(0, 0, 10, 8), Rect(5, 5, 2, 2) };
    for (const TRect &r : rects) {
        QImage img = Blank(10, 8);
        TCanvas c(&img);
        c.Brush.Color = clBtnFace;
        // Filling the left half makes the outline cross two colours, so restoring has to work from
        // what was there.
        c.FillRect(Rect(0, 0, 5, 8));
        const QImage before = img;
        c.DrawFocusRect(r);
        // The empty rectangle and the one starting outside the image are held only to the
        // restoring check.
        if (!IsRectEmpty(r) && r.Left >= 0) {
            EXPECT_NE(img, before) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
        }
        c.DrawFocusRect(r);
        EXPECT_EQ(img, before) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    }
}

// ---- text -----------------------------------------------------------------

class CanvasTextTest : public CanvasTest {
protected:
    void SetUp() override
    {
        // A size in pixels does not depend on the screen's resolution, as one in points would.
        font.setPixelSize(12);
        canvas.Font = font;
        canvas.FontColor = clBtnText;
        // Opaque fills use the brush, so its colour must differ from the background for ink() to
        // see them.
        canvas.Brush.Color = clBtnFace;
    }

    // Everything that is not background counts as ink, filled areas as well as glyphs. The right
    // and bottom limits are excluded.
    Box ink(int x0, int y0, int x1, int y1) const
    {
        return InkBox(img, kBackground, x0, y0, x1, y1);
    }

    QFont font;
    // Must stay above canvas, which is built on its address; members are initialised in the order
    // they are declared.
    QImage img = Blank(120, 40);
    TCanvas canvas { &img };
};

TEST_F(CanvasTextTest, AlignmentPlacesTheReferencePoint)
{
    const QString text = QStringLiteral("HHH");
    const int w = canvas.TextWidth(text);
    // The checks below allow 2 pixels of slack on the left and 3 on the right, which would prove
    // little for a very narrow text.
    ASSERT_GT(w, 6);
    canvas.SetBkMode(TBkMode::Transparent);
    struct Case {
        const char *name;
        TTextAlign align;
        int x;
        // The halving is an integer division: a width of 27 centred on 60 starts at 60 - 13 = 47.
        int expectLeft; // where the text's advance box starts
    } cases[] = {
        { "left", TTextAlign::Left, 20, 20 },
        { "centre", TTextAlign::Center, 60, 60 - w / 2 },
        { "right", TTextAlign::Right, 100, 100 - w },
    };
    for (const Case &c : cases) {
        img.fill(kBackground);
        canvas.SetTextAlign(c.align);
        // With no option set the rectangle neither clips nor fills, so an empty one will do.
        canvas.ExtTextOut(c.x, 10, 0, TRect {}, text);
        const Box b = ink(0, 0, img.width(), img.height());
        ASSERT_FALSE(b.Empty()) << c.name;
        // Glyph bearings put the ink slightly inside the advance box.
        EXPECT_GE(b.Left, c.expectLeft) << c.name;
        EXPECT_LE(b.Left, c.expectLeft + 2) << c.name;
        EXPECT_LE(b.Right, c.expectLeft + w) << c.name;
        EXPECT_GE(b.Right, c.expectLeft + w - 3) << c.name;
        EXPECT_GE(b.Top, 10) << c.name;
        EXPECT_LE(b.Bottom, 10 + canvas.TextHeight(text)) << c.name;
    }
}

TEST_F(CanvasTextTest, OpaqueFillsTheRectangleEvenWithoutText)
{
    canvas.ExtTextOut(3, 3, ExtTextOutOption::Opaque, Rect(2, 2, 10, 8), QString());
    // Rows 1 and 8 lie just outside the rectangle and rows 2 and 7 just inside, which pins down
    // its top and bottom; the dots at both ends do the same for its sides.
    EXPECT_EQ(Row(img, 1, 0, 12), "............");
    EXPECT_EQ(Row(img, 2, 0, 12), "..FFFFFFFF..");
    EXPECT_EQ(Row(img, 7, 0, 12), "..FFFFFFFF..");
    EXPECT_EQ(Row(img, 8, 0, 12), "............");
}

TEST_F(CanvasTextTest, ClippedTextStaysInItsRectangle)
{
    const QString wide = QStringLiteral("WWWWWWWWWW");
    canvas.SetBkMode(TBkMode::Transparent);
    canvas.ExtTextOut(0, 0, ExtTextOutOption::Clipped, Rect(30, 4, 50, 12), wide);
    const Box b = ink(0, 0, img.width(), img.height());
    ASSERT_FALSE(b.Empty());
    EXPECT_GE(b.Left, 30);
    EXPECT_LE(b.Right, 50);
    EXPECT_GE(b.Top, 4);
    EXPECT_LE(b.Bottom, 12);

    img.fill(kBackground);
    // The same text without the option puts ink left of 30, which shows that the limits above came
    // from clipping and not from the text itself.
    canvas.ExtTextOut(0, 0, 0, Rect(30, 4, 50, 12), wide);
    const Box unclipped = ink(0, 0, img.width(), img.height());
    EXPECT_LT(unclipped.Left, 30);
}

TEST_F(CanvasTextTest, OpaqueBackgroundModeFillsBehindTheTextOnly)
{
    canvas.SetTextAlign(TTextAlign::Left);
    canvas.SetBkMode(TBkMode::Opaque);
    canvas.ExtTextOut(10, 5, 0, TRect {}, QStringLiteral("H"));
    const int w = canvas.TextWidth(QStringLiteral("H"));
    const int h = canvas.TextHeight(QStringLiteral("H"));
    // The box is that of the whole advance width and line height, not of the glyph, because the
    // fill also counts as ink.
    EXPECT_EQ(
        InkBox(img, kBackground, 0, 0, img.width(), img.height()), (Box { 10, 5, 10 + w, 5 + h }));

    img.fill(kBackground);
    canvas.SetBkMode(TBkMode::Transparent);
    canvas.ExtTextOut(10, 5, 0, TRect {}, QStringLiteral("H"));
    // The corner of the text box lies outside the strokes of the H, so it stays background unless
    // something is filled behind the text.
    EXPECT_EQ(Letter(img.pixel(10, 5)), '.');
}

TEST_F(CanvasTextTest, LongClippedTextShowsAsIfLaidOutWhole)
{
    // Only the part of a long text that can show is laid out; what shows must
    // not tell. A left-aligned part starts where the whole text does, so it
    // matches to the pixel; a right-aligned or centred part is placed by its
    // own rounded width, so its glyphs may sit a fraction of a pixel off the
    // whole text's. Centring uses a uniform text, whose halves are as wide.
    const QString mixed = QStringLiteral("Hello, world! 0123 WMil ").repeated(400);
    const QString uniform = QString(9000, QLatin1Char('x'));
    struct Case {
        const char *name;
        TTextAlign align;
        int x;
        QString text;
        bool exact;
    } cases[] = {
        { "left, starting inside", TTextAlign::Left, 35, mixed, true },
        { "left, starting far before", TTextAlign::Left, -5000, mixed, true },
        { "right", TTextAlign::Right, 70, mixed, false },
        { "right, ending far after", TTextAlign::Right, 9000, mixed, false },
        { "centre", TTextAlign::Center, 55, uniform, false },
    };
    const TRect clip = Rect(30, 4, 80, 24);
    for (const Case &c : cases) {
        img.fill(kBackground);
        canvas.SetTextAlign(c.align);
        canvas.ExtTextOut(
            c.x, 6, ExtTextOutOption::Clipped | ExtTextOutOption::Opaque, clip, c.text);

        QImage whole = Blank(img.width(), img.height());
        {
            // The inner block ends the painter before the image is compared. QRect takes a width
            // and height, so 30, 4, 50, 20 is the same area as the clip with edges 30, 4, 80, 24.
            QPainter p(&whole);
            p.fillRect(QRect(30, 4, 50, 20), QColor(ColorToRGB(clBtnFace)));
            p.setClipRect(QRect(30, 4, 50, 20));
            p.setFont(font);
            p.setPen(QColor(ColorToRGB(clBtnText)));
            const QFontMetrics fm(font);
            const int w = fm.horizontalAdvance(c.text);
            const int left = c.align == TTextAlign::Left ? c.x
                : c.align == TTextAlign::Right           ? c.x - w
                                                         : c.x - w / 2;
            // drawText places the baseline, while ExtTextOut is given the top of the text, hence
            // the added ascent.
            p.drawText(QPoint(left, 6 + fm.ascent()), c.text);
        }
        const Box got = InkBox(img, ColorToRGB(clBtnFace), 30, 4, 80, 24);
        const Box want = InkBox(whole, ColorToRGB(clBtnFace), 30, 4, 80, 24);
        ASSERT_FALSE(want.Empty()) << c.name;
        if (c.exact) {
            EXPECT_EQ(img, whole) << c.name;
        } else {
            // Measured against the background, the box must be exactly the clip: the opaque fill
            // reaches its edges and nothing lands outside.
            EXPECT_EQ(
                InkBox(img, kBackground, 0, 0, img.width(), img.height()), (Box { 30, 4, 80, 24 }))
                << c.name;
            // A fraction of a pixel can move the ink one column sideways but not up or down, so
            // the vertical limits are compared exactly.
            EXPECT_NEAR(got.Left, want.Left, 1) << c.name;
            EXPECT_NEAR(got.Right, want.Right, 1) << c.name;
            EXPECT_EQ(got.Top, want.Top) << c.name;
            EXPECT_EQ(got.Bottom, want.Bottom) << c.name;
            // The glyphs themselves: the same number of inked columns.
            auto inkedColumns = [](const QImage &i) {
                int n = 0;
                for (int x = 30; x < 80; ++x)
                    n += !InkBox(i, ColorToRGB(clBtnFace), x, 4, x + 1, 24).Empty();
                return n;
            };
            EXPECT_NEAR(inkedColumns(img), inkedColumns(whole), 2) << c.name;
        }
    }
}

// Texts are drawn from shapes kept from earlier draws: a kept shape must give
// the pixels QPainter::drawText gives, for the font and scale it was made for
// and not another's, whatever the script, direction and alignment.
TEST_F(CanvasTextTest, KeptShapesDrawWhatDrawTextDraws)
{
    // This font differs from the base one only in its underline and the next only in its size, so
    // a shape kept for one and used for another would show in the comparison.
    QFont underlined = font;
    underlined.setUnderline(true);
    QFont larger = font;
    larger.setPixelSize(17);
    struct Case {
        const char *name;
        QString text;
        TTextAlign align;
        int x;
    } cases[] = {
        { "ascii", QStringLiteral("r12345c3"), TTextAlign::Left, 4 },
        { "kanji", QStringLiteral("列見出し"), TTextAlign::Left, 4 },
        { "mixed, right", QStringLiteral("表 table 3"), TTextAlign::Right, 110 },
        { "arabic, centre", QStringLiteral("مرحبا بالعالم"), TTextAlign::Center, 60 },
        { "combining marks", QStringLiteral("e\u0301a\u0308o\u0302"), TTextAlign::Left, 4 },
        { "surrogate pair", QStringLiteral("a\U0001F600b"), TTextAlign::Left, 4 },
        { "tab and spaces", QStringLiteral(" a\tb  "), TTextAlign::Right, 100 },
    };
    for (const qreal scale : { 1.0, 2.0 }) {
        for (const QFont &f : { font, underlined, larger }) {
            for (const Case &c : cases) {
                const std::string name = std::string(c.name) + ", scale " + std::to_string(scale)
                    + ", " + f.toString().toStdString();
                // At scale 2 the image is 240 by 80 device pixels, but its pixel ratio keeps
                // drawing coordinates logical, so the same positions serve both scales.
                QImage want(QSize(120, 40) * scale, QImage::Format_RGB32);
                want.setDevicePixelRatio(scale);
                want.fill(kBackground);
                {
                    QPainter p(&want);
                    p.setClipRect(QRect(2, 2, 116, 36));
                    p.setFont(f);
                    p.setPen(QColor(ColorToRGB(clBtnText)));
                    const QFontMetrics fm(f);
                    const int w = fm.horizontalAdvance(c.text);
                    const int left = c.align == TTextAlign::Left ? c.x
                        : c.align == TTextAlign::Right           ? c.x - w
                                                                 : c.x - w / 2;
                    p.drawText(QPoint(left, 8 + fm.ascent()), c.text);
                }
                // Copying takes over the size, format and pixel ratio, so the two images can
                // differ only in their pixels; the fill then removes the copied text.
                QImage got = want;
                got.fill(kBackground);
                // This canvas hides the fixture's own, which draws into a different image.
                TCanvas canvas(&got);
                canvas.Font = f;
                canvas.FontColor = clBtnText;
                canvas.SetBkMode(TBkMode::Transparent);
                canvas.SetTextAlign(c.align);
                // Twice: the first draw shapes the text, the second uses the shape.
                for (int round = 0; round < 2; ++round) {
                    got.fill(kBackground);
                    canvas.ExtTextOut(c.x, 8, ExtTextOutOption::Clipped, Rect(2, 2, 118, 38),
                        QStringView(c.text));
                    ASSERT_EQ(got, want) << name << ", round " << round;
                }
            }
        }
    }
}

// Cells are drawn from views into the store, whose buffers are written over
// and freed: a text drawn later from the same memory must show as itself, also
// past the number of shapes kept.
TEST_F(CanvasTextTest, KeptShapesOutliveTheBufferTheyWereDrawnFrom)
{
    canvas.SetBkMode(TBkMode::Transparent);
    std::u16string buffer;
    for (int i = 0; i < 6000; ++i) {
        buffer = QStringLiteral("cell %1").arg(i).toStdU16String();
        img.fill(kBackground);
        // The view holds only a pointer and a length, and the buffer gets a new text in the next
        // round, so a shape kept by address alone would show an old number.
        canvas.ExtTextOut(4, 8, ExtTextOutOption::Clipped, Rect(2, 2, 118, 38),
            QStringView(buffer.data(), static_cast<qsizetype>(buffer.size())));
        // All 6000 texts are drawn but seven are compared: 0, 997, 1994 and so on up to 5982.
        if (i % 997 != 0)
            continue;
        QImage want = Blank(img.width(), img.height());
        {
            QPainter p(&want);
            p.setClipRect(QRect(2, 2, 116, 36));
            p.setFont(font);
            p.setPen(QColor(ColorToRGB(clBtnText)));
            p.drawText(
                QPoint(4, 8 + QFontMetrics(font).ascent()), QString::fromStdU16String(buffer));
        }
        ASSERT_EQ(img, want) << i;
    }
}

// ---- platform drawing routines --------------------------------------------

TEST_F(CanvasTest, ButtonFaceUpAndDown)
{
    struct Case {
        const char *name;
        bool down;
        const char *picture;
        // The area left for the caption, which the call returns. It moves one pixel right and down
        // when the button is pressed, from 1,1,5,4 to 2,2,6,5.
        TRect content;
    } cases[] = {
        { "up", false,
            "\n"
            "HHHHHHD\n"
            "HFFFFSD\n"
            "HFFFFSD\n"
            "HFFFFSD\n"
            "HSSSSSD\n"
            "DDDDDDD\n",
            Rect(1, 1, 5, 4) },
        { "down", true,
            "\n"
            "DDDDDDH\n"
            "DSSSSSH\n"
            "DSFFFFH\n"
            "DSFFFFH\n"
            "DSFFFFH\n"
            "HHHHHHH\n",
            Rect(2, 2, 6, 5) },
    };
    for (const Case &c : cases) {
        QImage img = Blank(7, 6);
        TCanvas canvas(&img);
        // Values the drawing does not use itself, so the checks after the loop can tell what was
        // put back: the pen returns to these settings, while the brush is left at the face colour.
        canvas.Pen.Color = clWindowFrame;
        canvas.Pen.Width = 3;
        canvas.Brush.Color = clGrayText;
        // Bevel width, corner and focus flags do not count in this style.
        for (const bool focused : { false, true }) {
            const TRect k = DrawButtonFace(
                canvas, Rect(0, 0, 7, 6), focused ? 1 : 3, bsNew, focused, c.down, focused);
            EXPECT_EQ(picture(img), c.picture) << c.name;
            EXPECT_EQ(k, c.content) << c.name;
        }
        EXPECT_EQ(canvas.Brush.Color, clBtnFace) << c.name;
        EXPECT_EQ(canvas.Pen.Color, clWindowFrame) << c.name;
        EXPECT_EQ(canvas.Pen.Width, 3) << c.name;
    }
}

TEST_F(CanvasTest, ButtonFaceOnlyTouchesItsRectangle)
{
    QImage img = Blank(12, 10);
    TCanvas canvas(&img);
    DrawButtonFace(canvas, Rect(2, 3, 9, 8), 1, bsNew, false, true, false);
    // An exact match says two things: nothing outside the rectangle was painted, and ink reached
    // all four of its sides.
    EXPECT_EQ(InkBox(img, kBackground, 0, 0, 12, 10), (Box { 2, 3, 9, 8 }));
}

TEST_F(CanvasTest, Frame3DRingsAndCorners)
{
    struct Case {
        const char *name;
        // The outer rectangle. Frame3D shrinks the one it is given by the width on each side, so
        // 0,0,7,6 with width 2 ends as 2,2,5,4.
        TRect r;
        int width;
        const char *picture;
        TRect after;
    } cases[] = {
        { "one ring", Rect(1, 1, 6, 5), 1,
            "\n"
            ".......\n"
            ".HHHHS.\n"
            ".H...S.\n"
            ".H...S.\n"
            ".SSSSS.\n"
            ".......\n",
            Rect(2, 2, 5, 4) },
        { "two rings", Rect(0, 0, 7, 6), 2,
            "\n"
            "HHHHHHS\n"
            "HHHHHSS\n"
            "HH...SS\n"
            "HH...SS\n"
            "HSSSSSS\n"
            "SSSSSSS\n",
            Rect(2, 2, 5, 4) },
    };
    for (const Case &c : cases) {
        QImage img = Blank(7, 6);
        TCanvas canvas(&img);
        canvas.Pen.Width = 4;
        // Works on a copy because the call changes its argument.
        TRect r = c.r;
        Frame3D(canvas, r, clBtnHighlight, clBtnShadow, c.width);
        EXPECT_EQ(picture(img), c.picture) << c.name;
        EXPECT_EQ(r, c.after) << c.name;
        // Unlike DrawButtonFace, this leaves the pen changed, with the second colour and width 1,
        // so a caller must set it again before drawing its own lines.
        EXPECT_EQ(canvas.Pen.Color, clBtnShadow) << c.name;
        EXPECT_EQ(canvas.Pen.Width, 1) << c.name;
    }
}

TEST_F(CanvasTest, SystemColoursFollowThePaletteWhenDrawn)
{
    QImage img = Blank(7, 6);
    TCanvas canvas(&img);
    DrawButtonFace(canvas, Rect(0, 0, 7, 6), 1, bsNew, false, false, false);
    EXPECT_EQ(img.pixel(2, 2), DistinctPalette().color(QPalette::Button).rgb());
    {
        // The canvas was made under the first palette, so these checks fail if it fixes the
        // colours at creation instead of looking them up on drawing. The probes cover the face at
        // 2,2, the dark bottom right corner at 6,5 and the light top left corner at 0,0.
        PaletteScope dark(DarkPalette());
        DrawButtonFace(canvas, Rect(0, 0, 7, 6), 1, bsNew, false, false, false);
        EXPECT_EQ(img.pixel(2, 2), DarkPalette().color(QPalette::Button).rgb());
        EXPECT_EQ(img.pixel(6, 5), DarkPalette().color(QPalette::Shadow).rgb());
        EXPECT_EQ(img.pixel(0, 0), DarkPalette().color(QPalette::Light).rgb());
    }
}

} // namespace
