// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Writing and reading the "CellData" list of a 100,000 x 10 grid with a short
// text in every cell, beside a baseline measured in the same run: memcpy of
// the list's bytes.
#include "form_stream.h"
#include "fresh_pages.h"
#include "grid_model.h"
#include "grid_stream.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>

using namespace ComboGrid;

namespace {

constexpr int kCols = 10;
constexpr int kRows = 100000;

const GridModel &table()
{
    static const GridModel g = [] {
        GridModel m(kCols, kRows);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                m.SetCell(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
        return m;
    }();
    return g;
}

const QByteArray &stored()
{
    static const QByteArray data = [] {
        QByteArray out;
        TWriter w(out);
        WriteCellData(w, table());
        return w.Data();
    }();
    return data;
}

// Into an array that keeps its capacity from one round to the next, as the
// baseline's buffer does: what is measured is the encoding.
void BM_WriteCellData(benchmark::State &state)
{
    stored(); // builds the table outside the timing
    QByteArray out;
    for (auto _ : state) {
        out.resize(0);
        TWriter w(out);
        WriteCellData(w, table());
        benchmark::DoNotOptimize(w.Data().data());
    }
    state.SetBytesProcessed(state.iterations() * stored().size());
}
BENCHMARK(BM_WriteCellData)->Unit(benchmark::kMillisecond);

void BM_MemcpyCellDataBytes(benchmark::State &state)
{
    const QByteArray &src = stored();
    std::vector<char> dst(static_cast<size_t>(src.size()));
    for (auto _ : state) {
        std::memcpy(dst.data(), src.constData(), dst.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * src.size());
}
BENCHMARK(BM_MemcpyCellDataBytes)->Unit(benchmark::kMillisecond);

// The same pair into memory new to the process every round: on a virtual
// machine the first touch of each page can cost more than filling it.
void BM_WriteCellDataNewArray(benchmark::State &state)
{
    stored();
    for (auto _ : state) {
        QByteArray out;
        TWriter w(out);
        WriteCellData(w, table());
        benchmark::DoNotOptimize(w.Data().data());
    }
    state.SetBytesProcessed(state.iterations() * stored().size());
}
BENCHMARK(BM_WriteCellDataNewArray)->Unit(benchmark::kMillisecond);

void BM_MemcpyCellDataBytesNewBuffer(benchmark::State &state)
{
    const QByteArray &src = stored();
    const auto bytes = static_cast<size_t>(src.size());
    for (auto _ : state) {
        FreshPages dst(bytes);
        if (!dst.data()) {
            state.SkipWithError("mmap refused the buffer");
            break;
        }
        std::memcpy(dst.data(), src.constData(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * src.size());
}
BENCHMARK(BM_MemcpyCellDataBytesNewBuffer)->Unit(benchmark::kMillisecond);

// Every round reads into a new grid: a text per cell is a string of its own,
// so the cell store's allocations are part of reading.
void BM_ReadCellData(benchmark::State &state)
{
    stored();
    for (auto _ : state) {
        // Making and freeing the grid is not reading: only the read is timed.
        state.PauseTiming();
        auto grid = std::make_unique<GridModel>(kCols, kRows);
        state.ResumeTiming();
        TReader r(stored());
        ReadCellData(r, *grid);
        benchmark::DoNotOptimize(grid.get());
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * stored().size());
}
BENCHMARK(BM_ReadCellData)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
