// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "rtf_table_markup.h"
#include "rtf_table_options.h"

#include <QByteArrayView>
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
    // "NAME:LINE: what" when a line is at fault, "NAME: what" otherwise; empty
    // when the sink refused the markup (the sink knows why).
    QString error;
};

// The whole conversion of rtf-table without its input and output: CSV or TSV
// bytes to the table window's markup (or its variants when the options ask),
// in UTF-8. The table is the one the window would hold: row 0 the heading, as
// many columns as the longest row (shorter rows padded with empty cells), the
// options' widths and body alignments on the first columns (an alignment
// replaces the column's whole set, as the window's menu does) and the
// defaults on the rest. inputName names the input in messages.
//
// The whole input is checked before the first piece of markup goes to out, so
// an input error leaves out untouched. The markup is then made cell by cell
// from the input's own bytes: memory holds the input, the largest field with
// doubled quotes and a piece of markup of a bounded size, never a row's fields
// or anything per column, nor the whole markup, which grows with rows times
// columns.
//
// Errors: an empty input (no heading row) and malformed input (kExitBadInput),
// more widths or alignments than columns (kExitUsage), out refusing a piece
// (kExitOutput).
RtfTableResult ConvertTableText(QByteArrayView input, const RtfTableOptions &options,
    const QString &inputName, const RtfMarkupWriter::Sink &out);
