// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "cell_kind.h"

#include <stdexcept>

namespace ComboGrid {

void TCellKind::SetItems(const TStringList *list)
{
    if (!list)
        Items.Clear();
    else
        Items.Assign(*list);
}

void TCellKind::Assign(const TCellKind &source)
{
    // The fields are written directly, not through SetFixedAlign and SetCellAlign, because those
    // would repaint the grid.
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
    // The result can still be null inside the range: a slot that GetCellKind skipped over holds
    // nothing.
    return m_kinds[static_cast<size_t>(index)].get();
}

TCellKind *TCellKindList::GetCellKind(int col)
{
    if (col < 0)
        throw std::out_of_range("GetCellKind: negative column");
    // Asking for column 5 of an empty list makes six slots, of which 0 to 4 stay null and only 5
    // gets a descriptor.
    if (static_cast<size_t>(col) >= m_kinds.size())
        m_kinds.resize(static_cast<size_t>(col) + 1);
    std::unique_ptr<TCellKind> &entry = m_kinds[static_cast<size_t>(col)];
    if (!entry) {
        entry = std::make_unique<TCellKind>();
        entry->Grid = m_grid;
    }
    return entry.get();
}

void TCellKindList::Adopt(TCellKindList &source)
{
    if (m_kinds.size() < source.m_kinds.size())
        m_kinds.resize(source.m_kinds.size());
    // By now this list is at least as long as source, so the loop also reaches the slots past
    // source's end and puts their descriptors back to the defaults.
    for (size_t i = 0; i < m_kinds.size(); ++i) {
        std::unique_ptr<TCellKind> *from
            = i < source.m_kinds.size() && source.m_kinds[i] ? &source.m_kinds[i] : nullptr;
        std::unique_ptr<TCellKind> &entry = m_kinds[i];
        if (entry) {
            entry->Assign(from ? **from : TCellKind());
            // Assign leaves Grid alone, so it is set separately.
            entry->Grid = from ? (*from)->Grid : m_grid;
        } else if (from) {
            entry = std::move(*from);
        }
    }
    source.Clear();
}

void TCellKindList::Append(std::unique_ptr<TCellKind> kind)
{
    m_kinds.push_back(std::move(kind));
}

TCellAlignment TCellKindList::CellAlignOf(int col) const
{
    const TCellKind *k = At(col);
    // The default comes from a temporary descriptor, so the list does not grow: column -1 or one
    // past the end gives caLeft | caMiddle, 17.
    return k ? k->CellAlign : TCellKind().CellAlign;
}

} // namespace ComboGrid
