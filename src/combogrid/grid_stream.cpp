// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "grid_stream.h"

#include "form_limits.h"

#include <QScopeGuard>
#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace ComboGrid {

namespace {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define COMBOGRID_NARROW_AVX2 1
// The same in blocks of 32 units, for rows of at least one block on
// processors that have AVX2.
__attribute__((target("avx2"))) bool narrowRowAvx2(const char16_t *s, qsizetype n, char *out)
{
    __m256i any = _mm256_setzero_si256();
    for (qsizetype i = 0;; i += 32) {
        if (i + 32 > n)
            i = n - 32; // the last block overlaps the one before it
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i + 16));
        any = _mm256_or_si256(any, _mm256_or_si256(a, b));
        // Packed within each half; the permute puts the four quarters in order.
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i),
            _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8));
        if (i + 32 == n)
            break;
    }
    return _mm256_testz_si256(any, _mm256_set1_epi16(static_cast<short>(0xFF80)));
}
#endif

// Copies the low byte of each of the n UTF-16 units at s to out; true when
// every unit was ASCII, so that out holds the text's UTF-8. A whole row is
// narrowed in blocks of 16 units (the last one overlapping the one before
// it rather than reading past the text) and looked at once at its end:
// rows are nearly always ASCII, and a row that is not is written unit by
// unit anyway.
bool narrowRow(const char16_t *s, qsizetype n, char *out, bool avx2)
{
#if defined(COMBOGRID_NARROW_AVX2)
    if (avx2 && n >= 32)
        return narrowRowAvx2(s, n, out);
#else
    (void)avx2;
#endif
#if defined(__SSE2__)
    const auto load
        = [s](qsizetype i) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i)); };
    __m128i any = _mm_setzero_si128();
    if (n >= 16) {
        const auto block = [&](qsizetype i) {
            const __m128i a = load(i);
            const __m128i b = load(i + 8);
            any = _mm_or_si128(any, _mm_or_si128(a, b));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(a, b));
        };
        qsizetype i = 0;
        for (; i + 16 <= n; i += 16)
            block(i);
        if (i < n)
            block(n - 16);
    } else if (n >= 8) {
        const __m128i a = load(0);
        const __m128i b = load(n - 8);
        any = _mm_or_si128(a, b);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(a, a));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + n - 8), _mm_packus_epi16(b, b));
    } else {
        char16_t units = 0;
        for (qsizetype i = 0; i < n; ++i) {
            units |= s[i];
            out[i] = static_cast<char>(s[i]);
        }
        return units < 0x80;
    }
    const __m128i wide = _mm_and_si128(any, _mm_set1_epi16(static_cast<short>(0xFF80)));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(wide, _mm_setzero_si128())) == 0xFFFF;
#else
    char16_t units = 0;
    for (qsizetype i = 0; i < n; ++i) {
        units |= s[i];
        out[i] = static_cast<char>(s[i]);
    }
    return units < 0x80;
#endif
}

// The n bytes of a row held in 8 bits copied to out; true when every one was
// ASCII, so that out holds the texts' UTF-8.
bool copyAsciiRow(const char *s, qsizetype n, char *out)
{
    if (n == 0)
        return true; // a row of empty texts, perhaps without a buffer
    std::memcpy(out, s, static_cast<size_t>(n));
    // Looked at a word at a time: a byte at a time costs more than the copy.
    std::uint64_t any = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s + i, sizeof word);
        any |= word;
    }
    for (; i < n; ++i)
        any |= static_cast<unsigned char>(s[i]);
    return (any & 0x8080808080808080) == 0;
}

// Past the end of a short text, the bytes copied with it: the copy is one
// block whatever the length, the bytes after the text overwritten by the
// next value or dropped with the unused room.
constexpr qsizetype kCopyBlock = 16;

// A text of n ASCII bytes at src as PutString writes it.
char *putAscii(char *at, const char *src, qsizetype n)
{
    if (n <= 255) {
        at[0] = vaString;
        at[1] = static_cast<char>(n);
        std::memcpy(at + 2, src, static_cast<size_t>(n));
        return at + 2 + n;
    }
    const auto u = static_cast<std::uint32_t>(n);
    at[0] = vaLString;
    for (int i = 0; i < 4; ++i)
        at[1 + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    std::memcpy(at + 5, src, static_cast<size_t>(n));
    return at + 5 + n;
}

} // namespace

void WriteCellData(TWriter &Writer, const GridModel &Grid)
{
    Writer.WriteListBegin();
    // A row's texts narrowed to bytes, with a block's room beyond them; kept
    // from one row to the next.
    std::vector<char> narrow;
    QString wide; // a text of a row held in 8 bits but not ASCII, as UTF-16
#if defined(COMBOGRID_NARROW_AVX2)
    const bool avx2 = __builtin_cpu_supports("avx2");
#else
    const bool avx2 = false;
#endif
    const int rows = Grid.RowCount();
    // Rows are looked up a few ahead of the one being written and kept in a
    // ring until their turn, so that the lookup (a call into the store and a
    // read of its row handles) overlaps writing the rows before.
    constexpr int kAhead = 4;
    GridModel::RowView ahead[kAhead];
    const auto lookUp = [&](int row) { ahead[row % kAhead] = Grid.RowCells(row); };
    for (int ARow = 0; ARow < std::min(rows, kAhead); ++ARow)
        lookUp(ARow);
    for (int ARow = 0; ARow < rows; ++ARow) {
        // The stored texts of a row, in column order; the rest are empty.
        const GridModel::RowView cells = ahead[ARow % kAhead];
        if (ARow + kAhead < rows)
            lookUp(ARow + kAhead);
        const qsizetype count = cells.size();
        const qsizetype units = cells.Text().size();
        if (units > (1 << 20)) { // not worth room for three bytes a unit
            for (qsizetype ACol = 0; ACol < count; ++ACol) {
                if (cells[ACol].isEmpty())
                    continue;
                Writer.WriteInteger(static_cast<std::int32_t>(ACol));
                Writer.WriteInteger(ARow);
                Writer.WriteString(Utf16Of(cells[ACol], wide));
            }
            continue;
        }
        // One reservation for the whole row, its entries written in place.
        const TWriter::TEncoded row = TWriter::EncodeInteger(ARow);
        char *at = Writer.Reserve(count * (2 * TWriter::kMaxInteger + TWriter::MaxStringBytes(0))
            + TWriter::MaxStringBytes(units) + kCopyBlock);
        if (static_cast<size_t>(units + kCopyBlock) > narrow.size())
            narrow.resize(static_cast<size_t>(units + kCopyBlock));
        const char *bytes = narrow.data();
        const bool ascii = cells.IsLatin1() ? copyAsciiRow(cells.Latin1(), units, narrow.data())
                                            : narrowRow(cells.Utf16(), units, narrow.data(), avx2);
        if (!ascii) {
            for (qsizetype ACol = 0; ACol < count; ++ACol) {
                const QAnyStringView cell = cells[ACol];
                if (cell.isEmpty())
                    continue;
                at = TWriter::PutInteger(at, static_cast<std::int32_t>(ACol));
                at = TWriter::PutEncoded(at, row);
                at = TWriter::PutString(at, Utf16Of(cell, wide));
            }
            Writer.Commit(at);
            continue;
        }
        // The entry of a column below 128 and a short text starts with the
        // same eight bytes or fewer in the whole row but for the column's:
        // vaInt8 and the column, the row, vaString. Put together in a
        // register (bytes stored one by one and read back as a word would
        // stall the row on the store buffer), and the column counted in it.
        std::uint64_t head = qToLittleEndian<std::uint64_t>(vaInt8
            | qFromLittleEndian<std::uint64_t>(row.bytes) << 16
            | std::uint64_t(vaString) << (8 * (2 + row.size)));
        const std::uint64_t nextColumn = qToLittleEndian<std::uint64_t>(1 << 8);
        const qsizetype headSize = qsizetype(row.size) + 3;
        const qsizetype textAt = headSize + 1;
        const qsizetype shortColumns = std::min<qsizetype>(count, 128);
        qsizetype ACol = 0;
        // Each text starts where the one before it ends; only the ends are
        // read (a view's end is its start plus its size).
        const char *from = bytes;
#pragma GCC unroll 2
        for (; ACol < shortColumns; ++ACol, head += nextColumn) {
            const char *to = bytes + cells.End(ACol);
            const qsizetype n = to - from;
            if (static_cast<size_t>(n - 1) < static_cast<size_t>(kCopyBlock)) {
                std::memcpy(at, &head, sizeof head);
                at[headSize] = static_cast<char>(n);
                std::memcpy(at + textAt, from, kCopyBlock);
                at += textAt + n;
            } else if (n > 0) {
                at = TWriter::PutEncoded(at, { head, 2 });
                at = TWriter::PutEncoded(at, row);
                at = putAscii(at, from, n);
            }
            from = to;
        }
        for (; ACol < count; ++ACol) {
            const qsizetype start = cells.Start(ACol);
            const qsizetype n = cells.End(ACol) - start;
            if (n == 0)
                continue;
            at = TWriter::PutInteger(at, static_cast<std::int32_t>(ACol));
            at = TWriter::PutEncoded(at, row);
            at = putAscii(at, bytes + start, n);
        }
        Writer.Commit(at);
    }
    Writer.WriteListEnd();
}

namespace {

[[noreturn]] void badIndex(
    const TReader &reader, qsizetype at, const char *what, std::int32_t index, int count)
{
    if (index < 0)
        reader.FailAt(at,
            QStringLiteral("a %1 index of 0 or more was expected at byte offset %2, found %3")
                .arg(QLatin1String(what))
                .arg(at)
                .arg(index));
    reader.FailAt(at,
        QStringLiteral("the %1 index %2 at byte offset %3 is outside the grid's %4 %1s")
            .arg(QLatin1String(what))
            .arg(index)
            .arg(at)
            .arg(count));
}

// The values of one list, each reported to the trace when there is one.
class ListReader {
public:
    ListReader(TReader &reader, const TListTrace &trace)
        : m_reader(reader)
        , m_trace(trace)
    {
    }

    void begin()
    {
        const qsizetype at = m_reader.Position();
        m_reader.ReadListBegin();
        step(TListStep::ListBegin, at, "list", 0);
    }
    // False at the end of the list; else announces entry number index.
    bool entry(int index)
    {
        if (m_reader.EndOfList())
            return false;
        step(TListStep::Entry, m_reader.Position(), "entry", index);
        return true;
    }
    void end(int entries)
    {
        const qsizetype at = m_reader.Position();
        m_reader.ReadListEnd();
        step(TListStep::ListEnd, at, "list", entries);
    }

    std::int32_t integer(const char *field, int index = -1)
    {
        return kept<std::int32_t>(field, index);
    }
    // An integer the descriptor keeps as a T, converted modulo its range
    // without a range test; the trace gives both.
    template <typename T> T kept(const char *field, int index = -1)
    {
        const qsizetype at = m_reader.Position();
        const std::int32_t v = m_reader.ReadInteger();
        const T k = static_cast<T>(v);
        step(TListStep::Integer, at, field, index, v, QString(), k);
        return k;
    }
    QString string(const char *field, int index = -1)
    {
        const qsizetype at = m_reader.Position();
        QString s = m_reader.ReadString();
        step(TListStep::String, at, field, index, 0, s);
        return s;
    }
    // A string decoded into buffer, for lists of many: no string of its own
    // unless there is a trace to give it to.
    QStringView string(QString &buffer, const char *field)
    {
        const qsizetype at = m_reader.Position();
        const QStringView s = m_reader.ReadString(buffer);
        if (m_trace)
            step(TListStep::String, at, field, -1, 0, s.toString());
        return s;
    }
    bool boolean(const char *field)
    {
        const qsizetype at = m_reader.Position();
        const std::uint8_t tag = m_reader.AtEnd() ? 0 : m_reader.NextValue();
        const bool v = m_reader.ReadBoolean();
        step(TListStep::Boolean, at, field, -1, tag);
        return v;
    }

    // An index into the grid, refused when there is no such cell: the cell
    // store has no place for it, and dropping it would lose the text without
    // a word.
    int index(const char *what, int count)
    {
        const qsizetype at = m_reader.Position();
        const std::int32_t index = integer(what);
        if (index < 0 || index >= count)
            badIndex(m_reader, at, what, index, count);
        return index;
    }

    // A size in pixels, refused beyond max.
    std::int32_t size(const char *field, std::int32_t max)
    {
        const qsizetype at = m_reader.Position();
        const std::int32_t v = integer(field);
        if (v > max)
            m_reader.FailAt(at,
                QStringLiteral("the %1 %2 at byte offset %3 is more than the %4 pixels a stored "
                               "width may be")
                    .arg(QLatin1String(field))
                    .arg(v)
                    .arg(at)
                    .arg(max));
        return v;
    }

private:
    void step(TListStep::TType type, qsizetype at, const char *field, int index, std::int32_t v = 0,
        const QString &text = QString(), std::int32_t kept = 0)
    {
        if (m_trace)
            m_trace(TListStep { type, at, m_reader.Position(), field, index, v, text, kept });
    }

    TReader &m_reader;
    const TListTrace &m_trace;
};

// Copies n bytes of ASCII at src to n UTF-16 units at dst; false, at the
// first byte that is not ASCII, leaving the rest to the UTF-8 decoder. Reads
// whole blocks also beyond the text up to end (the rest of the data), and
// writes whole blocks, so that dst needs kBlock units of room beyond n.
constexpr qsizetype kBlock = 16;
bool widenAscii(const char *src, qsizetype n, const char *end, char16_t *dst)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i < n && end - (src + i) >= kBlock; i += kBlock) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        int high = _mm_movemask_epi8(v);
        if (n - i < kBlock)
            high &= (1 << (n - i)) - 1; // the bytes after the text are not its own
        if (high != 0)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i + 8), _mm_unpackhi_epi8(v, zero));
    }
#else
    (void)end;
#endif
    for (; i < n; ++i) {
        const auto b = static_cast<unsigned char>(src[i]);
        if (b >= 0x80)
            return false;
        dst[i] = b;
    }
    return true;
}

std::uint32_t load32(const unsigned char *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
        | std::uint32_t(p[3]) << 24;
}

// The entries of a "CellData" list without a trace, read straight from the
// bytes and handed to the store a row at a time: a million cells cost a
// hundred thousand row writes, not a million, and the common values (an
// integer, an ASCII text) a few instructions each. Anything else goes to the
// reader's own reads at the value's start, which decode it or raise the fault
// as they always do; the store gets what was read before the fault first.
class CellDataRows {
public:
    CellDataRows(TReader &reader, GridModel &grid)
        : m_reader(reader)
        , m_grid(grid)
        , m_data(reader.Data())
        , m_size(reader.Size())
        , m_pos(reader.Position())
    {
    }

    // Up to the end of the list, which is left to be read; the number of
    // entries read.
    int read()
    {
        int entries = 0;
        try {
            for (;;) {
                if (m_pos >= m_size) {
                    m_reader.Seek(m_pos);
                    m_reader.EndOfList(); // raises: the list is not closed
                }
                if (static_cast<std::uint8_t>(m_data[m_pos]) == vaNull)
                    break;
                const int col = index("column", m_grid.ColCount());
                const int row = index("row", m_grid.RowCount());
                // A row's entries come column by column; any other order (the
                // same cell twice, another row) is the next row write.
                if (row != m_row || (!m_cols.empty() && col <= m_cols.back())) {
                    flush();
                    m_row = row;
                }
                text();
                m_cols.push_back(col);
                m_ends.push_back(static_cast<std::uint32_t>(m_used));
                ++entries;
            }
        } catch (...) {
            flush();
            throw;
        }
        m_reader.Seek(m_pos);
        flush();
        return entries;
    }

private:
    std::int32_t integer()
    {
        const qsizetype at = m_pos;
        if (m_size - at >= 5) { // room for the widest form: no length check for each
            const auto *p = reinterpret_cast<const unsigned char *>(m_data + at);
            switch (p[0]) {
            case vaInt8:
                m_pos += 2;
                return static_cast<std::int8_t>(p[1]);
            case vaInt16:
                m_pos += 3;
                return static_cast<std::int16_t>(p[1] | p[2] << 8);
            case vaInt32:
                m_pos += 5;
                return static_cast<std::int32_t>(load32(p + 1));
            default:
                break;
            }
        }
        m_reader.Seek(at);
        const std::int32_t v = m_reader.ReadInteger();
        m_pos = m_reader.Position();
        return v;
    }

    int index(const char *what, int count)
    {
        const qsizetype at = m_pos;
        const std::int32_t v = integer();
        if (v < 0 || v >= count) {
            m_reader.Seek(m_pos);
            badIndex(m_reader, at, what, v, count);
        }
        return v;
    }

    // Appends the text at m_pos to the row's.
    void text()
    {
        const qsizetype at = m_pos;
        const auto *p = reinterpret_cast<const unsigned char *>(m_data + at);
        const qsizetype left = m_size - at;
        qsizetype header = 0;
        qint64 length = -1;
        if (left >= 2 && p[0] == vaString) {
            header = 2;
            length = p[1];
        } else if (left >= 5 && p[0] == vaLString) {
            header = 5;
            length = load32(p + 1);
        }
        if (length >= 0 && length <= left - header) {
            const char *bytes = m_data + at + header;
            if (widenAscii(bytes, length, m_data + m_size, room(length))) {
                m_used += length;
                m_pos = at + header + length;
                return;
            }
        }
        m_reader.Seek(at);
        const QStringView decoded = m_reader.ReadString(m_decoded);
        std::copy(decoded.utf16(), decoded.utf16() + decoded.size(), room(decoded.size()));
        m_used += decoded.size();
        m_pos = m_reader.Position();
    }

    // Room for n more units (and a block to spare) after the row's texts.
    char16_t *room(qsizetype n)
    {
        // A row's ends count its units in 32 bits: beyond that, the texts so
        // far go first, and the store refuses the row as SetCell would.
        if (m_used + n > qsizetype { std::numeric_limits<std::uint32_t>::max() })
            flush();
        const auto need = static_cast<size_t>(m_used + n + kBlock);
        if (m_chars.size() < need)
            m_chars.resize(std::max(need, 2 * m_chars.size()));
        return m_chars.data() + m_used;
    }

    void flush()
    {
        if (m_cols.empty())
            return;
        // Emptied also when the store throws, so that it is not handed twice.
        const auto empty = qScopeGuard([this] {
            m_cols.clear();
            m_ends.clear();
            m_used = 0;
        });
        m_grid.SetRowTexts(m_row, m_cols, QStringView(m_chars.data(), m_used), m_ends);
    }

    TReader &m_reader;
    GridModel &m_grid;
    const char *const m_data;
    const qsizetype m_size;
    qsizetype m_pos;
    // The row being gathered: its columns, and the ends of their texts in
    // the first m_used units of m_chars.
    int m_row = -1;
    std::vector<int> m_cols;
    std::vector<std::uint32_t> m_ends;
    std::vector<char16_t> m_chars;
    qsizetype m_used = 0;
    QString m_decoded;
};

} // namespace

void ReadCellData(TReader &Reader, GridModel &Grid, const TListTrace &Trace)
{
    ListReader list(Reader, Trace);
    list.begin();
    int entries = 0;
    if (Trace) {
        // Value by value, each one told as it is read.
        QString buffer;
        while (list.entry(entries)) {
            const int ACol = list.index("column", Grid.ColCount());
            const int ARow = list.index("row", Grid.RowCount());
            Grid.SetCell(ACol, ARow, list.string(buffer, "text"));
            ++entries;
        }
    } else {
        entries = CellDataRows(Reader, Grid).read();
    }
    list.end(entries);
}

void WriteCellKind(TWriter &Writer, TCellKindList &Kinds, int ColCount)
{
    Writer.WriteListBegin();
    for (int ACol = 0; ACol < ColCount; ++ACol) {
        const TCellKind &K = *Kinds.GetCellKind(ACol);
        Writer.WriteInteger(K.Kind);
        Writer.WriteInteger(K.FixedAlign);
        Writer.WriteInteger(K.CellAlign);
        Writer.WriteInteger(K.Items.Count());
        for (int j = 0; j < K.Items.Count(); ++j) {
            Writer.WriteString(K.Items[j]);
            if (K.Kind == ckCheck)
                Writer.WriteInteger(K.Items.Objects(j));
        }
        Writer.WriteInteger(K.DropDownWidth);
        Writer.WriteInteger(K.Indent);
        Writer.WriteInteger(K.EditLimit);
        Writer.WriteBoolean(K.Editable);
    }
    Writer.WriteListEnd();
}

void ReadCellKind(TReader &Reader, TCellKindList &Kinds, const TListTrace &Trace)
{
    Kinds.Clear();
    ListReader list(Reader, Trace);
    list.begin();
    int records = 0;
    while (list.entry(records)) {
        auto K = std::make_unique<TCellKind>();
        // Bytes are stored as read, without a range test: an unknown kind
        // counts as none of the four wherever the kind is tested.
        K->Kind = list.kept<std::uint8_t>("Kind");
        K->SetFixedAlign(list.kept<TCellAlignment>("FixedAlign"));
        K->SetCellAlign(list.kept<TCellAlignment>("CellAlign"));
        // No reservation for the count: it is not trusted, while every entry
        // read is backed by at least two bytes of input.
        const std::int32_t n = list.integer("Items count");
        for (std::int32_t j = 0; j < n; ++j) {
            const int index = K->Items.Add(list.string("Items", j));
            if (K->Kind == ckCheck)
                K->Items.SetObject(index, list.integer("Items object", j));
        }
        K->DropDownWidth = list.size("DropDownWidth", kMaxFormColWidth);
        K->Indent = list.kept<std::int8_t>("Indent");
        K->EditLimit = list.integer("EditLimit");
        K->Editable = list.boolean("Editable");
        Kinds.Append(std::move(K));
        ++records;
    }
    list.end(records);
}

} // namespace ComboGrid
