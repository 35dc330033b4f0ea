// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "string_list.h"

#include <ComboGrid/combogridcore_export.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace ComboGrid {

// Alignment of a column's cells, one byte; a member is present when its bit is set.
enum TCellAlignmentMember : std::uint8_t {
    caLeft = 1,
    caCenter = 2,
    caRight = 4,
    caTop = 8,
    caMiddle = 16,
    caBottom = 32,
};
using TCellAlignment = std::uint8_t;

// The kind code is kept as the byte it is stored as: a stored value outside the
// four kinds is kept and counts as none of them.
enum TCellKindType : std::uint8_t { ckNormal = 0, ckCombo = 1, ckButton = 2, ckCheck = 3 };

// Whoever a descriptor repaints when its alignment changes.
class COMBOGRIDCORE_EXPORT TCellKindGrid {
public:
    virtual void Invalidate() = 0;

protected:
    ~TCellKindGrid() = default;
};

// The magic caption that makes every button of a column show its own cell text.
inline const char *const kUseCellData = "%%USECELLDATA%%";

// Per-column descriptor: what a column's cells are and how they are aligned,
// indented, edited and drawn. Items means different things per kind: mask and
// number format for ckNormal, the choices for ckCombo, the caption for ckButton
// and the states (with objects) for ckCheck.
class COMBOGRIDCORE_EXPORT TCellKind {
public:
    TCellKind() = default;

    TCellAlignment CellAlign = caLeft | caMiddle;
    std::uint8_t Kind = ckNormal;
    TCellAlignment FixedAlign = caLeft | caMiddle;
    TCellKindGrid *Grid = nullptr; // not owned
    TStringList Items;
    bool Editable = true;
    std::int32_t DropDownWidth = 0;
    std::int8_t Indent = 2;
    std::int32_t EditLimit = 0;

    // A null list clears Items; otherwise Items becomes a copy of it.
    void SetItems(const TStringList *list);
    // Copies every setting but Grid, and requests no repaint.
    void Assign(const TCellKind &source);
    // Change the field and, when it differs and a grid is known, repaint it.
    void SetFixedAlign(TCellAlignment value);
    void SetCellAlign(TCellAlignment value);

    // Button and check columns are drawn as faces; the test is on the byte.
    bool IsButtonOrCheck() const { return Kind == ckButton || Kind == ckCheck; }
};

// The registry of descriptors by column index. Entries may be null; descriptors
// of columns that no longer exist stay, missing ones are made on demand.
class COMBOGRIDCORE_EXPORT TCellKindList {
public:
    explicit TCellKindList(TCellKindGrid *grid = nullptr)
        : m_grid(grid)
    {
    }
    TCellKindList(const TCellKindList &) = delete;
    TCellKindList &operator=(const TCellKindList &) = delete;

    int Count() const { return static_cast<int>(m_kinds.size()); }
    // The entry at index, or null when there is none.
    TCellKind *At(int index) const;
    // Never null: creates the default descriptor (knowing the grid) when absent.
    TCellKind *GetCellKind(int col);
    // Frees every descriptor and empties the list.
    void Clear() { m_kinds.clear(); }
    // The descriptor becomes the one of the next column index.
    void Append(std::unique_ptr<TCellKind> kind);
    // Takes source's settings index by index and leaves source empty. The
    // descriptors this list has stay the same objects (a pointer to one stays
    // valid): each takes the settings of source's at its index and the Grid
    // it knows, or the defaults where source has none; where this list has
    // none, source's moves over.
    void Adopt(TCellKindList &source);

    // The descriptor's CellAlign without creating one: the default when absent.
    TCellAlignment CellAlignOf(int col) const;

private:
    TCellKindGrid *m_grid;
    std::vector<std::unique_ptr<TCellKind>> m_kinds; // null where none was made yet
};

} // namespace ComboGrid
