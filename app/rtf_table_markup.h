#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <span>
#include <vector>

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
    void putCell(QByteArrayView text);
    bool handOn();

    RtfMarkupModes m_modes;
    Sink m_sink;
    qsizetype m_colCount;
    QByteArray m_bounds;
    std::vector<QByteArray> m_bodyBefore; // per column: its alignment words and a space
    QByteArray m_out;
    qsizetype m_rows = 0;
    bool m_failed = false;
};

QString BuildRtfTableMarkup(
    const GridModel &cells, const TCellKindList &kinds, const RtfMarkupModes &modes);

// The escaping of RtfMarkupModes::unicodeEscapes on any text.
QString EscapeNonAscii(QStringView text);
