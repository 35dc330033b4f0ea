// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The table window's commands on a 100,000 x 10 table as a user gives them,
// through the window's own handlers and with the repaint they cause, each
// beside the same command in the same run of the program a Qt developer
// would write instead (a QTableView over a model of rows of strings, see
// peer_table_model.h), and, for reference, of a QTableWidget. What is timed
// is what the user waits for: the command, the store, the undo step and the
// painting after it. All act at the same cell, and all wait for every paint
// of their window (view, headers, editor) that the command causes.
#include "combo_grid.h"
#include "create_table.h"
#include "dialogs.h"
#include "form_file.h"
#include "peer_table_model.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTableWidget>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <memory>

using namespace ComboGrid;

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

// Counts the paint events of every widget in one window (its view, the
// view's headers, an editor over a cell), to wait until a command's repaint
// has happened however the widgets schedule it: what the user sees settle is
// the whole window, whichever widgets draw it.
class PaintCounter : public QObject {
public:
    // viewport is painted when a command made nothing dirty, so that every
    // command is followed by at least one paint on both sides.
    PaintCounter(QWidget *window, QWidget *viewport)
        : m_window(window)
        , m_viewport(viewport)
    {
        qApp->installEventFilter(this);
    }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

    // Lets the event loop run until the window has been painted since `since`
    // and nothing more is left to paint (an item view lays itself out on a
    // zero timer, and paints again after).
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
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window)
            ++m_paints;
        return false;
    }

private:
    QWidget *m_window;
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

// The tab-separated text the paste benchmarks paste: kRows lines of kCols
// fields, other texts than the table's so that every cell changes (9 MB).
const QString &pasteText()
{
    static const QString text = [] {
        QString t;
        t.reserve(qsizetype(kRows) * kCols * 12);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                t += QStringLiteral("p%1c%2").arg(r).arg(c);
                t += c + 1 < kCols ? u'\t' : u'\n';
            }
        return t;
    }();
    return text;
}

// The real window, from its stored description, shown, with the table filled
// through its grid's store.
struct Window {
    std::unique_ptr<TCREATE_TABLE> w;
    std::unique_ptr<PaintCounter> paints;
    QShortcut *paste = nullptr;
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
        for (QShortcut *s : g->findChildren<QShortcut *>())
            if (s->key() == QKeySequence(QKeySequence::Paste))
                paste = s;
        paints = std::make_unique<PaintCounter>(w.get(), g->viewport());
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

// Another window for the paste, which grows its table: the other commands
// keep the table they started with.
Window &pasteWindow()
{
    static Window *w = new Window;
    return *w;
}

// The program a Qt developer writes instead: a QTableView over a model of
// rows of strings, the headings in the horizontal header (the window's fixed
// row 0), rows and columns of the window's sizes, no row numbers (the window
// has no fixed column), in a window of the grid's size.
struct Peer {
    std::unique_ptr<PeerTableModel> model;
    std::unique_ptr<QTableView> view;
    std::unique_ptr<PaintCounter> paints;
    int headings = 0;

    Peer()
    {
        model = std::make_unique<PeerTableModel>(kCols, kRows - 1);
        for (int c = 0; c < kCols; ++c)
            model->setHeaderData(c, Qt::Horizontal, cellText(c, 0));
        for (int r = 1; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                model->setText(r - 1, c, cellText(c, r));
        view = std::make_unique<QTableView>();
        view->setModel(model.get());
        view->verticalHeader()->hide();
        view->verticalHeader()->setMinimumSectionSize(1);
        view->verticalHeader()->setDefaultSectionSize(17);
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->horizontalHeader()->setDefaultSectionSize(GridModel::kDefaultColWidth);
        view->resize(kWidth, kHeight - 25);
        view->show();
        QApplication::setActiveWindow(view.get());
        waitExposed(view.get());
        setCurrent(kRow - 1, kCol);
        paints = std::make_unique<PaintCounter>(view.get(), view->viewport());
        paints->settle(paints->paints());
    }

    int row() const { return view->currentIndex().row(); }
    int col() const { return view->currentIndex().column(); }
    void setCurrent(int row, int col) { view->setCurrentIndex(model->index(row, col)); }

    template <typename Command> void run(Command &&command)
    {
        const int since = paints->paints();
        command();
        paints->settle(since);
    }

    // As the window's commands do, the cursor stays on the new column or row.
    void insertColumn()
    {
        const int r = row(), c = col();
        model->insertColumns(c, 1);
        setCurrent(r, c);
    }
    void deleteColumn() { model->removeColumns(col(), 1); }
    void insertRow()
    {
        const int r = row(), c = col();
        model->insertRows(r, 1);
        setCurrent(r, c);
    }
    void deleteRow() { model->removeRows(row(), 1); }
    void heading()
    {
        model->setHeaderData(col(), Qt::Horizontal, QStringLiteral("heading %1").arg(++headings));
    }
    void align(Qt::Alignment a) { model->setColumnAlignment(col(), a | Qt::AlignVCenter); }
    void buildMarkup()
    {
        std::vector<int> widths(size_t(model->columnCount()));
        for (int c = 0; c < model->columnCount(); ++c)
            widths[size_t(c)] = view->columnWidth(c);
        const QString markup = PeerTableMarkup(*model, widths);
        QGuiApplication::clipboard()->clear();
        QGuiApplication::clipboard()->setText(markup);
    }
    void paste() { model->pasteTsv(row(), col(), QGuiApplication::clipboard()->text()); }
};

Peer &peer()
{
    static Peer *p = new Peer;
    return *p;
}

Peer &pastePeer()
{
    static Peer *p = new Peer;
    return *p;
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
        t->resize(kWidth, kHeight - 25);
        t->horizontalHeader()->setDefaultSectionSize(GridModel::kDefaultColWidth);
        t->verticalHeader()->hide();
        t->verticalHeader()->setMinimumSectionSize(1);
        t->verticalHeader()->setDefaultSectionSize(17);
        t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                t->setItem(r, c, new QTableWidgetItem(cellText(c, r)));
        t->show();
        waitExposed(t.get());
        t->setCurrentCell(kRow, kCol);
        paints = std::make_unique<PaintCounter>(t.get(), t->viewport());
        paints->settle(paints->paints());
    }

    template <typename Command> void run(Command &&command)
    {
        const int since = paints->paints();
        command();
        paints->settle(since);
    }

    // As the window's commands do, the cursor stays on the new column or row.
    void insertColumn()
    {
        const int r = t->currentRow(), c = t->currentColumn();
        t->insertColumn(c);
        t->setCurrentCell(r, c);
    }
    void insertRow()
    {
        const int r = t->currentRow(), c = t->currentColumn();
        t->insertRow(r);
        t->setCurrentCell(r, c);
    }

    void align(Qt::Alignment a)
    {
        const int col = t->currentColumn();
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

bool markupOnClipboard()
{
    return QGuiApplication::clipboard()->text().endsWith(QStringLiteral("\\row\\pard"));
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

// The two halves of the pair above, each timed alone (the other half is not
// timed), for the goal of each command.
void BM_WindowInsertColumn(benchmark::State &state)
{
    Window &w = window();
    const int paints = w.paints->paints();
    for (auto _ : state) {
        w.run([&w] { w.w->N1->trigger(); });
        state.PauseTiming();
        w.run([&w] { w.w->N2->trigger(); });
        state.ResumeTiming();
    }
    reportPaints(state, *w.paints, paints);
}
BENCHMARK(BM_WindowInsertColumn)->Unit(benchmark::kMillisecond);

void BM_WindowDeleteColumn(benchmark::State &state)
{
    Window &w = window();
    const int paints = w.paints->paints();
    for (auto _ : state) {
        state.PauseTiming();
        w.run([&w] { w.w->N1->trigger(); });
        state.ResumeTiming();
        w.run([&w] { w.w->N2->trigger(); });
    }
    reportPaints(state, *w.paints, paints);
}
BENCHMARK(BM_WindowDeleteColumn)->Unit(benchmark::kMillisecond);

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
    if (!markupOnClipboard())
        state.SkipWithError("the markup did not reach the clipboard");
    reportPaints(state, *w.paints, paints);
}
BENCHMARK(BM_WindowBuildMarkup)->Unit(benchmark::kMillisecond);

// Ctrl+V of a 100,000 x 10 TSV at the current cell; the first paste grows
// the table, the later ones replace the same cells.
void BM_WindowPasteTsv(benchmark::State &state)
{
    Window &w = pasteWindow();
    if (!w.paste) {
        state.SkipWithError("the window has no paste shortcut");
        return;
    }
    QGuiApplication::clipboard()->setText(pasteText());
    const int paints = w.paints->paints();
    for (auto _ : state)
        w.run([&w] { emit w.paste->activated(); });
    if (w.w->CBG1->Model().Cell(kCol + kCols - 1, kRow + kRows - 1)
        != QStringLiteral("p%1c%2").arg(kRows - 1).arg(kCols - 1))
        state.SkipWithError("the paste did not reach the table's last cell");
    reportPaints(state, *w.paints, paints);
}
BENCHMARK(BM_WindowPasteTsv)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- the same in the model/view program ---------------------------------------

void BM_PeerInsertDeleteColumn(benchmark::State &state)
{
    Peer &p = peer();
    const int paints = p.paints->paints();
    for (auto _ : state) {
        p.run([&p] { p.insertColumn(); });
        p.run([&p] { p.deleteColumn(); });
    }
    reportPaints(state, *p.paints, paints);
}
BENCHMARK(BM_PeerInsertDeleteColumn)->Unit(benchmark::kMillisecond);

void BM_PeerInsertColumn(benchmark::State &state)
{
    Peer &p = peer();
    const int paints = p.paints->paints();
    for (auto _ : state) {
        p.run([&p] { p.insertColumn(); });
        state.PauseTiming();
        p.run([&p] { p.deleteColumn(); });
        state.ResumeTiming();
    }
    reportPaints(state, *p.paints, paints);
}
BENCHMARK(BM_PeerInsertColumn)->Unit(benchmark::kMillisecond);

void BM_PeerDeleteColumn(benchmark::State &state)
{
    Peer &p = peer();
    const int paints = p.paints->paints();
    for (auto _ : state) {
        state.PauseTiming();
        p.run([&p] { p.insertColumn(); });
        state.ResumeTiming();
        p.run([&p] { p.deleteColumn(); });
    }
    reportPaints(state, *p.paints, paints);
}
BENCHMARK(BM_PeerDeleteColumn)->Unit(benchmark::kMillisecond);

void BM_PeerInsertDeleteRow(benchmark::State &state)
{
    Peer &p = peer();
    const int paints = p.paints->paints();
    for (auto _ : state) {
        p.run([&p] { p.insertRow(); });
        p.run([&p] { p.deleteRow(); });
    }
    reportPaints(state, *p.paints, paints);
}
BENCHMARK(BM_PeerInsertDeleteRow)->Unit(benchmark::kMillisecond);

void BM_PeerColumnHeading(benchmark::State &state)
{
    Peer &p = peer();
    const int paints = p.paints->paints();
    for (auto _ : state)
        p.run([&p] { p.heading(); });
    reportPaints(state, *p.paints, paints);
}
BENCHMARK(BM_PeerColumnHeading)->Unit(benchmark::kMillisecond);

void BM_PeerAlignColumn(benchmark::State &state)
{
    Peer &p = peer();
    const int paints = p.paints->paints();
    for (auto _ : state) {
        p.run([&p] { p.align(Qt::AlignRight); });
        p.run([&p] { p.align(Qt::AlignLeft); });
    }
    reportPaints(state, *p.paints, paints);
}
BENCHMARK(BM_PeerAlignColumn)->Unit(benchmark::kMillisecond);

void BM_PeerBuildMarkup(benchmark::State &state)
{
    Peer &p = peer();
    const int paints = p.paints->paints();
    for (auto _ : state)
        p.run([&p] { p.buildMarkup(); });
    if (!markupOnClipboard())
        state.SkipWithError("the markup did not reach the clipboard");
    reportPaints(state, *p.paints, paints);
}
BENCHMARK(BM_PeerBuildMarkup)->Unit(benchmark::kMillisecond);

void BM_PeerPasteTsv(benchmark::State &state)
{
    Peer &p = pastePeer();
    QGuiApplication::clipboard()->setText(pasteText());
    const int paints = p.paints->paints();
    for (auto _ : state)
        p.run([&p] { p.paste(); });
    // The view's row r is the window's r + 1.
    if (p.model->text(kRow - 1 + kRows - 1, kCol + kCols - 1)
        != QStringLiteral("p%1c%2").arg(kRows - 1).arg(kCols - 1))
        state.SkipWithError("the paste did not reach the table's last cell");
    reportPaints(state, *p.paints, paints);
}
BENCHMARK(BM_PeerPasteTsv)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- the same on QTableWidget, for reference -----------------------------------

void BM_QTableWidgetShownInsertDeleteColumn(benchmark::State &state)
{
    Table &t = table();
    const int paints = t.paints->paints();
    for (auto _ : state) {
        t.run([&t] { t.insertColumn(); });
        t.run([&t] { t.t->removeColumn(t.t->currentColumn()); });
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
        t.run([&t] { t.insertRow(); });
        t.run([&t] { t.t->removeRow(t.t->currentRow()); });
    }
    reportPaints(state, *t.paints, paints);
}
BENCHMARK(BM_QTableWidgetShownInsertDeleteRow)->Unit(benchmark::kMillisecond);

void BM_QTableWidgetShownColumnHeading(benchmark::State &state)
{
    Table &t = table();
    const int paints = t.paints->paints();
    for (auto _ : state)
        t.run([&t] {
            t.t->item(0, t.t->currentColumn())
                ->setText(QStringLiteral("heading %1").arg(++t.headings));
        });
    reportPaints(state, *t.paints, paints);
}
BENCHMARK(BM_QTableWidgetShownColumnHeading)->Unit(benchmark::kMillisecond);

void BM_QTableWidgetShownAlignColumn(benchmark::State &state)
{
    Table &t = table();
    const int paints = t.paints->paints();
    for (auto _ : state) {
        t.run([&t] { t.align(Qt::AlignRight | Qt::AlignVCenter); });
        t.run([&t] { t.align(Qt::AlignLeft | Qt::AlignVCenter); });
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
    if (!markupOnClipboard())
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
