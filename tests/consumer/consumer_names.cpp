// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// A program with global names of its own that the grid's library also uses
// inside its namespace, or that other well-known libraries declare: every
// installed header after them, and the grid used. It compiles only if no
// installed header puts a name in the global namespace; it runs offscreen and
// checks that the program's names still mean its own, that the library's
// version is the headers' and that the standard is the one asked for.
#include "check.h"

#include <cstring>

struct Rect {
    int w, h;
};
class TCanvas {
public:
    int strokes = 0;
};
class TStringList {
public:
    int lines = 2;
};
class GridModel {
public:
    int rows = 7;
};
class TApplication {
public:
    int argc = 0;
};
using TColor = unsigned long long;
struct TPoint {
    double x, y;
};
int Half(int x)
{
    return x / 2 + 1000;
}
enum Alignment { caLeft = 42, caRight };
const TColor clWindow = 0xfeedULL;

#include "all_headers.h"

#include <QApplication>

int main(int argc, char **argv)
{
#ifdef CONSUMER_CXX_STANDARD
#if CONSUMER_CXX_STANDARD == 17
    expect(__cplusplus == 201703L, "compiled as C++17, as the project asks");
#else
    expect(__cplusplus > 202002L, "compiled as the project's C++23, not lowered to C++20");
#endif
#endif
    QApplication app(argc, argv);

    // The program's own names, unqualified, after the library's headers.
    const Rect r { 3, 4 };
    TCanvas canvas;
    TStringList list;
    GridModel model;
    TApplication application;
    const TPoint point { 0.5, 1.5 };
    expect(r.w * r.h == 12 && canvas.strokes == 0 && list.lines == 2 && model.rows == 7
            && application.argc == 0 && point.y == 1.5,
        "the program's own classes are the ones its names mean");
    expect(Half(10) == 1005 && caLeft == 42 && caRight == 43 && clWindow == 0xfeedULL,
        "the program's own function, enumerators and constant");

    // The library's, qualified.
    ComboGrid::TComboGrid grid;
    grid.setProperty("colCount", 3);
    grid.setProperty("rowCount", 4);
    grid.SetCells(2, 3, QStringLiteral("z"));
    expect(grid.Cells(2, 3) == QStringLiteral("z"), "grid keeps a cell's text");
    QString utf16;
    expect(grid.Model().Cell(2, 3) == u"z"
            && ComboGrid::Utf16Of(grid.Model().Cell(2, 3), utf16) == u"z",
        "the store's view of a cell, and as UTF-16");
    const ComboGrid::TRect cell = grid.CellRect(1, 1);
    expect(ComboGrid::Half(10) == 5 && cell.Width() >= 0, "the library's names, qualified");

    expect(std::strcmp(ComboGrid::version(), COMBOGRID_VERSION_STR) == 0,
        "ComboGrid::version() is the headers' COMBOGRID_VERSION_STR");
    static_assert(COMBOGRID_VERSION_MAJOR == 4, "the package's major version");
    static_assert(COMBOGRID_VERSION >= COMBOGRID_VERSION_CHECK(4, 0, 0)
            && COMBOGRID_VERSION < COMBOGRID_VERSION_CHECK(5, 0, 0),
        "COMBOGRID_VERSION_CHECK orders versions");
    static_assert(COMBOGRID_VERSION_CHECK(3, 1, 0) > COMBOGRID_VERSION_CHECK(3, 0, 9),
        "a minor version outweighs any patch");
    return failures == 0 ? 0 : 1;
}
