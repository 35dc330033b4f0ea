#pragma once

#include <QString>

class GridModel;
class TCellKindList;

// Two variants of the table window's markup for readers other than help
// compilers. Both are off by default, and then the markup is BuildRtfTable's,
// byte for byte.
struct RtfMarkupModes {
    // Every character outside ASCII becomes \uN? with N its UTF-16 code unit as
    // a signed 16-bit number, so a character beyond the basic plane becomes two
    // of them (its surrogates). The markup is then plain ASCII.
    bool unicodeEscapes = false;
    // Every row, the heading row too, opens with \trowd and its own list of
    // \cellx boundaries, so that readers which start a new table row only at a
    // row definition keep the rows apart.
    bool standardRows = false;
};

QString BuildRtfTableMarkup(
    const GridModel &cells, const TCellKindList &kinds, const RtfMarkupModes &modes);

// The escaping of RtfMarkupModes::unicodeEscapes on any text.
QString EscapeNonAscii(QStringView text);
