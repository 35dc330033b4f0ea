#include "rtf_table_command.h"

#include "cell_kind.h"
#include "grid_commands.h"
#include "grid_model.h"

#include <algorithm>

bool FillTable(TextRows rows, const RtfTableOptions &options, GridModel &cells, TCellKindList &kinds,
               QString &error)
{
    size_t colCount = 1;
    for (const std::vector<QString> &row : rows)
        colCount = std::max(colCount, row.size());
    if (options.widths.size() > colCount || options.aligns.size() > colCount) {
        const bool widths = options.widths.size() > colCount;
        error = QStringLiteral("%1 gives %2 columns but the table has %3")
                    .arg(widths ? QStringLiteral("--widths") : QStringLiteral("--align"))
                    .arg(widths ? options.widths.size() : options.aligns.size())
                    .arg(colCount);
        return false;
    }
    cells.SetColCount(static_cast<int>(colCount));
    cells.SetRowCount(static_cast<int>(std::max<size_t>(rows.size(), 1)));
    // From the last row and column back: the store then sizes each row, and
    // the list of rows, once, instead of growing them cell by cell.
    for (size_t r = rows.size(); r-- > 0;) {
        for (size_t c = rows[r].size(); c-- > 0;)
            cells.SetCell(static_cast<int>(c), static_cast<int>(r), rows[r][c]);
        rows[r] = std::vector<QString>(); // the cells hold the texts now
    }
    for (size_t c = 0; c < options.widths.size(); ++c)
        if (options.widths[c])
            cells.SetColWidth(static_cast<int>(c), *options.widths[c]);
    for (size_t c = 0; c < options.aligns.size(); ++c)
        if (options.aligns[c])
            AlignColumn(kinds, static_cast<int>(c), *options.aligns[c]);
    return true;
}

RtfTableResult ConvertTableText(QByteArrayView input, const RtfTableOptions &options, const QString &inputName)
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
    // The cells share the characters of the decoded text, which outlives them
    // here: one copy of the table's text instead of one allocation per cell.
    QString text;
    TextRows rows;
    DelimitedTextError parseError;
    if (!DecodeUtf8Text(input, text, parseError)
        || !ParseDelimited(text, format, rows, parseError, FieldStorage::Shared))
        return fail(kExitBadInput, parseError.line, parseError.message);
    if (rows.empty())
        return fail(kExitBadInput, 0, QStringLiteral("the input is empty; a table needs at least its heading row"));

    // The grid starts at one cell so that FillTable sets every count and width
    // itself; the window's own default of 5 by 5 plays no part here.
    GridModel cells(1, 1);
    TCellKindList kinds;
    QString error;
    if (!FillTable(std::move(rows), options, cells, kinds, error))
        return fail(kExitUsage, 0, error);
    result.markup = BuildRtfTableMarkup(cells, kinds, options.modes);
    return result;
}
