// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "rtf_table_options.h"

#include <QByteArray>
#include <QString>

// The exit statuses of rtf-table.
enum RtfTableExit : int {
    kExitOk = 0,
    kExitBadInput = 1, // the input cannot be read, is malformed or is empty
    kExitUsage = 2, // the arguments are not understood or do not fit the table
    kExitOutput = 3, // the markup could not be written or put on the clipboard
};

struct RtfTableResult {
    int exitCode = kExitOk;
    // The whole markup; empty unless exitCode is kExitOk.
    QString markup;
    // "NAME:LINE: what" when a line is at fault, "NAME: what" otherwise.
    QString error;
};

// The whole conversion of rtf-table without its input and output: CSV or TSV
// bytes to the table window's markup (BuildRtfTable, or its variants when the
// options ask). The table is put into a grid as the window holds it: row 0 the
// heading, as many columns as the longest row (shorter rows padded with empty
// cells), the options' widths and body alignments on the first columns (an
// alignment replaces the column's whole set, as the window's menu does) and
// the defaults on the rest. inputName names the input in messages.
//
// Errors: an empty input (no heading row) and malformed input (kExitBadInput),
// more widths or alignments than columns (kExitUsage). The input's bytes are
// released once decoded, so a caller that moves them in saves their memory.
RtfTableResult ConvertTableText(
    QByteArray input, const RtfTableOptions &options, const QString &inputName);
