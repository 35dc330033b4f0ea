// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "rtf_table_command.h"
#include "rtf_table_options.h"

#include <QByteArrayView>
#include <QString>
#include <functional>

// rtf-table --read-rtf: the first table of an RTF document, or the table
// window's markup, as CSV (TSV when the options say --tsv) in UTF-8, handed to
// out row by row. options receives the table's column widths and body
// alignments as rtf-table's own arguments (--csv or --tsv, --widths, --align
// when the table has body rows, and --standard-rows / --unicode-escapes when
// the input is our markup in that variant), so that rtf-table given them and
// the CSV makes the markup again.
//
// Errors: input that does not read as a table (kExitBadInput, "NAME: what (at
// byte N)"), out refusing a piece (kExitOutput). Nothing goes to out before
// the whole input has been read.
RtfTableResult ReadRtfToDelimited(QByteArrayView input, const RtfTableOptions &options,
    const QString &inputName, const RtfMarkupWriter::Sink &out, QString &arguments);
