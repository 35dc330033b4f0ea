// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "cell_kind.h"
#include "grid_model.h"
#include "rtf_table_markup.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <stdexcept>
#include <vector>

// A table read back from RTF: the export's mirror.
struct RtfTable {
    // Row 0 is the heading row. The shape is the table's, and each column's
    // width in pixels comes from the \cellx boundaries (15 twips a pixel, to
    // the nearest pixel; exact for the table window's own markup).
    ComboGrid::GridModel cells { 1, 1 };
    // Per column, the horizontal members (caLeft, caCenter, caRight) of its
    // body cells' usual alignment. Our own markup gives back exactly the set
    // each column was exported with, an empty one included; any other RTF gives
    // the alignment its paragraphs have, left where they say nothing. Empty
    // for a table with only its heading row, which carries no alignment.
    std::vector<ComboGrid::TCellAlignment> aligns;
    // Read as the table window's own markup: the cell texts are the characters
    // between the markup's delimiters, control words and braces typed into a
    // cell included, as the window would export them again.
    bool ownMarkup = false;
    // For our markup, the variant it was made in (as far as its bytes tell:
    // an ASCII-only table reads the same in either).
    RtfMarkupModes modes;
};

// Why an input gave no table: what is wrong, and the byte offset where it was
// found (in the UTF-8 form of a text given as a string). NoTable: the input
// read well but holds no table (a paste of plain words from a word processor).
class ERtfReadError : public std::runtime_error {
public:
    ERtfReadError(qint64 offset, const QString &message, bool noTable = false);
    qint64 Offset;
    QString Message;
    bool NoTable;
};

// The bounds an input must keep; beyond them it is refused, never a crash.
struct RtfReadLimits {
    static constexpr int kMaxColumns = 65536; // the grid's own bounds
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxDepth = 1000; // groups within groups
    static constexpr int kMaxColumnWidth = 32000; // pixels, as a stored width
};

// Reads the first table of an RTF document, or the markup the table window
// makes (in any of its variants), from bytes.
//
// Our markup (it opens with \par\pard and a row definition) is read by its
// own layout, so that exporting the result again gives the same bytes; where
// it does not follow that layout exactly (a cell text holding \cell, say),
// it is read as RTF like any other.
//
// As RTF: \trowd/\cellx row definitions (\trleft where the first cell starts),
// \intbl paragraphs, \cell and \row; the table ends at the first paragraph
// outside it, and further tables are not read. Merged cells (\clmgf/\clmrg,
// \clvmgf/\clvmrg) keep their text in the first cell and leave the others
// empty; rows with different boundaries share the columns of all the
// boundaries, a wider cell taking the first column it spans. A table nested in
// a cell (\itap, \nestcell) is flattened into that cell's text, its cells
// separated by spaces. The grid's cells are one line: \par and \line inside a
// cell become a space between the texts they separate. Fields give their
// result; \* destinations, the font, colour and style tables, pictures and
// \bin data are skipped.
//
// Text: \uN with its \ucN fallback skipped; \'hh bytes in the code page of the
// current font (\fcharset or \cpg) or of the document (\ansicpgN; \ansi is
// 1252), collected across groups and converted with iconv; raw bytes beyond
// ASCII are UTF-8 when the whole input is, else bytes of that code page (932,
// Shift-JIS, for our markup, which declares none).
//
// Mild faults are repaired: a last row without \row (its cells all ended) is
// kept, and a row with fewer cells than boundaries gets empty ones. Everything
// else throws ERtfReadError: no table, a cut-off input (inside a group or a
// cell), unbalanced braces, groups nested beyond kMaxDepth, \cellx out of
// range or decreasing, more cells than boundaries, a table beyond the grid's
// bounds, \bin beyond the data, NUL bytes, an unknown code page, and bytes
// that are not valid in theirs.
//
// Memory: the input, the table's texts twice (read, then placed) and a few
// bytes per cell; no copy grows with anything else.
RtfTable ReadRtfTable(QByteArrayView rtf);
// The same for text, as a plain-text clipboard holds it.
RtfTable ReadRtfTable(QStringView rtf);

// The document around our markup in a saved RTF file: what word processors
// need to open it as a table. A file of exactly this head, our markup and
// this tail is read by the markup's layout, so that its texts come back as
// they were typed.
inline constexpr char kOwnRtfDocumentHead[]
    = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n";
inline constexpr char kOwnRtfDocumentTail[] = "\n\\par}\n";

// Whether text looks like RTF or our markup (it opens, after blanks, with
// "{\rtf" or "\par\pard"), so that a paste means a table rather than TSV.
bool LooksLikeRtf(QStringView text);
bool LooksLikeRtf(QByteArrayView bytes);

// Puts a table into a grid with its first column at col: its heading row in
// row 0 and its body rows from row 1, the grid growing as far as it reaches
// (the cells it does not cover stay as they are). Those columns take its
// widths and, when it has body rows, its alignments (their horizontal members;
// the vertical ones stay). False, with nothing changed, when the grid would
// need more than RtfReadLimits::kMaxColumns columns.
bool PlaceRtfTable(
    ComboGrid::GridModel &cells, ComboGrid::TCellKindList &kinds, int col, const RtfTable &table);
