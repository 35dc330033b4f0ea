// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <stdexcept>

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

QString BuildRtfTableMarkup(
    const GridModel &cells, const TCellKindList &kinds, const RtfMarkupModes &modes);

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
