// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "cell_kind.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ComboGrid {
class GridModel;
}

// The table window's markup: the RTF control words of the whole table, the
// column boundaries from the column widths (pixels at 96 dpi, 15 twips each),
// the heading row, then every body row with the horizontal alignment words of
// its column. Cell texts are copied character for character: backslashes and
// braces are not escaped, so control words typed into a cell reach the output
// as they are. A column without a descriptor counts as left and middle
// aligned.

// The alignment words of a body cell: \qr, \qc, \ql for each horizontal
// member present, in that order.
QString RtfAlignWords(ComboGrid::TCellAlignment align);
// "\cellx" and the running sum of the column widths in twips, per column.
QString RtfCellBoundaries(const ComboGrid::GridModel &cells);

// Two variants of the markup for readers other than help compilers. Both are
// off by default, and then the markup is the table window's, byte for byte.
struct RtfMarkupModes {
    // Every run of characters outside ASCII becomes one group {\uc0\uN\uN...},
    // with N each UTF-16 code unit as a signed 16-bit number (a character beyond
    // the basic plane gives its two surrogates). The markup is then plain ASCII.
    bool unicodeEscapes = false;
    // Every row, the heading row too, opens with \trowd and its own list of
    // \cellx boundaries, so that readers which start a new table row only at a
    // row definition keep the rows apart.
    bool standardRows = false;

    friend bool operator==(const RtfMarkupModes &, const RtfMarkupModes &) = default;
};

// The markup of a table in UTF-8, made cell by cell as the cells come and
// handed on in pieces of a bounded size, so that memory holds neither a row's
// markup nor anything per column: a table's markup grows with its rows times
// its columns, which a small input can make huge. The first row given is the
// heading row; a row with fewer cells than the columns is padded with empty
// ones.
class RtfMarkupWriter {
public:
    // Receives the markup in order; false stops the writing.
    using Sink = std::function<bool(QByteArrayView piece)>;

    // colCount columns: the first ones as wide as widths says (pixels), the
    // rest defaultWidth; each body column aligned as kinds says.
    RtfMarkupWriter(qsizetype colCount, std::vector<int> widths, int defaultWidth,
        const ComboGrid::TCellKindList &kinds, const RtfMarkupModes &modes, Sink sink);
    // The columns' count and widths from columns (its cells are not read).
    RtfMarkupWriter(const ComboGrid::GridModel &columns, const ComboGrid::TCellKindList &kinds,
        const RtfMarkupModes &modes, Sink sink);

    // The current row's next cell as UTF-8 text; a row has at most as many
    // cells as there are columns. False once the sink has refused a piece;
    // what follows is then skipped.
    bool Cell(QByteArrayView text);
    // Ends the current row, padding it with empty cells.
    bool EndRow();
    // One row's cells at once: Cell for each, then EndRow.
    bool Row(std::span<const QByteArrayView> cells);
    // Ends the table (a table without rows gets none of its markup) and hands
    // on what is left; false when the sink refused any piece.
    bool Finish();

private:
    void openRow();
    void putAfter(qsizetype col);
    void put(std::string_view piece);
    void putText(QByteArrayView text);
    const std::string &words(qsizetype col) const;
    bool handOn();

    qsizetype m_colCount;
    std::vector<int> m_widths;
    int m_defaultWidth;
    // The body alignment words and a space, of the first columns and of the rest.
    std::vector<std::string> m_words;
    std::string m_defaultWords;
    RtfMarkupModes m_modes;
    Sink m_sink;
    std::string m_out;
    qsizetype m_rows = 0; // rows begun
    qsizetype m_col = 0; // cells given in the current row
    bool m_rowOpen = false;
    bool m_failed = false;
};

QString BuildRtfTableMarkup(const ComboGrid::GridModel &cells,
    const ComboGrid::TCellKindList &kinds, const RtfMarkupModes &modes);
// The same markup into out, replacing what it held but keeping its room: a
// caller that makes the markup again and again allocates once.
void BuildRtfTableMarkup(const ComboGrid::GridModel &cells, const ComboGrid::TCellKindList &kinds,
    const RtfMarkupModes &modes, QString &out);

// The length of BuildRtfTableMarkup's result in UTF-16 code units, found
// without building it: the cost is one step per row and per stored text, so a
// grid of millions of empty cells is measured in an instant.
qint64 RtfTableMarkupLength(const ComboGrid::GridModel &cells,
    const ComboGrid::TCellKindList &kinds, const RtfMarkupModes &modes);

// The markup would be longer than a caller's bound, or the memory for it could
// not be had. Length is the markup's length in UTF-16 code units.
class ETableTooLarge : public std::runtime_error {
public:
    ETableTooLarge(qint64 length, qint64 limit);
    bool OverLimit() const { return Length > Limit; }
    qint64 Length;
    qint64 Limit;
};

// BuildRtfTableMarkup for a caller that must hold the whole markup at once:
// a markup longer than maxLength is refused before anything is allocated for
// it, and an allocation that fails is reported the same way; both throw
// ETableTooLarge.
QString BuildRtfTableMarkupWithin(const ComboGrid::GridModel &cells,
    const ComboGrid::TCellKindList &kinds, const RtfMarkupModes &modes, qint64 maxLength);

// The escaping of RtfMarkupModes::unicodeEscapes on one text. A backslash left
// unpaired just before a run would turn the run's opening brace into a literal
// one and so unbalance the document the markup is pasted into; it is doubled
// instead, and shows as the backslash that was typed.
QString EscapeNonAscii(QStringView text);
