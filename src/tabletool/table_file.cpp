// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "table_file.h"

#include "delimited_text.h"
#include "rtf_table_markup.h"

#include <QFileInfo>
#include <algorithm>
#include <string>

using namespace ComboGrid;

// Reads a table from the bytes of an RTF, CSV or TSV file and writes a grid back out in one of
// these formats. The format comes from the content and the file name together. RTF goes to
// ReadRtfTable, while delimited text is checked as UTF-8, parsed once for its shape and again to
// fill the rows. Faults found on the way, those of the RTF reader included, reach the caller as
// ETableFileError with the file's name in the message. Writing doesn't look at a file name: the
// caller names the format.
ETableFileError::ETableFileError(const QString &message)
    : std::runtime_error(message.toStdString())
    , Message(message)
{
}

std::optional<TableFileFormat> FormatOfName(const QString &fileName)
{
    // Only the part after the last dot counts, in any case: "a.b.CSV" gives "csv".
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
    // Anything that is neither RTF nor tab-separated counts as CSV, so content always yields a
    // format.
    return DetectSeparator(bytes) == '\t' ? TableFileFormat::Tsv : TableFileFormat::Csv;
}

TableFileFormat FormatToRead(QByteArrayView bytes, const QString &fileName)
{
    const TableFileFormat content = FormatOfContent(bytes);
    const std::optional<TableFileFormat> named = FormatOfName(fileName);
    // RTF content wins over any name, and a name ending in .rtf can't make plain text RTF. Between
    // CSV and TSV the name decides: a .csv file full of tabs is still split at commas.
    if (content == TableFileFormat::Rtf || !named || *named == TableFileFormat::Rtf)
        return content;
    return *named;
}

RtfTable ReadTableFile(QByteArrayView bytes, const QString &fileName, TableFileFormat *format)
{
    const TableFileFormat kind = FormatToRead(bytes, fileName);
    // Set before any parsing, so the caller knows the format even when the read then throws.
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
    const QString name = QFileInfo(fileName).fileName();
    QByteArrayView text;
    DelimitedTextError error;
    // Holds error by reference, so it reports whatever the latest failed call stored there; it
    // builds the exception and leaves the throw to the caller.
    auto refuse = [&name, &error] {
        return ETableFileError(
            QStringLiteral("%1:%2: %3").arg(name).arg(error.line).arg(error.message));
    };
    if (!CheckUtf8Text(bytes, text, error))
        throw refuse();

    // The shape first, from a reading that keeps nothing; then the fields go
    // straight into the table's rows, with no string per cell on the way.
    qsizetype rows = 0;
    // Columns are counted from 0, so a field at column 2 makes the table 3 wide. The widest record
    // sets the width.
    size_t cols = 1;
    if (!ForEachDelimitedField(
            text, delimited,
            [&cols](QByteArrayView, size_t column) { cols = std::max(cols, column + 1); },
            [&rows] { ++rows; }, error))
        throw refuse();
    if (rows == 0)
        throw ETableFileError(
            QStringLiteral("%1: the file holds no table (not even a heading row)").arg(name));
    // Must come before the grid is sized: it keeps the casts to int in range and refuses a huge
    // table before its cells are allocated.
    if (cols > static_cast<size_t>(RtfReadLimits::kMaxColumns) || rows > RtfReadLimits::kMaxRows)
        throw ETableFileError(
            QStringLiteral("%1: the table has %2 columns and %3 rows, more than the grid holds "
                           "(65,536 columns, 1,048,576 rows)")
                .arg(name)
                .arg(cols)
                .arg(rows));
    RtfTable table;
    table.cells.SetColCount(static_cast<int>(cols));
    table.cells.SetRowCount(static_cast<int>(rows));
    int row = 0;
    std::u16string units; // the record's texts one after another
    std::vector<std::uint32_t> ends;
    // Each record gathers in units, with ends holding where each field stops: "ab", "" and "c"
    // give "abc" and 2, 2, 3. Both are cleared after every row, or the next row would start with
    // this one's texts.
    if (!ForEachDelimitedField(
            text, delimited,
            [&](QByteArrayView field, size_t) {
                // Most fields are ASCII: widened in place, not decoded into
                // a string of their own.
                const size_t at = units.size();
                units.resize(at + static_cast<size_t>(field.size()));
                bool ascii = true;
                for (qsizetype i = 0; i < field.size() && ascii; ++i) {
                    const auto b = static_cast<unsigned char>(field[i]);
                    ascii = b < 0x80;
                    units[at + static_cast<size_t>(i)] = b;
                }
                if (!ascii) {
                    // Drops what was widened before the first byte beyond ASCII, since the whole
                    // field is decoded again.
                    units.resize(at);
                    const QString decoded = QString::fromUtf8(field);
                    units.append(reinterpret_cast<const char16_t *>(decoded.utf16()),
                        static_cast<size_t>(decoded.size()));
                }
                ends.push_back(static_cast<std::uint32_t>(units.size()));
            },
            [&] {
                table.cells.SetRowAsStored(row++, QStringView(units), ends);
                units.clear();
                ends.clear();
            },
            error))
        throw refuse();
    // Delimited text carries no alignment, so every column is left-aligned.
    table.aligns.assign(cols, caLeft);
    return table;
}

namespace {

// One field as FormatDelimited writes it, straight into UTF-8.
void appendField(QByteArray &out, QStringView f, char16_t separator)
{
    // A leading U+FEFF is quoted so that a file whose first cell starts with it doesn't open with
    // a bare byte order mark.
    bool quote = !f.isEmpty() && f.front() == u'\xFEFF';
    bool ascii = true;
    for (const QChar ch : f) {
        const char16_t c = ch.unicode();
        quote = quote || c == separator || c == u'"' || c == u'\n' || c == u'\r';
        ascii = ascii && c < 0x80;
    }
    if (quote)
        out += '"';
    if (ascii) {
        const qsizetype at = out.size();
        out.resize(at + f.size());
        char *p = out.data() + at;
        for (const QChar ch : f) {
            *p++ = static_cast<char>(ch.unicode());
            if (quote && ch == u'"') {
                // A quote inside a quoted field is doubled.
                const qsizetype written = p - out.data();
                // Growing may move the buffer, so p is found again from its offset. For a"b in an
                // empty out, the size goes from 4 (opening quote and three characters) to 5, and
                // the closing quote makes 6.
                out.resize(out.size() + 1);
                p = out.data() + written;
                *p++ = '"';
            }
        }
    } else if (!quote) {
        out += f.toUtf8();
    } else {
        // Bytes of a multi-byte UTF-8 character are all 0x80 or above, so a byte equal to the
        // quote is a real quote.
        for (const char b : f.toUtf8()) {
            out += b;
            if (b == '"')
                out += b;
        }
    }
    if (quote)
        out += '"';
}

} // namespace

QByteArray WriteTableFile(
    const GridModel &cells, const TCellKindList &kinds, TableFileFormat format)
{
    if (format == TableFileFormat::Rtf) {
        // toLatin1 keeps only characters up to U+00FF, so this relies on the markup holding none
        // beyond them.
        const QString markup = BuildRtfTableMarkup(cells, kinds, { true, true });
        return QByteArray(kOwnRtfDocumentHead) + markup.toLatin1() + kOwnRtfDocumentTail;
    }
    const char16_t separator = format == TableFileFormat::Tsv ? u'\t' : u',';
    QByteArray out;
    qsizetype units = 0;
    for (int r = 0; r < cells.RowCount(); ++r)
        units += cells.RowCells(r).Text().size();
    // Each row needs one separator or newline per column. The product is taken in qsizetype
    // because a full grid's cell count exceeds an int.
    out.reserve(units + qsizetype(cells.RowCount()) * cells.ColCount() + 64);
    QString wide;
    for (int r = 0; r < cells.RowCount(); ++r) {
        const GridModel::RowView row = cells.RowCells(r);
        for (int c = 0; c < cells.ColCount(); ++c) {
            if (c > 0)
                out += char(separator);
            // A row may store fewer cells than the grid has columns; its separators are still
            // written, so "a" in three columns gives a,, and every record has the same width.
            if (c < row.size())
                appendField(out, Utf16Of(row[c], wide), separator);
        }
        out += '\n';
    }
    return out;
}
