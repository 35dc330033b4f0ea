// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "window_recovery.h"

#include "combo_grid.h"
#include "create_table.h"
#include "table_recovery_writer.h"

#include <QEvent>
#include <QFileInfo>

using namespace ComboGrid;

TWindowRecovery::TWindowRecovery(TCREATE_TABLE *window, std::unique_ptr<TRecoverySlot> slot)
    : m_window(window)
{
    TComboGrid *grid = window->CBG1;
    m_keeper = std::make_unique<TTableRecoveryKeeper>(
        std::move(slot),
        [window, grid](TableSnapshot &s) {
            std::vector<TCellAlignment> aligns(static_cast<size_t>(grid->ColCount()));
            for (int c = 0; c < grid->ColCount(); ++c)
                aligns[static_cast<size_t>(c)] = grid->CellKinds().CellAlignOf(c);
            SnapshotTable(s, grid->Model(), aligns, QPoint(grid->Col(), grid->Row()),
                window->filePath(), !window->isModified());
        },
        [grid] { return SnapshotSize(grid->Model()); });
    window->OnTableChanged = [this] { m_keeper->Changed(); };
    connect(grid, &TStringGrid::currentCellMoved, this, [this] {
        if (m_keeper)
            m_keeper->Changed();
    });
    window->installEventFilter(this);
}

TWindowRecovery::~TWindowRecovery()
{
    Finish();
}

void TWindowRecovery::Restore(const RecoveredTable &left)
{
    const bool reopened = left.saved && !left.filePath.isEmpty()
        && QFileInfo(left.filePath).isFile() && m_window->openFile(left.filePath);
    if (!reopened)
        m_window->loadTable(left.table, left.filePath, false);
    TComboGrid *grid = m_window->CBG1;
    if (left.currentCell.x() < grid->ColCount() && left.currentCell.y() < grid->RowCount())
        grid->FocusCell(left.currentCell.x(), left.currentCell.y(), true);
    // Kept as it now is at once: what the start brought back is again this
    // window's to lose.
    WriteNow();
}

void TWindowRecovery::WriteNow()
{
    if (m_keeper)
        m_keeper->WriteNow();
}

void TWindowRecovery::Finish()
{
    if (!m_keeper)
        return;
    m_window->OnTableChanged = nullptr;
    // Kept: unsaved typing, and a table that is its file's content, which the
    // next start opens again. A table nobody typed into, or emptied and
    // belonging to no file, has nothing to bring back.
    const bool unsaved = m_window->isModified()
        && (SnapshotSize(m_window->CBG1->Model()).units > 0 || !m_window->filePath().isEmpty());
    const bool reopen = !m_window->isModified() && !m_window->filePath().isEmpty();
    if (unsaved || reopen)
        m_keeper->WriteNow();
    else
        m_keeper->Forget();
    m_keeper.reset();
}

bool TWindowRecovery::eventFilter(QObject *watched, QEvent *event)
{
    // After the window handled its close (it may refuse it): a window closed
    // while others still run is done with.
    if (watched == m_window && event->type() == QEvent::Close) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_window->isVisible())
                    Finish();
            },
            Qt::QueuedConnection);
    }
    return false;
}
