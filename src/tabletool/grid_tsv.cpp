// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "grid_tsv.h"

#include "delimited_text.h"
#include "grid_model.h"

#include <algorithm>
#include <limits>

QString GridRangeToTsv(const GridModel &cells, int left, int top, int right, int bottom)
{
    TextRows rows;
    for (int r = top; r <= bottom; ++r) {
        std::vector<QString> &row = rows.emplace_back();
        for (int c = left; c <= right; ++c)
            row.push_back(cells.Cell(c, r).toString());
    }
    return FormatDelimited(rows, '\t');
}

TextRows ParseTsv(const QString &tsv)
{
    QString text = tsv;
    text.remove(QChar(u'\0'));
    TextRows rows;
    DelimitedTextError error;
    if (!ParseDelimited(text, DelimitedFormat { '\t', true }, rows, error))
        ParseDelimited(text, DelimitedFormat { '\t', false }, rows, error);
    return rows;
}

PastedRange TsvPasteRange(int col, int row, const TextRows &rows)
{
    col = std::max(col, 0);
    row = std::max(row, 0);
    PastedRange range;
    if (rows.empty())
        return range;
    size_t width = 0;
    for (const std::vector<QString> &r : rows)
        width = std::max(width, r.size());
    // 64-bit sums: a paste near the end of a huge grid must not wrap the counts.
    const qint64 right = static_cast<qint64>(col) + static_cast<qint64>(width) - 1;
    const qint64 bottom = static_cast<qint64>(row) + static_cast<qint64>(rows.size()) - 1;
    if (right >= std::numeric_limits<int>::max() || bottom >= std::numeric_limits<int>::max())
        return range;
    return PastedRange { col, row, static_cast<int>(right), static_cast<int>(bottom) };
}

PastedRange PasteTsvRows(GridModel &cells, int col, int row, const TextRows &rows)
{
    const PastedRange range = TsvPasteRange(col, row, rows);
    if (range.isEmpty())
        return range;
    if (range.right >= cells.ColCount())
        cells.SetColCount(range.right + 1);
    if (range.bottom >= cells.RowCount())
        cells.SetRowCount(range.bottom + 1);
    const size_t width = static_cast<size_t>(range.right - range.left) + 1;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < width; ++c)
            cells.SetCell(range.left + static_cast<int>(c), range.top + static_cast<int>(r),
                c < rows[r].size() ? rows[r][c] : QString());
    return range;
}

PastedRange PasteTsv(GridModel &cells, int col, int row, const QString &tsv)
{
    return PasteTsvRows(cells, col, row, ParseTsv(tsv));
}
