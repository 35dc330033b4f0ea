// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace ComboGrid {

// The cell kinds of a grid as one line of text, for a form file: a JSON object
// {"version":1,"columns":[...]}, one object per column from column 0, in the
// map form of TComboGrid::cellKindValues(). A column object holds only what
// differs from a new column, so a default column is {}; its keys are "kind"
// ("normal", "combo", "button", "check", or the byte as a number when it is none
// of them), "cellAlign" and "fixedAlign" (names joined by '|': left, center,
// right, top, middle, bottom; the byte as a number when it has other bits),
// "items" (strings), "itemObjects" (integers, one per item; absent when all are
// 0), "editable", "dropDownWidth", "indent" and "editLimit". No kinds at all is
// the empty text. Keys are written sorted, so the same kinds give the same text.
//
// Not installed: the library reaches it through TComboGrid's cellKindsText
// property, and the Designer plugin compiles its own copy.
QString CellKindsToText(const QVariantList &kinds);

// Reads the text back into the map form. A text that is not such an object, has
// another version, a value of the wrong type or out of the range its field
// holds, itemObjects not matching items, or more columns than a form may give,
// yields nothing, with the reason in *error. A key this version does not know
// is skipped, named in *ignored; the rest of the text is still read.
std::optional<QVariantList> CellKindsFromText(
    const QString &text, QString *error = nullptr, QStringList *ignored = nullptr);

} // namespace ComboGrid
