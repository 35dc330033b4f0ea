// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// What keeping a 100,000 x 10 table in its recovery file costs the thread
// that handles input: only the snapshot, taken into the memory of the one
// before (BM_RecoverySnapshot) or, the first time, into new memory
// (BM_RecoverySnapshotNewMemory). Beside it, in the same run, its baselines:
// copying the texts' UTF-16 alone into a buffer already touched
// (BM_MemcpyTextsWarmBuffer) or into new pages (BM_MemcpyTextsFreshPages), the
// least any copy costs, and copying the grid itself (BM_CopyGridModel, the
// plain way to keep a copy); and what the
// writer's thread then does with the snapshot (BM_RecoveryEncode,
// BM_RecoveryEncodeAndWrite), which the input thread never waits for.
// The goal: the snapshot's median under 16 ms, one frame.
#include "fresh_pages.h"
#include "grid_model.h"
#include "table_recovery.h"
#include "table_recovery_writer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <malloc.h>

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
                m.SetCell(c, r, QStringLiteral("r%1c%2 テキスト").arg(r).arg(c));
        return m;
    }();
    return g;
}

TableSnapshot snapshot()
{
    return SnapshotTable(table(), std::vector<TCellAlignment>(kCols, caLeft | caMiddle),
        QPoint(3, 50000), QStringLiteral("/home/user/table.csv"), false);
}

// As the keeper takes it: into the snapshot the writer handed back.
void BM_RecoverySnapshot(benchmark::State &state)
{
    TableSnapshot s = snapshot();
    for (auto _ : state) {
        SnapshotTable(s, table(), std::vector<TCellAlignment>(kCols, caLeft | caMiddle),
            QPoint(3, 50000), QStringLiteral("/home/user/table.csv"), false);
        benchmark::DoNotOptimize(s.chars.data());
    }
    state.counters["texts_MB"] = double(s.chars.size() * 2) / 1e6;
}
BENCHMARK(BM_RecoverySnapshot)->Unit(benchmark::kMillisecond);

// Into new memory the kernel has to supply page by page (the first snapshot
// of a window, or one after the table grew), with what the allocator kept
// handed back first.
void BM_RecoverySnapshotNewMemory(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();
        TableSnapshot s = snapshot();
        benchmark::DoNotOptimize(s.chars.data());
        state.PauseTiming();
        s = TableSnapshot();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RecoverySnapshotNewMemory)->Unit(benchmark::kMillisecond);

// The first snapshot as the keeper takes it: the writer's thread made the
// memory ready at the change (SnapshotSize, timed, then Prepare, not timed,
// as it runs while the keeper waits its delay).
void BM_RecoverySnapshotPrepared(benchmark::State &state)
{
    QTemporaryDir dir;
    TRecoveryWriter writer(dir.filePath(QStringLiteral("t.recovery")));
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();
        const TableSnapshotSize size = SnapshotSize(table());
        state.PauseTiming();
        writer.Prepare(size);
        writer.Flush();
        TableSnapshot s = writer.TakeSpare();
        state.ResumeTiming();
        SnapshotTable(s, table(), std::vector<TCellAlignment>(kCols, caLeft | caMiddle),
            QPoint(3, 50000), QStringLiteral("/home/user/table.csv"), false);
        benchmark::DoNotOptimize(s.chars.data());
        state.PauseTiming();
        s = TableSnapshot();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RecoverySnapshotPrepared)->Unit(benchmark::kMillisecond);

void BM_MemcpyTextsWarmBuffer(benchmark::State &state)
{
    size_t units = 0;
    for (int r = 0; r < kRows; ++r)
        units += static_cast<size_t>(table().RowCells(r).Text().size());
    std::vector<char16_t> buffer(units);
    for (auto _ : state) {
        char16_t *out = buffer.data();
        for (int r = 0; r < kRows; ++r) {
            const QAnyStringView text = table().RowCells(r).Text();
            if (!text.isEmpty())
                std::memcpy(out, text.data(), static_cast<size_t>(text.size_bytes()));
            out += text.size();
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_MemcpyTextsWarmBuffer)->Unit(benchmark::kMillisecond);

void BM_MemcpyTextsFreshPages(benchmark::State &state)
{
    size_t units = 0;
    for (int r = 0; r < kRows; ++r)
        units += static_cast<size_t>(table().RowCells(r).Text().size());
    for (auto _ : state) {
        FreshPages pages(units * 2);
        char *out = pages.data();
        for (int r = 0; r < kRows; ++r) {
            const QAnyStringView text = table().RowCells(r).Text();
            if (!text.isEmpty())
                std::memcpy(out, text.data(), static_cast<size_t>(text.size_bytes()));
            out += text.size_bytes();
        }
        benchmark::DoNotOptimize(pages.data());
    }
}
BENCHMARK(BM_MemcpyTextsFreshPages)->Unit(benchmark::kMillisecond);

void BM_CopyGridModel(benchmark::State &state)
{
    for (auto _ : state) {
        GridModel copy = table();
        benchmark::DoNotOptimize(&copy);
    }
}
BENCHMARK(BM_CopyGridModel)->Unit(benchmark::kMillisecond);

void BM_RecoveryEncode(benchmark::State &state)
{
    const TableSnapshot s = snapshot();
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeTableRecovery(s).data());
}
BENCHMARK(BM_RecoveryEncode)->Unit(benchmark::kMillisecond);

void BM_RecoveryEncodeAndWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    TRecoveryWriter writer(dir.filePath(QStringLiteral("t.recovery")));
    for (auto _ : state) {
        writer.Submit(snapshot());
        writer.Flush();
    }
}
BENCHMARK(BM_RecoveryEncodeAndWrite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    table(); // built before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
