// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "application.h"
#include "combo_button_width.h"
#include "create_table.h"
#include "form_file.h"
#include "rtf_table_clipboard.h"
#include "settings_file.h"
#include "table_recovery_files.h"
#include "table_tool_setup.h"
#include "termination_signals.h"
#include "window_recovery.h"

#include <QClipboard>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace ComboGrid;

namespace {

// What this program put on the clipboard (the table's markup, copied cells)
// must outlive its window. Where a clipboard manager runs, it takes over
// from the helper as from any other owner; where none does (or on Wayland,
// where no program without a window may take the clipboard by itself), the
// helper keeps serving it until another program takes the clipboard.
void keepClipboardAfterExit()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->ownsClipboard())
        return;
    const QString failure
        = PutOnClipboard(clipboard->text().toUtf8(), QGuiApplication::platformName());
    if (!failure.isEmpty())
        std::fprintf(stderr, "create-table: the clipboard's text ends with the window: %s\n",
            qPrintable(failure));
}

// A window and what keeps its table for after an ending (destroyed first,
// as it is declared last).
struct TableWindow {
    std::unique_ptr<TCREATE_TABLE> window;
    std::unique_ptr<TWindowRecovery> recovery;
};

// Runs what the first frame does not need (the window icon) once a window
// has painted it, or after kLatestMs should none be
// painted (a start to a hidden desktop, say). CREATE_TABLE_QUIT_AFTER_FIRST_PAINT
// ends the program there instead: scripts/bench-first-frame.sh times the
// start to the first frame so, leaving nothing behind.
class TAfterFirstFrame : public QObject {
public:
    static constexpr int kLatestMs = 1000;

    explicit TAfterFirstFrame(std::function<void()> then)
        : m_then(std::move(then))
        , m_quit(qEnvironmentVariableIsSet("CREATE_TABLE_QUIT_AFTER_FIRST_PAINT"))
    {
        QTimer::singleShot(kLatestMs, this, &TAfterFirstFrame::run);
    }
    void watch(QWidget *window)
    {
        m_windows.push_back(window);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Queued: the frame is flushed to the screen before it runs.
        if (event->type() == QEvent::Paint && !m_done)
            QMetaObject::invokeMethod(this, &TAfterFirstFrame::run, Qt::QueuedConnection);
        return false;
    }

private:
    void run()
    {
        if (m_done)
            return;
        m_done = true;
        for (const QPointer<QWidget> &w : m_windows)
            if (w)
                w->removeEventFilter(this);
        if (m_quit)
            QCoreApplication::quit();
        else
            m_then();
    }

    std::function<void()> m_then;
    std::vector<QPointer<QWidget>> m_windows;
    bool m_quit;
    bool m_done = false;
};

} // namespace

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    SetUpTableToolFonts();
    InitComboButtonWidth();
    TApplication::setApplicationName(QStringLiteral("create-table"));
    // Qt's own texts from the start: a dialog shown before the first frame
    // (a table that could not be brought back) must read Japanese at once.
    SetUpTableToolTexts(app);
    try {
        // ~/.config/create-table/create-table.conf: the markup variants chosen.
        TSettingsFile settings(TSettingsFile::DefaultPath());
        // Every table left by a window that no longer runs comes back in a
        // window of its own, which goes on keeping it in the same file; a
        // start with none (or with a FILE to open) opens a new table too.
        const QString recoveryDir = TableRecoveryDir();
        TLeftTables left = ClaimLeftTables(recoveryDir);
        std::vector<TableWindow> windows;
        // A logout or kill ends the program as 終了 does, handing the
        // clipboard over; a dialog still open is left first. Taken before
        // any window exists: a signal during a long start (a large table
        // brought back) waits for the event loop instead of ending the
        // process with the table half restored.
        TTerminationSignals ending([&windows] {
            for (TableWindow &w : windows)
                w.window->close();
            QCoreApplication::quit();
        });
        // The icon's SVG engine and library load after the first frame; the
        // windows take the icon up when it is set.
        TAfterFirstFrame afterFirstFrame([] { SetUpTableToolIcon(); });
        auto open = [&](std::unique_ptr<TRecoverySlot> slot) -> TableWindow & {
            TableWindow &w = windows.emplace_back();
            w.window = std::make_unique<TCREATE_TABLE>(TCREATE_TABLE::StoredDescription());
            w.window->keepMarkupModesIn(&settings);
            if (!slot) {
                QString error;
                slot = TRecoverySlot::Create(recoveryDir, &error);
                if (!slot)
                    std::fprintf(stderr,
                        "create-table: the table is not kept for after a crash: %s\n",
                        qPrintable(error));
            }
            if (slot)
                w.recovery = std::make_unique<TWindowRecovery>(w.window.get(), std::move(slot));
            afterFirstFrame.watch(w.window.get());
            TApplication::ShowOnScreen(w.window.get());
            return w;
        };
        windows.reserve(left.tables.size() + 1);
        for (TLeftTable &t : left.tables)
            open(std::move(t.slot)).recovery->Restore(t.content);
        // create-table FILE opens the table kept in FILE.
        const QStringList args = QCoreApplication::arguments();
        if (windows.empty() || args.size() > 1) {
            TableWindow &w = open(nullptr);
            if (args.size() > 1)
                w.window->openFile(args.at(1));
        }
        for (const TSetAsideFile &f : left.setAside)
            TApplication::ShowError(QStringLiteral(
                "前回の表を復元できませんでした: %1\n\n%2\n\nファイルは %3 として残してあります。")
                                        .arg(f.from, f.reason, f.to));
        // Logging out: each table on disk before the session may end us.
        QObject::connect(&app, &QGuiApplication::commitDataRequest, [&windows] {
            for (TableWindow &w : windows)
                if (w.recovery)
                    w.recovery->WriteNow();
        });
        const int status = TApplication::exec();
        for (TableWindow &w : windows)
            if (w.recovery)
                w.recovery->Finish();
        keepClipboardAfterExit();
        return status;
    } catch (const EFormError &e) {
        std::fprintf(stderr, "create-table: cannot build the window: %s\n", e.what());
        return 1;
    }
}
