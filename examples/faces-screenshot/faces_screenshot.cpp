// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Writes pictures of a combo grid with every kind of column, in the default
// palette and in a dark one: faces-light.png and faces-dark.png in the folder
// given (the current one by default). Runs without a display:
//   QT_QPA_PLATFORM=offscreen faces-screenshot docs
#include "combo_button_width.h"
#include "combo_grid.h"
#include "faces.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPalette>
#include <QStyleFactory>
#include <algorithm>
#include <cstdio>

using namespace ComboGrid;

// Holds a button down for the picture, as a press would.
class ShowcaseGrid : public TComboGrid {
public:
    using TComboGrid::SetPressed;
};

namespace {

// The values are the grid's column indexes, so their order must match the headings array in
// setUpGrid, and their number the column count there.
enum Column { kNo, kAction, kDone, kSize, kAmount, kFile };

// Fills the grid with sample data. The counts come first, since the widths, texts and kinds that
// follow address columns 0 to 5 and rows 0 to 6.
void setUpGrid(ShowcaseGrid &grid)
{
    grid.SetColCount(6);
    grid.SetRowCount(7);
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    grid.SetColWidths(kNo, 28);
    grid.SetColWidths(kAction, 72);
    grid.SetColWidths(kDone, 56);
    grid.SetColWidths(kSize, 80);
    grid.SetColWidths(kAmount, 104);
    grid.SetColWidths(kFile, 72);
    const char *headings[] = { "#", "Action", "Done", "Size", "Amount", "File" };
    for (int c = 0; c < 6; ++c) {
        grid.SetCells(c, 0, QString::fromUtf8(headings[c]));
        // GetCellKind hands out the grid's own descriptor, so changes made through the pointer
        // need no call to store them.
        grid.GetCellKind(c)->FixedAlign = caCenter | caMiddle;
    }

    TCellKind *action = grid.GetCellKind(kAction);
    action->Kind = ckButton;
    action->Items.Add(QStringLiteral("Run"));

    TCellKind *done = grid.GetCellKind(kDone);
    done->Kind = ckCheck;
    done->Items.AddObject(QStringLiteral("Yes"), 0);
    done->Items.AddObject(QStringLiteral("No"), 1);

    TCellKind *size = grid.GetCellKind(kSize);
    size->Kind = ckCombo;
    for (const char *s : { "Small", "Medium", "Large" })
        size->Items.Add(QString::fromUtf8(s));

    TCellKind *amount = grid.GetCellKind(kAmount);
    amount->Items.Add(QString());
    amount->Items.Add(QStringLiteral("#,##0.00;(#,##0.00);'nil'"));
    amount->CellAlign = caRight | caMiddle;
    amount->Indent = 4;

    TCellKind *file = grid.GetCellKind(kFile);
    file->Kind = ckButton;
    file->Items.Add(QString::fromLatin1(kUseCellData));

    // Each array has one entry per body row, row r taking entry r - 1. Maybe and yes differ from
    // the column's items Yes and No, to show cells that match neither exactly.
    const char *done_[] = { "Yes", "No", "Maybe", "yes", "", "No" };
    const char *sizes[] = { "Small", "Medium", "Large", "Medium", "", "Small" };
    // The first three supply a positive, a negative and a zero value, one for each section of the
    // column's format; n/a is no number, 2.675 has more decimals than the format, and 1e6 is
    // written with an exponent.
    const char *amounts[] = { "1234.5", "-87.125", "0", "n/a", "2.675", "1e6" };
    const char *files[] = { "Open", "Save", "Close", "Print", "Mail", "Quit" };
    for (int r = 1; r <= 6; ++r) {
        grid.SetCells(kNo, r, QString::number(r));
        // Differs from the column's item, Run, so the picture tells which of the two the button
        // shows.
        grid.SetCells(kAction, r, QStringLiteral("ignored"));
        grid.SetCells(kDone, r, QString::fromUtf8(done_[r - 1]));
        grid.SetCells(kSize, r, QString::fromUtf8(sizes[r - 1]));
        grid.SetCells(kAmount, r, QString::fromUtf8(amounts[r - 1]));
        grid.SetCells(kFile, r, QString::fromUtf8(files[r - 1]));
    }
    grid.GetCellKind(kNo)->FixedAlign = caCenter | caMiddle;
    // One button held down, and a check cell as the current cell.
    grid.SetPressed(kAction, 2);
    // Makes (2, 3) the current cell, the one whose text is Maybe.
    grid.SetCol(kDone);
    grid.SetRow(3);
}

// The drop-down button as the combo column's editor shows it, up and pressed,
// on a white field with the cell's text.
QImage dropDownStrip(const QFont &font)
{
    constexpr int kW = 120, kH = 20, kGap = 16;
    // Two fields side by side with a gap around each: 2 * 120 + 3 * 16 = 288 wide and 20 + 2 * 16
    // = 52 high.
    QImage strip(2 * kW + 3 * kGap, kH + 2 * kGap, QImage::Format_RGB32);
    strip.fill(QGuiApplication::palette().color(QPalette::Window));
    for (int i = 0; i < 2; ++i) {
        QImage editor(kW, kH, QImage::Format_RGB32);
        TCanvas c(&editor);
        c.Font = font;
        c.Brush.Color = clWindow;
        c.FontColor = clWindowText;
        c.FillRect(TRect { 0, 0, kW, kH });
        // The clip rectangle ends where the button begins, so a long text cannot run under it.
        c.ExtTextOut(3, (kH - c.TextHeight(QStringLiteral("Medium"))) / 2,
            ExtTextOutOption::Clipped, TRect { 0, 0, kW - ComboButtonWidth(), kH },
            QStringLiteral("Medium"));
        if (i == 0)
            DrawComboButton(c, kW, kH);
        else
            DrawComboButtonDown(c, kW, kH);
        QPainter p(&strip);
        // Each field is drawn in an image of its own, with the button placed from that image's
        // width and height, then copied to x = 16 for the first and 16 + 136 = 152 for the second.
        p.drawImage(kGap + i * (kW + kGap), kGap, editor);
    }
    return strip;
}

QPalette darkPalette()
{
    QPalette p;
    const QColor window(0x2b, 0x2b, 0x2b), base(0x1e, 0x1e, 0x1e), text(0xe6, 0xe6, 0xe6);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Light, QColor(0x5f, 0x5f, 0x5f));
    p.setColor(QPalette::Midlight, QColor(0x4a, 0x4a, 0x4a));
    p.setColor(QPalette::Mid, QColor(0x26, 0x26, 0x26));
    p.setColor(QPalette::Dark, QColor(0x1a, 0x1a, 0x1a));
    p.setColor(QPalette::Shadow, QColor(0x0a, 0x0a, 0x0a));
    p.setColor(QPalette::Highlight, QColor(0x2f, 0x5f, 0xa8));
    p.setColor(QPalette::HighlightedText, Qt::white);
    // Has to follow the plain Text colour above, which sets every colour group and would overwrite
    // this one.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x70, 0x70, 0x70));
    return p;
}

// Builds a new grid on each call, under the application palette in force at that time, and returns
// false if the picture cannot be saved.
bool shoot(const QString &path)
{
    ShowcaseGrid grid;
    QFont font;
    font.setPixelSize(13);
    grid.setFont(font);
    setUpGrid(grid);
    grid.resize(424, 182);
    grid.show();
    // Lets the events raised by showing the grid be handled before its picture is taken.
    QCoreApplication::processEvents();
    const QImage shot = grid.grab().toImage();
    const QImage strip = dropDownStrip(font);
    QImage out(std::max(shot.width(), strip.width()), shot.height() + strip.height(),
        QImage::Format_RGB32);
    // A new QImage has undefined pixels, and the strip, 288 wide, leaves a part beside it
    // uncovered when the grid's picture is wider.
    out.fill(QGuiApplication::palette().color(QPalette::Window));
    QPainter p(&out);
    p.drawImage(0, 0, shot);
    p.drawImage(0, shot.height(), strip);
    // Painting must be finished before the image is saved, and p would otherwise stay active until
    // the function returns.
    p.end();
    return out.save(path);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Fusion draws from the palette on every platform, so the dark colours take effect whatever
    // the desktop's own style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    InitComboButtonWidth();
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = shoot(dir.filePath(QStringLiteral("faces-light.png")));
    // Changed only after the light picture is done, as both shots read the application-wide
    // palette.
    QApplication::setPalette(darkPalette());
    // shoot stands before && ok so that the dark picture is still attempted when the light one
    // failed.
    ok = shoot(dir.filePath(QStringLiteral("faces-dark.png"))) && ok;
    if (!ok)
        std::fprintf(
            stderr, "faces-screenshot: cannot write the pictures to %s\n", qPrintable(dir.path()));
    return ok ? 0 : 1;
}
