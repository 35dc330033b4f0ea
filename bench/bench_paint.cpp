// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Painting a full 1920 x 1080 view of the combo grid, beside QTableWidget
// rendering the same visible cells in the same run, and the same paint over
// grids of very different lengths, to show that its cost follows the visible
// cells only. Ratios against the baselines are printed after the table.
#include "combo_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTableWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace ComboGrid;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kCols = 20;
constexpr int kColWidth = 96;
constexpr int kRowHeight = 24;
constexpr int kBigRows = 100000;

// Column kinds across the view: mostly text, with a button, a check and a
// formatted number column, as a form using the grid would have them.
enum : int { kButtonCol = 3, kCheckCol = 5, kNumberCol = 7 };

QString cellText(int c, int r)
{
    if (c == kCheckCol)
        return r % 3 == 0 ? QStringLiteral("Yes")
            : r % 3 == 1  ? QStringLiteral("No")
                          : QStringLiteral("?");
    if (c == kNumberCol)
        return QString::number(r * 12.345, 'f', 3);
    return QStringLiteral("r%1c%2").arg(r).arg(c);
}

// The text QTableWidget shows for the same cell: it has no number formats,
// so it gets the formatted text.
QString shownText(int c, int r)
{
    if (c == kNumberCol)
        return QString::number(r * 12.345, 'f', 2);
    if (c == kButtonCol)
        return QStringLiteral("Run");
    return cellText(c, r);
}

// Cells beyond the view stay empty: painting must not depend on them.
constexpr int kFilledRows = kHeight / (kRowHeight + 1) + 2;

std::unique_ptr<TComboGrid> makeGrid(int rows, int topRow, const QString *everyText = nullptr)
{
    auto g = std::make_unique<TComboGrid>();
    QFont f;
    f.setPixelSize(12);
    g->setFont(f);
    g->SetColCount(kCols);
    g->SetRowCount(rows);
    g->SetDefaultColWidth(kColWidth);
    g->SetDefaultRowHeight(kRowHeight);
    g->GetCellKind(kButtonCol)->Kind = ckButton;
    g->GetCellKind(kButtonCol)->Items.Add(QStringLiteral("Run"));
    TCellKind *check = g->GetCellKind(kCheckCol);
    check->Kind = ckCheck;
    check->Items.AddObject(QStringLiteral("Yes"), 0);
    check->Items.AddObject(QStringLiteral("No"), 1);
    TCellKind *number = g->GetCellKind(kNumberCol);
    number->Items.Add(QString());
    number->Items.Add(QStringLiteral("#,##0.00"));
    number->CellAlign = caRight | caMiddle;
    g->resize(kWidth, kHeight);
    g->show();
    QCoreApplication::processEvents();
    g->SetTopLeft(1, topRow);
    // The same texts in view wherever the grid is scrolled to.
    for (int r = 0; r < kFilledRows && r < rows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const int row = r == 0 ? 0 : topRow + r - 1;
            if (row < rows)
                g->SetCells(c, row, everyText ? *everyText : cellText(c, r));
        }
    }
    return g;
}

std::unique_ptr<QTableWidget> makeTable(int rows)
{
    auto t = std::make_unique<QTableWidget>(rows, kCols);
    QFont f;
    f.setPixelSize(12);
    t->setFont(f);
    t->horizontalHeader()->setDefaultSectionSize(kColWidth + 1);
    t->verticalHeader()->setDefaultSectionSize(kRowHeight + 1);
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int r = 0; r < kFilledRows && r < rows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            auto *item = new QTableWidgetItem(shownText(c, r + 1));
            if (c == kCheckCol)
                item->setCheckState(r % 3 == 0 ? Qt::Checked : Qt::Unchecked);
            if (c == kNumberCol)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            t->setItem(r, c, item);
        }
    }
    t->resize(kWidth, kHeight);
    t->show();
    QCoreApplication::processEvents();
    return t;
}

// A whole repaint of the grid, with its frame and scroll bars, into an image,
// as a window system exposing it would ask for; the table is rendered whole
// too, so its headers count as the grid's fixed row and column do.
void paintGrid(benchmark::State &state, int rows, int topRow, const QString *everyText = nullptr)
{
    auto grid = makeGrid(rows, topRow, everyText);
    QImage target(grid->size(), QImage::Format_RGB32);
    int cells = 0;
    grid->OnDrawCell = [&cells](QObject *, int, int, TRect, TGridDrawState) { ++cells; };
    for (auto _ : state) {
        cells = 0;
        grid->Invalidate();
        grid->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["cells"] = cells;
}

void BM_ComboGridPaint100k(benchmark::State &state)
{
    paintGrid(state, kBigRows, 1);
}
BENCHMARK(BM_ComboGridPaint100k)->Unit(benchmark::kMillisecond);

void BM_QTableWidgetRender100k(benchmark::State &state)
{
    auto table = makeTable(kBigRows);
    QImage target(table->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        table->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_QTableWidgetRender100k)->Unit(benchmark::kMillisecond);

// The same view of a grid that has just the rows it shows, of one that has
// only four, and of the long one scrolled half way.
void BM_ComboGridPaintFullViewRows(benchmark::State &state)
{
    paintGrid(state, kFilledRows, 1);
}
BENCHMARK(BM_ComboGridPaintFullViewRows)->Unit(benchmark::kMillisecond);

void BM_ComboGridPaint4Rows(benchmark::State &state)
{
    paintGrid(state, 4, 1);
}
BENCHMARK(BM_ComboGridPaint4Rows)->Unit(benchmark::kMillisecond);

void BM_ComboGridPaint100kMiddle(benchmark::State &state)
{
    paintGrid(state, kBigRows, kBigRows / 2);
}
BENCHMARK(BM_ComboGridPaint100kMiddle)->Unit(benchmark::kMillisecond);

// Every cell in view holding the same megabyte of text: only what can show
// of it is laid out.
void BM_ComboGridPaintMegabyteCells(benchmark::State &state)
{
    const QString big(1 << 20, QChar(0x3042));
    paintGrid(state, kBigRows, 1, &big);
}
BENCHMARK(BM_ComboGridPaintMegabyteCells)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time so that the ratios can be printed after the
// table: its CPU time (painting here is on one thread and waits for nothing,
// and CPU time leaves out the waits for a busy machine's cores), the fastest
// of its repetitions (--benchmark_repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.run_type != Run::RT_Iteration)
                continue;
            const double t = r.GetAdjustedCPUTime();
            const auto [it, added] = times.emplace(r.benchmark_name(), t);
            if (!added)
                it->second = std::min(it->second, t);
        }
    }
    std::map<std::string, double> times;
};

void printRatio(const RatioReporter &rep, const char *what, const char *name, const char *baseline)
{
    const auto a = rep.times.find(name);
    const auto b = rep.times.find(baseline);
    if (a == rep.times.end() || b == rep.times.end() || b->second <= 0)
        return;
    std::printf("%-58s %6.2f  (%s / %s)\n", what, a->second / b->second, name, baseline);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios of CPU time (below 1: faster than the baseline)\n");
    printRatio(reporter, "combo grid vs QTableWidget, 1920x1080 of 100,000 rows",
        "BM_ComboGridPaint100k", "BM_QTableWidgetRender100k");
    printRatio(reporter, "100,000 rows vs only the rows in view", "BM_ComboGridPaint100k",
        "BM_ComboGridPaintFullViewRows");
    printRatio(reporter, "100,000 rows scrolled half way vs at the top",
        "BM_ComboGridPaint100kMiddle", "BM_ComboGridPaint100k");
    printRatio(reporter, "megabyte texts vs short texts in every cell",
        "BM_ComboGridPaintMegabyteCells", "BM_ComboGridPaint100k");
    printRatio(reporter, "4 rows vs 100,000 rows (fewer cells in view)", "BM_ComboGridPaint4Rows",
        "BM_ComboGridPaint100k");
    benchmark::Shutdown();
    return 0;
}
