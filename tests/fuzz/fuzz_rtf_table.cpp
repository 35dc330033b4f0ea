// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// libFuzzer target over the RTF table reader. Besides what the sanitizers
// catch, it checks that
//  - a refused input gets a reason and an offset inside the input,
//  - a table read has a shape within the grid's bounds and a width per column,
//  - a table read as our own markup is exported to the same markup again, and
//    that markup reads back to the same table.
#include "cell_kind.h"
#include "rtf_table_markup.h"
#include "rtf_table_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace ComboGrid;

namespace {

[[noreturn]] void broken(const char *what)
{
    std::fprintf(stderr, "fuzz_rtf_table: %s\n", what);
    std::abort();
}

QString markupOf(const RtfTable &t)
{
    TCellKindList kinds;
    for (size_t c = 0; c < t.aligns.size(); ++c)
        kinds.GetCellKind(static_cast<int>(c))->SetCellAlign(t.aligns[c] | caMiddle);
    return BuildRtfTableMarkup(t.cells, kinds, t.modes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    RtfTable t;
    try {
        t = ReadRtfTable(input);
    } catch (const ERtfReadError &e) {
        if (e.Message.isEmpty() || e.Offset < 0 || e.Offset > input.size())
            broken("a refusal without its reason or with an offset outside the input");
        return 0;
    }
    if (t.cells.ColCount() < 1 || t.cells.ColCount() > RtfReadLimits::kMaxColumns
        || t.cells.RowCount() < 1 || t.cells.RowCount() > RtfReadLimits::kMaxRows)
        broken("a table out of the grid's bounds");
    if (!t.aligns.empty() && t.aligns.size() != static_cast<size_t>(t.cells.ColCount()))
        broken("alignments for other columns than the table's");
    for (int c = 0; c < t.cells.ColCount(); ++c)
        if (t.cells.ColWidth(c) < 0 || t.cells.ColWidth(c) > RtfReadLimits::kMaxColumnWidth)
            broken("a column width out of range");
    if (t.ownMarkup) {
        const QString markup = markupOf(t);
        const RtfTable again = ReadRtfTable(QStringView(markup));
        if (!again.ownMarkup || markupOf(again) != markup)
            broken("our markup does not come back as itself");
    }
    return 0;
}
