// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Undoing a command on a 100,000 x 10 table beside the command itself, both
// measured in the same run: the plain column or row delete as the window did
// it before it had a history (the baseline), the same delete done as a step
// of the history, and the undo of that step. The ratios are the counters
// "step/delete" and "undo/delete".
#include "cell_kind.h"
#include "grid_commands.h"
#include "grid_model.h"
#include "table_undo.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

using namespace ComboGrid;

namespace {

constexpr int kCols = 10;
constexpr int kRows = 100000;
constexpr int kCol = 3;
constexpr int kRow = 5;

using Clock = std::chrono::steady_clock;

struct Table {
    GridModel cells { kCols, kRows };
    TCellKindList kinds;
    TTableUndo undo;

    Table()
        : undo(target())
    {
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                cells.SetCell(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
    }

    TTableUndoTarget target()
    {
        TTableUndoTarget t;
        t.cells = &cells;
        t.kinds = &kinds;
        t.currentCell = [] { return QPoint(kCol, kRow); };
        t.setCurrentCell = [](int, int) {};
        t.repaint = [] {};
        return t;
    }
};

Table &table()
{
    static Table t;
    return t;
}

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Times plainDelete (kept and put back untimed), then the step and its undo;
// the iteration time reported is the undo's.
void measure(benchmark::State &state, const std::function<void()> &keep,
    const std::function<void()> &plainDelete, const std::function<void()> &putBack,
    const std::function<void()> &step)
{
    Table &t = table();
    double plain = 0, stepped = 0, undone = 0;
    for (auto _ : state) {
        keep();
        auto a = Clock::now();
        plainDelete();
        auto b = Clock::now();
        putBack();
        plain += seconds(a, b);

        a = Clock::now();
        step();
        b = Clock::now();
        t.undo.Undo();
        const auto c = Clock::now();
        stepped += seconds(a, b);
        undone += seconds(b, c);
        state.SetIterationTime(seconds(b, c));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["delete_ms"] = plain / n * 1e3;
    state.counters["step_ms"] = stepped / n * 1e3;
    state.counters["undo_ms"] = undone / n * 1e3;
    state.counters["step/delete"] = stepped / plain;
    state.counters["undo/delete"] = undone / plain;
}

void BM_UndoColumnDelete(benchmark::State &state)
{
    Table &t = table();
    CellColumn kept;
    measure(
        state, [&] { kept = t.cells.ColumnCells(kCol); },
        [&] { DeleteColumn(t.cells, t.kinds, kCol); },
        [&] {
            t.cells.SetColCount(kCols);
            t.cells.InsertColumnCells(kCol, kept);
            kept = {};
        },
        [&] { t.undo.DeleteColumn(kCol); });
}
BENCHMARK(BM_UndoColumnDelete)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_UndoRowDelete(benchmark::State &state)
{
    Table &t = table();
    measure(
        state, [] {}, [&] { DeleteRow(t.cells, kRow); },
        [&] {
            t.cells.SetRowCount(kRows);
            t.cells.InsertRowCells(kRow);
            for (int c = 0; c < kCols; ++c)
                t.cells.SetCell(c, kRow, QStringLiteral("r%1c%2").arg(kRow).arg(c));
        },
        [&] { t.undo.DeleteRow(kRow); });
}
BENCHMARK(BM_UndoRowDelete)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    table(); // built before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
