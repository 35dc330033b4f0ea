// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Export, reading the markup back, column and row edits on a 100,000 x 10
// table, each beside a baseline measured in the same run: memcpy of the
// export's bytes, the export itself, and QTableWidget doing the same edit.
#include "cell_kind.h"
#include "fresh_pages.h"
#include "grid_commands.h"
#include "grid_model.h"
#include "rtf_table_markup.h"
#include "rtf_table_reader.h"

#include <QApplication>
#include <QTableWidget>
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

using namespace ComboGrid;

namespace {

constexpr int kCols = 10;
constexpr int kRows = 100000;

QString cellText(int c, int r)
{
    return QStringLiteral("r%1c%2").arg(r).arg(c);
}

GridModel &table()
{
    static GridModel g = [] {
        GridModel m(kCols, kRows);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                m.SetCell(c, r, cellText(c, r));
        return m;
    }();
    return g;
}

void BM_Export(benchmark::State &state)
{
    TCellKindList kinds;
    qsizetype bytes = 0;
    for (auto _ : state) {
        QString s = BuildRtfTableMarkup(table(), kinds, RtfMarkupModes {});
        bytes = s.size() * 2;
        benchmark::DoNotOptimize(s.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond);

// The mirror of BM_Export: the same markup read back into a table.
void BM_ReadOwnMarkup(benchmark::State &state)
{
    TCellKindList kinds;
    const QString markup = BuildRtfTableMarkup(table(), kinds, {});
    for (auto _ : state) {
        RtfTable t = ReadRtfTable(QStringView(markup));
        benchmark::DoNotOptimize(t.cells.Cell(kCols - 1, kRows - 1).data());
    }
    state.SetBytesProcessed(state.iterations() * markup.size() * 2);
}
BENCHMARK(BM_ReadOwnMarkup)->Unit(benchmark::kMillisecond);

// Into a string that keeps its room from one export to the next: what is
// measured is the making of the markup, as BM_MemcpyExportBytes measures the
// copying of it.
void BM_ExportReusedBuffer(benchmark::State &state)
{
    TCellKindList kinds;
    QString s;
    BuildRtfTableMarkup(table(), kinds, RtfMarkupModes {}, s);
    for (auto _ : state) {
        BuildRtfTableMarkup(table(), kinds, RtfMarkupModes {}, s);
        benchmark::DoNotOptimize(s.data());
    }
    state.SetBytesProcessed(state.iterations() * s.size() * 2);
}
BENCHMARK(BM_ExportReusedBuffer)->Unit(benchmark::kMillisecond);

void BM_MemcpyExportBytes(benchmark::State &state)
{
    TCellKindList kinds;
    const QString s = BuildRtfTableMarkup(table(), kinds, RtfMarkupModes {});
    const size_t bytes = static_cast<size_t>(s.size()) * 2;
    std::vector<char> dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), s.constData(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_MemcpyExportBytes)->Unit(benchmark::kMillisecond);

// The same copy into pages new to the process each time, as any export must
// make its result somewhere: this counts the first touch of every page, which
// on a virtual machine costs more than the copy itself.
void BM_MemcpyExportBytesFreshBuffer(benchmark::State &state)
{
    TCellKindList kinds;
    const QString s = BuildRtfTableMarkup(table(), kinds, RtfMarkupModes {});
    const size_t bytes = static_cast<size_t>(s.size()) * 2;
    for (auto _ : state) {
        FreshPages dst(bytes);
        if (!dst.data()) {
            state.SkipWithError("mmap refused the buffer");
            break;
        }
        std::memcpy(dst.data(), s.constData(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_MemcpyExportBytesFreshBuffer)->Unit(benchmark::kMillisecond);

void BM_InsertDeleteColumn(benchmark::State &state)
{
    TCellKindList kinds;
    for (auto _ : state) {
        InsertColumn(table(), kinds, 3);
        DeleteColumn(table(), kinds, 3);
    }
}
BENCHMARK(BM_InsertDeleteColumn)->Unit(benchmark::kMillisecond);

void BM_InsertDeleteRow(benchmark::State &state)
{
    for (auto _ : state) {
        InsertRow(table(), 5);
        DeleteRow(table(), 5);
    }
}
BENCHMARK(BM_InsertDeleteRow)->Unit(benchmark::kMillisecond);

QTableWidget &widget()
{
    static QTableWidget *w = [] {
        auto *t = new QTableWidget(kRows, kCols);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                t->setItem(r, c, new QTableWidgetItem(cellText(c, r)));
        return t;
    }();
    return *w;
}

void BM_QTableWidgetInsertDeleteColumn(benchmark::State &state)
{
    QTableWidget &w = widget();
    for (auto _ : state) {
        w.insertColumn(3);
        w.removeColumn(3);
    }
}
BENCHMARK(BM_QTableWidgetInsertDeleteColumn)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QTableWidgetInsertDeleteRow(benchmark::State &state)
{
    QTableWidget &w = widget();
    for (auto _ : state) {
        w.insertRow(5);
        w.removeRow(5);
    }
}
BENCHMARK(BM_QTableWidgetInsertDeleteRow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Build both tables before anything is timed.
    table();
    widget();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
