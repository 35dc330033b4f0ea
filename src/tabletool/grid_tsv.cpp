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
            row.push_back(cells.Cell(c, r));
    }
    return FormatDelimited(rows, '\t');
}

PastedRange PasteTsv(GridModel &cells, int col, int row, const QString &tsv)
{
    col = std::max(col, 0);
    row = std::max(row, 0);
    QString text = tsv;
    text.remove(QChar(u'\0'));
    TextRows rows;
    DelimitedTextError error;
    if (!ParseDelimited(text, DelimitedFormat { '\t', true }, rows, error))
        ParseDelimited(text, DelimitedFormat { '\t', false }, rows, error);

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
    if (right >= cells.ColCount())
        cells.SetColCount(static_cast<int>(right) + 1);
    if (bottom >= cells.RowCount())
        cells.SetRowCount(static_cast<int>(bottom) + 1);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < width; ++c)
            cells.SetCell(col + static_cast<int>(c), row + static_cast<int>(r),
                c < rows[r].size() ? rows[r][c] : QString());
    range = PastedRange { col, row, static_cast<int>(right), static_cast<int>(bottom) };
    return range;
}
