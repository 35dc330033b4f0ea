// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "cell_kind.h"
#include "grid_model.h"
#include "rtf_table_reader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

// A window's table as it is at one moment, copied so that another thread may
// encode and write it while the window goes on changing its own.
//
// The copy is flat: every stored text one after another in one buffer, with
// each text's length beside it, so that taking it costs one pass over the
// rows and a few growing arrays, not a string or an allocation per cell.
struct TableSnapshot {
    int colCount = 1;
    int rowCount = 1;
    std::vector<std::int32_t> widths; // per column, in pixels
    std::vector<ComboGrid::TCellAlignment> aligns; // per column, the body cells' alignment
    std::vector<std::uint32_t> rowCells; // per row, how many texts it stores
    std::vector<std::uint32_t> lengths; // every stored text's length, row by row
    std::vector<char16_t> chars; // every stored text, row by row
    QPoint currentCell; // x the column, y the row
    QString filePath; // the file the table came from or was saved to, or empty
    bool saved = false; // whether the table is that file's content, unchanged
};

// Takes the snapshot on the thread that owns the table: the cost is copying
// the texts once (bench/bench_recovery.cpp). Into an earlier snapshot, its
// arrays are reused: memory already touched costs no page faults, which on
// some machines cost more than the copy itself. aligns has one entry per
// column.
void SnapshotTable(TableSnapshot &into, const ComboGrid::GridModel &cells,
    const std::vector<ComboGrid::TCellAlignment> &aligns, QPoint currentCell,
    const QString &filePath, bool saved);
TableSnapshot SnapshotTable(const ComboGrid::GridModel &cells,
    const std::vector<ComboGrid::TCellAlignment> &aligns, QPoint currentCell,
    const QString &filePath, bool saved);

// How much a snapshot of a table holds, found in a pass over its rows that
// copies nothing: to have the memory ready before the snapshot is taken.
struct TableSnapshotSize {
    size_t rows = 0;
    size_t texts = 0;
    size_t units = 0;
};
TableSnapshotSize SnapshotSize(const ComboGrid::GridModel &cells);

// What a recovery file gives back.
struct RecoveredTable {
    RtfTable table; // texts, widths and alignments (the whole byte, vertical members too)
    QPoint currentCell;
    QString filePath;
    bool saved = false;
};

// Why a recovery file does not read.
class ETableRecoveryError : public std::runtime_error {
public:
    explicit ETableRecoveryError(const QString &reason);
    QString Reason;
};

// The recovery file's format, version 1, all numbers little-endian:
//
//   header (32 bytes): the magic "CTRECOV\n", u32 version, u32 0,
//     u64 payload length, u32 CRC-32 of the payload, u32 0
//   payload: u32 flags (bit 0: saved), u32 columns, u32 rows,
//     i32 current column, i32 current row,
//     u32 length of the file path + its UTF-16 code units,
//     per column an i32 width, then per column a u8 alignment,
//     per row a u32 count of stored texts (at most the columns) and their
//     u32 lengths, then u64 count of code units + every text's UTF-16 code
//     units, row by row.
//
// A version above kRecoveryFormatVersion is refused (a later program may
// store what this one cannot show); an older one does not exist yet.
constexpr std::uint32_t kRecoveryFormatVersion = 1;

QByteArray EncodeTableRecovery(const TableSnapshot &snapshot);

// The CRC-32 (as zlib's) the header holds of the payload.
std::uint32_t TableRecoveryChecksum(QByteArrayView payload);

// Reads a recovery file's bytes. Every count is checked against the bytes
// that remain before anything is allocated for it, so a file cut short,
// corrupt, with huge counts or from a newer version throws
// ETableRecoveryError naming what is wrong, and never allocates more than a
// small multiple of its own size.
RecoveredTable DecodeTableRecovery(QByteArrayView bytes);
