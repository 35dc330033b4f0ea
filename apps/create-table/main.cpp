// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "application.h"
#include "combo_button_width.h"
#include "create_table.h"
#include "form_file.h"
#include "rtf_table_clipboard.h"
#include "table_tool_setup.h"
#include "termination_signals.h"

#include <QClipboard>
#include <QSettings>
#include <cstdio>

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

} // namespace

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    InitComboButtonWidth();
    TApplication::setApplicationName(QStringLiteral("create-table"));
    SetUpTableToolApplication(app);
    try {
        // ~/.config/create-table/create-table.conf: the markup variants chosen.
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
            QStringLiteral("create-table"), QStringLiteral("create-table"));
        TCREATE_TABLE window(TCREATE_TABLE::StoredDescription());
        window.keepMarkupModesIn(&settings);
        // A logout or kill ends the program as 終了 does, handing the
        // clipboard over; a dialog still open is left first.
        TTerminationSignals ending([&window] {
            window.close();
            QCoreApplication::quit();
        });
        TApplication::ShowOnScreen(&window);
        // create-table FILE opens the table kept in FILE.
        const QStringList args = QCoreApplication::arguments();
        if (args.size() > 1)
            window.openFile(args.at(1));
        const int status = TApplication::exec();
        keepClipboardAfterExit();
        return status;
    } catch (const EFormError &e) {
        std::fprintf(stderr, "create-table: cannot build the window: %s\n", e.what());
        return 1;
    }
}
