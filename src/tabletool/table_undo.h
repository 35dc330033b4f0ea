// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "cell_kind.h"
#include "grid_tsv.h"
#include "rtf_table_reader.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QUndoStack>
#include <functional>

namespace ComboGrid {
class GridModel;
}

// What the table's undoable commands work on: the cells, the column
// descriptors and the current cell, with a way to show a change.
struct TTableUndoTarget {
    ComboGrid::GridModel *cells = nullptr;
    ComboGrid::TCellKindList *kinds = nullptr;
    // x is the column, y the row.
    std::function<QPoint()> currentCell;
    std::function<void(int col, int row)> setCurrentCell;
    std::function<void()> repaint;
};

// The table window's editing commands, each one step of a bounded undo
// history. A command does exactly what its plain function in grid_commands.h
// (or PasteTsv) does; undoing it puts back the texts, counts, column widths,
// alignments and current cell it found, so that the table's markup is again
// what it was. A step keeps only what its command changes (a deleted column's
// texts, the cells a paste covered), never a copy of the table, so undoing
// costs about what the command cost.
class TTableUndo : public QObject {
    Q_OBJECT
public:
    // The oldest step is forgotten beyond this many.
    static constexpr int kUndoLimit = 100;
    // The oldest steps are also forgotten, as many as needed, once the texts
    // the history holds pass this many bytes (256 MiB); a step that alone
    // holds more is not kept at all, so that repeated large pastes cannot
    // exhaust memory.
    static constexpr qint64 kUndoMemoryLimit = qint64 { 256 } << 20;

    explicit TTableUndo(TTableUndoTarget target, QObject *parent = nullptr);
    ~TTableUndo() override;

    QUndoStack &Stack() { return m_stack; }
    const TTableUndoTarget &Target() const { return m_target; }

    void InsertColumn(int col);
    void DeleteColumn(int col);
    void InsertRow(int row);
    void DeleteRow(int row);
    // Writes the heading when it differs; returns whether it did (a step only then).
    bool SetColumnHeading(int col, const QString &heading);
    void AlignColumn(int col, ComboGrid::TCellAlignment align);
    // A step only when the text held cells.
    PastedRange PasteTsv(int col, int row, const QString &tsv);
    // A table read from RTF, placed from col on as PlaceRtfTable places it;
    // false, with no step, when the grid cannot hold it.
    bool PasteTable(int col, RtfTable table);
    // The whole grid becomes the table: its shape, texts, widths and (the
    // horizontal members of) its alignments; text names the step.
    void ReplaceTable(RtfTable table, const QString &text);
    // A typed change that the in-place editor has already written into the
    // cell. The changes of one edit (same edit number, same cell) become one
    // step, as long as nothing else happened between them.
    void CellEdited(int col, int row, const QString &before, const QString &after, int edit);

    void Undo();
    void Redo();

    // The bytes the steps' texts take, as counted against the memory limit.
    qint64 HeldBytes() const;
    // Another limit than kUndoMemoryLimit; steps beyond it are dropped at once.
    void SetMemoryLimit(qint64 bytes);

    // Raised after every step but a typed change: a command, an undo or a redo.
    std::function<void()> OnStep;

private:
    void push(QUndoCommand *command);
    // Drops the oldest steps until the texts held fit the memory limit.
    void trim();

    TTableUndoTarget m_target;
    QUndoStack m_stack;
    qint64 m_memoryLimit = kUndoMemoryLimit;
};
