// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

class GridModel;
class TCellKindList;

// Two variants of the table window's markup for readers other than help
// compilers. Both are off by default, and then the markup is BuildRtfTable's,
// byte for byte.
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

// The fixed pieces of a table's markup, between which its cell texts go, in
// the string type of the markup being made (QString, or QByteArray for
// UTF-8): all a row's markup but its texts is one piece before the first text
// and one after each.
template <typename String> struct RtfRowPieces {
    String headingOpen; // \par\pard, the boundaries or row definition, \box\intbl, " "
    String bodyOpen; // the row definition if any, \intbl, column 0's words, " "
    std::vector<String> headingAfter; // per column: \cell, then " " or \row
    std::vector<String> bodyAfter; // per column: \cell, then the next words and " ", or \row
    String tableEnd; // \pard
};

// The markup of a table in UTF-8, made row by row as the rows come and handed
// on in pieces, so that only one row's markup is ever held: a table's markup
// grows with its rows times its columns, which a small input can make huge.
// The first row given is the heading row; a row with fewer cells than the
// columns is padded with empty ones.
class RtfMarkupWriter {
public:
    // Receives the markup in order; false stops the writing.
    using Sink = std::function<bool(QByteArrayView piece)>;

    // The columns' count and widths come from columns (its cells are not
    // read), each body column's alignment from kinds.
    RtfMarkupWriter(const GridModel &columns, const TCellKindList &kinds,
        const RtfMarkupModes &modes, Sink sink);

    // One row's cells as UTF-8 text, at most as many as there are columns.
    // False once the sink has refused a piece; later rows are then skipped.
    bool Row(std::span<const QByteArrayView> cells);
    // Ends the table (a table without rows gets none of its markup) and hands
    // on what is left; false when the sink refused any piece.
    bool Finish();

private:
    bool handOn();

    RtfMarkupModes m_modes;
    Sink m_sink;
    // std::string rather than QByteArray: a row is some twenty appends of a
    // few bytes each, which std::string makes inline.
    RtfRowPieces<std::string> m_pieces;
    std::string m_out;
    qsizetype m_rows = 0;
    bool m_failed = false;
};

QString BuildRtfTableMarkup(
    const GridModel &cells, const TCellKindList &kinds, const RtfMarkupModes &modes);
// The same markup into out, replacing what it held but keeping its room: a
// caller that makes the markup again and again allocates once.
void BuildRtfTableMarkup(
    const GridModel &cells, const TCellKindList &kinds, const RtfMarkupModes &modes, QString &out);

// The length of BuildRtfTableMarkup's result in UTF-16 code units, found
// without building it: the cost is one step per row and per stored text, so a
// grid of millions of empty cells is measured in an instant.
qint64 RtfTableMarkupLength(
    const GridModel &cells, const TCellKindList &kinds, const RtfMarkupModes &modes);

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
QString BuildRtfTableMarkupWithin(const GridModel &cells, const TCellKindList &kinds,
    const RtfMarkupModes &modes, qint64 maxLength);

// The escaping of RtfMarkupModes::unicodeEscapes on one text. A backslash left
// unpaired just before a run would turn the run's opening brace into a literal
// one and so unbalance the document the markup is pasted into; it is doubled
// instead, and shows as the backslash that was typed.
QString EscapeNonAscii(QStringView text);
