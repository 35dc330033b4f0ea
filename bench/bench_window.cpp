// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The table window's commands on a 100,000 x 10 table as a user gives them,
// through the window's own handlers and with the repaint they cause, each
// beside a QTableWidget of the same shape and size on screen doing the same
// thing in the same run. What is timed is what the user waits for: the
// command, the store, the undo step and the painting after it.
#include "combo_grid.h"
#include "create_table.h"
#include "dialogs.h"
#include "form_file.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kCols = 10;
constexpr int kRows = 100000;
// The current cell the commands act on, in view.
constexpr int kCol = 3;
constexpr int kRow = 5;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

QString cellText(int c, int r)
{
    return QStringLiteral("r%1c%2").arg(r).arg(c);
}

// Counts the paint events a viewport gets, to wait until a command's repaint
// has happened however the widget schedules it.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *viewport)
        : m_viewport(viewport)
    {
        viewport->installEventFilter(this);
    }

    // Lets the event loop run until the view has been painted since `since`
    // and nothing more is left to paint (an item view lays itself out on a
    // zero timer, and paints again after); a view nothing made dirty is
    // painted once all the same.
    void settle(int since)
    {
        for (int round = 0; round < 10; ++round) {
            const int before = m_paints;
            QCoreApplication::processEvents();
            if (m_paints == before && m_paints > since)
                return;
        }
        if (m_paints == since)
            m_viewport->repaint();
    }

    int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_viewport && event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

private:
    QWidget *m_viewport;
    int m_paints = 0;
};

// Paints of the view per iteration, shown beside the time: a figure of 0 would
// mean the repaint the time should include never happened.
void reportPaints(benchmark::State &state, const PaintCounter &counter, int before)
{
    state.counters["paints"]
        = benchmark::Counter(counter.paints() - before, benchmark::Counter::kAvgIterations);
}

void waitExposed(QWidget *w)
{
    for (int i = 0; i < 1000 && !(w->windowHandle() && w->windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The real window, from its stored description, shown, with the table filled
// through its grid's store.
struct Window {
    std::unique_ptr<TCREATE_TABLE> w;
    std::unique_ptr<PaintCounter> paints;
    int headings = 0;

    Window()
    {
        w = std::make_unique<TCREATE_TABLE>(TCREATE_TABLE::StoredDescription());
        w->resize(kWidth, kHeight);
        TComboGrid *g = w->CBG1;
        g->SetColCount(kCols);
        g->SetRowCount(kRows);
        GridModel &m = g->Model();
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                m.SetCell(c, r, cellText(c, r));
        w->show();
        QApplication::setActiveWindow(w.get());
        waitExposed(w.get());
        g->FocusCell(kCol, kRow, true);
        paints = std::make_unique<PaintCounter>(g->viewport());
        // The heading command asks for the text in a dialog: answered here,
        // as the window's tests do, with a new text each time.
        SetInputBoxHandler([this](const QString &, const QString &, const QString &) {
            return QStringLiteral("heading %1").arg(++headings);
        });
        paints->settle(paints->paints());
    }

    // Runs one command as the menu or the button gives it, then lets it paint.
    template <typename Command> void run(Command &&command)
    {
        const int since = paints->paints();
        command();
        paints->settle(since);
    }
};

Window &window()
{
    static Window *w = new Window; // lives to the end, as the application does
    return *w;
}

// A QTableWidget as a program would show the same table: the same texts, row 0
// holding the headings as the window's fixed row does, cells of the same size
// and the same window size.
struct Table {
    std::unique_ptr<QTableWidget> t;
    std::unique_ptr<PaintCounter> paints;
    // Kept by the program, as the grid keeps its column descriptors.
    std::vector<Qt::Alignment> columnAlign;
    int headings = 0;

    Table()
        : columnAlign(kCols, Qt::AlignLeft | Qt::AlignVCenter)
    {
        t = std::make_unique<QTableWidget>(kRows, kCols);
        t->resize(kWidth, kHeight);
        t->horizontalHeader()->setDefaultSectionSize(65);
        t->verticalHeader()->setDefaultSectionSize(18);
        t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                t->setItem(r, c, new QTableWidgetItem(cellText(c, r)));
        t->show();
        waitExposed(t.get());
        t->setCurrentCell(kRow, kCol);
        paints = std::make_unique<PaintCounter>(t->viewport());
        paints->settle(paints->paints());
    }

    template <typename Command> void run(Command &&command)
    {
        const int since = paints->paints();
        command();
        paints->settle(since);
    }

    void align(int col, Qt::Alignment a)
    {
        columnAlign[static_cast<size_t>(col)] = a;
        for (int r = 1; r < t->rowCount(); ++r)
            if (QTableWidgetItem *item = t->item(r, col))
                item->setTextAlignment(a);
    }

    // The window's markup, walked out of the items: the boundaries from the
    // column widths, the heading row, then every body row with its column's
    // alignment words. It grows as it goes, the length not being known ahead.
    QString markup() const
    {
        const int cols = t->columnCount();
        QString bounds;
        int x = 0;
        for (int c = 0; c < cols; ++c) {
            x += t->columnWidth(c) * 15;
            bounds += QStringLiteral("\\cellx%1").arg(x);
        }
        auto words = [this](int c) {
            const Qt::Alignment a = columnAlign[static_cast<size_t>(c)];
            return a & Qt::AlignRight  ? QStringLiteral("\\qr ")
                : a & Qt::AlignHCenter ? QStringLiteral("\\qc ")
                                       : QStringLiteral("\\ql ");
        };
        auto text = [this](int r, int c) {
            const QTableWidgetItem *item = t->item(r, c);
            return item ? item->text() : QString();
        };
        QString out = QStringLiteral("\\par\\pard") + bounds + QStringLiteral("\\box\\intbl ");
        for (int c = 0; c < cols; ++c)
            out += text(0, c)
                + (c + 1 < cols ? QStringLiteral("\\cell ") : QStringLiteral("\\cell\\row"));
        for (int r = 1; r < t->rowCount(); ++r) {
            out += QStringLiteral("\\intbl") + words(0);
            for (int c = 0; c < cols; ++c) {
                out += text(r, c);
                out += QLatin1String("\\cell");
                if (c + 1 < cols)
                    out += words(c + 1);
                else
                    out += QLatin1String("\\row");
            }
        }
        out += QStringLiteral("\\pard");
        return out;
    }
};

Table &table()
{
    static Table *t = new Table;
    return *t;
}

// ---- the window's commands -----------------------------------------------------

void BM_WindowInsertDeleteColumn(benchmark::State &state)
{
    Window &w = window();
    const int paints = w.paints->paints();
    for (auto _ : state) {
        w.run([&w] { w.w->N1->trigger(); });
        w.run([&w] { w.w->N2->trigger(); });
    }
    reportPaints(state, *w.paints, paints);
}
BENCHMARK(BM_WindowInsertDeleteColumn)->Unit(benchmark::kMillisecond);

void BM_WindowInsertDeleteRow(benchmark::State &state)
{
    Window &w = window();
    const int paints = w.paints->paints();
    for (auto _ : state) {
        w.run([&w] { w.w->N4->trigger(); });
        w.run([&w] { w.w->N5->trigger(); });
    }
    reportPaints(state, *w.paints, paints);
}
BENCHMARK(BM_WindowInsertDeleteRow)->Unit(benchmark::kMillisecond);

void BM_WindowColumnHeading(benchmark::State &state)
{
    Window &w = window();
    const int paints = w.paints->paints();
    for (auto _ : state)
        w.run([&w] { w.w->N11->trigger(); });
    reportPaints(state, *w.paints, paints);
}
BENCHMARK(BM_WindowColumnHeading)->Unit(benchmark::kMillisecond);

// Right, then left again, so that every command changes the column.
void BM_WindowAlignColumn(benchmark::State &state)
{
    Window &w = window();
    const int paints = w.paints->paints();
    for (auto _ : state) {
        w.run([&w] { w.w->N7->trigger(); });
        w.run([&w] { w.w->N8->trigger(); });
    }
    reportPaints(state, *w.paints, paints);
}
BENCHMARK(BM_WindowAlignColumn)->Unit(benchmark::kMillisecond);

void BM_WindowBuildMarkup(benchmark::State &state)
{
    Window &w = window();
    const int paints = w.paints->paints();
    for (auto _ : state)
        w.run([&w] { w.w->Button1->click(); });
    if (!QGuiApplication::clipboard()->text().endsWith(QStringLiteral("\\row\\pard")))
        state.SkipWithError("the markup did not reach the clipboard");
    reportPaints(state, *w.paints, paints);
}
BENCHMARK(BM_WindowBuildMarkup)->Unit(benchmark::kMillisecond);

// ---- the same on QTableWidget --------------------------------------------------

void BM_QTableWidgetShownInsertDeleteColumn(benchmark::State &state)
{
    Table &t = table();
    const int paints = t.paints->paints();
    for (auto _ : state) {
        t.run([&t] { t.t->insertColumn(kCol); });
        t.run([&t] { t.t->removeColumn(kCol); });
    }
    reportPaints(state, *t.paints, paints);
}
// A pair takes seconds: one per repetition is enough.
BENCHMARK(BM_QTableWidgetShownInsertDeleteColumn)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_QTableWidgetShownInsertDeleteRow(benchmark::State &state)
{
    Table &t = table();
    const int paints = t.paints->paints();
    for (auto _ : state) {
        t.run([&t] { t.t->insertRow(kRow); });
        t.run([&t] { t.t->removeRow(kRow); });
    }
    reportPaints(state, *t.paints, paints);
}
BENCHMARK(BM_QTableWidgetShownInsertDeleteRow)->Unit(benchmark::kMillisecond);

void BM_QTableWidgetShownColumnHeading(benchmark::State &state)
{
    Table &t = table();
    const int paints = t.paints->paints();
    for (auto _ : state)
        t.run(
            [&t] { t.t->item(0, kCol)->setText(QStringLiteral("heading %1").arg(++t.headings)); });
    reportPaints(state, *t.paints, paints);
}
BENCHMARK(BM_QTableWidgetShownColumnHeading)->Unit(benchmark::kMillisecond);

void BM_QTableWidgetShownAlignColumn(benchmark::State &state)
{
    Table &t = table();
    const int paints = t.paints->paints();
    for (auto _ : state) {
        t.run([&t] { t.align(kCol, Qt::AlignRight | Qt::AlignVCenter); });
        t.run([&t] { t.align(kCol, Qt::AlignLeft | Qt::AlignVCenter); });
    }
    reportPaints(state, *t.paints, paints);
}
BENCHMARK(BM_QTableWidgetShownAlignColumn)->Unit(benchmark::kMillisecond);

void BM_QTableWidgetShownBuildMarkup(benchmark::State &state)
{
    Table &t = table();
    const int paints = t.paints->paints();
    for (auto _ : state) {
        t.run([&t] {
            const QString markup = t.markup();
            QGuiApplication::clipboard()->clear();
            QGuiApplication::clipboard()->setText(markup);
        });
    }
    if (!QGuiApplication::clipboard()->text().endsWith(QStringLiteral("\\row\\pard")))
        state.SkipWithError("the markup did not reach the clipboard");
    reportPaints(state, *t.paints, paints);
}
BENCHMARK(BM_QTableWidgetShownBuildMarkup)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetInputBoxHandler(nullptr);
    return 0;
}
