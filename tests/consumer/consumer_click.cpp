// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// A click on a button cell through the installed package: the Qt signal and
// the described event both arrive, once, with the cell; the properties reach
// the grid through the meta-object, as a form designer would set them.
#include "check.h"

#include <ComboGrid/combo_button_width.h>
#include <ComboGrid/combo_grid.h>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace ComboGrid;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InitComboButtonWidth();

    TComboGrid grid;
    // setProperty() returns true only for a property the class declares; an unknown name becomes a
    // dynamic property and gives false. The next two calls go unchecked because the getters below
    // show whether their values arrived.
    expect(grid.setProperty("colCount", 3), "colCount is a property");
    grid.setProperty("rowCount", 4);
    grid.setProperty("defaultRowHeight", 20);
    // An entry's position is its column: the empty map holds the place of column 0, so the button
    // lands in column 1, the one clicked below.
    grid.setProperty("cellKinds",
        QVariantList { QVariantMap {},
            QVariantMap { { "kind", int(ckButton) }, { "items", QStringList { "Go" } } } });
    expect(grid.ColCount() == 3 && grid.RowCount() == 4 && grid.DefaultRowHeight() == 20,
        "counts and sizes set");
    expect(grid.GetCellKind(1)->Kind == ckButton && grid.GetCellKind(1)->Items.Strings(0) == "Go",
        "cell kinds set as one value");
    expect(grid.property("cellKinds").toList().value(1).toMap().value("kind").toInt() == ckButton,
        "cell kinds read back");
    grid.resize(300, 150);
    grid.show();
    expect(QTest::qWaitForWindowExposed(&grid), "grid shown");

    int eventCol = -1, eventRow = -1, events = 0;
    grid.OnGridBtnClick = [&](QObject *, int c, int r) { eventCol = c, eventRow = r, ++events; };
    QSignalSpy clicked(&grid, &TComboGrid::gridButtonClicked);
    QSignalSpy changed(&grid, &TComboGrid::cellTextChanged);

    // The click is sent to the viewport, where a scroll area receives its mouse events, at the
    // middle of the cell.
    const TRect r = grid.CellRect(1, 2);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    expect(clicked.count() == 1, "one gridButtonClicked");
    // expect() does not stop the program, so the count is tested again before clicked[0], which an
    // empty spy does not have.
    expect(clicked.count() == 1
            && clicked[0].value(0).value<ComboGrid::GridCell>() == ComboGrid::GridCell { 1, 2 },
        "gridButtonClicked({1, 2})");
    expect(events == 1 && eventCol == 1 && eventRow == 2, "OnGridBtnClick(1, 2) as well");

    grid.SetCells(2, 3, QStringLiteral("x"));
    // A count of 1 also shows that the click changed no text, as this spy was already listening
    // then.
    expect(changed.count() == 1
            && changed[0].value(0).value<ComboGrid::GridCell>() == ComboGrid::GridCell { 2, 3 },
        "cellTextChanged({2, 3})");
    grid.SetCells(2, 3, QStringLiteral("x"));
    expect(changed.count() == 1, "the same text again is no change");
    return failures == 0 ? 0 : 1;
}
