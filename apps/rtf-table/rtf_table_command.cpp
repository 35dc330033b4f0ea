// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "rtf_table_command.h"

#include "cell_kind.h"
#include "delimited_text.h"
#include "grid_commands.h"
#include "grid_model.h"

RtfTableResult ConvertTableText(
    QByteArray input, const RtfTableOptions &options, const QString &inputName)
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
    QString text;
    DelimitedTextError error;
    if (!DecodeUtf8Text(input, text, error))
        return fail(kExitBadInput, error.line, error.message);
    input = QByteArray();

    // Each record goes straight into the grid, its cells sharing the decoded
    // text's characters (which outlive the grid here): one copy of the
    // table's text, and no list of records beside the grid. The grid starts
    // at one cell and grows with the records; the window's own starting shape
    // plays no part.
    GridModel cells(1, 1);
    int rowCount = 0;
    int colCount = 1;
    const bool parsed = ForEachDelimitedRow(
        text, format, FieldStorage::Shared,
        [&](std::vector<QString> &fields) {
            const int width = static_cast<int>(fields.size());
            if (width > colCount) {
                colCount = width;
                cells.SetColCount(colCount);
            }
            cells.SetRowCount(++rowCount);
            // From the last field back: the store then sizes the row once.
            for (int c = width; c-- > 0;)
                cells.SetCell(c, rowCount - 1, fields[static_cast<size_t>(c)]);
        },
        error);
    if (!parsed)
        return fail(kExitBadInput, error.line, error.message);
    if (rowCount == 0)
        return fail(kExitBadInput, 0,
            QStringLiteral("the input is empty; a table needs at least its heading row"));

    const auto columns = static_cast<size_t>(colCount);
    if (options.widths.size() > columns || options.aligns.size() > columns) {
        const bool widths = options.widths.size() > columns;
        return fail(kExitUsage, 0,
            QStringLiteral("%1 gives %2 columns but the table has %3")
                .arg(widths ? QStringLiteral("--widths") : QStringLiteral("--align"))
                .arg(widths ? options.widths.size() : options.aligns.size())
                .arg(colCount));
    }
    for (size_t c = 0; c < options.widths.size(); ++c)
        if (options.widths[c])
            cells.SetColWidth(static_cast<int>(c), *options.widths[c]);
    TCellKindList kinds;
    for (size_t c = 0; c < options.aligns.size(); ++c)
        if (options.aligns[c])
            AlignColumn(kinds, static_cast<int>(c), *options.aligns[c]);
    result.markup = BuildRtfTableMarkup(cells, kinds, options.modes);
    return result;
}
