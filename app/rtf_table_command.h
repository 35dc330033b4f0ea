#pragma once

#include "delimited_text.h"
#include "rtf_table_options.h"

#include <QByteArrayView>
#include <QString>

class GridModel;
class TCellKindList;

// The exit statuses of rtf-table.
enum RtfTableExit : int {
    kExitOk = 0,
    kExitBadInput = 1, // the input cannot be read, is malformed or is empty
    kExitUsage = 2,    // the arguments are not understood or do not fit the table
    kExitOutput = 3,   // the markup could not be written or put on the clipboard
};

struct RtfTableResult {
    int exitCode = kExitOk;
    // The whole markup; empty unless exitCode is kExitOk.
    QString markup;
    // "NAME:LINE: what" when a line is at fault, "NAME: what" otherwise.
    QString error;
};

// Puts rows into a grid as the table window holds them: row 0 the heading,
// as many columns as the longest row (shorter rows padded with empty cells),
// the option's widths and body alignments on the first columns (an alignment
// replaces the column's whole set, as the window's menu does), the defaults on
// the rest. More widths or alignments than columns is an error.
bool FillTable(TextRows rows, const RtfTableOptions &options, GridModel &cells, TCellKindList &kinds,
               QString &error);

// The whole conversion of rtf-table without its input and output: CSV or TSV
// bytes to the table window's markup (BuildRtfTable, or its variants when the
// options ask). inputName names the input in messages. An empty input (no
// heading row) is an error.
RtfTableResult ConvertTableText(QByteArrayView input, const RtfTableOptions &options, const QString &inputName);
