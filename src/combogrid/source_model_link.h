// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "types.h"

#include <QAbstractItemModel>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <set>
#include <utility>

namespace ComboGrid {

class TComboGrid;

// Keeps a grid's cells a copy of a source model's table and hands the grid's
// changes of them back to the model. The grid's store stays the one truth
// the grid draws, edits and streams from; the copy is made once, then kept
// in step by the model's own signals, so that painting never calls into the
// model and a model's storm of changes to cells out of view costs a text
// copy each, not a repaint.
class SourceModelLink : public QObject {
public:
    explicit SourceModelLink(TComboGrid *grid);
    ~SourceModelLink() override;

    void setModel(QAbstractItemModel *model);
    QAbstractItemModel *model() const { return m_model; }

private:
    // The model's table into the grid, as a whole.
    void reload();
    // One body row or cell from the model (grid positions).
    void loadRow(int modelRow);
    void loadCell(int modelRow, int modelCol);
    void loadHeadings(Qt::Orientation orientation, int first, int last);
    QString cellText(const QModelIndex &index, int gridCol) const;
    QString headingText(Qt::Orientation orientation, int section) const;
    int modelRows() const;
    int modelCols() const;

    void onDataChanged(
        const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void onRowsInserted(const QModelIndex &parent, int first, int last);
    void onRowsRemoved(const QModelIndex &parent, int first, int last);
    void onColumnsInserted(const QModelIndex &parent, int first, int last);
    void onColumnsRemoved(const QModelIndex &parent, int first, int last);
    void rememberCurrent();
    void restoreCurrent();

    // The grid's side.
    void onCellTextChanged(GridCell cell);
    void onEditFinished(GridCell cell);
    void writeBack(GridCell cell);
    void loadColumnsFrom(int first);
    void loadHeadingsFrom(Qt::Orientation orientation, int first);
    void scheduleFetch();
    void fetchIfNear();

    bool inBody(GridCell cell) const;
    // Whether the signal concerns the table (not a child's) and the model is
    // not in the middle of a reset; else warns and tells to ignore it.
    bool usable(const QModelIndex &parent, const char *signal) const;

    TComboGrid *m_grid;
    QPointer<QAbstractItemModel> m_model;
    QList<QMetaObject::Connection> m_connections;
    // Set while the link itself writes the grid: those writes are the
    // model's, not changes to hand back.
    int m_applying = 0;
    bool m_resetting = false;
    // No model rows or columns: the grid keeps one empty body row or column,
    // which is no part of the model and takes no edits.
    bool m_placeholderRow = false;
    bool m_placeholderCol = false;
    // Cells changed under the editor, handed back when it leaves them.
    std::set<std::pair<int, int>> m_pending;
    QPersistentModelIndex m_current;
    bool m_currentKept = false;
    bool m_fetchQueued = false;
};

} // namespace ComboGrid
