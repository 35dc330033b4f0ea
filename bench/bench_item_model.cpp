// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The grid in Qt's model/view at 100,000 x 10, each figure beside the
// baseline a Qt program would compare it with, in the same run: showing a
// QStandardItemModel against filling the grid with the same texts through
// SetCells; the grid as a model under a sorting QSortFilterProxyModel against
// a QStandardItemModel under the same proxy; and a storm of single-cell
// changes from a shown model, counting the cells it repaints.
#include "combo_grid.h"
#include "grid_item_model.h"

#include <QApplication>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>
#include <vector>

using namespace ComboGrid;

namespace {

constexpr int kCols = 10;
constexpr int kRows = 100000;

QString cellText(int c, int r)
{
    return QStringLiteral("r%1c%2").arg(r).arg(c);
}

// The texts, made once: both sides of a figure start from the same strings.
const std::vector<QString> &texts()
{
    static const std::vector<QString> all = [] {
        std::vector<QString> t;
        t.reserve(size_t(kCols) * kRows);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                t.push_back(cellText(c, r));
        return t;
    }();
    return all;
}

QStandardItemModel &standardModel()
{
    static QStandardItemModel *model = [] {
        auto *m = new QStandardItemModel(kRows, kCols);
        const std::vector<QString> &t = texts();
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                m->setItem(r, c, new QStandardItem(t[size_t(r) * kCols + size_t(c)]));
        return m;
    }();
    return *model;
}

// The bytes the allocator has handed out and not had back: unlike the
// resident set, it counts memory another table freed and this one reuses.
double heapMB()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / 1e6;
}

std::unique_ptr<TComboGrid> headedGrid()
{
    auto g = std::make_unique<TComboGrid>();
    g->SetFixedCols(0);
    g->SetFixedRows(1);
    return g;
}

// ---- showing a model ----------------------------------------------------------

void BM_FillGridBySetCells(benchmark::State &state)
{
    const std::vector<QString> &t = texts();
    double heldMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto g = headedGrid();
        g->SetColCount(kCols);
        g->SetRowCount(kRows + 1);
        const double before = heapMB();
        state.ResumeTiming();
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                g->SetCells(c, r + 1, t[size_t(r) * kCols + size_t(c)]);
        benchmark::DoNotOptimize(g->Model().Cell(3, 3));
        state.PauseTiming();
        heldMB = heapMB() - before;
        g.reset();
        state.ResumeTiming();
    }
    // The grid's own store of the texts, allocator's overhead included.
    state.counters["heap_MB"] = heldMB;
}
BENCHMARK(BM_FillGridBySetCells)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShowStandardItemModel(benchmark::State &state)
{
    QStandardItemModel &model = standardModel();
    double storeMB = 0, heldMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto g = headedGrid();
        const double before = heapMB();
        state.ResumeTiming();
        g->setSourceModel(&model);
        state.PauseTiming();
        heldMB = heapMB() - before;
        storeMB = double(g->Model().HeldBytes()) / 1e6;
        if (g->RowCount() != kRows + 1 || g->Cells(9, kRows) != cellText(9, kRows - 1))
            state.SkipWithError("the grid does not show the model");
        g.reset();
        state.ResumeTiming();
    }
    // What showing keeps beside the model's own memory: the grid's store
    // (its texts and widths as counted by the store, and all the heap the
    // grid holds on to, the allocator's overhead included).
    state.counters["store_MB"] = storeMB;
    state.counters["heap_MB"] = heldMB;
}
BENCHMARK(BM_ShowStandardItemModel)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- sorting through a proxy ---------------------------------------------------

void sortBenchmark(benchmark::State &state, QAbstractItemModel &source)
{
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    int round = 0;
    for (auto _ : state) {
        // By a column whose texts are not in row order; both ways in turn,
        // so that each round sorts anew.
        proxy.sort(3, round++ % 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
        benchmark::DoNotOptimize(proxy.index(0, 3).data());
    }
}

void BM_SortProxyOverStandardItemModel(benchmark::State &state)
{
    sortBenchmark(state, standardModel());
}
BENCHMARK(BM_SortProxyOverStandardItemModel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SortProxyOverGrid(benchmark::State &state)
{
    auto g = headedGrid();
    g->SetColCount(kCols);
    g->SetRowCount(kRows + 1);
    const std::vector<QString> &t = texts();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            g->SetCells(c, r + 1, t[size_t(r) * kCols + size_t(c)]);
    GridItemModel model(g.get());
    sortBenchmark(state, model);
}
BENCHMARK(BM_SortProxyOverGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- a storm of changes ----------------------------------------------------------

// 1,000,000 single-cell changes from the model, spread over the whole table:
// the grid copies each text, and repaints only the cells in view.
void stormBenchmark(benchmark::State &state, bool shown)
{
    QStandardItemModel model(kRows, kCols);
    std::unique_ptr<TComboGrid> g;
    long long drawn = 0;
    if (shown) {
        g = headedGrid();
        g->resize(800, 600);
        g->show();
        g->setSourceModel(&model);
        QObject::connect(g.get(), &TComboGrid::cellDrawn, [&drawn] { ++drawn; });
        QApplication::processEvents();
    }
    int round = 0;
    for (auto _ : state) {
        drawn = 0;
        for (int i = 0; i < 1000000; ++i) {
            const int r = int((i * 7919LL + round) % kRows);
            model.setData(model.index(r, i % kCols), QStringLiteral("s%1").arg(i % 97));
        }
        QApplication::processEvents();
        ++round;
    }
    if (shown) {
        const int visibleRows = g->viewport()->height() / (g->DefaultRowHeight() + 1) + 2;
        state.counters["cells_drawn"] = double(drawn);
        state.counters["cells_in_view"] = double(visibleRows * kCols);
    }
}

void BM_StormModelAlone(benchmark::State &state)
{
    stormBenchmark(state, false);
}
BENCHMARK(BM_StormModelAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_StormShownInGrid(benchmark::State &state)
{
    stormBenchmark(state, true);
}
BENCHMARK(BM_StormShownInGrid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
