// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "grid_tsv.h"

#include "delimited_text.h"
#include "grid_model.h"

#include <algorithm>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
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

namespace {

struct UnitCounts {
    qsizetype lineFeeds = 0;
    qsizetype tabs = 0;
    qsizetype nuls = 0;
};

// The three in one pass over megabytes of pasted text, eight units at a time.
UnitCounts countUnits(QStringView text)
{
    UnitCounts n;
    const auto *p = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi16(u'\n');
    const __m128i tab = _mm_set1_epi16(u'\t');
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi16(1);
    // A lane's total as a 32-bit sum of the 16-bit lanes.
    const auto total = [&](__m128i lanes) {
        const __m128i pairs = _mm_madd_epi16(lanes, ones);
        alignas(16) std::int32_t four[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(four), pairs);
        return qsizetype(four[0]) + four[1] + four[2] + four[3];
    };
    while (i + 8 <= size) {
        // Each lane counts one of every eight units: at most 32,767 blocks
        // before its sum is taken, so that the lanes cannot overflow.
        __m128i lfs = zero, tabs = zero, nuls = zero;
        const qsizetype stop = std::min(size - 7, i + qsizetype { 8 } * 32767);
        for (; i < stop; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            // An equal unit's lane is all ones, -1: subtracted, it counts one.
            lfs = _mm_sub_epi16(lfs, _mm_cmpeq_epi16(v, lf));
            tabs = _mm_sub_epi16(tabs, _mm_cmpeq_epi16(v, tab));
            nuls = _mm_sub_epi16(nuls, _mm_cmpeq_epi16(v, zero));
        }
        n.lineFeeds += total(lfs);
        n.tabs += total(tabs);
        n.nuls += total(nuls);
    }
#endif
    for (; i < size; ++i) {
        n.lineFeeds += p[i] == u'\n';
        n.tabs += p[i] == u'\t';
        n.nuls += p[i] == u'\0';
    }
    return n;
}

} // namespace

TsvPasteRows BuildTsvPasteRows(const GridModel &cells, int col, int row, const QString &tsv)
{
    col = std::max(col, 0);
    row = std::max(row, 0);
    UnitCounts counts = countUnits(tsv);
    QString text = tsv;
    if (counts.nuls > 0) {
        text.remove(QChar(u'\0'));
        counts = countUnits(text);
    }
    const auto c0 = static_cast<qsizetype>(col);
    TsvPasteRows paste;
    // What the rows will take, known closely before any of it is taken: the
    // fields' units (the text's but for the separators), an end for each
    // field and for each cell kept or left empty before col, and the texts
    // of the cells kept there; two allocations a row, each with the heap's
    // size word. How far the heap rounds each one up is not known before:
    // that part is left to be taken page by page rather than warmed and
    // perhaps left unused.
    const qsizetype lines = counts.lineFeeds + 1;
    const qsizetype fields = counts.tabs + lines;
    qint64 headUnits = 0;
    for (qsizetype i = 0; i < lines && qint64(row) + i < cells.RowCount(); ++i) {
        const GridModel::RowView old = cells.RowCells(row + static_cast<int>(i));
        const qsizetype head = std::min(old.size(), c0);
        if (head > 0)
            headUnits += old.End(head - 1);
    }
    // Rows are held in 8 bits where their texts fit.
    const qint64 unitBytes = QtPrivate::isLatin1(text) ? 1 : 2;
    const qint64 bytes = (text.size() - fields + 1 + headUnits) * unitBytes
        + (fields + c0 * lines) * qint64(sizeof(std::uint32_t)) + lines * 2 * 8;
    // Grown one row at a time, the handles would be moved again and again.
    paste.rows.reserve(lines, bytes);
    qsizetype width = 0;
    // Rows whose old cells reach past their line's fields: how many of those
    // fall inside the rectangle is known only once every line has been read.
    std::vector<qsizetype> unfinished;
    const auto onRecord = [&](const std::vector<QStringView> &fields) {
        const qsizetype i = paste.rows.size();
        const qint64 at = qint64(row) + i;
        const GridModel::RowView old
            = at < cells.RowCount() ? cells.RowCells(static_cast<int>(at)) : GridModel::RowView();
        const auto n = static_cast<qsizetype>(fields.size());
        width = std::max(width, n);
        const qsizetype head = std::min(old.size(), c0);
        qsizetype headUnits = 0;
        if (head > 0)
            headUnits = old.End(head - 1);
        qsizetype fieldUnits = 0;
        for (const QStringView f : fields)
            fieldUnits += f.size();
        paste.PastedUnits += fieldUnits;
        paste.OutsideUnits += headUnits;
        paste.rows.AppendRow(headUnits + fieldUnits, c0 + n);
        for (qsizetype c = 0; c < c0; ++c)
            paste.rows.AppendCell(i, c < head ? old[c] : QStringView());
        for (const QStringView f : fields)
            paste.rows.AppendCell(i, f);
        if (old.size() > c0 + n)
            unfinished.push_back(i);
        else
            paste.CoveredUnits += old.Text().size() - headUnits;
    };
    DelimitedTextError error;
    if (!ForEachDelimitedRecord(text, DelimitedFormat { '\t', true }, onRecord, error)) {
        paste = {};
        width = 0;
        unfinished.clear();
        ForEachDelimitedRecord(text, DelimitedFormat { '\t', false }, onRecord, error);
    }
    paste.range = pasteRange(col, row, paste.rows.size(), width);
    if (paste.range.isEmpty()) {
        paste.rows = {};
        return paste;
    }
    const auto right = static_cast<qsizetype>(paste.range.right);
    for (const qsizetype i : unfinished) {
        const GridModel::RowView old = cells.RowCells(row + static_cast<int>(i));
        for (qsizetype c = c0; c <= right && c < old.size(); ++c)
            paste.CoveredUnits += old[c].size();
        for (qsizetype c = paste.rows.RowCells(i).size(); c <= right; ++c)
            paste.rows.AppendCell(i, {});
        for (qsizetype c = right + 1; c < old.size(); ++c) {
            paste.OutsideUnits += old[c].size();
            paste.rows.AppendCell(i, old[c]);
        }
    }
    return paste;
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
