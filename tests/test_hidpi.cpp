// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Drawing at a display scale above 1. The canvas's pixel rules hold in logical
// pixels: a face drawn on a 2x image is the 1x face with every pixel a 2 by 2
// block. The grid draws into an image at its screen's scale (this test runs
// with QT_SCALE_FACTOR=2), with lines two device pixels thick and text
// rendered at the full resolution, not blown up.
#include "application.h"
#include "canvas.h"
#include "combo_grid.h"
#include "create_table.h"
#include "draw_routines.h"
#include "faces.h"
#include "form_file.h"
#include "qt_printers.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace ComboGrid;

namespace {

struct Drawing {
    const char *name;
    std::function<void(TCanvas &)> draw;
};

QImage drawnAt(qreal scale, const Drawing &d, QSize logical = QSize(40, 30))
{
    QImage image(logical * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    d.draw(canvas);
    return image;
}

// The 1x image with each pixel a scale by scale block.
QImage blownUp(const QImage &one, int scale)
{
    QImage out(one.size() * scale, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, one.pixel(x / scale, y / scale));
    return out;
}

class FacesAtScale : public testing::TestWithParam<Drawing> { };

TEST_P(FacesAtScale, AreTheOneXFaceInBlocks)
{
    const QImage one = drawnAt(1, GetParam());
    for (int scale : { 2, 3 }) {
        QImage scaled = drawnAt(scale, GetParam());
        scaled.setDevicePixelRatio(1);
        EXPECT_EQ(scaled, blownUp(one, scale)) << "scale " << scale;
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, FacesAtScale,
    testing::Values(Drawing { "FillRect",
                        [](TCanvas &c) {
                            c.Brush.Color = clBtnShadow;
                            c.FillRect(TRect { 3, 4, 17, 9 });
                        } },
        Drawing { "Lines",
            [](TCanvas &c) {
                c.Pen.Color = clBtnText;
                const TPoint pts[] = { { 2, 2 }, { 30, 5 }, { 12, 25 }, { 2, 2 } };
                c.Polyline(pts, 4);
                c.Pen.Width = 2;
                c.MoveTo(5, 20);
                c.LineTo(35, 28);
            } },
        Drawing { "FocusRect",
            [](TCanvas &c) {
                c.DrawFocusRect(TRect { 1, 1, 38, 28 });
            } },
        Drawing { "ButtonFace",
            [](TCanvas &c) {
                DrawButtonFace(c, TRect { 2, 2, 36, 26 }, 1, bsNew, false, true, false);
            } },
        Drawing { "ComboButton", [](TCanvas &c) { DrawComboButtonDown(c, 40, 20); } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CanvasOrigin, DrawsTheSurfaceFromItsOrigin)
{
    // An image holding only the part of a surface from (24, 0) on: drawing at
    // surface coordinates lands where that part of the whole would have it.
    const Drawing button { "", [](TCanvas &c) { DrawComboButtonDown(c, 40, 20); } };
    const QImage whole = drawnAt(2, button, QSize(40, 20));
    QImage part(QSize(16, 20) * 2, QImage::Format_RGB32);
    part.setDevicePixelRatio(2);
    part.fill(Qt::white);
    TCanvas canvas(&part);
    canvas.SetOrigin(TPoint { 24, 0 });
    button.draw(canvas);
    EXPECT_EQ(part.copy(), whole.copy(QRect(48, 0, 32, 40)));
}

TEST(GridAtScale, LinesAreTwoDevicePixelsAndTextIsSharp)
{
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0) << "run with QT_SCALE_FACTOR=2";
    TComboGrid grid;
    grid.resize(300, 150);
    grid.SetColCount(3);
    grid.SetRowCount(4);
    grid.SetFixedCols(0);
    grid.SetDefaultRowHeight(20);
    for (int c = 0; c < 3; ++c)
        grid.SetColWidths(c, 64);
    grid.SetCells(0, 1, QStringLiteral("Wg日本"));
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.repaint();
    const QImage &image = grid.BackingImage();
    ASSERT_EQ(image.devicePixelRatio(), 2.0);
    EXPECT_EQ(image.size(), grid.viewport()->size() * 2);
    // The line right of column 0 is logical x 64: device columns 128 and 129.
    const QRgb line = ColorToRGB(clBtnShadow);
    const int y = 2 * 30; // inside body row 1
    EXPECT_NE(image.pixel(127, y), line);
    EXPECT_EQ(image.pixel(128, y), line);
    EXPECT_EQ(image.pixel(129, y), line);
    EXPECT_NE(image.pixel(130, y), line);
    // Text drawn at full resolution has edges inside 2 by 2 blocks; a blown up
    // 1x rendering never has.
    const TRect cell = grid.CellRect(0, 1);
    int splitBlocks = 0;
    for (int dy = 2 * cell.Top; dy + 1 < 2 * cell.Bottom; dy += 2) {
        for (int dx = 2 * cell.Left; dx + 1 < 2 * cell.Right; dx += 2) {
            const QRgb p = image.pixel(dx, dy);
            if (image.pixel(dx + 1, dy) != p || image.pixel(dx, dy + 1) != p
                || image.pixel(dx + 1, dy + 1) != p)
                ++splitBlocks;
        }
    }
    EXPECT_GT(splitBlocks, 10);
}

struct FitCase {
    const char *name;
    QRect window, screen, expected;
};

class WindowOnScreen : public testing::TestWithParam<FitCase> { };

TEST_P(WindowOnScreen, IsMovedInAsLittleAsItTakes)
{
    EXPECT_EQ(FitOnScreen(GetParam().window, GetParam().screen), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rects, WindowOnScreen,
    testing::Values(
        FitCase { "Inside", { 411, 252, 461, 286 }, { 0, 0, 1920, 1080 }, { 411, 252, 461, 286 } },
        FitCase { "OffRightAndBottom", { 411, 252, 461, 286 }, { 0, 0, 683, 384 },
            { 222, 98, 461, 286 } },
        FitCase { "OffLeftAndTop", { -50, -20, 100, 100 }, { 0, 0, 800, 600 }, { 0, 0, 100, 100 } },
        FitCase { "SecondScreen", { 3000, 100, 400, 300 }, { 1920, 0, 1280, 1024 },
            { 2800, 100, 400, 300 } },
        FitCase { "LargerThanTheScreen", { 100, 100, 900, 700 }, { 0, 0, 800, 600 },
            { 0, 0, 900, 700 } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WindowOnScreen, TableWindowAtScaleTwoIsWhollyOnTheScreen)
{
    TCREATE_TABLE window(TCREATE_TABLE::StoredDescription());
    const QRect screen = window.screen()->availableGeometry();
    ASSERT_GT(window.x() + window.width(), screen.right()) << "the stored position fits anyway";
    TApplication::ShowOnScreen(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Within the screen along each side it fits; at the screen's start along
    // a side it is too long for.
    const QRect f = window.frameGeometry();
    if (f.width() <= screen.width())
        EXPECT_TRUE(f.left() >= screen.left() && f.right() <= screen.right())
            << f.left() << ".." << f.right();
    else
        EXPECT_EQ(f.left(), screen.left());
    if (f.height() <= screen.height())
        EXPECT_TRUE(f.top() >= screen.top() && f.bottom() <= screen.bottom())
            << f.top() << ".." << f.bottom() << " on " << screen.top() << ".." << screen.bottom();
    else
        EXPECT_EQ(f.top(), screen.top());
}

} // namespace
