// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "rtf_table_read.h"

#include "delimited_text.h"
#include "rtf_table_reader.h"

#include <QStringList>

using namespace ComboGrid;

namespace {

// The --align entry for a set: its letters in the markup's order, "-" for none.
QString alignArgument(TCellAlignment a)
{
    QString s;
    if (a & caRight)
        s += QLatin1Char('r');
    if (a & caCenter)
        s += QLatin1Char('c');
    if (a & caLeft)
        s += QLatin1Char('l');
    // A set with none of the three horizontal flags, such as caMiddle alone, gives "-" and not an
    // empty entry, which would mean the column keeps its default.
    return s.isEmpty() ? QStringLiteral("-") : s;
}

} // namespace

RtfTableResult ReadRtfToDelimited(QByteArrayView input, const RtfTableOptions &options,
    const QString &inputName, const RtfMarkupWriter::Sink &out, QString &arguments)
{
    RtfTable table;
    try {
        table = ReadRtfTable(input);
    } catch (const ERtfReadError &e) {
        // Nothing has gone to out and arguments is still as the caller passed it. Other exception
        // types pass through to the caller.
        return { kExitBadInput,
            QStringLiteral("%1: %2").arg(inputName, QString::fromUtf8(e.what())) };
    }
    const GridModel &g = table.cells;
    // Detect counts as CSV here, since there is no delimited input to detect from.
    const bool tsv = options.format == RtfTableOptions::Format::Tsv;
    QStringList args { tsv ? QStringLiteral("--tsv") : QStringLiteral("--csv") };
    QStringList widths;
    for (int c = 0; c < g.ColCount(); ++c)
        widths << QString::number(g.ColWidth(c));
    args << QStringLiteral("--widths=") + widths.join(QLatin1Char(','));
    if (!table.aligns.empty()) {
        QStringList aligns;
        for (TCellAlignment a : table.aligns)
            aligns << alignArgument(a);
        args << QStringLiteral("--align=") + aligns.join(QLatin1Char(','));
    }
    if (table.modes.standardRows)
        args << QStringLiteral("--standard-rows");
    if (table.modes.unicodeEscapes)
        args << QStringLiteral("--unicode-escapes");
    // Set before the first row goes out, so the caller has it even when out then refuses a piece.
    // Plain spaces suffice: entries hold only digits, letters, commas and dashes.
    arguments = args.join(QLatin1Char(' '));

    // A row at a time, so that the text is never held whole a second time.
    TextRows row(1);
    for (int r = 0; r < g.RowCount(); ++r) {
        std::vector<QString> &fields = row.front();
        // The one row is reused, so the previous row's fields must go first.
        fields.clear();
        for (int c = 0; c < g.ColCount(); ++c)
            fields.push_back(g.Cell(c, r).toString());
        const QByteArray text = FormatDelimited(row, tsv ? '\t' : ',').toUtf8();
        // Stops at the first refusal; rows already accepted stay with out.
        if (!out(text))
            return { kExitOutput, QString() };
    }
    return {};
}
