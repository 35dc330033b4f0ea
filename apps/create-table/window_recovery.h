// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "table_recovery_files.h"

#include <QObject>
#include <memory>

class TCREATE_TABLE;
class TTableRecoveryKeeper;

// Keeps a table window's table in its recovery file while the window runs
// (table_recovery_writer.h): written at most about half a second after each
// change and from another thread, so whatever ends the program (a crash or
// kill -9 included) the next start finds the table as it was then.
//
// Only a clean ending removes the file, and only when there is nothing to
// bring back: the table belongs to no file and is unchanged since the start,
// or it has no text at all. Otherwise (unsaved typing, or a table that is its
// file's content) the file is brought up to date and stays, and the next
// start brings the table back, or opens its file again. Must be destroyed
// before its window.
class TWindowRecovery : public QObject {
public:
    TWindowRecovery(TCREATE_TABLE *window, std::unique_ptr<TRecoverySlot> slot);
    ~TWindowRecovery() override;

    // Puts a table left by an ended window back into this one: its file
    // reopened where it was saved and unchanged (and still reads), else its
    // texts, widths and alignments; then its current cell.
    void Restore(const RecoveredTable &left);
    // Writes the table now and waits (logout: the session may end the
    // process any moment after).
    void WriteNow();
    // The window's clean ending, as above. Once; later calls do nothing.
    void Finish();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TCREATE_TABLE *m_window;
    std::unique_ptr<TTableRecoveryKeeper> m_keeper;
};
