// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "rtf_table_markup.h"

#include "cell_kind.h"
#include "grid_model.h"
#include "rtf_export.h"

#include <charconv>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

namespace {

// \uc0 says that no fallback text follows an escape. With the default of one
// fallback character ("\uN?"), pandoc 2.17 drops the character after the "?"
// as well; with none there is nothing to skip. The group keeps \uc0 from
// reaching the rest of the document the markup is pasted into.
const QLatin1String kRunOpen("{\\uc0");
const QLatin1Char kRunClose('}');

// Walks the escaped form of a text, handing each piece to the sink: ASCII
// characters as they are, and each run of other code units as one group.
template <typename Sink> void escapeInto(QStringView text, Sink &sink)
{
    bool inRun = false;
    qsizetype backslashes = 0; // consecutive ones just before the current character
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            if (inRun) {
                sink(kRunClose);
                inRun = false;
            }
            backslashes = u == u'\\' ? backslashes + 1 : 0;
            sink(c);
            continue;
        }
        if (!inRun) {
            if (backslashes % 2)
                sink(QLatin1Char('\\'));
            sink(kRunOpen);
            inRun = true;
            backslashes = 0;
        }
        // RTF numbers are signed 16-bit: code units from 0x8000 are written negative.
        char digits[8] = { '\\', 'u' };
        const char *end
            = std::to_chars(digits + 2, digits + sizeof digits, static_cast<std::int16_t>(u)).ptr;
        sink(QLatin1String(digits, end));
    }
    if (inRun)
        sink(kRunClose);
}

qsizetype escapedLength(QStringView text)
{
    qsizetype n = 0;
    auto count = [&n](auto piece) {
        if constexpr (std::is_same_v<decltype(piece), QLatin1String>)
            n += piece.size();
        else
            ++n;
    };
    escapeInto(text, count);
    return n;
}

QString alignWords(const TCellKindList &kinds, int col)
{
    return RtfAlignWords(kinds.CellAlignOf(col));
}

// The variants, appended piece by piece into a string reserved to the
// measured length, so the markup is allocated once.
QString buildVariant(
    const GridModel &cells, const TCellKindList &kinds, const RtfMarkupModes &modes, qint64 length)
{
    const int colCount = cells.ColCount();
    const int rowCount = cells.RowCount();
    const QString bounds = RtfCellBoundaries(cells);
    const QString rowDef = modes.standardRows ? QStringLiteral("\\trowd") + bounds : QString();
    std::vector<QString> aligns;
    aligns.reserve(static_cast<size_t>(colCount));
    for (int j = 0; j < colCount; ++j)
        aligns.push_back(alignWords(kinds, j));

    QString out;
    out.reserve(static_cast<qsizetype>(length));
    auto append = [&out](auto piece) { out.append(piece); };
    auto text = [&](const QString &t) {
        if (modes.unicodeEscapes)
            escapeInto(t, append);
        else
            out += t;
    };
    out += QLatin1String("\\par\\pard");
    out += modes.standardRows ? rowDef : bounds;
    out += QLatin1String("\\box\\intbl");
    for (int i = 0; i < colCount; ++i) {
        out += QLatin1Char(' ');
        text(cells.Cell(i, 0));
        out += QLatin1String("\\cell");
    }
    out += QLatin1String("\\row");
    for (int r = 1; r < rowCount; ++r) {
        out += rowDef;
        out += QLatin1String("\\intbl");
        for (int j = 0; j < colCount; ++j) {
            out += aligns[static_cast<size_t>(j)];
            out += QLatin1Char(' ');
            text(cells.Cell(j, r));
            out += QLatin1String("\\cell");
        }
        out += QLatin1String("\\row");
    }
    out += QLatin1String("\\pard");
    Q_ASSERT(out.size() == length);
    return out;
}

} // namespace

qint64 RtfTableMarkupLength(
    const GridModel &cells, const TCellKindList &kinds, const RtfMarkupModes &modes)
{
    const qint64 colCount = cells.ColCount();
    const qint64 bodyRows = cells.RowCount() > 1 ? cells.RowCount() - 1 : 0;
    const qint64 bounds = RtfCellBoundaries(cells).size();
    const qint64 rowDef = modes.standardRows ? 6 + bounds : 0; // \trowd
    qint64 aligns = 0;
    for (int j = 0; j < colCount; ++j)
        aligns += alignWords(kinds, static_cast<int>(j)).size();

    // \par\pard, the boundaries or the first row definition, \box\intbl, then
    // " " and \cell per heading cell, \row; per body row its definition,
    // \intbl, per cell its words, " " and \cell, and \row; finally \pard.
    qint64 n = 9 + (modes.standardRows ? rowDef : bounds) + 10 + colCount * 6 + 4;
    n += bodyRows * (rowDef + 6 + aligns + colCount * 6 + 4);
    n += 5;
    for (int r = 0; r < cells.RowCount(); ++r)
        for (const QString &t : cells.RowCells(r))
            n += modes.unicodeEscapes ? escapedLength(t) : t.size();
    return n;
}

QString BuildRtfTableMarkup(
    const GridModel &cells, const TCellKindList &kinds, const RtfMarkupModes &modes)
{
    if (modes == RtfMarkupModes {})
        return BuildRtfTable(cells, kinds);
    return buildVariant(cells, kinds, modes, RtfTableMarkupLength(cells, kinds, modes));
}

ETableTooLarge::ETableTooLarge(qint64 length, qint64 limit)
    : std::runtime_error(length > limit
            ? QStringLiteral("the markup would be %1 characters, more than the %2 allowed")
                  .arg(length)
                  .arg(limit)
                  .toStdString()
            : QStringLiteral("no memory for the markup of %1 characters").arg(length).toStdString())
    , Length(length)
    , Limit(limit)
{
}

QString BuildRtfTableMarkupWithin(const GridModel &cells, const TCellKindList &kinds,
    const RtfMarkupModes &modes, qint64 maxLength)
{
    const qint64 length = RtfTableMarkupLength(cells, kinds, modes);
    if (length > maxLength)
        throw ETableTooLarge(length, maxLength);
    try {
        if (modes == RtfMarkupModes {})
            return BuildRtfTable(cells, kinds);
        return buildVariant(cells, kinds, modes, length);
    } catch (const std::bad_alloc &) {
        throw ETableTooLarge(length, maxLength);
    }
}

QString EscapeNonAscii(QStringView text)
{
    QString out;
    out.reserve(escapedLength(text));
    auto append = [&out](auto piece) { out.append(piece); };
    escapeInto(text, append);
    return out;
}

namespace {

// The size at which the collected markup is handed on: large enough that the
// sink's calls cost nothing beside the copying, small beside any memory.
constexpr qsizetype kPieceSize = 64 * 1024;

} // namespace

RtfMarkupWriter::RtfMarkupWriter(
    const GridModel &columns, const TCellKindList &kinds, const RtfMarkupModes &modes, Sink sink)
    : m_modes(modes)
    , m_sink(std::move(sink))
    , m_colCount(columns.ColCount())
    , m_bounds(RtfCellBoundaries(columns).toLatin1())
{
    if (m_modes.standardRows)
        m_bounds.prepend("\\trowd");
    m_bodyBefore.reserve(static_cast<size_t>(m_colCount));
    for (int j = 0; j < m_colCount; ++j)
        m_bodyBefore.push_back(RtfAlignWords(kinds.CellAlignOf(j)).toLatin1() + ' ');
}

void RtfMarkupWriter::putCell(QByteArrayView text)
{
    // Escaped exactly as the window escapes, so that both give the same markup.
    if (m_modes.unicodeEscapes)
        m_out.append(EscapeNonAscii(QString::fromUtf8(text)).toLatin1());
    else
        m_out.append(text);
    m_out += "\\cell";
}

bool RtfMarkupWriter::Row(std::span<const QByteArrayView> cells)
{
    if (m_failed)
        return false;
    const auto given = static_cast<qsizetype>(cells.size());
    Q_ASSERT(given <= m_colCount);
    if (m_rows++ == 0) {
        m_out += "\\par\\pard";
        m_out += m_bounds;
        m_out += "\\box\\intbl";
        for (qsizetype i = 0; i < m_colCount; ++i) {
            m_out += ' ';
            putCell(i < given ? cells[static_cast<size_t>(i)] : QByteArrayView());
        }
    } else {
        if (m_modes.standardRows)
            m_out += m_bounds;
        m_out += "\\intbl";
        for (qsizetype j = 0; j < m_colCount; ++j) {
            m_out += m_bodyBefore[static_cast<size_t>(j)];
            putCell(j < given ? cells[static_cast<size_t>(j)] : QByteArrayView());
        }
    }
    m_out += "\\row";
    return m_out.size() < kPieceSize || handOn();
}

bool RtfMarkupWriter::Finish()
{
    if (!m_failed && m_rows > 0)
        m_out += "\\pard";
    return handOn() && !m_failed;
}

bool RtfMarkupWriter::handOn()
{
    if (!m_failed && !m_out.isEmpty() && !m_sink(m_out))
        m_failed = true;
    m_out.resize(0); // keeps its capacity: one row's worth is reused
    return !m_failed;
}
