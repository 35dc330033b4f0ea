// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The Core component alone: cell kinds and string lists without Qt Gui or
// Widgets, and the library's version.
#include "check.h"

#include <ComboGrid/cell_kind.h>
#include <ComboGrid/combogrid_version.h>
#include <ComboGrid/string_list.h>
#include <cstring>

int main()
{
    ComboGrid::TStringList items;
    items.Add(QStringLiteral("Yes"));
    items.AddObject(QStringLiteral("No"), 1);
    expect(items.Count() == 2 && items.Objects(1) == 1 && items.IndexOf(QStringLiteral("no")) == 1,
        "string list from the Core library");
    ComboGrid::TCellKind kind;
    kind.Items.Assign(items);
    expect(kind.Items == items, "a cell kind holds the items");
    expect(std::strcmp(ComboGrid::version(), COMBOGRID_VERSION_STR) == 0,
        "version() of the Core library");
    return failures == 0 ? 0 : 1;
}
