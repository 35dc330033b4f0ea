// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "rtf_table_markup.h"

#include "cell_kind.h"
#include "grid_model.h"
#include "huge_pages.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

using namespace ComboGrid;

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

namespace {

// The fixed pieces of a table's markup, between which its cell texts go: all
// a row's markup but its texts is one piece before the first text and one
// after each.
template <typename String> struct RtfRowPieces {
    String headingOpen; // \par\pard, the boundaries or row definition, \box\intbl, " "
    String bodyOpen; // the row definition if any, \intbl, column 0's words, " "
    std::vector<String> headingAfter; // per column: \cell, then " " or \row
    std::vector<String> bodyAfter; // per column: \cell, then the next words and " ", or \row
    String tableEnd; // \pard
};

// \uc0 says that no fallback text follows an escape. With the default of one
// fallback character ("\uN?"), pandoc 2.17 drops the character after the "?"
// as well; with none there is nothing to skip. The group keeps \uc0 from
// reaching the rest of the document the markup is pasted into.
const QLatin1String kRunOpen("{\\uc0");
const QLatin1Char kRunClose('}');

// Walks the escaped form of the UTF-16 code units forEach gives, handing each
// piece to the sink: ASCII characters as they are, and each run of other code
// units as one group.
template <typename ForEachUnit, typename Sink> void escapeUnits(ForEachUnit &&forEach, Sink &sink)
{
    bool inRun = false;
    qsizetype backslashes = 0; // consecutive ones just before the current character
    forEach([&](char16_t u) {
        if (u < 0x80) {
            if (inRun) {
                sink(kRunClose);
                inRun = false;
            }
            backslashes = u == u'\\' ? backslashes + 1 : 0;
            sink(QChar(u));
            return;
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
    });
    if (inRun)
        sink(kRunClose);
}

template <typename Sink> void escapeInto(QStringView text, Sink &sink)
{
    escapeUnits(
        [text](auto &&unit) {
            for (QChar c : text)
                unit(c.unicode());
        },
        sink);
}

// The same escaping read straight from UTF-8 that has been checked, so that no
// decoded copy of a text is made, and a leading U+FEFF stays a character (a
// decoder would take it for a byte order mark).
template <typename Sink> void escapeUtf8Into(QByteArrayView text, Sink &sink)
{
    escapeUnits(
        [text](auto &&unit) {
            const auto *p = reinterpret_cast<const unsigned char *>(text.data());
            const auto *end = p + text.size();
            while (p < end) {
                const unsigned b = *p;
                const int more = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
                char32_t c = more == 0 ? b : more == 1 ? b & 0x1F : more == 2 ? b & 0x0F : b & 0x07;
                ++p;
                for (int k = 0; k < more && p < end; ++k, ++p)
                    c = (c << 6) | (*p & 0x3F);
                if (c < 0x10000) {
                    unit(static_cast<char16_t>(c));
                } else {
                    unit(static_cast<char16_t>(0xD7C0 + (c >> 10)));
                    unit(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
                }
            }
        },
        sink);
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

// The pieces for a table of the columns' widths (cells' count and widths)
// and the kinds' alignments. A grid has at least one column, whose opening
// space the row's opening piece holds.
RtfRowPieces<QString> rowPieces(
    const GridModel &columns, const TCellKindList &kinds, const RtfMarkupModes &modes)
{
    const int colCount = columns.ColCount();
    const QString bounds = RtfCellBoundaries(columns);
    const QString rowDef = modes.standardRows ? QStringLiteral("\\trowd") + bounds : QString();
    const QString cellEnd = QStringLiteral("\\cell");
    const QString rowEnd = QStringLiteral("\\row");
    auto bodyBefore
        = [&kinds](int col) { return RtfAlignWords(kinds.CellAlignOf(col)) + QLatin1Char(' '); };
    RtfRowPieces<QString> p;
    p.headingOpen = QStringLiteral("\\par\\pard") + (modes.standardRows ? rowDef : bounds)
        + QStringLiteral("\\box\\intbl ");
    p.bodyOpen = rowDef + QStringLiteral("\\intbl") + bodyBefore(0);
    p.headingAfter.reserve(static_cast<size_t>(colCount));
    p.bodyAfter.reserve(static_cast<size_t>(colCount));
    for (int j = 0; j < colCount; ++j) {
        const bool last = j + 1 == colCount;
        p.headingAfter.push_back(cellEnd + (last ? rowEnd : QStringLiteral(" ")));
        p.bodyAfter.push_back(cellEnd + (last ? rowEnd : bodyBefore(j + 1)));
    }
    p.tableEnd = QStringLiteral("\\pard");
    return p;
}

// The one walk over a row that every form of the markup takes: the row's
// opening piece, then for each column its text (putText(out, j) for the
// first `given` columns, empty for the rest) and the piece after it.
template <typename Out, typename String, typename PutText>
void appendRow(
    Out &out, const RtfRowPieces<String> &pieces, bool heading, size_t given, PutText &&putText)
{
    out += heading ? pieces.headingOpen : pieces.bodyOpen;
    const std::vector<String> &after = heading ? pieces.headingAfter : pieces.bodyAfter;
    for (size_t j = 0; j < after.size(); ++j) {
        if (j < given)
            putText(out, j);
        out += after[j];
    }
}

// The length from the very pieces the markup is made of, so that the two
// cannot disagree: one step per column, per row and per stored text.
qint64 markupLength(
    const RtfRowPieces<QString> &pieces, const GridModel &cells, const RtfMarkupModes &modes)
{
    auto sum = [](const std::vector<QString> &v) {
        qint64 n = 0;
        for (const QString &piece : v)
            n += piece.size();
        return n;
    };
    const qint64 bodyRows = cells.RowCount() - 1;
    QString wide;
    qint64 n = pieces.headingOpen.size() + sum(pieces.headingAfter)
        + bodyRows * (pieces.bodyOpen.size() + sum(pieces.bodyAfter)) + pieces.tableEnd.size();
    for (int r = 0; r < cells.RowCount(); ++r) {
        const GridModel::RowView row = cells.RowCells(r);
        if (!modes.unicodeEscapes) {
            n += row.Text().size(); // a row's texts lie one after another
            continue;
        }
        for (qsizetype j = 0; j < row.size(); ++j)
            n += escapedLength(Utf16Of(row[j], wide));
    }
    return n;
}

// Most pieces and cell texts are a few characters long, for which calling
// memcpy costs more than the copying: those are moved here in two fixed-size
// moves that may overlap, reading and writing only the bytes given.
template <size_t N> void copyPair(char *to, const char *from, size_t bytes)
{
    char head[N], tail[N];
    std::memcpy(head, from, N);
    std::memcpy(tail, from + bytes - N, N);
    std::memcpy(to, head, N);
    std::memcpy(to + bytes - N, tail, N);
}

void copyBytes(void *target, const void *source, size_t bytes)
{
    auto *to = static_cast<char *>(target);
    const auto *from = static_cast<const char *>(source);
    if (bytes > 32)
        std::memcpy(to, from, bytes);
    else if (bytes > 16)
        copyPair<16>(to, from, bytes);
    else if (bytes >= 8)
        copyPair<8>(to, from, bytes);
    else if (bytes >= 4)
        copyPair<4>(to, from, bytes);
    else if (bytes >= 2)
        copyPair<2>(to, from, bytes);
}

// Copies pieces into a string sized beforehand. The measured length only
// saves regrowth: each piece is checked against the room left, so were the
// length short, the string would grow, never be overrun.
class Utf16Writer {
public:
    Utf16Writer(QString &out, qsizetype length)
        : m_out(out)
    {
        m_out.resize(length);
        AdviseHugePages(m_out.data(), static_cast<size_t>(length) * sizeof(QChar));
        m_at = m_out.data();
        m_end = m_at + length;
    }
    // The markup's own length; out holds the markup.
    void finish() { m_out.resize(m_at - m_out.constData()); }

    Utf16Writer &operator+=(QStringView s)
    {
        const qsizetype n = s.size();
        if (n > m_end - m_at)
            grow(n);
        copyBytes(m_at, s.utf16(), static_cast<size_t>(n) * sizeof(QChar));
        m_at += n;
        return *this;
    }
    void append(QChar c)
    {
        if (m_at == m_end)
            grow(1);
        *m_at++ = c;
    }
    void append(QLatin1String s)
    {
        if (s.size() > m_end - m_at)
            grow(s.size());
        for (char c : s)
            *m_at++ = QLatin1Char(c);
    }

private:
    void grow(qsizetype n)
    {
        const qsizetype used = m_at - m_out.constData();
        m_out.resize(std::max(used + n, 2 * m_out.size()));
        m_at = m_out.data() + used;
        m_end = m_out.data() + m_out.size();
    }

    QString &m_out;
    QChar *m_at;
    QChar *m_end;
};

// The whole markup, written piece by piece into out.
void buildMarkup(QString &out, const RtfRowPieces<QString> &pieces, const GridModel &cells,
    const RtfMarkupModes &modes, qint64 length)
{
    Utf16Writer w(out, static_cast<qsizetype>(length));
    // A row held in 8 bits is widened whole once, its texts then copied
    // from there as from a row held in UTF-16.
    QString wide;
    for (int r = 0; r < cells.RowCount(); ++r) {
        const GridModel::RowView row = cells.RowCells(r);
        const QStringView texts = Utf16Of(row.Text(), wide);
        appendRow(w, pieces, r == 0, static_cast<size_t>(row.size()),
            [&modes, row, texts](Utf16Writer &o, size_t j) {
                const auto i = static_cast<qsizetype>(j);
                const QStringView text = texts.sliced(row.Start(i), row.End(i) - row.Start(i));
                if (!modes.unicodeEscapes) {
                    o += text;
                    return;
                }
                auto append = [&o](auto piece) { o.append(piece); };
                escapeInto(text, append);
            });
    }
    w += pieces.tableEnd;
    w.finish();
}

QString buildMarkup(const RtfRowPieces<QString> &pieces, const GridModel &cells,
    const RtfMarkupModes &modes, qint64 length)
{
    QString out;
    buildMarkup(out, pieces, cells, modes, length);
    return out;
}

} // namespace

qint64 RtfTableMarkupLength(
    const GridModel &cells, const TCellKindList &kinds, const RtfMarkupModes &modes)
{
    return markupLength(rowPieces(cells, kinds, modes), cells, modes);
}

QString BuildRtfTableMarkup(
    const GridModel &cells, const TCellKindList &kinds, const RtfMarkupModes &modes)
{
    const RtfRowPieces<QString> pieces = rowPieces(cells, kinds, modes);
    return buildMarkup(pieces, cells, modes, markupLength(pieces, cells, modes));
}

void BuildRtfTableMarkup(
    const GridModel &cells, const TCellKindList &kinds, const RtfMarkupModes &modes, QString &out)
{
    const RtfRowPieces<QString> pieces = rowPieces(cells, kinds, modes);
    buildMarkup(out, pieces, cells, modes, markupLength(pieces, cells, modes));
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
    const RtfRowPieces<QString> pieces = rowPieces(cells, kinds, modes);
    const qint64 length = markupLength(pieces, cells, modes);
    if (length > maxLength)
        throw ETableTooLarge(length, maxLength);
    try {
        return buildMarkup(pieces, cells, modes, length);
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
constexpr size_t kPieceSize = 64 * 1024;

} // namespace

RtfMarkupWriter::RtfMarkupWriter(qsizetype colCount, std::vector<int> widths, int defaultWidth,
    const TCellKindList &kinds, const RtfMarkupModes &modes, Sink sink)
    : m_colCount(std::max<qsizetype>(colCount, 1))
    , m_widths(std::move(widths))
    , m_defaultWidth(defaultWidth)
    , m_modes(modes)
    , m_sink(std::move(sink))
{
    auto wordsOf = [](TCellAlignment align) {
        return (RtfAlignWords(align) + QLatin1Char(' ')).toStdString();
    };
    const qsizetype described = std::min<qsizetype>(kinds.Count(), m_colCount);
    m_words.reserve(static_cast<size_t>(described));
    for (qsizetype c = 0; c < described; ++c)
        m_words.push_back(wordsOf(kinds.CellAlignOf(static_cast<int>(c))));
    m_defaultWords = wordsOf(TCellKindList().CellAlignOf(0));
}

namespace {
std::vector<int> columnWidths(const GridModel &columns)
{
    std::vector<int> widths(static_cast<size_t>(columns.ColCount()));
    for (int c = 0; c < columns.ColCount(); ++c)
        widths[static_cast<size_t>(c)] = columns.ColWidth(c);
    return widths;
}
} // namespace

RtfMarkupWriter::RtfMarkupWriter(
    const GridModel &columns, const TCellKindList &kinds, const RtfMarkupModes &modes, Sink sink)
    : RtfMarkupWriter(columns.ColCount(), columnWidths(columns), columns.DefaultColWidth(), kinds,
        modes, std::move(sink))
{
}

const std::string &RtfMarkupWriter::words(qsizetype col) const
{
    return col < static_cast<qsizetype>(m_words.size()) ? m_words[static_cast<size_t>(col)]
                                                        : m_defaultWords;
}

void RtfMarkupWriter::put(std::string_view piece)
{
    m_out.append(piece);
    if (m_out.size() >= kPieceSize)
        handOn();
}

void RtfMarkupWriter::openRow()
{
    const bool heading = m_rows++ == 0;
    m_rowOpen = true;
    m_col = 0;
    if (heading)
        put("\\par\\pard");
    if (heading || m_modes.standardRows) {
        if (m_modes.standardRows)
            put("\\trowd");
        qint64 x = 0; // 64-bit: the sum of int widths must not wrap
        char number[24];
        for (qsizetype c = 0; c < m_colCount; ++c) {
            x += static_cast<qint64>(c < static_cast<qsizetype>(m_widths.size())
                         ? m_widths[static_cast<size_t>(c)]
                         : m_defaultWidth)
                * 15;
            put("\\cellx");
            put(std::string_view(number, std::to_chars(number, number + sizeof number, x).ptr));
        }
    }
    if (heading) {
        put("\\box\\intbl ");
    } else {
        put("\\intbl");
        put(words(0));
    }
}

void RtfMarkupWriter::putAfter(qsizetype col)
{
    put("\\cell");
    if (col + 1 == m_colCount)
        put("\\row");
    else if (m_rows == 1)
        put(" ");
    else
        put(words(col + 1));
}

void RtfMarkupWriter::putText(QByteArrayView text)
{
    if (m_modes.unicodeEscapes) {
        // Escaped exactly as the window escapes, so that both give the same markup.
        auto append = [this](auto piece) {
            if constexpr (std::is_same_v<decltype(piece), QLatin1String>)
                put(std::string_view(piece.data(), static_cast<size_t>(piece.size())));
            else {
                const char c = piece.toLatin1();
                put(std::string_view(&c, 1));
            }
        };
        escapeUtf8Into(text, append);
        return;
    }
    if (static_cast<size_t>(text.size()) < kPieceSize) {
        put(std::string_view(text.data(), static_cast<size_t>(text.size())));
        return;
    }
    // A long text goes on as it is, not copied.
    handOn();
    if (!m_failed && !m_sink(text))
        m_failed = true;
}

bool RtfMarkupWriter::Cell(QByteArrayView text)
{
    if (m_failed)
        return false;
    if (!m_rowOpen)
        openRow();
    Q_ASSERT(m_col < m_colCount);
    if (m_col > 0)
        putAfter(m_col - 1);
    putText(text);
    ++m_col;
    return !m_failed;
}

bool RtfMarkupWriter::EndRow()
{
    if (m_failed)
        return false;
    if (!m_rowOpen)
        openRow();
    for (; m_col < m_colCount && !m_failed; ++m_col)
        if (m_col > 0)
            putAfter(m_col - 1);
    putAfter(m_colCount - 1);
    m_rowOpen = false;
    return !m_failed;
}

bool RtfMarkupWriter::Row(std::span<const QByteArrayView> cells)
{
    for (const QByteArrayView cell : cells)
        Cell(cell);
    return EndRow();
}

bool RtfMarkupWriter::Finish()
{
    if (!m_failed && m_rows > 0)
        m_out += "\\pard";
    return handOn() && !m_failed;
}

bool RtfMarkupWriter::handOn()
{
    if (!m_failed && !m_out.empty()
        && !m_sink(QByteArrayView(m_out.data(), static_cast<qsizetype>(m_out.size()))))
        m_failed = true;
    m_out.clear(); // keeps its capacity: one piece's worth is reused
    return !m_failed;
}
