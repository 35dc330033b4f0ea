/*
 * Builds a table's RTF markup as UTF-8, one row at a time. The constructor prepares the parts that
 * repeat, which are the cell boundaries and each column's alignment words. Row appends to m_out,
 * handOn passes that buffer to the sink once it is large enough, and Finish closes the table and
 * hands on the rest, so rows must come in table order with Finish last. BuildRtfTableMarkup drives
 * the writer with a sink that collects everything into one string.
 */
#include "rtf_table_markup.h"

#include "cell_kind.h"
#include "grid_model.h"
#include "rtf_export.h"

#include <charconv>
#include <cstdint>

namespace {

// The size at which the collected markup is handed on: large enough that the
// sink's calls cost nothing beside the copying, small beside any memory.
constexpr qsizetype kPieceSize = 64 * 1024;

void appendEscape(QByteArray &out, char16_t unit)
{
    // RTF numbers are signed 16-bit: code units from 0x8000 are written negative.
    char digits[8];
    const auto n = static_cast<std::int16_t>(unit);
    const char *end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out += "\\u";
    out.append(digits, end - digits);
    out += '?';
}

// UTF-8 text (already checked) with every character beyond ASCII escaped.
void appendEscaped(QByteArray &out, QByteArrayView text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        const auto *plain = p;
        while (p < end && *p < 0x80)
            ++p;
        out.append(reinterpret_cast<const char *>(plain), p - plain);
        if (p == end)
            break;
        // The lead byte gives the length and the mask keeps its payload bits: for E3 81 82 the
        // length is 3, E3 & 0F is 3, and the loop arrives at U+3042.
        const int length = *p >= 0xF0 ? 4 : *p >= 0xE0 ? 3 : 2;
        char32_t c = *p & (0x7F >> length);
        for (int i = 1; i < length && p + i < end; ++i)
            c = (c << 6) | (p[i] & 0x3F);
        p += length;
        if (c > 0xFFFF) {
            // U+1F600 leaves F600 here, which splits into D83D and DE00.
            c -= 0x10000;
            appendEscape(out, static_cast<char16_t>(0xD800 + (c >> 10)));
            appendEscape(out, static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            appendEscape(out, static_cast<char16_t>(c));
        }
    }
}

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
    if (m_modes.unicodeEscapes)
        appendEscaped(m_out, text);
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
    // Counting in the test sends only the first call to the heading branch, whose cells get no
    // alignment words.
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
    // Below the piece size the row just waits in m_out and counts as written, so a refusal may be
    // reported some rows after the first one it affects.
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
    // Failure is permanent: the sink is not called again, and the buffer is dropped either way.
    if (!m_failed && !m_out.isEmpty() && !m_sink(m_out))
        m_failed = true;
    m_out.resize(0); // keeps its capacity: one row's worth is reused
    return !m_failed;
}

QString BuildRtfTableMarkup(
    const GridModel &cells, const TCellKindList &kinds, const RtfMarkupModes &modes)
{
    QByteArray markup;
    RtfMarkupWriter writer(cells, kinds, modes, [&](QByteArrayView piece) {
        markup.append(piece);
        return true;
    });
    std::vector<QByteArray> utf8;
    std::vector<QByteArrayView> row;
    for (int r = 0; r < cells.RowCount(); ++r) {
        utf8.clear();
        row.clear();
        for (const QString &text : cells.RowCells(r))
            utf8.push_back(text.toUtf8());
        // The views point into the arrays in utf8, which must stay untouched until writer.Row
        // returns.
        for (const QByteArray &text : utf8)
            row.emplace_back(text);
        writer.Row(row);
    }
    writer.Finish();
    return QString::fromUtf8(markup);
}

QString EscapeNonAscii(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    // Works on UTF-16 units directly, so the halves of a surrogate pair are escaped one after the
    // other without being combined first.
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            out += static_cast<char>(c.unicode());
        else
            appendEscape(out, c.unicode());
    }
    return QString::fromLatin1(out);
}
