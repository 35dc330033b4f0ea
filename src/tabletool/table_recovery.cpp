// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "table_recovery.h"

#include <QtEndian>
#include <array>
#include <cstring>
#include <limits>

using namespace ComboGrid;

namespace {

// Turns a table into the bytes of a recovery file and back. SnapshotTable flattens a grid into
// plain arrays, EncodeTableRecovery writes those through Writer behind a header holding the
// payload's length and checksum, and DecodeTableRecovery checks that header before Reader walks
// the payload into a new grid. Encoder and decoder share no description of the layout, so the
// order and width of the put calls must match the get calls one for one. Nothing here touches a
// file or a lock: callers pass bytes in and out, and failures in decoding come out as
// ETableRecoveryError.
constexpr char kMagic[8] = { 'C', 'T', 'R', 'E', 'C', 'O', 'V', '\n' };
constexpr qsizetype kHeaderSize = 32;

// CRC-32 (IEEE, as zlib and PNG): catches the bit errors a length check
// cannot, in a file the atomic write makes whole but a disk may still spoil.
std::uint32_t crc32(const char *data, qsizetype size)
{
    // Built once, on the first call; C++ makes the initialization of a local static thread-safe,
    // so a writer thread and another caller may arrive here together.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t {};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            // Eight steps push one byte through the bit-reversed polynomial. For i = 128 seven
            // shifts leave 1, and the eighth gives t[128] = 0xEDB88320.
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        c = table[(c ^ static_cast<std::uint8_t>(data[i])) & 0xFF] ^ (c >> 8);
    // The final inversion undoes the starting value when there is no data, so an empty payload has
    // checksum 0.
    return c ^ 0xFFFFFFFFu;
}

// Appends to a byte array owned by the caller, which must outlive the Writer.
class Writer {
public:
    explicit Writer(QByteArray &out)
        : m_out(out)
    {
    }
    template <typename T> void put(T value)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(value, bytes);
        m_out.append(bytes, sizeof(T));
    }
    void putUtf16(const char16_t *units, qsizetype count)
    {
        if (count == 0)
            return; // an empty text may have no buffer at all
        const qsizetype at = m_out.size();
        // The array grows first and its data pointer is taken afterwards, since resizing may move
        // the buffer.
        m_out.resize(at + count * 2);
        qToLittleEndian<quint16>(units, count, m_out.data() + at);
    }

private:
    QByteArray &m_out;
};

// A cursor over bytes it does not own. need() runs before each read, so m_at never passes the end
// and remaining() never goes negative.
class Reader {
public:
    explicit Reader(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }
    qsizetype remaining() const { return m_bytes.size() - m_at; }
    template <typename T> T get(const char *what)
    {
        need(static_cast<qsizetype>(sizeof(T)), what);
        const T value = qFromLittleEndian<T>(m_bytes.data() + m_at);
        m_at += static_cast<qsizetype>(sizeof(T));
        return value;
    }
    // A count of items of itemSize bytes each, refused when the items cannot
    // all be in what remains: checked before anything is made for them.
    std::uint64_t count(std::uint64_t value, qsizetype itemSize, const char *what)
    {
        // Divides what remains instead of multiplying the count, which could overflow. With 100
        // bytes left and items of 5, a count of 20 passes and 21 is refused.
        if (value > static_cast<std::uint64_t>(remaining() / itemSize))
            throw ETableRecoveryError(
                QStringLiteral("%1 (%2) is more than the file holds").arg(what).arg(value));
        return value;
    }
    void getUtf16(char16_t *units, qsizetype count, const char *what)
    {
        need(count * 2, what);
        if (count == 0)
            return;
        qFromLittleEndian<quint16>(m_bytes.data() + m_at, count, units);
        m_at += count * 2;
    }
    void need(qsizetype size, const char *what)
    {
        if (remaining() < size)
            throw ETableRecoveryError(QStringLiteral("the file ends within %1").arg(what));
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

} // namespace

ETableRecoveryError::ETableRecoveryError(const QString &reason)
    : std::runtime_error(reason.toStdString())
    , Reason(reason)
{
}

// Counts stored texts, not columns times rows: a row may store fewer texts than the grid has
// columns.
TableSnapshotSize SnapshotSize(const GridModel &cells)
{
    TableSnapshotSize size;
    size.rows = static_cast<size_t>(cells.RowCount());
    for (int r = 0; r < cells.RowCount(); ++r) {
        const GridModel::RowView row = cells.RowCells(r);
        size.texts += static_cast<size_t>(row.size());
        size.units += static_cast<size_t>(row.Text().size());
    }
    return size;
}

// Starts from an empty snapshot, so its arrays are allocated anew; the overload below can reuse
// those of an earlier one.
TableSnapshot SnapshotTable(const GridModel &cells, const std::vector<TCellAlignment> &aligns,
    QPoint currentCell, const QString &filePath, bool saved)
{
    TableSnapshot s;
    SnapshotTable(s, cells, aligns, currentCell, filePath, saved);
    return s;
}

void SnapshotTable(TableSnapshot &s, const GridModel &cells,
    const std::vector<TCellAlignment> &aligns, QPoint currentCell, const QString &filePath,
    bool saved)
{
    s.colCount = cells.ColCount();
    s.rowCount = cells.RowCount();
    s.widths.resize(static_cast<size_t>(s.colCount));
    for (int c = 0; c < s.colCount; ++c)
        s.widths[static_cast<size_t>(c)] = cells.ColWidth(c);
    s.aligns = aligns;
    // Pads or cuts to exactly one entry per column, because the encoder indexes aligns up to
    // colCount.
    s.aligns.resize(static_cast<size_t>(s.colCount), caLeft | caMiddle);
    s.currentCell = currentCell;
    s.filePath = filePath;
    s.saved = saved;

    // Sizes first, so that each array is allocated once.
    const TableSnapshotSize size = SnapshotSize(cells);
    // Shrinking a vector keeps its memory, so a reused snapshot that was larger allocates nothing
    // here.
    s.rowCells.resize(size.rows);
    s.lengths.resize(size.texts);
    s.chars.resize(size.units);
    // Both cursors run on across rows without a bounds check. They end exactly at the arrays' ends
    // because SnapshotSize counted the same rows, so the grid must not change in between.
    std::uint32_t *length = s.lengths.data();
    char16_t *out = s.chars.data();
    for (int r = 0; r < s.rowCount; ++r) {
        const GridModel::RowView row = cells.RowCells(r);
        s.rowCells[static_cast<size_t>(r)] = static_cast<std::uint32_t>(row.size());
        for (qsizetype c = 0; c < row.size(); ++c)
            *length++ = static_cast<std::uint32_t>(row[c].size());
        const qsizetype units = row.Text().size();
        if (units > 0 && row.IsLatin1()) {
            const char *from = row.Latin1();
            // Widens one byte to one code unit. The cast to unsigned matters where char is signed:
            // 0xE9 must become 0x00E9, not 0xFFE9.
            for (qsizetype i = 0; i < units; ++i)
                out[i] = static_cast<unsigned char>(from[i]);
        } else if (units > 0) {
            std::memcpy(out, row.Utf16(), static_cast<size_t>(units) * sizeof(char16_t));
        }
        out += units;
    }
}

QByteArray EncodeTableRecovery(const TableSnapshot &s)
{
    QByteArray out;
    // An upper bound, so that the appends below need not reallocate: the fixed payload fields take
    // 32 bytes, within the 64 allowed, and each column takes 4 for its width and 1 for its
    // alignment.
    out.reserve(kHeaderSize + 64 + s.filePath.size() * 2 + qsizetype(s.widths.size()) * 5
        + qsizetype(s.rowCells.size() + s.lengths.size()) * 4 + qsizetype(s.chars.size()) * 2);
    out.append(kMagic, sizeof kMagic);
    out.resize(kHeaderSize); // filled in once the payload is known
    Writer w(out);
    w.put<std::uint32_t>(s.saved ? 1 : 0);
    w.put<std::uint32_t>(static_cast<std::uint32_t>(s.colCount));
    w.put<std::uint32_t>(static_cast<std::uint32_t>(s.rowCount));
    w.put<std::int32_t>(s.currentCell.x());
    w.put<std::int32_t>(s.currentCell.y());
    w.put<std::uint32_t>(static_cast<std::uint32_t>(s.filePath.size()));
    w.putUtf16(reinterpret_cast<const char16_t *>(s.filePath.utf16()), s.filePath.size());
    for (int c = 0; c < s.colCount; ++c)
        w.put<std::int32_t>(s.widths[static_cast<size_t>(c)]);
    for (int c = 0; c < s.colCount; ++c)
        w.put<std::uint8_t>(s.aligns[static_cast<size_t>(c)]);
    // Runs through lengths across all rows, so the entries of rowCells must add up to no more than
    // lengths holds.
    size_t at = 0;
    for (std::uint32_t n : s.rowCells) {
        w.put<std::uint32_t>(n);
        for (std::uint32_t i = 0; i < n; ++i)
            w.put<std::uint32_t>(s.lengths[at++]);
    }
    w.put<std::uint64_t>(s.chars.size());
    w.putUtf16(s.chars.data(), static_cast<qsizetype>(s.chars.size()));

    const qsizetype payload = out.size() - kHeaderSize;
    // Taken only after the last append, which may have moved the buffer. The writes below fill
    // bytes 8 to 31, all that the resize left unset.
    char *h = out.data();
    qToLittleEndian<std::uint32_t>(kRecoveryFormatVersion, h + 8);
    qToLittleEndian<std::uint32_t>(0, h + 12);
    qToLittleEndian<std::uint64_t>(static_cast<std::uint64_t>(payload), h + 16);
    qToLittleEndian<std::uint32_t>(crc32(h + kHeaderSize, payload), h + 24);
    qToLittleEndian<std::uint32_t>(0, h + 28);
    return out;
}

std::uint32_t TableRecoveryChecksum(QByteArrayView payload)
{
    return crc32(payload.data(), payload.size());
}

RecoveredTable DecodeTableRecovery(QByteArrayView bytes)
{
    if (bytes.size() < qsizetype(sizeof kMagic)
        || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        throw ETableRecoveryError(QStringLiteral("it is not a recovery file"));
    // Sees at most the 24 header bytes after the magic. A file of 20 bytes leaves 12: the version
    // and the zero word are read, then the payload length fails with "the file ends within the
    // header".
    Reader header(bytes.first(std::min(bytes.size(), kHeaderSize)).sliced(sizeof kMagic));
    const auto version = header.get<std::uint32_t>("the header");
    // Tested before length and checksum, so that a later format is reported as such even if the
    // rest of its header differs.
    if (version > kRecoveryFormatVersion)
        throw ETableRecoveryError(
            QStringLiteral("it was written by a later version of the program (format %1)")
                .arg(version));
    if (version == 0)
        throw ETableRecoveryError(QStringLiteral("its format version is 0"));
    header.get<std::uint32_t>("the header");
    const auto payloadSize = header.get<std::uint64_t>("the header");
    const auto checksum = header.get<std::uint32_t>("the header");
    // The value is not used, but reading it proves that all 32 header bytes exist, which the
    // sliced call below requires.
    header.get<std::uint32_t>("the header");
    const QByteArrayView payload = bytes.sliced(kHeaderSize);
    // Catches missing bytes and surplus ones alike.
    if (payloadSize != static_cast<std::uint64_t>(payload.size()))
        throw ETableRecoveryError(QStringLiteral("it holds %1 bytes of table where it says %2")
                                      .arg(payload.size())
                                      .arg(payloadSize));
    if (crc32(payload.data(), payload.size()) != checksum)
        throw ETableRecoveryError(QStringLiteral("its checksum does not match its content"));

    Reader in(payload);
    RecoveredTable t;
    t.saved = (in.get<std::uint32_t>("the flags") & 1) != 0;
    // A column takes at least 5 bytes (width, alignment) and a row 4 (its count).
    const auto cols = in.count(in.get<std::uint32_t>("the counts"), 5, "the column count");
    const auto rows = in.count(in.get<std::uint32_t>("the counts"), 4, "the row count");
    // The grid takes int sizes, so larger counts are refused before the casts below.
    if (cols == 0 || rows == 0 || cols > std::uint64_t(std::numeric_limits<int>::max())
        || rows > std::uint64_t(std::numeric_limits<int>::max()))
        throw ETableRecoveryError(
            QStringLiteral("it has %1 columns and %2 rows").arg(cols).arg(rows));
    const int x = in.get<std::int32_t>("the current cell");
    const int y = in.get<std::int32_t>("the current cell");
    t.currentCell = QPoint(x, y);
    const auto pathSize
        = in.count(in.get<std::uint32_t>("the file name"), 2, "the file name's length");
    t.filePath.resize(static_cast<qsizetype>(pathSize));
    in.getUtf16(
        reinterpret_cast<char16_t *>(t.filePath.data()), t.filePath.size(), "the file name");

    t.table.cells = GridModel(static_cast<int>(cols), static_cast<int>(rows));
    GridModel &cells = t.table.cells;
    for (int c = 0; c < static_cast<int>(cols); ++c) {
        const int width = in.get<std::int32_t>("the column widths");
        // A width of 0 is accepted; only negative ones are refused.
        if (width < 0)
            throw ETableRecoveryError(
                QStringLiteral("column %1 has a width of %2").arg(c).arg(width));
        cells.SetColWidth(c, width);
    }
    t.table.aligns.resize(static_cast<size_t>(cols));
    for (auto &a : t.table.aligns)
        a = in.get<std::uint8_t>("the alignments");

    // The lengths are read (and checked) before the texts they describe.
    std::vector<std::uint32_t> rowCells(static_cast<size_t>(rows));
    std::vector<std::uint32_t> lengths;
    std::uint64_t units = 0;
    for (auto &n : rowCells) {
        n = in.get<std::uint32_t>("the row lengths");
        if (n > cols)
            throw ETableRecoveryError(
                QStringLiteral("a row stores %1 texts in %2 columns").arg(n).arg(cols));
        // Called for its check alone: the row's lengths must fit in what remains before any is
        // stored.
        in.count(n, 4, "a row's text count");
        for (std::uint32_t i = 0; i < n; ++i) {
            lengths.push_back(in.get<std::uint32_t>("the row lengths"));
            // Summed in 64 bits, since several 32-bit lengths together can exceed 32 bits.
            units += lengths.back();
        }
    }
    const auto stored = in.get<std::uint64_t>("the text length");
    if (stored != units)
        throw ETableRecoveryError(
            QStringLiteral("its texts hold %1 code units where its cells say %2")
                .arg(stored)
                .arg(units));
    // The texts must fill the payload to its last byte. Checking this before chars is made keeps
    // that allocation within the size of the file.
    if (static_cast<std::uint64_t>(in.remaining()) != units * 2)
        throw ETableRecoveryError(
            QStringLiteral("its texts take %1 bytes where they should take %2")
                .arg(in.remaining())
                .arg(units * 2));
    std::vector<char16_t> chars(static_cast<size_t>(units));
    in.getUtf16(chars.data(), static_cast<qsizetype>(units), "the texts");

    // Walks the texts in step with lengths. With row counts 2 and 1 and lengths 3, 0, 2, cell
    // (0,0) gets units 0 to 2, (1,0) is not set, and (0,1) gets units 3 and 4.
    const char16_t *text = chars.data();
    size_t at = 0;
    for (int r = 0; r < static_cast<int>(rows); ++r) {
        for (std::uint32_t c = 0; c < rowCells[static_cast<size_t>(r)]; ++c) {
            const std::uint32_t length = lengths[at++];
            if (length != 0)
                cells.SetCell(static_cast<int>(c), r, QStringView(text, length));
            text += length;
        }
    }
    return t;
}
