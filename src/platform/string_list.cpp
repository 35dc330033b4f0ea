// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "string_list.h"

#include <cstdint>
#include <string>

namespace ComboGrid {

// Bounds-checks the indexed access callers make, reading or writing, so a negative or too large
// index throws EListError before the vector is touched; appending returns an index that passes
// this check.
const TStringList::Entry &TStringList::at(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return m_items[static_cast<size_t>(index)];
}

TStringList::Entry &TStringList::at(int index)
{
    // Casting const away is allowed because the list itself is non-const here, and the bounds
    // check stays in one place.
    return const_cast<Entry &>(static_cast<const TStringList *>(this)->at(index));
}

int TStringList::AddObject(const QString &s, std::int32_t object)
{
    m_items.push_back(Entry { s, object });
    return Count() - 1;
}

int TStringList::IndexOf(const QString &s) const
{
    for (int i = 0; i < Count(); ++i) {
        if (QString::compare(m_items[static_cast<size_t>(i)].text, s, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList TStringList::ToStringList() const
{
    QStringList out;
    out.reserve(Count());
    for (const Entry &e : m_items)
        out.append(e.text);
    return out;
}

} // namespace ComboGrid
