// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "rtf_table_command.h"

#include "cell_kind.h"
#include "delimited_text.h"
#include "grid_commands.h"
#include "grid_model.h"

#include <algorithm>
#include <limits>

using namespace ComboGrid;

namespace {
// The grid counts its columns in an int.
constexpr size_t kMaxColumns = std::numeric_limits<int>::max();
} // namespace

RtfTableResult ConvertTableText(QByteArrayView input, const RtfTableOptions &options,
    const QString &inputName, const RtfMarkupWriter::Sink &out)
{
    RtfTableResult result;
    auto fail = [&](int exitCode, int line, const QString &message) {
        result.exitCode = exitCode;
        result.error = line > 0 ? QStringLiteral("%1:%2: %3").arg(inputName).arg(line).arg(message)
                                : QStringLiteral("%1: %2").arg(inputName, message);
        return result;
    };

    DelimitedFormat format;
    switch (options.format) {
    case RtfTableOptions::Format::Detect:
        format.separator = DetectSeparator(input);
        break;
    case RtfTableOptions::Format::Csv:
        format.separator = ',';
        break;
    case RtfTableOptions::Format::Tsv:
        format.separator = '\t';
        break;
    }
    QByteArrayView text;
    DelimitedTextError error;
    if (!CheckUtf8Text(input, text, error))
        return fail(kExitBadInput, error.line, error.message);

    // First the whole input is read for its shape and its faults only; the
    // markup is made in a second reading, so that nothing of the table but
    // its text is ever held: not even a row's fields, as a single line may
    // hold millions of them.
    qsizetype rowCount = 0;
    size_t colCount = 1;
    if (!ForEachDelimitedField(
            text, format,
            [&](QByteArrayView, size_t column) { colCount = std::max(colCount, column + 1); },
            [&] { ++rowCount; }, error))
        return fail(kExitBadInput, error.line, error.message);
    if (rowCount == 0)
        return fail(kExitBadInput, 0,
            QStringLiteral("the input is empty; a table needs at least its heading row"));
    if (colCount > static_cast<size_t>(kMaxColumns))
        return fail(kExitBadInput, 0,
            QStringLiteral("the table has %1 columns, more than the %2 a table may have")
                .arg(colCount)
                .arg(kMaxColumns));

    if (options.widths.size() > colCount || options.aligns.size() > colCount) {
        const bool widths = options.widths.size() > colCount;
        return fail(kExitUsage, 0,
            QStringLiteral("%1 gives %2 columns but the table has %3")
                .arg(widths ? QStringLiteral("--widths") : QStringLiteral("--align"))
                .arg(widths ? options.widths.size() : options.aligns.size())
                .arg(colCount));
    }
    // Only the columns the options name are described; the rest take the
    // window's defaults, so that nothing is held per column.
    std::vector<int> widths(options.widths.size(), GridModel::kDefaultColWidth);
    for (size_t c = 0; c < options.widths.size(); ++c)
        if (options.widths[c])
            widths[c] = *options.widths[c];
    TCellKindList kinds;
    for (size_t c = 0; c < options.aligns.size(); ++c)
        if (options.aligns[c])
            AlignColumn(kinds, static_cast<int>(c), *options.aligns[c]);

    // The second reading sees the first one's text unless the caller changed
    // the bytes in between; what it then gives is not the table that was
    // checked.
    RtfMarkupWriter writer(static_cast<qsizetype>(colCount), std::move(widths),
        GridModel::kDefaultColWidth, kinds, options.modes, out);
    bool changed = false;
    const bool reread = ForEachDelimitedField(
        text, format,
        [&](QByteArrayView field, size_t column) {
            changed = changed || column >= colCount;
            if (!changed)
                writer.Cell(field);
        },
        [&] {
            if (!changed)
                writer.EndRow();
        },
        error);
    if (!reread || changed)
        return fail(kExitBadInput, 0, QStringLiteral("the input changed while it was being read"));
    if (!writer.Finish()) {
        result.exitCode = kExitOutput;
        result.error.clear();
    }
    return result;
}
