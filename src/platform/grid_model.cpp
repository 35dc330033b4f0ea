// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "grid_model.h"

#include "huge_pages.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ComboGrid {

namespace {

// Both in blocks of 16 units where there are that many, the last block
// overlapping the one before rather than reading past the text: a row is
// widened or narrowed whole (a writer, the markup), and its texts are short.
template <typename Block> void inBlocksOf16(qsizetype n, const Block &block)
{
    // For n 20 the blocks start at 0 and 4, and the units they share are written twice with the
    // same result. n must be at least 16, or the last block would start before the text.
    qsizetype i = 0;
    for (; i + 16 <= n; i += 16)
        block(i);
    if (i < n)
        block(n - 16);
}

// Most texts are a few units long: those are looked at here, not in a call.
bool fitsLatin1(const char16_t *text, qsizetype n)
{
    if (n >= 16)
        return QtPrivate::isLatin1(QStringView(text, n));
    // The units are or-ed together: the result stays below 0x100 only when each of them does. An
    // empty text counts as fitting.
    char16_t any = 0;
    for (qsizetype i = 0; i < n; ++i)
        any |= text[i];
    return any < 0x100;
}

// Latin-1 values are the first 256 of UTF-16, so a unit is widened by giving it a zero high byte.
// The two buffers must not overlap, as the wider output would run over input not yet read.
void widenUnits(char16_t *to, const char *from, qsizetype n)
{
#if defined(__SSE2__)
    if (n >= 16) {
        const __m128i zero = _mm_setzero_si128();
        const auto block = [&](qsizetype i) {
            // Unaligned loads and stores, since a text can begin at any cell's start and the last
            // block begins at n - 16.
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i + 8), _mm_unpackhi_epi8(v, zero));
        };
        inBlocksOf16(n, block);
        return;
    }
#endif
    // By way of unsigned char: where char is signed, 0xE9 would otherwise become 0xFFE9.
    for (qsizetype i = 0; i < n; ++i)
        to[i] = static_cast<unsigned char>(from[i]);
}

// Only ever given units that fit in 8 bits.
void narrowUnits(char *to, const char16_t *from, qsizetype n)
{
#if defined(__SSE2__)
    if (n >= 16) {
        const auto block = [&](qsizetype i) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i + 8));
            // The pack saturates instead of dropping the high byte, so it agrees with the plain
            // loop below only for units under 0x100.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), _mm_packus_epi16(a, b));
        };
        inBlocksOf16(n, block);
        return;
    }
#endif
    for (qsizetype i = 0; i < n; ++i)
        to[i] = static_cast<char>(from[i]);
}

} // namespace

// Gives the buffer room for that many units at the wanted width and keeps its text. room counts
// units, not bytes, and must not be below m_size. When an allocation fails, the old buffer stays
// in place and still belongs to this object.
void GridModel::Units::reallocate(std::uint32_t room, bool toWide)
{
    const size_t width = toWide ? 2 : 1;
    if (toWide == wide()) {
        // At least one unit is asked for: a null answer to a request for zero bytes could not be
        // told from a failure.
        void *grown = std::realloc(m_data, std::max<size_t>(room, 1) * width);
        if (!grown)
            throw std::bad_alloc();
        m_data = grown;
    } else {
        // Only ever widened here: a buffer goes back to 8 bits only emptied.
        auto *units = static_cast<char16_t *>(std::malloc(std::max<size_t>(room, 1) * width));
        if (!units)
            throw std::bad_alloc();
        // latin1() and m_size must still describe the old buffer here, so m_data and m_room are
        // changed only after the copy.
        widenUnits(units, latin1(), m_size);
        std::free(m_data);
        m_data = units;
    }
    m_room = room | (toWide ? kWide : 0);
}

// Makes exactly the room asked for, without the doubling of replaceUnits, and never gives room
// back.
void GridModel::Units::reserve(size_t units)
{
    if (units <= capacity())
        return;
    if (units > kMax)
        throw std::bad_alloc();
    reallocate(static_cast<std::uint32_t>(units), wide());
}

void GridModel::Units::replace(std::uint32_t from, std::uint32_t to, QAnyStringView text)
{
    // Latin-1 and UTF-16 texts go on as raw units with a flag for their width. UTF-8 is first
    // decoded into a temporary string, which lives until the nested call has copied it.
    text.visit([&](auto view) {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QLatin1StringView>)
            replaceUnits(from, to, view.data(), view.size(), false);
        else if constexpr (std::is_same_v<View, QStringView>)
            replaceUnits(from, to, view.utf16(), view.size(), true);
        else
            replace(from, to, QStringView(view.toString()));
    });
}

// Puts n units of text in place of the units from up to to. Room and width are settled first, then
// the tail is moved, then the text is written at the buffer's width. The text must not lie in this
// buffer, which may be moved or freed before the text is read.
void GridModel::Units::replaceUnits(
    std::uint32_t from, std::uint32_t to, const void *text, qsizetype n, bool textWide)
{
    // Ten units with 2 to 5 replaced by four units make 10 - 3 + 4 = 11, and the tail of five
    // moves from 5 to 6.
    const qsizetype size = qsizetype { m_size } - (to - from) + n;
    if (size > qsizetype { kMax })
        throw std::bad_alloc();
    // One unit of 0x100 or above widens the whole buffer: U+00E9 does not, U+20AC does. A buffer
    // already wide stays so, whatever is written.
    const bool toWide = wide() || (textWide && !fitsLatin1(static_cast<const char16_t *>(text), n));
    if (size > qsizetype { capacity() }) {
        // Grown as a vector grows: a row filled text by text is moved a few
        // times, not once per text.
        const qsizetype doubled = std::min<qsizetype>(2 * qsizetype { capacity() }, kMax);
        reallocate(static_cast<std::uint32_t>(std::max(size, doubled)), toWide);
    } else if (toWide != wide()) {
        reallocate(capacity(), true);
    }
    // Taken only now, since the reallocation above may have changed both the width and the
    // address.
    const size_t width = unitBytes();
    char *bytes = static_cast<char *>(m_data);
    if (to != m_size && from + n != to)
        std::memmove(bytes + (from + size_t(n)) * width, bytes + size_t { to } * width,
            size_t { m_size - to } * width);
    if (n > 0) {
        if (width == 1 && !textWide)
            std::memcpy(bytes + from, text, static_cast<size_t>(n));
        else if (width == 1)
            narrowUnits(bytes + from, static_cast<const char16_t *>(text), n);
        else if (textWide)
            std::memcpy(bytes + size_t { from } * 2, text, size_t(n) * 2);
        else
            widenUnits(
                reinterpret_cast<char16_t *>(bytes) + from, static_cast<const char *>(text), n);
    }
    m_size = static_cast<std::uint32_t>(size);
}

// The offset is counted in the other buffer's own unit size, which may differ from this one's.
// other must not be this buffer, as growing would free the text before it is copied.
void GridModel::Units::append(const Units &other, std::uint32_t from, std::uint32_t to)
{
    replaceUnits(m_size, m_size, static_cast<const char *>(other.m_data) + from * other.unitBytes(),
        qsizetype { to } - from, other.wide());
}

// Builds a buffer of exact size beside the old one and swaps it in, so the text may even be a view
// into the old buffer.
void GridModel::Units::assign(QStringView text)
{
    Units fitted;
    if (!text.isEmpty()) {
        // The width is settled here, so that the append need not allocate again. The cap keeps the
        // cast in range; a text longer than that then fails in the append.
        fitted.reallocate(static_cast<std::uint32_t>(std::min<qsizetype>(text.size(), kMax)),
            !QtPrivate::isLatin1(text));
        fitted.append(text);
    }
    swap(fitted);
}

// out must have room for to - from units. The early return also covers a row that has no buffer
// yet.
void GridModel::Units::copyUtf16(std::uint32_t from, std::uint32_t to, char16_t *out) const
{
    if (to <= from)
        return;
    if (wide())
        std::memcpy(out, utf16() + from, size_t { to - from } * 2);
    else
        widenUnits(out, latin1() + from, qsizetype { to } - from);
}

// An emptied buffer is exchanged for a fresh one, which drops a wide buffer's width along with its
// memory. A buffer that still holds text keeps its width, even if its units would fit in 8 bits.
void GridModel::Units::shrink()
{
    if (m_size == 0) {
        Units().swap(*this);
        return;
    }
    if (m_size < capacity())
        reallocate(m_size, wide());
}

// Gives at most limit units, or all of them when limit is negative. A UTF-16 text is viewed where
// it lies; the other kinds are written into buffer, so such a result lasts only until buffer is
// changed.
QStringView Utf16Of(QAnyStringView text, QString &buffer, qsizetype limit)
{
    return text.visit([&buffer, limit](auto view) -> QStringView {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QStringView>) {
            return limit >= 0 && limit < view.size() ? view.first(limit) : view;
        } else if constexpr (std::is_same_v<View, QLatin1StringView>) {
            const qsizetype n = limit >= 0 ? std::min(limit, view.size()) : view.size();
            buffer.resize(n);
            widenUnits(reinterpret_cast<char16_t *>(buffer.data()), view.data(), n);
            return buffer;
        } else {
            // Cut only after decoding, because the number of UTF-8 bytes does not tell the number
            // of UTF-16 units.
            buffer = view.toString();
            if (limit >= 0 && limit < buffer.size())
                buffer.truncate(limit);
            return buffer;
        }
    });
}

// Adds the text's units to one common run and notes where they end; a text begins where the one
// before it ends. The text must not be a view into this column, as the run may move while it
// grows.
void CellColumn::push_back(QAnyStringView text)
{
    text.visit([this](auto view) {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QLatin1StringView>) {
            const size_t at = m_chars.size();
            m_chars.resize(at + static_cast<size_t>(view.size()));
            widenUnits(m_chars.data() + at, view.data(), view.size());
            m_ends.push_back(static_cast<qsizetype>(m_chars.size()));
        } else if constexpr (std::is_same_v<View, QStringView>) {
            // Appended, not resized and then copied over: the room is written once.
            m_chars.insert(m_chars.end(), view.utf16(), view.utf16() + view.size());
            m_ends.push_back(static_cast<qsizetype>(m_chars.size()));
        } else {
            push_back(QStringView(view.toString()));
        }
    });
}

void CellColumn::reserve(qsizetype texts, qsizetype chars)
{
    // A column or a pasted range kept by an undo step: written once, whole.
    m_ends.reserve(static_cast<size_t>(texts));
    // The advice has to follow the reservation, which settles the address, and comes before
    // anything new is written there.
    AdviseHugePages(m_ends.data(), m_ends.capacity() * sizeof(qsizetype));
    m_chars.reserve(static_cast<size_t>(chars));
    AdviseHugePages(m_chars.data(), m_chars.capacity() * sizeof(char16_t));
}

// Replaces one cell's part of the row's run and shifts its end and the later ones by the change in
// length. With ends 3, 5, 9, putting five units into cell 1 gives 3, 8, 12.
void GridModel::Row::replace(size_t c, QAnyStringView text)
{
    const std::uint32_t begin = start(c);
    const std::uint32_t end = ends[c];
    const qsizetype delta = text.size() - (qsizetype { end } - begin);
    // The row's last text is the common case of a row being filled: no text
    // after it to move, nor ends to shift.
    chars.replace(begin, end, text);
    if (c + 1 == ends.size()) {
        ends[c] = chars.size();
        return;
    }
    if (delta != 0) {
        // Two units fewer become 2^32 - 2 here, and adding that to an end takes two off it.
        const auto d = static_cast<std::uint32_t>(delta); // modulo 2^32, as the ends are
        for (size_t j = c; j < ends.size(); ++j)
            ends[j] += d;
    }
}

// An empty cell ends where it begins, so only ends changes: 3, 5 with a cell inserted at 1 becomes
// 3, 3, 5. c may be at most the number of stored cells.
void GridModel::Row::insertEmpty(size_t c)
{
    ends.insert(ends.begin() + static_cast<std::ptrdiff_t>(c), start(c));
}

// Closes the gap in the run and takes the cell's length off the later ends: 3, 5, 9 without cell 1
// becomes 3, 7. The text is handed to taken first, while it is still in the run.
void GridModel::Row::erase(size_t c, CellColumn *taken)
{
    const std::uint32_t begin = start(c);
    const std::uint32_t end = ends[c];
    if (taken)
        taken->push_back(chars.view(begin, end));
    const std::uint32_t length = end - begin;
    if (length > 0) {
        chars.replace(begin, end, QStringView());
        for (size_t j = c + 1; j < ends.size(); ++j)
            ends[j] -= length;
    }
    ends.erase(ends.begin() + static_cast<std::ptrdiff_t>(c));
}

// Cells go from the right, so no remaining text or end moves. A row that stores fewer cells is
// left as it is.
void GridModel::Row::truncate(size_t cells)
{
    if (ends.size() <= cells)
        return;
    chars.truncate(start(cells));
    ends.resize(cells);
}

// Both arrays may move, so views into the row's text must not be used afterwards.
void GridModel::Row::shrink()
{
    chars.shrink();
    ends.shrink_to_fit();
}

// No rows are stored at first; they come into being when written. The widths are sized from
// m_colCount, so that member has to be initialised before them.
GridModel::GridModel(int colCount, int rowCount)
    : m_colCount(std::max(1, colCount))
    , m_rowCount(std::max(1, rowCount))
    , m_colWidths(static_cast<size_t>(m_colCount), kDefaultColWidth)
{
}

// Adds or drops columns at the right end. Observers are told once while the old shape still
// stands, and again when count, widths and rows agree on the new one.
void GridModel::SetColCount(int count)
{
    count = std::max(1, count);
    const int old = m_colCount;
    if (count == old)
        return;
    if (count > old)
        notify([&](GridModelObserver &o) { o.ColumnsAboutToBeInserted(old, count - 1); });
    else
        notify([&](GridModelObserver &o) { o.ColumnsAboutToBeRemoved(count, old - 1); });
    // Growing needs no work on the rows, because a cell beyond a row's stored ones reads as empty.
    if (count < m_colCount && !m_rowsFit) {
        for (auto &row : m_rows)
            row.truncate(static_cast<size_t>(count));
    }
    m_colCount = count;
    m_colWidths.resize(static_cast<size_t>(count), m_defaultColWidth);
    shapeChanged();
    if (count > old)
        notify([&](GridModelObserver &o) { o.ColumnsInserted(old, count - 1); });
    else
        notify([&](GridModelObserver &o) { o.ColumnsRemoved(count, old - 1); });
}

void GridModel::SetRowCount(int count)
{
    count = std::max(1, count);
    const int old = m_rowCount;
    if (count == old)
        return;
    if (count > old)
        notify([&](GridModelObserver &o) { o.RowsAboutToBeInserted(old, count - 1); });
    else
        notify([&](GridModelObserver &o) { o.RowsAboutToBeRemoved(count, old - 1); });
    // Rows are stored only as far down as something was written, so there may be fewer than the
    // row count and nothing to cut.
    if (m_rows.size() > static_cast<size_t>(count))
        m_rows.resize(static_cast<size_t>(count));
    m_rowCount = count;
    shapeChanged();
    if (count > old)
        notify([&](GridModelObserver &o) { o.RowsInserted(old, count - 1); });
    else
        notify([&](GridModelObserver &o) { o.RowsRemoved(count, old - 1); });
}

bool GridModel::InsertColumn(int col, const CellColumn *texts)
{
    if (col < 0 || col > m_colCount)
        return false;
    notify([&](GridModelObserver &o) { o.ColumnsAboutToBeInserted(col, col); });
    // While this count is up, cellsChanged drops what the steps below report: the observers get
    // the column's insertion instead.
    ++m_quiet;
    // The count must grow before the cells move: InsertColumnCells refuses a col at or beyond the
    // count, which appending would be, and cuts rows to the count, which would lose the last text.
    SetColCount(m_colCount + 1);
    if (texts)
        InsertColumnCells(col, *texts);
    else
        InsertColumnCells(col);
    --m_quiet;
    notify([&](GridModelObserver &o) { o.ColumnsInserted(col, col); });
    return true;
}

// Refuses to remove the only column. The cells are closed up before the count goes down, because
// SetColCount drops columns at the right end, whichever col was meant.
bool GridModel::RemoveColumn(int col, CellColumn *taken)
{
    if (col < 0 || col >= m_colCount || m_colCount < 2)
        return false;
    notify([&](GridModelObserver &o) { o.ColumnsAboutToBeRemoved(col, col); });
    ++m_quiet;
    if (taken)
        *taken = TakeColumnCells(col);
    else
        RemoveColumnCells(col);
    // Every row lost a cell or held fewer than the new count already: a walk
    // of all rows to cut them would find nothing to cut.
    m_rowsFit = true;
    SetColCount(m_colCount - 1);
    m_rowsFit = false;
    --m_quiet;
    notify([&](GridModelObserver &o) { o.ColumnsRemoved(col, col); });
    return true;
}

bool GridModel::InsertRows(int row, int count)
{
    // The last test compares against what is left up to the largest int, so that the check itself
    // cannot overflow.
    if (row < 0 || row > m_rowCount || count < 1
        || count > std::numeric_limits<int>::max() - m_rowCount)
        return false;
    notify([&](GridModelObserver &o) { o.RowsAboutToBeInserted(row, row + count - 1); });
    ++m_quiet;
    const auto r = static_cast<size_t>(row);
    // A row below the stored ones needs no handles: the rows there read as empty already.
    if (r < m_rows.size())
        m_rows.insert(
            m_rows.begin() + static_cast<std::ptrdiff_t>(r), static_cast<size_t>(count), Row());
    // The rows have shifted, so the remembered index would now name a different one.
    m_lastWritten = SIZE_MAX;
    SetRowCount(m_rowCount + count);
    --m_quiet;
    notify([&](GridModelObserver &o) { o.RowsInserted(row, row + count - 1); });
    return true;
}

bool GridModel::RemoveRows(int row, int count)
{
    // Written as a subtraction, since row + count could overflow. At least one row has to remain.
    if (row < 0 || count < 1 || row >= m_rowCount || count > m_rowCount - row
        || count >= m_rowCount)
        return false;
    notify([&](GridModelObserver &o) { o.RowsAboutToBeRemoved(row, row + count - 1); });
    ++m_quiet;
    const auto r = static_cast<size_t>(row);
    // Only the stored part of the range is erased: with 10 rows stored, removing five from row 8
    // erases rows 8 and 9.
    if (r < m_rows.size())
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(r),
            m_rows.begin()
                + static_cast<std::ptrdiff_t>(
                    std::min(m_rows.size(), r + static_cast<size_t>(count))));
    m_lastWritten = SIZE_MAX;
    SetRowCount(m_rowCount - count);
    --m_quiet;
    notify([&](GridModelObserver &o) { o.RowsRemoved(row, row + count - 1); });
    return true;
}

// The view points into the row's buffer and lasts only until that row is written, shrunk or
// removed. Positions that are not stored read as empty, inside the grid or out.
QAnyStringView GridModel::Cell(int col, int row) const
{
    if (row < 0 || col < 0 || static_cast<size_t>(row) >= m_rows.size())
        return QStringView();
    const Row &r = m_rows[static_cast<size_t>(row)];
    const auto c = static_cast<size_t>(col);
    if (c >= r.ends.size())
        return QStringView();
    return r.text(c);
}

bool GridModel::SetCell(int col, int row, QAnyStringView value)
{
    if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount)
        return false;
    // The same text again is no change, and tells nobody.
    const QAnyStringView before = Cell(col, row);
    if (before.size() == value.size() && before == value)
        return true;
    const auto c = static_cast<size_t>(col);
    const auto r = static_cast<size_t>(row);
    if (r >= m_rows.size()) {
        if (value.isEmpty())
            return true;
        m_rows.resize(r + 1);
    }
    Row &cells = m_rows[r];
    if (c >= cells.ends.size()) {
        if (value.isEmpty())
            return true;
        if (cells.ends.capacity() == 0) {
            // A row's first text: most likely the rest of the row follows, as
            // in a paste or a stream being read, so room is made for the rest
            // of its columns at this text's length (within reason); what is
            // left over goes back when writing moves on to another row.
            const size_t rest = static_cast<size_t>(m_colCount) - c;
            // c + rest is the column count. In a row of 50 columns begun at column 0 with six
            // units, room is made for 50 ends and 300 units.
            cells.ends.reserve(std::min<size_t>(c + rest, c + 1024));
            cells.chars.reserve(std::min<size_t>(rest * static_cast<size_t>(value.size()),
                static_cast<size_t>(value.size()) + 4096));
        }
        // Cells skipped between the last stored one and c all end where the text so far ends,
        // which makes them empty.
        const std::uint32_t end = cells.ends.empty() ? 0 : cells.ends.back();
        if (c == cells.ends.size())
            cells.ends.push_back(end); // the common case of a row written left to right
        else
            cells.ends.resize(c + 1, end);
    }
    // The text may be a view into this very row, whose buffer the write moves
    // or reallocates: such a text is copied first.
    QString own;
    const char *data = static_cast<const char *>(value.data());
    const char *held = cells.chars.latin1();
    // std::less gives pointers into different buffers a defined order, which the plain operators
    // do not. The range runs to the end of the room, counted in bytes.
    if (!value.isEmpty() && std::less_equal<>()(held, data)
        && std::less<>()(data, held + cells.chars.capacity() * cells.chars.unitBytes())) {
        own = value.toString();
        value = own;
    }
    cells.replace(c, value);
    // Only now: the text may have been a view into the row given back.
    movedTo(r);
    // The row is complete by now, and the reference to it is not used again, since a handler that
    // changes the grid could make it invalid.
    if (OnCellChanged)
        OnCellChanged(col, row);
    cellsChanged(col, row, col, row);
    return true;
}

// Adds one text for each column from first to last, with empty ones where the row stores fewer
// cells, so that texts stay in step with the columns.
void GridModel::AppendRowCells(int row, int first, int last, CellColumn &texts) const
{
    if (first < 0 || last < first)
        return;
    const RowView cells = RowCells(row);
    const qsizetype stored = std::min<qsizetype>(cells.size(), qsizetype { last } + 1);
    const qsizetype base = static_cast<qsizetype>(texts.m_chars.size());
    if (first < stored) {
        // The stored ones lie one after another: one run, their ends shifted.
        const std::uint32_t from = first == 0 ? 0 : cells.m_ends[first - 1];
        // With ends 3, 5, 9 and columns 1 to 2, from is 3 and to is 9: six units are copied, and
        // the new ends are base + 2 and base + 6.
        const std::uint32_t to = cells.m_ends[stored - 1];
        texts.m_chars.resize(static_cast<size_t>(base + (to - from)));
        // Empty texts alone have nothing to copy, and perhaps no buffer.
        if (to > from && !cells.IsLatin1())
            std::memcpy(
                texts.m_chars.data() + base, cells.Utf16() + from, size_t { to - from } * 2);
        else if (to > from)
            widenUnits(texts.m_chars.data() + base, cells.Latin1() + from, qsizetype { to } - from);
        for (qsizetype c = first; c < stored; ++c)
            texts.m_ends.push_back(base + (cells.m_ends[c] - from));
    }
    const qsizetype end = static_cast<qsizetype>(texts.m_chars.size());
    for (qsizetype c = std::max<qsizetype>(first, stored); c <= last; ++c)
        texts.m_ends.push_back(end);
}

// Writes neighbouring cells by building the row anew once, where a SetCell for each would move the
// tail every time. The position checks come first, so a refused call changes nothing.
bool GridModel::SetRowCells(int col, int row, const std::vector<QStringView> &texts)
{
    const size_t n = texts.size();
    if (n == 0)
        return true;
    if (col < 0 || row < 0 || row >= m_rowCount || col >= m_colCount
        || n > static_cast<size_t>(m_colCount - col))
        return false;
    const auto c0 = static_cast<size_t>(col);
    const auto r = static_cast<size_t>(row);
    const size_t oldCount = r < m_rows.size() ? m_rows[r].ends.size() : 0;
    // As SetCell leaves it: an empty text beyond the stored ones stores nothing.
    size_t written = 0; // one past the last text that is not empty
    for (size_t i = 0; i < n; ++i)
        if (!texts[i].isEmpty())
            written = i + 1;
    // The row never gets shorter here, and trailing empty texts do not lengthen it: with 5 cells
    // stored, two texts from column 6 make 8.
    const size_t count = std::max(oldCount, written == 0 ? 0 : c0 + written);
    if (count > 0) {
        if (r >= m_rows.size())
            m_rows.resize(r + 1);
        Row &old = m_rows[r];
        // Old cells before head and from tail on are kept, those between are replaced. With 5
        // cells and two texts at column 1, head is 1 and tail is 3, so cells 3 and 4 stay.
        const size_t head = std::min(c0, oldCount);
        const size_t tail = std::min(c0 + n, oldCount); // the first old cell kept after
        const std::uint32_t headChars = old.start(head);
        const std::uint32_t tailChars = tail < oldCount ? old.chars.size() - old.start(tail) : 0;
        qsizetype total = qsizetype { headChars } + tailChars;
        for (size_t i = 0; i < n && c0 + i < count; ++i)
            total += texts[i].size();
        // Tested before anything is built, so the old row keeps its texts when this throws.
        if (total > qsizetype { Units::kMax })
            throw std::bad_alloc();
        // Built beside the old row, which the texts may be views into.
        Row built;
        built.chars.reserve(static_cast<size_t>(total));
        built.ends.reserve(count);
        built.chars.append(old.chars, 0, headChars);
        built.ends.insert(built.ends.end(), old.ends.begin(),
            old.ends.begin() + static_cast<std::ptrdiff_t>(head));
        // Empty cells up to col, where the row was shorter.
        built.ends.resize(std::min(c0, count), headChars);
        for (size_t i = 0; i < n && c0 + i < count; ++i) {
            built.chars.append(texts[i]);
            built.ends.push_back(built.chars.size());
        }
        if (tail < oldCount) {
            const std::uint32_t from = old.start(tail);
            const std::uint32_t shift = built.chars.size() - from;
            built.chars.append(old.chars, from, old.chars.size());
            for (size_t k = tail; k < oldCount; ++k)
                built.ends.push_back(old.ends[k] + shift); // modulo 2^32, as the ends are
        }
        old = std::move(built);
        movedTo(r);
    }
    // Unlike SetCell, this does not compare with the old text: a cell is reported when it was
    // stored before or its new text is not empty.
    if (OnCellChanged)
        for (size_t i = 0; i < n; ++i)
            if (c0 + i < oldCount || !texts[i].isEmpty())
                OnCellChanged(col + static_cast<int>(i), row);
    cellsChanged(col, row, col + static_cast<int>(n) - 1, row);
    return true;
}

// Lets only the row being written keep spare room: going on in the same row costs nothing, and
// moving to another shrinks the one left behind.
void GridModel::movedTo(size_t row)
{
    if (row == m_lastWritten)
        return;
    // The bound also covers SIZE_MAX, which stands for no row, and a row that has been cut off
    // since.
    if (m_lastWritten < m_rows.size())
        m_rows[m_lastWritten].shrink();
    m_lastWritten = row;
}

// Overwrites widths set for single columns as well.
void GridModel::SetDefaultColWidth(int width)
{
    m_defaultColWidth = width;
    std::fill(m_colWidths.begin(), m_colWidths.end(), width);
    shapeChanged();
}

int GridModel::ColWidth(int col) const
{
    if (col < 0 || col >= m_colCount)
        return m_defaultColWidth;
    return m_colWidths[static_cast<size_t>(col)];
}

void GridModel::SetColWidth(int col, int width)
{
    if (col < 0 || col >= m_colCount || m_colWidths[static_cast<size_t>(col)] == width)
        return;
    m_colWidths[static_cast<size_t>(col)] = width;
    shapeChanged();
}

// Moves the texts from col on one column to the right without changing the column count. In a row
// filled to the last column, the last text is lost.
void GridModel::InsertColumnCells(int col)
{
    if (col < 0 || col >= m_colCount)
        return;
    const auto c = static_cast<size_t>(col);
    for (auto &row : m_rows) {
        if (c >= row.ends.size())
            continue;
        row.insertEmpty(c);
        row.truncate(static_cast<size_t>(m_colCount));
    }
    shapeChanged();
    // Each column from col on may show another text now, so the range runs to the last one.
    cellsChanged(col, 0, m_colCount - 1, m_rowCount - 1);
}

// Copies the column only down to its last text that is not empty, so an empty column gives no
// texts at all.
CellColumn GridModel::ColumnCells(int col) const
{
    CellColumn texts;
    if (col < 0 || col >= m_colCount)
        return texts;
    size_t used = 0;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        if (!Cell(col, static_cast<int>(r)).isEmpty())
            used = r + 1;
    }
    texts.reserve(static_cast<qsizetype>(used), 0);
    for (size_t r = 0; r < used; ++r)
        texts.push_back(Cell(col, static_cast<int>(r)));
    return texts;
}

// Takes the column out of the rows and returns its texts, one for each stored row, empty ones at
// the end included. The column count stays.
CellColumn GridModel::TakeColumnCells(int col)
{
    CellColumn texts;
    if (col < 0 || col >= m_colCount)
        return texts;
    const auto c = static_cast<size_t>(col);
    // Sized first: grown as it fills, the run would be copied over and over.
    qsizetype chars = 0;
    for (const auto &row : m_rows)
        if (c < row.ends.size())
            chars += row.ends[c] - row.start(c);
    texts.reserve(static_cast<qsizetype>(m_rows.size()), chars);
    // Written in place, sized once: a push per row would check and grow
    // both arrays a hundred thousand times.
    texts.m_chars.resize(static_cast<size_t>(chars));
    texts.m_ends.resize(m_rows.size());
    char16_t *to = texts.m_chars.data();
    qsizetype written = 0;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        Row &row = m_rows[r];
        if (c < row.ends.size()) {
            const std::uint32_t begin = row.start(c);
            const std::uint32_t length = row.ends[c] - begin;
            // Copied before the erase, which closes the gap and changes the row's offsets.
            row.chars.copyUtf16(begin, begin + length, to + written);
            written += length;
            row.erase(c, nullptr);
        }
        texts.m_ends[r] = written;
    }
    shapeChanged();
    cellsChanged(col, 0, m_colCount - 1, m_rowCount - 1);
    return texts;
}

void GridModel::InsertColumnCells(int col, const CellColumn &texts)
{
    if (col < 0 || col >= m_colCount)
        return;
    const auto c = static_cast<size_t>(col);
    // Texts beyond the row count are ignored.
    const size_t given
        = std::min(static_cast<size_t>(texts.size()), static_cast<size_t>(m_rowCount));
    // Only rows up to the last text given need to exist.
    size_t used = given;
    while (used > 0 && texts[static_cast<qsizetype>(used - 1)].isEmpty())
        --used;
    if (m_rows.size() < used)
        m_rows.resize(used);
    // Stored rows below the given texts are visited too, since their cells have to move right as
    // well.
    for (size_t r = 0; r < m_rows.size(); ++r) {
        Row &row = m_rows[r];
        const QStringView text = r < given ? texts[static_cast<qsizetype>(r)] : QStringView();
        if (c >= row.ends.size() && text.isEmpty())
            continue;
        // A shorter row is filled up with empty cells first, so that cell c is inserted right
        // after its last one.
        if (c > row.ends.size())
            row.ends.resize(c, row.ends.empty() ? 0 : row.ends.back());
        row.insertEmpty(c);
        if (!text.isEmpty())
            row.replace(c, text);
        row.truncate(static_cast<size_t>(m_colCount));
    }
    shapeChanged();
    cellsChanged(col, 0, m_colCount - 1, m_rowCount - 1);
}

// Texts to the right of col move one to the left. The column count stays, so the last column reads
// as empty afterwards.
void GridModel::RemoveColumnCells(int col)
{
    if (col < 0 || col >= m_colCount)
        return;
    const auto c = static_cast<size_t>(col);
    for (auto &row : m_rows) {
        if (c < row.ends.size())
            row.erase(c, nullptr);
    }
    shapeChanged();
    cellsChanged(col, 0, m_colCount - 1, m_rowCount - 1);
}

void GridModel::InsertRowCells(int row)
{
    if (row < 0 || row >= m_rowCount)
        return;
    const auto r = static_cast<size_t>(row);
    if (r < m_rows.size()) {
        m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(r), Row());
        // The row count stays, so when the bottom row was stored, its texts are dropped here.
        if (m_rows.size() > static_cast<size_t>(m_rowCount))
            m_rows.pop_back();
    }
    m_lastWritten = SIZE_MAX;
    shapeChanged();
    cellsChanged(0, row, m_colCount - 1, m_rowCount - 1);
}

// The rows below move up one, and the bottom row of the grid then reads as empty.
void GridModel::RemoveRowCells(int row)
{
    if (row < 0 || row >= m_rowCount)
        return;
    const auto r = static_cast<size_t>(row);
    if (r < m_rows.size())
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(r));
    m_lastWritten = SIZE_MAX;
    shapeChanged();
    cellsChanged(0, row, m_colCount - 1, m_rowCount - 1);
}

// Counts and column widths stay as they are; only the texts go.
void GridModel::ClearCells()
{
    std::vector<Row>().swap(m_rows); // the rows' handles go too
    m_lastWritten = SIZE_MAX;
    shapeChanged();
    cellsChanged(0, 0, m_colCount - 1, m_rowCount - 1);
}

// Takes a whole row in the form it is kept in: the text abcde with ends 3, 3, 5 is abc, an empty
// text and de. Ends that go down, or do not finish at the text's length, are refused before
// anything changes.
bool GridModel::SetRowAsStored(int row, QStringView text, const std::vector<std::uint32_t> &ends)
{
    if (row < 0 || row >= m_rowCount || ends.size() > static_cast<size_t>(m_colCount))
        return false;
    std::uint32_t last = 0;
    for (const std::uint32_t end : ends) {
        if (end < last)
            return false;
        last = end;
    }
    if (qsizetype(last) != text.size())
        return false;
    const auto r = static_cast<size_t>(row);
    // The row is stored at its exact size below, which leaves no spare room to give back later.
    if (r == m_lastWritten)
        m_lastWritten = SIZE_MAX;
    if (r >= m_rows.size()) {
        if (ends.empty())
            return true;
        // Whole rows are written one after another down the table: the
        // handles of all of them at once, not grown and moved again and again,
        // in huge pages where the table is large enough to fill some.
        if (m_rows.capacity() <= r) {
            m_rows.reserve(static_cast<size_t>(m_rowCount));
            AdviseHugePages(m_rows.data(), m_rows.capacity() * sizeof(Row));
        }
        m_rows.resize(r + 1);
    }
    Row &cells = m_rows[r];
    // Trailing empty texts are not kept, as SetCell keeps none.
    size_t count = ends.size();
    // A text is empty when it ends where the one before it does, or at 0 for the first: ends 3, 5,
    // 5, 5 leave two cells.
    while (count > 0 && (count == 1 ? ends[0] == 0 : ends[count - 1] == ends[count - 2]))
        --count;
    cells.ends.assign(ends.begin(), ends.begin() + static_cast<std::ptrdiff_t>(count));
    cells.ends.shrink_to_fit();
    cells.chars.assign(text.first(count == 0 ? 0 : ends[count - 1]));
    // OnCellChanged is not called here, only OnShapeChanged and the observers.
    shapeChanged();
    cellsChanged(0, row, m_colCount - 1, row);
    return true;
}

void GridModel::RowBlock::reserve(qsizetype rows, qint64 bytes)
{
    if (rows <= 0)
        return;
    const auto handles = static_cast<size_t>(rows) * sizeof(Row);
    WarmHeap(handles + static_cast<size_t>(std::max<qint64>(bytes, 0)));
    m_rows.reserve(static_cast<size_t>(rows));
}

// Both sizes are only estimates, brought into range here; AppendCell lets the row grow beyond
// them.
void GridModel::RowBlock::AppendRow(qsizetype chars, qsizetype cells)
{
    Row &row = m_rows.emplace_back();
    row.chars.reserve(static_cast<size_t>(std::clamp<qsizetype>(chars, 0, Units::kMax)));
    row.ends.reserve(static_cast<size_t>(std::max<qsizetype>(cells, 0)));
}

// Cells are added from left to right. row is not checked here and must be one that AppendRow has
// already made.
void GridModel::RowBlock::AppendCell(qsizetype row, QAnyStringView text)
{
    Row &r = m_rows[static_cast<size_t>(row)];
    r.chars.append(text);
    r.ends.push_back(r.chars.size());
}

GridModel::RowView GridModel::RowBlock::RowCells(qsizetype row) const
{
    if (row < 0 || row >= size())
        return RowView();
    return viewOf(m_rows[static_cast<size_t>(row)]);
}

qint64 GridModel::RowBlock::HeldBytes() const
{
    // A block's rows are mostly short, so the allocator's own share of each
    // allocation (as glibc's: a size word, rounded up to 16 bytes, at least
    // 32) is a good part of what they take.
    const auto allocated = [](size_t bytes) -> qint64 {
        // A request of 40 bytes counts as (40 + 23) rounded down to a multiple of 16, which is 48;
        // one of 10 bytes counts as the minimum of 32.
        return bytes == 0 ? 0 : qint64(std::max<size_t>(32, (bytes + 8 + 15) & ~size_t { 15 }));
    };
    qint64 n = qint64(m_rows.capacity() * sizeof(Row));
    for (const Row &r : m_rows)
        n += allocated(r.chars.capacity() * r.chars.unitBytes())
            + allocated(r.ends.capacity() * sizeof(std::uint32_t));
    return n;
}

// Exchanges row handles without copying texts. The block then holds the rows that were in the
// grid, so swapping it in again at the same place puts them back.
bool GridModel::SwapRows(int first, RowBlock &rows)
{
    if (rows.empty())
        return true;
    if (first < 0 || rows.size() > m_rowCount - first)
        return false;
    const auto begin = static_cast<size_t>(first);
    const size_t end = begin + static_cast<size_t>(rows.size());
    if (m_lastWritten >= begin && m_lastWritten < end) {
        // Its spare room would go with it into the block.
        if (m_lastWritten < m_rows.size())
            m_rows[m_lastWritten].shrink();
        m_lastWritten = SIZE_MAX;
    }
    if (m_rows.size() < end)
        m_rows.resize(end);
    const auto cols = static_cast<size_t>(m_colCount);
    for (size_t i = begin; i < end; ++i) {
        Row &in = rows.m_rows[i - begin];
        // The block may have been built with more columns than the grid has. The loop then drops
        // trailing empty cells, as the other writers do.
        in.truncate(cols);
        size_t count = in.ends.size();
        while (count > 0 && in.ends[count - 1] == in.start(count - 1))
            --count;
        in.truncate(count);
        std::swap(m_rows[i], in);
    }
    shapeChanged();
    cellsChanged(0, first, m_colCount - 1, static_cast<int>(end - 1));
    return true;
}

// Counts, widths and rows change sides, while observers, callbacks and the default width stay with
// their grid. Both grids announce the reset before the first swap and report it only when both are
// complete.
void GridModel::SwapCells(GridModel &other)
{
    if (&other == this)
        return;
    notify([](GridModelObserver &o) { o.AboutToReset(); });
    other.notify([](GridModelObserver &o) { o.AboutToReset(); });
    std::swap(m_colCount, other.m_colCount);
    std::swap(m_rowCount, other.m_rowCount);
    m_colWidths.swap(other.m_colWidths);
    m_rows.swap(other.m_rows);
    // The room kept for the row written last belongs to the other store now;
    // it is given back there, so that neither keeps spare room unknowingly.
    if (m_lastWritten < other.m_rows.size())
        other.m_rows[m_lastWritten].shrink();
    if (other.m_lastWritten < m_rows.size())
        m_rows[other.m_lastWritten].shrink();
    m_lastWritten = other.m_lastWritten = SIZE_MAX;
    shapeChanged();
    other.shapeChanged();
    notify([](GridModelObserver &o) { o.Reset(); });
    other.notify([](GridModelObserver &o) { o.Reset(); });
}

// Counts the room held, not the room used, and leaves out the allocator's share that RowBlock's
// count includes.
qint64 GridModel::HeldBytes() const
{
    qint64 n
        = qint64(m_colWidths.capacity() * sizeof(int)) + qint64(m_rows.capacity() * sizeof(Row));
    for (const Row &r : m_rows)
        n += qint64(
            r.chars.capacity() * r.chars.unitBytes() + r.ends.capacity() * sizeof(std::uint32_t));
    return n;
}

// An observer already in the list is not added again, so it is told of a change once.
void GridModel::AddObserver(GridModelObserver *observer)
{
    if (observer
        && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void GridModel::RemoveObserver(GridModelObserver *observer)
{
    const auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it == m_observers.end())
        return;
    // While observers are being told, the entry is only blanked: erasing it would shift the others
    // under that walk. dropRemovedObservers clears the blanks out later.
    if (m_telling > 0)
        *it = nullptr;
    else
        m_observers.erase(it);
}

void GridModel::dropRemovedObservers()
{
    m_observers.erase(
        std::remove(m_observers.begin(), m_observers.end(), nullptr), m_observers.end());
}

// Calls may nest. Changes made in between are gathered into one rectangle, which the outermost
// EndUpdate reports.
void GridModel::BeginUpdate()
{
    ++m_updateDepth;
}

void GridModel::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate does nothing.
    if (m_updateDepth > 0 && --m_updateDepth == 0)
        flushChanged();
}

void GridModel::cellsChanged(int left, int top, int right, int bottom)
{
    if (m_observers.empty() || m_quiet > 0)
        return;
    // A negative left edge means that no change is waiting. Otherwise the rectangle grows to hold
    // both: cells (1, 1) and (4, 9) give columns 1 to 4 and rows 1 to 9, unchanged cells between
    // them included.
    if (m_changed[0] < 0) {
        m_changed[0] = left;
        m_changed[1] = top;
        m_changed[2] = right;
        m_changed[3] = bottom;
    } else {
        m_changed[0] = std::min(m_changed[0], left);
        m_changed[1] = std::min(m_changed[1], top);
        m_changed[2] = std::max(m_changed[2], right);
        m_changed[3] = std::max(m_changed[3], bottom);
    }
    if (m_updateDepth == 0)
        flushChanged();
}

void GridModel::flushChanged()
{
    if (m_changed[0] < 0)
        return;
    // Within the shape as it is now: a batch may have shrunk it since.
    const int left = m_changed[0];
    const int top = m_changed[1];
    const int right = std::min(m_changed[2], m_colCount - 1);
    const int bottom = std::min(m_changed[3], m_rowCount - 1);
    // Emptied before anyone is told, so that an observer which changes cells in turn starts a new
    // rectangle.
    m_changed[0] = -1;
    if (left > right || top > bottom)
        return;
    tellAll([&](GridModelObserver &o) { o.CellsChanged(left, top, right, bottom); });
}

void GridModel::shapeChanged()
{
    if (OnShapeChanged)
        OnShapeChanged();
}

// Writes texts into chosen columns of one row, building the row once, and reports only the texts
// that differ. cols must rise strictly, ends must not fall, and both are checked before anything
// changes.
bool GridModel::SetRowTexts(
    int row, const std::vector<int> &cols, QStringView text, const std::vector<std::uint32_t> &ends)
{
    const size_t n = cols.size();
    if (row < 0 || row >= m_rowCount || ends.size() != n)
        return false;
    int lastCol = -1;
    std::uint32_t lastEnd = 0;
    for (size_t i = 0; i < n; ++i) {
        // lastCol starts at -1, so this also refuses a negative first column.
        if (cols[i] <= lastCol || cols[i] >= m_colCount || ends[i] < lastEnd)
            return false;
        lastCol = cols[i];
        lastEnd = ends[i];
    }
    if (qsizetype { lastEnd } != text.size())
        return false;
    if (n == 0)
        return true;
    const auto r = static_cast<size_t>(row);
    // Cuts out the text for cols[i]: with ends 3 and 5, the first column gets units 0 to 3 and the
    // second 3 to 5.
    const auto piece = [&](size_t i) {
        const std::uint32_t begin = i == 0 ? 0 : ends[i - 1];
        return QStringView(text.utf16() + begin, ends[i] - begin);
    };
    const size_t oldCount = r < m_rows.size() ? m_rows[r].ends.size() : 0;
    Row built;
    size_t count = 0; // up to the last text that is not empty, as SetCell keeps none after it
    if (oldCount == 0) {
        // A row without texts, as in a grid being read: the texts lie as
        // given, the cells between them empty.
        size_t last = n;
        while (last > 0 && piece(last - 1).isEmpty())
            --last;
        if (last > 0) {
            count = static_cast<size_t>(cols[last - 1]) + 1;
            built.chars.assign(text.first(ends[last - 1]));
            built.ends.resize(count);
            std::uint32_t end = 0;
            // Columns 1 and 4 with ends 3 and 5 give the row ends 0, 3, 3, 3, 5. i stays in range
            // because the loop stops at the column of the last text used.
            for (size_t c = 0, i = 0; c < count; ++c) {
                if (static_cast<size_t>(cols[i]) == c)
                    end = ends[i++];
                built.ends[c] = end;
            }
        }
    } else {
        // The new row beside the old one: the texts it keeps are copied from
        // there.
        const size_t width = std::max(oldCount, static_cast<size_t>(lastCol) + 1);
        const Row &old = m_rows[r];
        const auto kept
            = [&](size_t c) { return c < oldCount ? qsizetype { old.ends[c] } - old.start(c) : 0; };
        qsizetype total = 0;
        // This first pass only measures: the units needed, and the last cell with text. A row can
        // therefore get shorter here, unlike in SetRowCells.
        for (size_t c = 0, i = 0; c < width; ++c) {
            const qsizetype length
                = i < n && static_cast<size_t>(cols[i]) == c ? piece(i++).size() : kept(c);
            total += length;
            if (length > 0)
                count = c + 1;
        }
        if (total > qsizetype { Units::kMax })
            throw std::bad_alloc();
        built.chars.reserve(static_cast<size_t>(total));
        built.ends.reserve(count);
        for (size_t c = 0, i = 0; c < count; ++c) {
            if (i < n && static_cast<size_t>(cols[i]) == c)
                built.chars.append(piece(i++));
            else if (c < oldCount)
                built.chars.append(old.chars, old.start(c), old.ends[c]);
            // A column neither given nor stored before adds no units, so its end repeats the one
            // before and it reads as empty.
            built.ends.push_back(built.chars.size());
        }
    }
    if (r >= m_rows.size()) {
        if (count == 0)
            return true; // empty texts into a row nobody wrote
        // Rows are read one after another down the table: the handles of all
        // of them at once, not grown and moved again and again.
        if (m_rows.capacity() <= r)
            m_rows.reserve(static_cast<size_t>(m_rowCount));
        m_rows.resize(r + 1);
    }
    // Kept until the observers are told, to tell which texts changed.
    const Row old = std::move(m_rows[r]);
    m_rows[r] = std::move(built);
    movedTo(r);
    // The new row is already in place, so a handler told of one column sees the new texts of the
    // later ones too.
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<size_t>(cols[i]);
        const QAnyStringView before = c < old.ends.size() ? old.text(c) : QStringView();
        if (piece(i) == before)
            continue;
        if (OnCellChanged)
            OnCellChanged(cols[i], row);
        cellsChanged(cols[i], row, cols[i], row);
    }
    return true;
}

} // namespace ComboGrid
