// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "cell_kind.h"
#include "grid_model.h"
#include "rtf_table_reader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <stdexcept>

// A table kept in a file: an RTF document, CSV (RFC 4180) or TSV, in UTF-8.
enum class TableFileFormat { Rtf, Csv, Tsv };

// What a file name's extension says: .rtf, .csv, .tsv or .tab; none otherwise.
std::optional<TableFileFormat> FormatOfName(const QString &fileName);

// What the content says: RTF when it opens (after a byte order mark and
// blanks) as RTF or our markup does; otherwise TSV when its first line holds
// a tab, CSV when not.
TableFileFormat FormatOfContent(QByteArrayView bytes);

// The format a file is read in: its content's where that is RTF or the name
// says nothing or names RTF (the extension is missing or wrong); otherwise the
// name's, so that a CSV field holding a tab stays CSV.
TableFileFormat FormatToRead(QByteArrayView bytes, const QString &fileName);

// Why a file gave no table, in words for the user (line or byte named).
class ETableFileError : public std::runtime_error {
public:
    explicit ETableFileError(const QString &message);
    QString Message;
};

// The table of a file. RTF is read as ReadRtfTable reads it (widths and body
// alignments included); CSV and TSV give the texts, row 0 the heading row, as
// many columns as the longest row, the default width and left alignment.
// Throws ETableFileError: RTF that does not read, delimited text that is not
// UTF-8 or is malformed, and a file without a row.
RtfTable ReadTableFile(
    QByteArrayView bytes, const QString &fileName, TableFileFormat *format = nullptr);

// A table's file. RTF is a whole document that word processors open as a
// table (the markup with ASCII escapes and a row definition per row, whatever
// the window's check boxes say), and that ReadTableFile reads back exactly:
// texts, widths and body alignments. CSV and TSV keep the texts only, each
// row ended by LF.
QByteArray WriteTableFile(const ComboGrid::GridModel &cells, const ComboGrid::TCellKindList &kinds,
    TableFileFormat format);
