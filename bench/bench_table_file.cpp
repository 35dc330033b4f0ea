// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Opening and saving a 100,000 x 10 CSV file in the shown table window,
// against its baseline in the same run: rtf-table's own work on that file
// (read it, parse it, write the markup to a file: BM_RtfTableCsvToMarkup),
// without the process start, which would only flatter the window.
//
// BM_WindowOpenCsv: 開く, until the table is painted; BM_WindowSaveCsv and
// BM_WindowSaveRtf: 保存 to a new file of that kind (QSaveFile, synced);
// BM_WindowOpenSaveCsv: both, one after the other. The goal: open and save
// within 2x the baseline (scripts/bench-table-file.sh prints the ratios of
// the medians with their spread).
#include "combo_grid.h"
#include "create_table.h"
#include "form_file.h"
#include "rtf_table_command.h"
#include "rtf_table_options.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <memory>

using namespace ComboGrid;

namespace {

constexpr int kCols = 10;
constexpr int kRows = 100000;

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Japanese text, quoted fields with separators and quotes, numbers and empty
// cells: what a table kept in a spreadsheet holds.
QString csvPath()
{
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("table.csv"));
        QByteArray bytes;
        bytes.reserve(kRows * 80);
        for (int c = 0; c < kCols; ++c)
            bytes += (c ? "," : "") + QByteArray("見出し ") + QByteArray::number(c + 1);
        bytes += "\r\n";
        for (int r = 1; r < kRows; ++r) {
            const QByteArray n = QByteArray::number(r);
            bytes += "Item " + n + "," + QByteArray::number(r * 7) + ",東京 " + n + ",\"" + n + ", "
                + n + "\",word,\"say \"\"" + n + "\"\"\"," + n + "%,x,," + (r % 5 ? "end" : "")
                + "\r\n";
        }
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write the table file");
        return p;
    }();
    return path;
}

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *viewport)
        : m_viewport(viewport)
    {
        viewport->installEventFilter(this);
    }
    // Lets the event loop run until the view was painted after `since`.
    void waitPainted(int since)
    {
        for (int i = 0; i < 1000 && m_paints == since; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (m_paints == since)
            qFatal("the table was not painted");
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

struct Window {
    std::unique_ptr<TCREATE_TABLE> w;
    std::unique_ptr<PaintCounter> paints;

    Window()
    {
        w = std::make_unique<TCREATE_TABLE>(TCREATE_TABLE::StoredDescription());
        w->resize(1024, 768);
        w->show();
        for (int i = 0; i < 1000 && !(w->windowHandle() && w->windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        paints = std::make_unique<PaintCounter>(w->CBG1->viewport());
    }

    void open()
    {
        const int since = paints->paints();
        if (!w->openFile(csvPath()))
            qFatal("the window did not open the table file");
        paints->waitPainted(since);
    }

    void save(const QString &name)
    {
        const QString path = folder().filePath(name);
        QFile::remove(path); // a new file each time, so no file stamp is checked
        if (!w->saveFileAs(path))
            qFatal("the window did not save the table file");
    }
};

Window &window()
{
    static Window *w = new Window; // lives to the end, as the application does
    return *w;
}

void BM_RtfTableCsvToMarkup(benchmark::State &state)
{
    RtfTableOptions options;
    options.input = csvPath();
    const QString outPath = folder().filePath(QStringLiteral("markup.rtf"));
    for (auto _ : state) {
        QFile in(csvPath());
        if (!in.open(QIODevice::ReadOnly))
            qFatal("cannot read the table file");
        const QByteArray input = in.readAll();
        QFile out(outPath);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write the markup");
        const RtfTableResult result = ConvertTableText(input, options, options.input,
            [&out](QByteArrayView piece) { return out.write(piece.data(), piece.size()) >= 0; });
        out.close();
        if (result.exitCode != 0)
            qFatal("rtf-table's conversion failed");
    }
}
BENCHMARK(BM_RtfTableCsvToMarkup)->Unit(benchmark::kMillisecond);

void BM_WindowOpenCsv(benchmark::State &state)
{
    Window &w = window();
    for (auto _ : state)
        w.open();
    if (w.w->CBG1->RowCount() != kRows || w.w->CBG1->ColCount() != kCols)
        state.SkipWithError("the window's table is not the file's");
}
BENCHMARK(BM_WindowOpenCsv)->Unit(benchmark::kMillisecond);

void BM_WindowSaveCsv(benchmark::State &state)
{
    Window &w = window();
    w.open();
    for (auto _ : state)
        w.save(QStringLiteral("saved.csv"));
}
BENCHMARK(BM_WindowSaveCsv)->Unit(benchmark::kMillisecond);

void BM_WindowSaveRtf(benchmark::State &state)
{
    Window &w = window();
    w.open();
    for (auto _ : state)
        w.save(QStringLiteral("saved.rtf"));
}
BENCHMARK(BM_WindowSaveRtf)->Unit(benchmark::kMillisecond);

void BM_WindowOpenSaveCsv(benchmark::State &state)
{
    Window &w = window();
    for (auto _ : state) {
        w.open();
        w.save(QStringLiteral("saved.csv"));
    }
}
BENCHMARK(BM_WindowOpenSaveCsv)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window keeps no recovery file here; its state folder is the run's own.
    qputenv("XDG_STATE_HOME", QFile::encodeName(folder().filePath(QStringLiteral("state"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder().filePath(QStringLiteral("config"))));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
