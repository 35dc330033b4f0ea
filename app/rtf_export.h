#pragma once

#include <QString>

class GridModel;
class TCellKindList;

// The RTF control-word markup of the whole table: the column boundaries from the
// column widths (pixels at 96 dpi, 15 twips each), the heading row, then every
// body row with the horizontal alignment words of its column. Cell texts are
// copied character for character: backslashes and braces are not escaped, so
// control words typed into a cell reach the output as they are.
//
// Reads only; a column without a descriptor counts as left and middle aligned.
QString BuildRtfTable(const GridModel &cells, const TCellKindList &kinds);
