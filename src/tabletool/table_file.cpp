// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "table_file.h"

#include "delimited_text.h"
#include "rtf_table_markup.h"

#include <QFileInfo>
#include <algorithm>

ETableFileError::ETableFileError(const QString &message)
    : std::runtime_error(message.toStdString())
    , Message(message)
{
}

std::optional<TableFileFormat> FormatOfName(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("rtf"))
        return TableFileFormat::Rtf;
    if (suffix == QLatin1String("csv"))
        return TableFileFormat::Csv;
    if (suffix == QLatin1String("tsv") || suffix == QLatin1String("tab"))
        return TableFileFormat::Tsv;
    return std::nullopt;
}

TableFileFormat FormatOfContent(QByteArrayView bytes)
{
    if (LooksLikeRtf(bytes))
        return TableFileFormat::Rtf;
    return DetectSeparator(bytes) == '\t' ? TableFileFormat::Tsv : TableFileFormat::Csv;
}

TableFileFormat FormatToRead(QByteArrayView bytes, const QString &fileName)
{
    const TableFileFormat content = FormatOfContent(bytes);
    const std::optional<TableFileFormat> named = FormatOfName(fileName);
    if (content == TableFileFormat::Rtf || !named || *named == TableFileFormat::Rtf)
        return content;
    return *named;
}

RtfTable ReadTableFile(QByteArrayView bytes, const QString &fileName, TableFileFormat *format)
{
    const TableFileFormat kind = FormatToRead(bytes, fileName);
    if (format)
        *format = kind;
    if (kind == TableFileFormat::Rtf) {
        try {
            return ReadRtfTable(bytes);
        } catch (const ERtfReadError &e) {
            throw ETableFileError(QStringLiteral("%1: %2 (byte %3)")
                                      .arg(QFileInfo(fileName).fileName(), e.Message)
                                      .arg(e.Offset));
        }
    }
    const DelimitedFormat delimited { kind == TableFileFormat::Tsv ? '\t' : ',', true };
    TextRows rows;
    DelimitedTextError error;
    if (!ParseDelimitedUtf8(bytes, delimited, rows, error))
        throw ETableFileError(QStringLiteral("%1:%2: %3")
                                  .arg(QFileInfo(fileName).fileName())
                                  .arg(error.line)
                                  .arg(error.message));
    if (rows.empty())
        throw ETableFileError(QStringLiteral("%1: the file holds no table (not even a heading row)")
                                  .arg(QFileInfo(fileName).fileName()));
    size_t cols = 1;
    for (const std::vector<QString> &row : rows)
        cols = std::max(cols, row.size());
    if (cols > static_cast<size_t>(RtfReadLimits::kMaxColumns)
        || rows.size() > static_cast<size_t>(RtfReadLimits::kMaxRows))
        throw ETableFileError(
            QStringLiteral("%1: the table has %2 columns and %3 rows, more than the grid holds "
                           "(65,536 columns, 1,048,576 rows)")
                .arg(QFileInfo(fileName).fileName())
                .arg(cols)
                .arg(rows.size()));
    RtfTable table;
    table.cells.SetColCount(static_cast<int>(cols));
    table.cells.SetRowCount(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c)
            table.cells.SetCell(static_cast<int>(c), static_cast<int>(r), rows[r][c]);
        rows[r] = {}; // the texts are in the grid now
    }
    table.aligns.assign(cols, caLeft);
    return table;
}

QByteArray WriteTableFile(
    const GridModel &cells, const TCellKindList &kinds, TableFileFormat format)
{
    if (format == TableFileFormat::Rtf) {
        const QString markup = BuildRtfTableMarkup(cells, kinds, { true, true });
        return QByteArray(kOwnRtfDocumentHead) + markup.toLatin1() + kOwnRtfDocumentTail;
    }
    QByteArray out;
    TextRows row(1);
    for (int r = 0; r < cells.RowCount(); ++r) {
        std::vector<QString> &fields = row.front();
        fields.clear();
        for (int c = 0; c < cells.ColCount(); ++c)
            fields.push_back(cells.Cell(c, r).toString());
        out += FormatDelimited(row, format == TableFileFormat::Tsv ? '\t' : ',').toUtf8();
    }
    return out;
}
