/*
 * Applies one parsed property of a form to a combo grid. Plain properties are matched by name,
 * their values checked by type and handed to the grid's setters. A name that matches none of these
 * is looked up among the properties the grid itself defines on a TFiler, whose reader then takes
 * the value's bytes. An unusable value ends in an EFormError with the file and the property's
 * line, while an unknown name only returns false, so the caller decides what that means.
 */
#include "combo_grid_form.h"

#include "combo_grid.h"
#include "filer.h"
#include "form_file.h"

#include <map>

namespace {

// Marked noreturn because callers carry on without an else: options() dereferences its iterator
// right after the check that may come here.
[[noreturn]] void fail(const QString &file, const FormProperty &p, const QString &message)
{
    throw EFormError(file, p.line, message);
}

int integer(const FormProperty &p, const QString &file)
{
    if (p.value.type != FormValue::Integer)
        fail(file, p, QStringLiteral("%1 needs an integer").arg(p.name));
    return static_cast<int>(p.value.integer);
}

TGridOptions options(const FormProperty &p, const QString &file)
{
    if (p.value.type != FormValue::Set)
        fail(file, p, QStringLiteral("Options needs a set such as [goEditing]"));
    // Built once, on the first call. The lookup is exact, so a name in other letter case counts as
    // unknown.
    static const std::map<QString, TGridOption> names{
        {QStringLiteral("goFixedVertLine"), goFixedVertLine},
        {QStringLiteral("goFixedHorzLine"), goFixedHorzLine},
        {QStringLiteral("goVertLine"), goVertLine},
        {QStringLiteral("goHorzLine"), goHorzLine},
        {QStringLiteral("goRangeSelect"), goRangeSelect},
        {QStringLiteral("goDrawFocusSelected"), goDrawFocusSelected},
        {QStringLiteral("goRowSizing"), goRowSizing},
        {QStringLiteral("goColSizing"), goColSizing},
        {QStringLiteral("goRowMoving"), goRowMoving},
        {QStringLiteral("goColMoving"), goColMoving},
        {QStringLiteral("goEditing"), goEditing},
        {QStringLiteral("goTabs"), goTabs},
        {QStringLiteral("goRowSelect"), goRowSelect},
        {QStringLiteral("goAlwaysShowEditor"), goAlwaysShowEditor},
        {QStringLiteral("goThumbTracking"), goThumbTracking}};
    // Starts from no options, so the result holds just the names listed: [goEditing, goTabs] gives
    // goEditing | goTabs, an empty set gives 0, and a repeated name changes nothing.
    TGridOptions result = 0;
    for (const QString &item : p.value.items) {
        auto it = names.find(item);
        if (it == names.end())
            fail(file, p, QStringLiteral("unknown grid option %1").arg(item));
        result |= it->second;
    }
    return result;
}

} // namespace

bool ApplyComboGridProperty(TComboGrid &grid, const FormProperty &p, const QString &file)
{
    const QString &n = p.name;
    if (n == QLatin1String("ColCount"))
        grid.SetColCount(integer(p, file));
    else if (n == QLatin1String("RowCount"))
        grid.SetRowCount(integer(p, file));
    else if (n == QLatin1String("FixedCols"))
        grid.SetFixedCols(integer(p, file));
    else if (n == QLatin1String("FixedRows"))
        grid.SetFixedRows(integer(p, file));
    else if (n == QLatin1String("DefaultRowHeight"))
        grid.SetDefaultRowHeight(integer(p, file));
    else if (n == QLatin1String("DefaultColWidth"))
        grid.SetDefaultColWidth(integer(p, file));
    else if (n == QLatin1String("DefaultDrawing")) {
        // The type is tested as well as the text, so a value of another type that happens to read
        // True is refused.
        if (p.value.type != FormValue::Ident
            || (p.value.text != QLatin1String("True") && p.value.text != QLatin1String("False")))
            fail(file, p, QStringLiteral("DefaultDrawing needs True or False"));
        grid.SetDefaultDrawing(p.value.text == QLatin1String("True"));
    } else if (n == QLatin1String("Options"))
        grid.SetOptions(options(p, file));
    else if (n == QLatin1String("ColWidths")) {
        if (p.value.type != FormValue::IntList)
            fail(file, p, QStringLiteral("ColWidths needs a list of integers"));
        // The position in the list is the column: 28, 72 sets column 0 to 28 and column 1 to 72.
        // Columns past the end of the list are not touched.
        for (int i = 0; i < p.value.ints.size(); ++i)
            grid.SetColWidths(i, static_cast<int>(p.value.ints[i]));
    } else {
        // The grid's own lists, read by the readers it registers.
        TFiler filer;
        grid.DefineProperties(filer);
        const TFiler::TDefinedProperty *defined = filer.Find(n);
        if (!defined)
            return false;
        if (p.value.type != FormValue::Binary)
            fail(file, p, QStringLiteral("%1 needs its bytes in hex, such as {01 00}").arg(n));
        // An EReadError does not name the form file or the property, so it is turned into an
        // EFormError that does. Whatever the reader stored before the fault stays in the grid.
        try {
            TFiler::ReadValue(*defined, p.value.bytes);
        } catch (const EReadError &e) {
            fail(file, p, QStringLiteral("%1: %2").arg(n, e.Message));
        }
    }
    return true;
}
