// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "rtf_export.h"

#include "cell_kind.h"
#include "grid_model.h"
#include "rtf_table_markup.h"

QString RtfAlignWords(TCellAlignment a)
{
    // Each member independently, in this order; several members give several
    // words and none gives none, as the markup has always been made.
    QString words;
    if (a & caRight)
        words += QLatin1String("\\qr");
    if (a & caCenter)
        words += QLatin1String("\\qc");
    if (a & caLeft)
        words += QLatin1String("\\ql");
    return words;
}

QString RtfCellBoundaries(const GridModel &cells)
{
    QString bounds;
    qint64 x = 0; // 64-bit: a wide table from another front end must not wrap
    for (int i = 0; i < cells.ColCount(); ++i) {
        x += static_cast<qint64>(cells.ColWidth(i)) * 15;
        bounds += QLatin1String("\\cellx") + QString::number(x);
    }
    return bounds;
}

QString BuildRtfTable(const GridModel &cells, const TCellKindList &kinds)
{
    // Made where its variants are, by the same walk over the rows.
    return BuildRtfTableMarkup(cells, kinds, RtfMarkupModes {});
}
