// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// A cell becoming current in the table window: the move, the in-place editor
// following it (or the tip that it stays closed) and the repaint of the whole
// view. One cell is the target; each case puts its own length of text there
// and nowhere else, so the cases paint the same layout: a short text (the
// baseline, measured in the same run), a text at the editor's bound
// (TInplaceEdit::kMaxText, which it still opens on) and 100 MB (goal: 100 ms).
// Only the move onto the target is timed; the move back off it is not.
#include "combo_grid.h"
#include "create_table.h"
#include "form_file.h"
#include "inplace_edit.h"

#include <QApplication>
#include <QToolTip>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <memory>

using namespace ComboGrid;

namespace {

constexpr int kCol = 1;
constexpr int kFromRow = 1;
constexpr int kTargetRow = 2;
constexpr qsizetype kLong = 100'000'000;

struct Window {
    std::unique_ptr<TCREATE_TABLE> w;

    Window()
    {
        w = std::make_unique<TCREATE_TABLE>(TCREATE_TABLE::StoredDescription());
        w->resize(1024, 768);
        TComboGrid *g = w->CBG1;
        // Short neighbours all round, the same in every case.
        for (int c = 1; c < g->ColCount(); ++c)
            for (int r = 1; r < g->RowCount(); ++r)
                g->SetCells(c, r, QStringLiteral("cell %1,%2").arg(c).arg(r));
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

void repaintNow(TComboGrid *g)
{
    g->viewport()->repaint(); // the paint the user waits for, at once
    if (g->InplaceEditor() && g->InplaceEditor()->isVisible())
        g->InplaceEditor()->repaint();
    QCoreApplication::processEvents();
}

void targetBecomesCurrent(benchmark::State &state, qsizetype length)
{
    TComboGrid *g = window().w->CBG1;
    g->SetCells(kCol, kTargetRow, QString(length, QChar(u'x')));
    for (auto _ : state) {
        state.PauseTiming();
        QToolTip::hideText();
        g->FocusCell(kCol, kFromRow, true);
        repaintNow(g);
        state.ResumeTiming();
        g->FocusCell(kCol, kTargetRow, true);
        repaintNow(g);
    }
    state.counters["editor"] = g->InplaceEditor() && g->InplaceEditor()->isVisible() ? 1 : 0;
    state.counters["length"] = static_cast<double>(length);
    g->FocusCell(kCol, kFromRow, true);
    g->SetCells(kCol, kTargetRow, QString());
    QToolTip::hideText();
}

void BM_ShortCellBecomesCurrent(benchmark::State &state)
{
    targetBecomesCurrent(state, 8);
}
BENCHMARK(BM_ShortCellBecomesCurrent)->Unit(benchmark::kMillisecond);

void BM_BoundCellBecomesCurrent(benchmark::State &state)
{
    targetBecomesCurrent(state, TInplaceEdit::kMaxText);
}
BENCHMARK(BM_BoundCellBecomesCurrent)->Unit(benchmark::kMillisecond);

void BM_100MBCellBecomesCurrent(benchmark::State &state)
{
    targetBecomesCurrent(state, kLong);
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
