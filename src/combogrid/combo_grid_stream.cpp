// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// TComboGrid's stream properties, kept apart from its drawing and editing.
#include "combo_grid.h"
#include "filer.h"
#include "grid_stream.h"

#include <QScopeGuard>

namespace ComboGrid {

void TComboGrid::DefineProperties(TFiler &Filer)
{
    Filer.DefineProperty(
        QStringLiteral("CellData"), [this](TReader &r) { ReadCellData(r); },
        [this](TWriter &w) { WriteCellData(w); }, true);
    Filer.DefineProperty(
        QStringLiteral("CellKind"), [this](TReader &r) { ReadCellKind(r); },
        [this](TWriter &w) { WriteCellKind(w); }, true);
}

void TComboGrid::ReadCellData(TReader &Reader)
{
    ComboGrid::ReadCellData(Reader, Model());
}

void TComboGrid::WriteCellData(TWriter &Writer) const
{
    ComboGrid::WriteCellData(Writer, Model());
}

void TComboGrid::ReadCellKind(TReader &Reader)
{
    // Alignments may have changed under cells already drawn, and the kind of
    // the column under a shown editor, also when the list stops at a fault
    // after some records.
    // Read aside and then taken over, so that the descriptors stay the
    // objects a program may hold.
    TCellKindList read;
    const auto repaint = qScopeGuard([this, &read] {
        CellKinds().Adopt(read);
        Invalidate();
        RefreshEditor();
        Q_EMIT cellKindsChanged();
    });
    ComboGrid::ReadCellKind(Reader, read);
}

void TComboGrid::WriteCellKind(TWriter &Writer)
{
    ComboGrid::WriteCellKind(Writer, CellKinds(), ColCount());
}

} // namespace ComboGrid
