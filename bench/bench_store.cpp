// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The cell store at the size of a large table, each figure beside a baseline
// measured in the same run: the memory and the fill time of a 100,000 x 10
// grid beside QTableWidget and a model/view program holding the same texts,
// and one cell written in the middle of a row of 100,000 columns.
#include "combo_grid.h"
#include "grid_model.h"
#include "grid_tsv.h"
#include "peer_table_model.h"
#include "table_undo.h"

#include <QApplication>
#include <QTableView>
#include <QTableWidget>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace ComboGrid;

namespace {

constexpr int kCols = 10;
constexpr int kRows = 100000;

// "r<row>c<col>", made anew for every cell as a program reading its table
// from a file makes each text: the store gets a string it does not share
// with the next cell.
QString cellText(int c, int r)
{
    char16_t buf[32];
    int n = 0;
    auto put = [&buf, &n](int v) {
        char digits[12];
        int d = 0;
        do {
            digits[d++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v > 0);
        while (d > 0)
            buf[n++] = static_cast<char16_t>(digits[--d]);
    };
    buf[n++] = u'r';
    put(r);
    buf[n++] = u'c';
    put(c);
    return QStringView(buf, n).toString();
}

void fill(GridModel &m)
{
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            m.SetCell(c, r, cellText(c, r));
}

void fill(TComboGrid &g)
{
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            g.SetCells(c, r, cellText(c, r));
}

// The model/view program's table (see peer_table_model.h), its heading row
// in the header as the grid's row 0 is.
void fill(PeerTableModel &m)
{
    for (int c = 0; c < kCols; ++c)
        m.setHeaderData(c, Qt::Horizontal, cellText(c, 0));
    for (int r = 1; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            m.setText(r - 1, c, cellText(c, r));
}

void fill(QTableWidget &t)
{
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            t.setItem(r, c, new QTableWidgetItem(cellText(c, r)));
}

// The TSV the paste figures paste: kRows lines of kCols fields, other texts
// than the table's (9 MB), placed at column 3 of row 5 as the window
// benchmark pastes, so that it covers most of the table and grows it.
QString pasteText()
{
    QString t;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            t += QStringLiteral("p%1c%2").arg(r).arg(c);
            t += c + 1 < kCols ? u'\t' : u'\n';
        }
    return t;
}
constexpr int kPasteCol = 3;
constexpr int kPasteRow = 5;

std::unique_ptr<TComboGrid> emptyGrid()
{
    auto g = std::make_unique<TComboGrid>();
    g->SetColCount(kCols);
    g->SetRowCount(kRows);
    return g;
}

// ---- memory ------------------------------------------------------------------

long long residentBytes()
{
    long long size = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lld %lld", &size, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// Runs in a process of its own (the program started again with --rss-child),
// so that nothing another table freed is there to be reused: prints how much
// the resident set grew by building the one table named.
int rssChild(int argc, char **argv, const std::string &what)
{
    QApplication app(argc, argv);
    // Styles, fonts and the first widget of the kind are loaded before the
    // first figure: they are the program's, not the table's.
    if (what == "grid") {
        TComboGrid warm;
        warm.SetCells(1, 1, QStringLiteral("x"));
    } else if (what == "qtablewidget") {
        QTableWidget warm(2, 2);
        warm.setItem(1, 1, new QTableWidgetItem(QStringLiteral("x")));
    } else if (what == "peer") {
        PeerTableModel model(2, 2);
        model.setText(1, 1, QStringLiteral("x"));
        QTableView warm;
        warm.setModel(&model);
    }
    if (what.rfind("paste-", 0) == 0) {
        // The table is there before: what the paste adds is measured.
        const QString tsv = pasteText();
        if (what == "paste-peer") {
            auto *model = new PeerTableModel(kCols, kRows - 1);
            fill(*model);
            (new QTableView)->setModel(model);
            const long long before = residentBytes();
            model->pasteTsv(kPasteRow - 1, kPasteCol, tsv);
            std::printf("%lld\n", residentBytes() - before);
        } else {
            auto *m = new GridModel(kCols, kRows);
            fill(*m);
            TCellKindList kinds;
            TTableUndoTarget target;
            target.cells = m;
            target.kinds = &kinds;
            target.currentCell = [] { return QPoint(kPasteCol, kPasteRow); };
            target.setCurrentCell = [](int, int) {};
            target.repaint = [] {};
            auto *undo = new TTableUndo(target);
            const long long before = residentBytes();
            if (what == "paste-store")
                PasteTsv(*m, kPasteCol, kPasteRow, tsv);
            else
                undo->PasteTsv(kPasteCol, kPasteRow, tsv);
            std::printf("%lld %lld\n", residentBytes() - before, undo->HeldBytes());
        }
        std::fflush(stdout);
        std::_Exit(0);
    }
    const long long before = residentBytes();
    // Left alive to the end: only what holding the table takes is measured.
    if (what == "model") {
        auto *m = new GridModel(kCols, kRows);
        fill(*m);
    } else if (what == "grid") {
        fill(*emptyGrid().release());
    } else if (what == "qtablewidget") {
        fill(*new QTableWidget(kRows, kCols));
    } else if (what == "peer") {
        auto *model = new PeerTableModel(kCols, kRows - 1);
        fill(*model);
        (new QTableView)->setModel(model);
    } else {
        return 2;
    }
    const long long after = residentBytes();
    std::printf("%lld\n", after - before);
    std::fflush(stdout);
    std::_Exit(0); // freeing a million strings is not part of the answer
}

// Starts this program again to measure one table, and reads its answer over
// a pipe; -1 when the child failed. A second figure the child gives goes to
// second.
long long measureInChild(const char *what, long long *second = nullptr)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const std::string arg = std::string("--rss-child=") + what;
    char exe[] = "/proc/self/exe";
    char *argv[] = { exe, const_cast<char *>(arg.c_str()), nullptr };
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execv(exe, argv);
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[64];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
        if (n > 0)
            out.append(buf, static_cast<size_t>(n));
        else if (errno != EINTR)
            break;
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.empty())
        return -1;
    char *rest = nullptr;
    const long long first = std::strtoll(out.c_str(), &rest, 10);
    if (second)
        *second = std::strtoll(rest, nullptr, 10);
    return first;
}

// The counters are the figures (MB of resident memory); the time is that of
// starting and filling the children and means nothing.
void BM_FilledTableMemory(benchmark::State &state)
{
    long long texts = 0;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            texts += cellText(c, r).size() * 2;
    long long model = 0, grid = 0, table = 0, peer = 0;
    for (auto _ : state) {
        model = measureInChild("model");
        grid = measureInChild("grid");
        table = measureInChild("qtablewidget");
        peer = measureInChild("peer");
        if (model < 0 || grid < 0 || table < 0 || peer < 0) {
            state.SkipWithError("a measuring child failed");
            return;
        }
    }
    constexpr double kMB = 1e6;
    state.counters["texts_utf16_MB"] = static_cast<double>(texts) / kMB;
    state.counters["model_MB"] = static_cast<double>(model) / kMB;
    state.counters["grid_MB"] = static_cast<double>(grid) / kMB;
    state.counters["QTableWidget_MB"] = static_cast<double>(table) / kMB;
    state.counters["peer_MB"] = static_cast<double>(peer) / kMB;
}
BENCHMARK(BM_FilledTableMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// What a paste of a 100,000 x 10 TSV over the filled table adds to memory:
// through the window's undo history (the table's step kept), into the store
// alone, and in the model/view program. The counters are the figures.
void BM_PasteMemory(benchmark::State &state)
{
    long long undo = 0, held = 0, store = 0, peer = 0;
    for (auto _ : state) {
        undo = measureInChild("paste-undo", &held);
        store = measureInChild("paste-store");
        peer = measureInChild("paste-peer");
        if (undo < 0 || store < 0 || peer < 0) {
            state.SkipWithError("a measuring child failed");
            return;
        }
    }
    constexpr double kMB = 1e6;
    state.counters["with_undo_MB"] = static_cast<double>(undo) / kMB;
    state.counters["undo_held_MB"] = static_cast<double>(held) / kMB;
    state.counters["store_MB"] = static_cast<double>(store) / kMB;
    state.counters["peer_MB"] = static_cast<double>(peer) / kMB;
}
BENCHMARK(BM_PasteMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- fill --------------------------------------------------------------------

// A million cells through the grid's SetCells, as a program fills a grid it
// has made; the grid is not shown. Making and freeing it is not timed.
void BM_FillComboGrid(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto g = emptyGrid();
        state.ResumeTiming();
        fill(*g);
        benchmark::DoNotOptimize(g.get());
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCols * kRows);
}
BENCHMARK(BM_FillComboGrid)->Unit(benchmark::kMillisecond);

void BM_FillQTableWidget(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<QTableWidget>(kRows, kCols);
        state.ResumeTiming();
        fill(*t);
        benchmark::DoNotOptimize(t.get());
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCols * kRows);
}
BENCHMARK(BM_FillQTableWidget)->Unit(benchmark::kMillisecond)->Iterations(2);

// ---- one cell in a very wide row ---------------------------------------------

// A row of 100,000 texts and one cell in its middle written over and over,
// the text changing its length each time: a store that keeps a row's texts
// together must move everything after the cell.
void BM_SetCellInRowOf100kColumns(benchmark::State &state)
{
    constexpr int kWide = 100000;
    GridModel m(kWide, 2);
    for (int c = 0; c < kWide; ++c)
        m.SetCell(c, 0, cellText(c, 0));
    const QString texts[2] = { QStringLiteral("edited"), QStringLiteral("edited again, longer") };
    int i = 0;
    for (auto _ : state) {
        m.SetCell(kWide / 2, 0, texts[i]);
        i ^= 1;
        benchmark::ClobberMemory();
    }
    if (m.Cell(kWide / 2 + 1, 0) != cellText(kWide / 2 + 1, 0))
        state.SkipWithError("the cell after the one written changed");
}
BENCHMARK(BM_SetCellInRowOf100kColumns)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const char *kChild = "--rss-child=";
    if (argc > 1 && std::strncmp(argv[1], kChild, std::strlen(kChild)) == 0)
        return rssChild(1, argv, argv[1] + std::strlen(kChild));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
