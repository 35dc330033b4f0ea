// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "grid_tsv.h"

#include "delimited_text.h"
#include "grid_model.h"

#include <algorithm>
#include <limits>
#include <vector>

using namespace ComboGrid;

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

DelimitedCells ParseTsvCells(const QString &tsv)
{
    DelimitedCells cells;
    DelimitedTextError error;
    const QString text = tsv.contains(QChar(u'\0')) ? QString(tsv).remove(QChar(u'\0')) : tsv;
    if (!ParseDelimitedCells(text, DelimitedFormat { '\t', true }, cells, error))
        ParseDelimitedCells(text, DelimitedFormat { '\t', false }, cells, error);
    return cells;
}

namespace {

PastedRange pasteRange(int col, int row, qsizetype rowCount, qsizetype width)
{
    col = std::max(col, 0);
    row = std::max(row, 0);
    PastedRange range;
    if (rowCount == 0)
        return range;
    // 64-bit sums: a paste near the end of a huge grid must not wrap the counts.
    const qint64 right = static_cast<qint64>(col) + static_cast<qint64>(width) - 1;
    const qint64 bottom = static_cast<qint64>(row) + static_cast<qint64>(rowCount) - 1;
    if (right >= std::numeric_limits<int>::max() || bottom >= std::numeric_limits<int>::max())
        return range;
    return PastedRange { col, row, static_cast<int>(right), static_cast<int>(bottom) };
}

} // namespace

PastedRange TsvPasteRange(int col, int row, const TextRows &rows)
{
    size_t width = 0;
    for (const std::vector<QString> &r : rows)
        width = std::max(width, r.size());
    return pasteRange(col, row, static_cast<qsizetype>(rows.size()), static_cast<qsizetype>(width));
}

PastedRange TsvPasteRange(int col, int row, const DelimitedCells &rows)
{
    return pasteRange(col, row, rows.RowCount(), rows.Width());
}

PastedRange PasteTsvCells(GridModel &cells, int col, int row, const DelimitedCells &rows)
{
    const PastedRange range = TsvPasteRange(col, row, rows);
    if (range.isEmpty())
        return range;
    if (range.right >= cells.ColCount())
        cells.SetColCount(range.right + 1);
    if (range.bottom >= cells.RowCount())
        cells.SetRowCount(range.bottom + 1);
    const qsizetype width = range.right - range.left + 1;
    std::vector<QStringView> line(static_cast<size_t>(width));
    const GridModel::UpdateScope batch(cells);
    for (qsizetype r = 0; r < rows.RowCount(); ++r) {
        const qsizetype given = rows.FieldCount(r);
        for (qsizetype c = 0; c < width; ++c)
            line[static_cast<size_t>(c)] = c < given ? rows.Field(r, c) : QStringView();
        cells.SetRowCells(range.left, range.top + static_cast<int>(r), line);
    }
    return range;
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
    const GridModel::UpdateScope batch(cells);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < width; ++c)
            cells.SetCell(range.left + static_cast<int>(c), range.top + static_cast<int>(r),
                c < rows[r].size() ? rows[r][c] : QString());
    return range;
}

PastedRange PasteTsv(GridModel &cells, int col, int row, const QString &tsv)
{
    return PasteTsvCells(cells, col, row, ParseTsvCells(tsv));
}
