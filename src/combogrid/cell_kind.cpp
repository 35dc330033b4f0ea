// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "cell_kind.h"

#include <stdexcept>

void TCellKind::SetItems(const TStringList *list)
{
    if (!list)
        Items.Clear();
    else
        Items.Assign(*list);
}

void TCellKind::Assign(const TCellKind &source)
{
    Kind = source.Kind;
    SetItems(&source.Items);
    DropDownWidth = source.DropDownWidth;
    Indent = source.Indent;
    FixedAlign = source.FixedAlign;
    CellAlign = source.CellAlign;
    EditLimit = source.EditLimit;
    Editable = source.Editable;
}

void TCellKind::SetFixedAlign(TCellAlignment value)
{
    if (value == FixedAlign)
        return;
    FixedAlign = value;
    if (Grid)
        Grid->Invalidate();
}

void TCellKind::SetCellAlign(TCellAlignment value)
{
    if (value == CellAlign)
        return;
    CellAlign = value;
    if (Grid)
        Grid->Invalidate();
}

TCellKind *TCellKindList::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_kinds[static_cast<size_t>(index)];
}

TCellKind *TCellKindList::GetCellKind(int col)
{
    if (col < 0)
        throw std::out_of_range("GetCellKind: negative column");
    if (static_cast<size_t>(col) >= m_kinds.size())
        m_kinds.resize(static_cast<size_t>(col) + 1, nullptr);
    TCellKind *&entry = m_kinds[static_cast<size_t>(col)];
    if (!entry) {
        entry = new TCellKind;
        entry->Grid = m_grid;
    }
    return entry;
}

void TCellKindList::Clear()
{
    for (TCellKind *k : m_kinds)
        delete k;
    m_kinds.clear();
}

void TCellKindList::Append(TCellKind *kind)
{
    m_kinds.push_back(kind);
}

TCellAlignment TCellKindList::CellAlignOf(int col) const
{
    const TCellKind *k = At(col);
    return k ? k->CellAlign : TCellKind().CellAlign;
}
