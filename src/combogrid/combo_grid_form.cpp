// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "combo_grid_form.h"

#include "combo_grid.h"
#include "filer.h"
#include "form_file.h"
#include "form_limits.h"

#include <map>

namespace ComboGrid {

namespace {

// Refusals found in this file end here, reported at the property's own line. Because it never
// returns, callers test for the bad case and carry on below it without an else.
[[noreturn]] void fail(const QString &file, const FormProperty &p, const QString &message)
{
    throw EFormError(file, p.line, message);
}

// Turns a set of option names into flags, starting from none: an option the set leaves out is off,
// and an empty set switches them all off. An unknown name throws before the caller reaches
// SetOptions, so the grid then keeps the options it had.
TGridOptions options(const FormProperty &p, const QString &file)
{
    if (p.value.type != FormValue::Set)
        fail(file, p, QStringLiteral("Options needs a set such as [goEditing]"));
    // Built on the first call and kept for later ones. Names must match exactly, case included,
    // and an option without an entry here is refused as unknown.
    static const std::map<QString, TGridOption> names { { QStringLiteral("goFixedVertLine"),
                                                            goFixedVertLine },
        { QStringLiteral("goFixedHorzLine"), goFixedHorzLine },
        { QStringLiteral("goVertLine"), goVertLine }, { QStringLiteral("goHorzLine"), goHorzLine },
        { QStringLiteral("goRangeSelect"), goRangeSelect },
        { QStringLiteral("goDrawFocusSelected"), goDrawFocusSelected },
        { QStringLiteral("goRowSizing"), goRowSizing },
        { QStringLiteral("goColSizing"), goColSizing },
        { QStringLiteral("goRowMoving"), goRowMoving },
        { QStringLiteral("goColMoving"), goColMoving }, { QStringLiteral("goEditing"), goEditing },
        { QStringLiteral("goTabs"), goTabs }, { QStringLiteral("goRowSelect"), goRowSelect },
        { QStringLiteral("goAlwaysShowEditor"), goAlwaysShowEditor },
        { QStringLiteral("goThumbTracking"), goThumbTracking } };
    TGridOptions result;
    // Flags are joined with OR, so neither the order of the names nor a repeated one matters.
    for (const QString &item : p.value.items) {
        auto it = names.find(item);
        if (it == names.end())
            fail(file, p, QStringLiteral("unknown grid option %1").arg(item));
        result |= it->second;
    }
    return result;
}

} // namespace

// Each property is applied as soon as it is read, so the order of calls counts. With ColCount 5
// already set, FixedCols may be 0 to 4; were FixedCols to come first, it would be measured against
// the count the grid had before.
bool ApplyComboGridProperty(TComboGrid &grid, const FormProperty &p, const QString &file)
{
    const QString &n = p.name;
    // Counts and sizes within the bounds of form_limits.h; the fixed columns
    // and rows within the counts already set, as the grid keeps them.
    if (n == QLatin1String("ColCount"))
        grid.SetColCount(FormInteger(p, file, 1, kMaxFormColCount));
    else if (n == QLatin1String("RowCount"))
        grid.SetRowCount(FormInteger(p, file, 1, kMaxFormRowCount));
    else if (n == QLatin1String("FixedCols"))
        grid.SetFixedCols(FormInteger(p, file, 0, grid.ColCount() - 1));
    else if (n == QLatin1String("FixedRows"))
        grid.SetFixedRows(FormInteger(p, file, 0, grid.RowCount() - 1));
    else if (n == QLatin1String("DefaultRowHeight"))
        grid.SetDefaultRowHeight(FormInteger(p, file, 0, kMaxFormRowHeight));
    else if (n == QLatin1String("DefaultColWidth"))
        grid.SetDefaultColWidth(FormInteger(p, file, 0, kMaxFormColWidth));
    else if (n == QLatin1String("DefaultDrawing")) {
        // The case must match too: without this check "true" would pass for False below.
        if (p.value.type != FormValue::Ident
            || (p.value.text != QLatin1String("True") && p.value.text != QLatin1String("False")))
            fail(file, p, QStringLiteral("DefaultDrawing needs True or False"));
        grid.SetDefaultDrawing(p.value.text == QLatin1String("True"));
    } else if (n == QLatin1String("Options"))
        grid.SetOptions(options(p, file));
    else if (n == QLatin1String("ColWidths")) {
        if (p.value.type != FormValue::IntList)
            fail(file, p, QStringLiteral("ColWidths needs a list of integers"));
        // A width beyond the last column would have nowhere to go.
        if (p.value.ints.size() > grid.ColCount())
            fail(file, p,
                QStringLiteral("ColWidths lists %1 widths for the grid's %2 columns")
                    .arg(p.value.ints.size())
                    .arg(grid.ColCount()));
        // Widths are set while the list is being checked: for 40, 60, -1 on three columns, columns
        // 0 and 1 are already changed when column 2 throws. A list shorter than the column count
        // leaves the remaining columns alone.
        for (int i = 0; i < p.value.ints.size(); ++i) {
            // Kept in 64 bits until the range check has passed; narrowed first, 4294967296 would
            // become 0 and be accepted.
            const qint64 w = p.value.ints[i];
            if (w < 0 || w > kMaxFormColWidth)
                fail(file, p,
                    QStringLiteral(
                        "ColWidths: the width %1 of column %2 is out of range: it must be from 0 "
                        "to %3")
                        .arg(w)
                        .arg(i)
                        .arg(kMaxFormColWidth));
            grid.SetColWidths(i, static_cast<int>(w));
        }
    } else {
        // The grid's own lists, read by the readers it registers.
        TFiler filer;
        grid.DefineProperties(filer);
        const TFiler::TDefinedProperty *defined = filer.Find(n);
        // Comes before the type check, so a property that belongs to the caller is passed back
        // whatever its type.
        if (!defined)
            return false;
        if (p.value.type != FormValue::Binary)
            fail(file, p, QStringLiteral("%1 needs its bytes in hex, such as {01 00}").arg(n));
        // A read error carries no file or line of the description, so it is turned into an
        // EFormError that adds both and the property's name.
        try {
            TFiler::ReadValue(*defined, p.value.bytes);
        } catch (const EReadError &e) {
            fail(file, p, QStringLiteral("%1: %2").arg(n, e.Message));
        }
    }
    return true;
}

// The casts are unchecked: the second and third functions must be given only widgets that the
// first one created.
TFormClass ComboGridFormClass()
{
    return TFormClass { QStringLiteral("TComboGrid"),
        [](QWidget *parent) { return new TComboGrid(parent); },
        [](QWidget &w, const FormProperty &p, const TFormLoader &loader) {
            return ApplyComboGridProperty(static_cast<TComboGrid &>(w), p, loader.File());
        },
        [](QWidget &w, QMenu *menu) { static_cast<TComboGrid &>(w).SetPopupMenu(menu); }, false };
}

} // namespace ComboGrid
