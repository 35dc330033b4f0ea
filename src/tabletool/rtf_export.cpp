// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "rtf_export.h"

#include "cell_kind.h"
#include "grid_model.h"

#include <cstring>
#include <vector>

namespace {

// Appends into a buffer sized beforehand: the export of a large table is
// mostly copying, so it is measured first and then copied with no regrowth.
class Writer {
public:
    explicit Writer(char16_t *p) : m_p(p) { }
    void put(QStringView s)
    {
        if (s.isEmpty())
            return; // an empty cell's view may have no data pointer at all
        std::memcpy(m_p, s.utf16(), static_cast<size_t>(s.size()) * sizeof(char16_t));
        m_p += s.size();
    }
    char16_t *pos() const { return m_p; }

private:
    char16_t *m_p;
};

} // namespace

QString RtfAlignWords(TCellAlignment a)
{
    // Each member independently, in this order; several members give several
    // words and none gives none, as the markup has always been made.
    QString words;
    if (a & caRight)
        words += QLatin1String("\\qr");
    if (a & caCenter)
        words += QLatin1String("\\qc");
    if (a & caLeft)
        words += QLatin1String("\\ql");
    return words;
}

QString RtfCellBoundaries(const GridModel &cells)
{
    QString bounds;
    qint64 x = 0; // 64-bit: a wide table from another front end must not wrap
    for (int i = 0; i < cells.ColCount(); ++i) {
        x += static_cast<qint64>(cells.ColWidth(i)) * 15;
        bounds += QLatin1String("\\cellx") + QString::number(x);
    }
    return bounds;
}

QString BuildRtfTable(const GridModel &cells, const TCellKindList &kinds)
{
    const int colCount = cells.ColCount();
    const int rowCount = cells.RowCount();

    const QString bounds = RtfCellBoundaries(cells);
    // What stands before each cell text: the heading row has a space only;
    // a body cell its column's alignment words and a space.
    const QString headBefore = QStringLiteral(" ");
    std::vector<QString> bodyBefore(static_cast<size_t>(colCount));
    qsizetype bodyFixed = 0;
    for (int j = 0; j < colCount; ++j) {
        bodyBefore[static_cast<size_t>(j)] = RtfAlignWords(kinds.CellAlignOf(j)) + QLatin1Char(' ');
        bodyFixed += bodyBefore[static_cast<size_t>(j)].size();
    }
    const QString cellEnd = QStringLiteral("\\cell");
    const QString start = QStringLiteral("\\par\\pard") + bounds + QStringLiteral("\\box\\intbl");
    const QString rowEnd = QStringLiteral("\\row");
    const QString bodyStart = QStringLiteral("\\intbl");
    const QString end = QStringLiteral("\\pard");

    qsizetype size = start.size() + colCount * (headBefore.size() + cellEnd.size()) + rowEnd.size()
        + end.size();
    const qsizetype bodyRows = rowCount > 1 ? rowCount - 1 : 0;
    size += bodyRows * (bodyStart.size() + rowEnd.size() + bodyFixed + colCount * cellEnd.size());
    for (int r = 0; r < rowCount; ++r) {
        for (const QString &text : cells.RowCells(r))
            size += text.size();
    }

    QString out(size, Qt::Uninitialized);
    Writer w(reinterpret_cast<char16_t *>(out.data()));
    w.put(start);
    for (int i = 0; i < colCount; ++i) {
        w.put(headBefore);
        w.put(cells.Cell(i, 0));
        w.put(cellEnd);
    }
    w.put(rowEnd);
    // Between two body texts stand the end of one cell and the start of the
    // next, joined into one piece so that each cell costs two copies.
    std::vector<QString> between(static_cast<size_t>(colCount));
    for (int j = 0; j < colCount; ++j)
        between[static_cast<size_t>(j)] = j + 1 < colCount
            ? cellEnd + bodyBefore[static_cast<size_t>(j + 1)]
            : cellEnd + rowEnd;
    const QString rowStart = bodyStart + bodyBefore[0];
    for (int r = 1; r < rowCount; ++r) {
        w.put(rowStart);
        const std::span<const QString> row = cells.RowCells(r);
        const size_t stored = row.size();
        for (size_t j = 0; j < static_cast<size_t>(colCount); ++j) {
            if (j < stored)
                w.put(row[j]);
            w.put(between[j]);
        }
    }
    w.put(end);
    Q_ASSERT(w.pos() - reinterpret_cast<const char16_t *>(out.constData()) == size);
    return out;
}
