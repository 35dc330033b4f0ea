// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// A cell becoming current in the table window, the in-place editor following
// it, and the repaint: cells of 100 MB (goal: 100 ms), cells at the editor's
// bound (TInplaceEdit::kMaxText, which it still opens on) and, as the
// baseline measured in the same run, short cells. Each iteration moves the
// current cell between two cells of the same length in one row.
#include "combo_grid.h"
#include "create_table.h"
#include "form_file.h"
#include "inplace_edit.h"

#include <QApplication>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kShortRow = 1;
constexpr int kBoundRow = 2;
constexpr int kLongRow = 3;
constexpr qsizetype kLong = 100'000'000;

struct Window {
    std::unique_ptr<TCREATE_TABLE> w;

    Window()
    {
        w = std::make_unique<TCREATE_TABLE>(TCREATE_TABLE::StoredDescription());
        w->resize(1024, 768);
        TComboGrid *g = w->CBG1;
        for (int c : { 1, 2 }) {
            g->SetCells(c, kShortRow, QStringLiteral("short %1").arg(c));
            g->SetCells(c, kBoundRow, QString(TInplaceEdit::kMaxText, QChar(u'a' + c)));
            g->SetCells(c, kLongRow, QString(kLong, QChar(u'a' + c)));
        }
        w->show();
        QApplication::setActiveWindow(w.get());
        for (int i = 0; i < 1000 && !(w->windowHandle() && w->windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

Window &window()
{
    static Window *w = new Window; // lives to the end, as the application does
    return *w;
}

void moveBetweenCellsOf(benchmark::State &state, int row)
{
    TComboGrid *g = window().w->CBG1;
    g->FocusCell(1, row, true);
    QCoreApplication::processEvents();
    int col = 1;
    for (auto _ : state) {
        col = 3 - col;
        g->FocusCell(col, row, true);
        g->viewport()->repaint(); // the paint the user waits for, at once
        if (g->InplaceEditor())
            g->InplaceEditor()->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["editor"] = g->InplaceEditor() && g->InplaceEditor()->isVisible() ? 1 : 0;
}

void BM_ShortCellBecomesCurrent(benchmark::State &state)
{
    moveBetweenCellsOf(state, kShortRow);
}
BENCHMARK(BM_ShortCellBecomesCurrent)->Unit(benchmark::kMillisecond);

void BM_BoundCellBecomesCurrent(benchmark::State &state)
{
    moveBetweenCellsOf(state, kBoundRow);
}
BENCHMARK(BM_BoundCellBecomesCurrent)->Unit(benchmark::kMillisecond);

void BM_100MBCellBecomesCurrent(benchmark::State &state)
{
    moveBetweenCellsOf(state, kLongRow);
}
BENCHMARK(BM_100MBCellBecomesCurrent)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
