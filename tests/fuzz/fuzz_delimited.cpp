// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// libFuzzer target over rtf-table's conversion of CSV and TSV. Besides what
// the sanitizers catch, it checks that
//  - the UTF-8 judge agrees with Qt's decoder on every input,
//  - an input that converts gives, in both markup variants, exactly the
//    window's markup for the table ParseDelimitedUtf8 reads from it (the
//    streaming writer and its UTF-8 escaping against the window's own
//    builder and escaping of UTF-16),
//  - an input that does not convert gives no markup and is refused by
//    ParseDelimitedUtf8 too.
#include "cell_kind.h"
#include "delimited_text.h"
#include "grid_model.h"
#include "rtf_table_command.h"
#include "rtf_table_markup.h"
#include "utf8_text.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace ComboGrid;

namespace {

[[noreturn]] void broken(const char *what)
{
    std::fprintf(stderr, "fuzz_delimited: %s\n", what);
    std::abort();
}

void judge(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(bytes);
    if ((FirstNonUtf8Byte(bytes) < 0) == decoder.hasError())
        broken("the UTF-8 judge and Qt's decoder disagree");
}

void convert(QByteArrayView bytes, const RtfMarkupModes &modes)
{
    RtfTableOptions options;
    options.format = RtfTableOptions::Format::Csv;
    options.modes = modes;
    QByteArray markup;
    const RtfTableResult r
        = ConvertTableText(bytes, options, QStringLiteral("in"), [&](QByteArrayView piece) {
              markup.append(piece);
              return true;
          });
    TextRows rows;
    DelimitedTextError error;
    const bool parsed = ParseDelimitedUtf8(bytes, DelimitedFormat { ',', true }, rows, error);
    if (r.exitCode != kExitOk) {
        if (!markup.isEmpty())
            broken("a refused input gave markup");
        if (parsed && !rows.empty())
            broken("an input refused by the conversion parses");
        return;
    }
    if (!parsed || rows.empty())
        broken("a converted input does not parse");
    size_t cols = 1;
    for (const auto &row : rows)
        cols = std::max(cols, row.size());
    if (cols > 4096 || rows.size() > 4096)
        return; // a grid of them would cost more than the check is worth
    GridModel grid(static_cast<int>(cols), static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            grid.SetCell(static_cast<int>(c), static_cast<int>(r), rows[r][c]);
    if (BuildRtfTableMarkup(grid, TCellKindList(), modes).toUtf8() != markup)
        broken("rtf-table's markup differs from the window's for the same table");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    judge(bytes);
    convert(bytes, RtfMarkupModes {});
    convert(bytes, RtfMarkupModes { true, true });
    return 0;
}
