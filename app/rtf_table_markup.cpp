#include "rtf_table_markup.h"

#include "cell_kind.h"
#include "grid_model.h"
#include "rtf_export.h"

#include <charconv>
#include <cstdint>

namespace {

QString buildStandardRows(const GridModel &cells, const TCellKindList &kinds)
{
    const int colCount = cells.ColCount();
    const int rowCount = cells.RowCount();
    const QString rowDef = QStringLiteral("\\trowd") + RtfCellBoundaries(cells);
    std::vector<QString> aligns;
    qsizetype alignSize = 0;
    for (int j = 0; j < colCount; ++j) {
        aligns.push_back(RtfAlignWords(kinds.CellAlignOf(j)));
        alignSize += aligns.back().size();
    }
    qsizetype size
        = 32 + static_cast<qsizetype>(rowCount) * (rowDef.size() + 12 + alignSize + colCount * 6);
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < colCount; ++c)
            size += cells.Cell(c, r).size();

    QString out;
    out.reserve(size);
    out += QLatin1String("\\par\\pard");
    out += rowDef;
    out += QLatin1String("\\box\\intbl");
    for (int i = 0; i < colCount; ++i) {
        out += QLatin1Char(' ');
        out += cells.Cell(i, 0);
        out += QLatin1String("\\cell");
    }
    out += QLatin1String("\\row");
    for (int r = 1; r < rowCount; ++r) {
        out += rowDef;
        out += QLatin1String("\\intbl");
        for (int j = 0; j < colCount; ++j) {
            out += aligns[static_cast<size_t>(j)];
            out += QLatin1Char(' ');
            out += cells.Cell(j, r);
            out += QLatin1String("\\cell");
        }
        out += QLatin1String("\\row");
    }
    out += QLatin1String("\\pard");
    return out;
}

} // namespace

QString BuildRtfTableMarkup(
    const GridModel &cells, const TCellKindList &kinds, const RtfMarkupModes &modes)
{
    QString markup
        = modes.standardRows ? buildStandardRows(cells, kinds) : BuildRtfTable(cells, kinds);
    if (modes.unicodeEscapes)
        markup = EscapeNonAscii(markup);
    return markup;
}

QString EscapeNonAscii(QStringView text)
{
    QString out;
    out.reserve(text.size());
    char digits[8];
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out += c;
            continue;
        }
        // RTF numbers are signed 16-bit: code units from 0x8000 are written negative.
        const auto n = static_cast<std::int16_t>(u);
        const char *end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        out += QLatin1String("\\u");
        out += QLatin1String(digits, end - digits);
        out += QLatin1Char('?');
    }
    return out;
}
