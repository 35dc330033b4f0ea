// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

namespace ComboGrid {
class TStringGrid;
}

// Lets a window's cell Copy and Paste shortcuts through while the grid's
// in-place editor has the focus. A line edit claims those keys for its own
// text before any shortcut sees them; this filter takes them from the editor
// when they mean cells, and leaves them to it when they mean text:
//  - Copy goes to the editor only when part of its text is selected;
//  - Paste goes to the editor only when it holds text with a caret in it
//    (not all of it selected, as it is on arriving at a cell);
//  - a selection of more than one cell always means cells.
// The filter follows the editor from its creation; it belongs to the grid.
class TCellExchangeKeys : public QObject {
public:
    explicit TCellExchangeKeys(ComboGrid::TStringGrid *grid);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool meansCells(bool paste) const;

    ComboGrid::TStringGrid *m_grid;
};
