// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "peer_table_model.h"

#include <algorithm>

// Stores a table as one vector of strings per row, with headings and alignments held once per
// column, and serves it to Qt views. The length of the headings vector is the column count, so
// column inserts and removals change every row, the headings and the alignments together, between
// Qt's begin and end calls. Pasted text is parsed into lines first, then the table grows through
// those same inserts before the cells are overwritten. The markup function only reads the model
// and takes the column widths from its caller, since the model holds none.
PeerTableModel::PeerTableModel(int cols, int rows, QObject *parent)
    : QAbstractTableModel(parent)
    , m_rows(size_t(rows), std::vector<QString>(size_t(cols)))
    , m_headings(size_t(cols))
    , m_aligns(size_t(cols), Qt::AlignLeft | Qt::AlignVCenter)
{
}

int PeerTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table, so the answer there is
    // 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PeerTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant PeerTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Edit and display share one text, so an editor opens with what the cell shows.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return text(index.row(), index.column());
    // Alignment is looked up by column alone, so rows inserted later follow their column without
    // any per-cell data.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(int(m_aligns[size_t(index.column())]));
    return {};
}

bool PeerTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the edit role is stored; false tells the caller that nothing changed and no signal was
    // sent.
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    m_rows[size_t(index.row())][size_t(index.column())] = value.toString();
    emit dataChanged(index, index, { Qt::DisplayRole, Qt::EditRole });
    return true;
}

QVariant PeerTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < columnCount())
        return heading(section);
    return {};
}

bool PeerTableModel::setHeaderData(
    int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    // Headings are written under the edit role, though headerData returns them under the display
    // role.
    if (orientation != Qt::Horizontal || role != Qt::EditRole || section < 0
        || section >= columnCount())
        return false;
    m_headings[size_t(section)] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags PeerTableModel::flags(const QModelIndex &index) const
{
    // The base flags leave out editing; with this one added, a view can open an editor and hand
    // its result to setData.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool PeerTableModel::insertColumns(int column, int count, const QModelIndex &parent)
{
    // A column equal to columnCount() is allowed and appends, which is how pasteTsv widens the
    // table.
    if (parent.isValid() || column < 0 || column > columnCount() || count < 1)
        return false;
    // Qt wants the first and last new index, both inclusive: column 3 with count 2 announces 3 to
    // 4. The call must come before any vector changes, because views and persistent indexes still
    // rely on the old layout.
    beginInsertColumns(parent, column, column + count - 1);
    // Each row is its own vector, so the cost grows with the number of rows as well as with the
    // columns to the right.
    for (std::vector<QString> &row : m_rows)
        row.insert(row.begin() + column, size_t(count), QString());
    m_headings.insert(m_headings.begin() + column, size_t(count), QString());
    m_aligns.insert(m_aligns.begin() + column, size_t(count), Qt::AlignLeft | Qt::AlignVCenter);
    endInsertColumns();
    return true;
}

bool PeerTableModel::removeColumns(int column, int count, const QModelIndex &parent)
{
    // Unlike an insert, the whole range has to exist already: with 10 columns, column 9 and count
    // 1 is the last removal accepted.
    if (parent.isValid() || column < 0 || count < 1 || column + count > columnCount())
        return false;
    beginRemoveColumns(parent, column, column + count - 1);
    for (std::vector<QString> &row : m_rows)
        row.erase(row.begin() + column, row.begin() + column + count);
    m_headings.erase(m_headings.begin() + column, m_headings.begin() + column + count);
    m_aligns.erase(m_aligns.begin() + column, m_aligns.begin() + column + count);
    endRemoveColumns();
    return true;
}

bool PeerTableModel::insertRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || row > rowCount() || count < 1)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    // New rows take their width from the headings, which keeps every row as long as the column
    // count.
    m_rows.insert(m_rows.begin() + row, size_t(count), std::vector<QString>(m_headings.size()));
    endInsertRows();
    return true;
}

bool PeerTableModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
    endRemoveRows();
    return true;
}

void PeerTableModel::setColumnAlignment(int col, Qt::Alignment align)
{
    m_aligns[size_t(col)] = align;
    // An empty table has no last row to name in the range, so the signal is skipped; otherwise one
    // signal covers the whole column.
    if (!m_rows.empty())
        emit dataChanged(index(0, col), index(rowCount() - 1, col), { Qt::TextAlignmentRole });
}

namespace {

// The lines and fields of tab-separated text. Without a quote the text is
// split as it stands; a field that opens with a quote runs to its closing
// quote, "" inside it being one quote.
std::vector<std::vector<QString>> parseTsv(const QString &tsv)
{
    std::vector<std::vector<QString>> rows;
    QStringView text(tsv);
    // A final line break ends the last line rather than starting another: "a\r\n" gives one line,
    // while "a\n\n" gives "a" and a line with one empty field.
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (text.endsWith(u'\r'))
        text.chop(1);
    if (text.isEmpty())
        return rows;
    // The common case needs no character-by-character scan: views cut the text, and only the
    // finished fields are copied.
    if (!text.contains(u'"')) {
        for (QStringView line : text.tokenize(u'\n')) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            std::vector<QString> fields;
            for (QStringView field : line.tokenize(u'\t'))
                fields.push_back(field.toString());
            rows.push_back(std::move(fields));
        }
        return rows;
    }
    std::vector<QString> fields;
    QString field;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // The extra pass at i == n flushes the last field and line, which have no separator after
    // them.
    while (i <= n) {
        // A quote counts as opening only at the start of a field; in ab"c it is an ordinary
        // character.
        if (i < n && text[i] == u'"' && field.isEmpty()) {
            qsizetype j = i + 1;
            QString quoted;
            bool closed = false;
            while (j < n) {
                if (text[j] == u'"') {
                    if (j + 1 < n && text[j + 1] == u'"') {
                        quoted += u'"';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                quoted += text[j++];
            }
            // The quoted reading holds only if a separator, a carriage return or the end follows
            // the closing quote. Otherwise i has not moved and the quote is kept literally, so
            // "a"b stays as written, and so does a quote that never closes.
            if (closed && (j == n || text[j] == u'\t' || text[j] == u'\n' || text[j] == u'\r')) {
                field = quoted;
                i = j;
                continue;
            }
        }
        if (i == n || text[i] == u'\t' || text[i] == u'\n') {
            // The carriage return of a CRLF pair was collected as part of the field, so it is
            // dropped here.
            if (i < n && text[i] == u'\n' && field.endsWith(u'\r'))
                field.chop(1);
            fields.push_back(std::move(field));
            field.clear();
            if (i == n || text[i] == u'\n') {
                rows.push_back(std::move(fields));
                fields.clear();
            }
            ++i;
            continue;
        }
        field += text[i++];
    }
    return rows;
}

} // namespace

void PeerTableModel::pasteTsv(int row, int col, const QString &tsv)
{
    std::vector<std::vector<QString>> lines = parseTsv(tsv);
    if (lines.empty())
        return;
    size_t width = 0;
    for (const std::vector<QString> &line : lines)
        width = std::max(width, line.size());
    // Pasting 100,000 lines of 10 fields at row 4, column 3 gives bottom 100003 and right 12; a
    // table of 99,999 rows and 10 columns then gains 5 rows and 3 columns.
    const int bottom = row + int(lines.size()) - 1;
    const int right = col + int(width) - 1;
    // Columns grow before rows, so the added rows are created at the final width. Both must
    // precede the loop below, whose references into m_rows an insert could invalidate.
    if (right >= columnCount())
        insertColumns(columnCount(), right + 1 - columnCount());
    if (bottom >= rowCount())
        insertRows(rowCount(), bottom + 1 - rowCount());
    for (size_t r = 0; r < lines.size(); ++r) {
        std::vector<QString> &target = m_rows[size_t(row) + r];
        std::vector<QString> &line = lines[r];
        // The pasted block is a full rectangle: where a line is shorter than the widest one, the
        // cells left over are emptied, not kept.
        for (size_t c = 0; c < width; ++c)
            target[size_t(col) + c] = c < line.size() ? std::move(line[c]) : QString();
    }
    emit dataChanged(index(row, col), index(bottom, right), { Qt::DisplayRole, Qt::EditRole });
}

namespace {

QLatin1String alignWords(Qt::Alignment a)
{
    return a & Qt::AlignRight  ? QLatin1String("\\qr ")
        : a & Qt::AlignHCenter ? QLatin1String("\\qc ")
                               : QLatin1String("\\ql ");
}

// Every run of characters outside ASCII as one group of \uN escapes, the
// code units as signed 16-bit numbers; a lone backslash just before a run is
// doubled, so that it cannot escape the group's brace.
void appendEscaped(QString &out, const QString &text)
{
    bool inRun = false;
    int backslashes = 0;
    // Works on UTF-16 code units, so a character outside the basic plane becomes two escapes in
    // the same group.
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            if (inRun)
                out += u'}';
            inRun = false;
            backslashes = u == u'\\' ? backslashes + 1 : 0;
            out += ch;
            continue;
        }
        if (!inRun) {
            // Only an odd count leaves a backslash unpaired; an even count already reads as
            // escaped pairs and gets no addition.
            if (backslashes % 2)
                out += u'\\';
            out += QLatin1String("{\\uc0");
            inRun = true;
            backslashes = 0;
        }
        out += QLatin1String("\\u") + QString::number(qint16(u));
    }
    if (inRun)
        out += u'}';
}

} // namespace

QString PeerTableMarkup(const PeerTableModel &model, const std::vector<int> &widths,
    bool unicodeEscapes, bool standardRows)
{
    const int cols = model.columnCount();
    QString bounds;
    qint64 x = 0;
    for (int c = 0; c < cols; ++c) {
        // Boundaries are running right edges, not widths: 64 and 64 give \cellx960\cellx1920.
        // widths needs an entry for every column.
        x += qint64(widths[size_t(c)]) * 15;
        bounds += QLatin1String("\\cellx") + QString::number(x);
    }
    // With standardRows every row repeats the full definition; without it this stays empty and the
    // boundaries appear once, ahead of the heading row.
    const QString rowDef = standardRows ? QLatin1String("\\trowd") + bounds : QString();
    auto put = [unicodeEscapes](QString &to, const QString &text) {
        if (unicodeEscapes)
            appendEscaped(to, text);
        else
            to += text;
    };
    QString out;
    out += QLatin1String("\\par\\pard") + (standardRows ? rowDef : bounds)
        + QLatin1String("\\box\\intbl ");
    for (int c = 0; c < cols; ++c) {
        put(out, model.heading(c));
        out += c + 1 < cols ? QLatin1String("\\cell ") : QLatin1String("\\cell\\row");
    }
    for (int r = 0; r < model.rowCount(); ++r) {
        out += rowDef;
        out += QLatin1String("\\intbl");
        // Alignment words precede their cell's text, so column 0's go here and each later column's
        // follow the previous \cell. Two columns, left and right, give \intbl\ql a\cell\qr
        // b\cell\row.
        out += alignWords(model.columnAlignment(0));
        for (int c = 0; c < cols; ++c) {
            put(out, model.text(r, c));
            out += QLatin1String("\\cell");
            if (c + 1 < cols)
                out += alignWords(model.columnAlignment(c + 1));
            else
                out += QLatin1String("\\row");
        }
    }
    out += QLatin1String("\\pard");
    return out;
}
