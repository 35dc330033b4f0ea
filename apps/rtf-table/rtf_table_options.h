// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "cell_kind.h"
#include "rtf_table_markup.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What the rtf-table command was asked to do.
struct RtfTableOptions {
    enum class Format { Detect, Csv, Tsv };
    Format format = Format::Detect;
    // Per column from the first; an empty entry (or none) keeps the default.
    std::vector<std::optional<int>> widths;
    std::vector<std::optional<ComboGrid::TCellAlignment>> aligns;
    // Empty or "-": standard input.
    QString input;
    bool clipboard = false;
    // The other way: an RTF table to CSV or TSV, and its widths and
    // alignments as these options.
    bool readRtf = false;
    RtfMarkupModes modes;
    bool help = false;
    bool version = false;
};

// The widest column --widths accepts, in pixels: a wider one is a slip (a
// missing comma), and the sum of such widths in twips would leave the range
// that RTF readers parse.
inline constexpr int kMaxColumnWidth = 100000;

// Reads the arguments after the program name, with QCommandLineParser: a value
// as "--widths=W" or "--widths W", options in any order before or after the
// file, "--" ends the options and "-" is standard input. Returns false with a
// message naming the argument when one is not understood.
bool ParseRtfTableArguments(const QStringList &args, RtfTableOptions &options, QString &error);

// The --help text.
QString RtfTableUsage();
