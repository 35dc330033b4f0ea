// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// libFuzzer target over the readers of a grid's stored lists. The first byte
// picks the list ("CellData" when even, "CellKind" when odd); the rest is the
// list's bytes. Besides what the sanitizers catch, it checks that
//  - a read error names an offset inside the input,
//  - a list that reads is written back in a form that reads to the same
//    content and writes to the same bytes again.
#include "cell_kind.h"
#include "filer.h"
#include "form_stream.h"
#include "grid_model.h"
#include "grid_stream.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace ComboGrid;

namespace {

[[noreturn]] void broken(const char *what)
{
    std::fprintf(stderr, "fuzz_stream: %s\n", what);
    std::abort();
}

QByteArray written(const std::function<void(TWriter &)> &write)
{
    QByteArray out;
    TWriter w(out);
    write(w);
    return w.Data();
}

// Reads data with read(); false on a read error, which must point into data.
bool readsWhole(const QByteArray &data, const std::function<void(TReader &)> &read)
{
    try {
        TFiler::TDefinedProperty property { QStringLiteral("list"), read, nullptr, true };
        TFiler::ReadValue(property, data);
        return true;
    } catch (const EReadError &e) {
        if (e.Offset < 0 || e.Offset > data.size())
            broken("read error offset outside the input");
        if (e.Message.isEmpty())
            broken("read error without a message");
        return false;
    }
}

void cellData(const QByteArray &data)
{
    GridModel grid(16, 16);
    grid.SetCell(3, 3, QStringLiteral("kept"));
    if (!readsWhole(data, [&](TReader &r) { ReadCellData(r, grid); }))
        return;
    const QByteArray once = written([&](TWriter &w) { WriteCellData(w, grid); });
    GridModel again(16, 16);
    if (!readsWhole(once, [&](TReader &r) { ReadCellData(r, again); }))
        broken("written CellData does not read");
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            if (grid.Cell(c, r) != again.Cell(c, r))
                broken("CellData read back differs");
    if (written([&](TWriter &w) { WriteCellData(w, again); }) != once)
        broken("CellData written twice differs");
}

void cellKind(const QByteArray &data)
{
    TCellKindList kinds;
    kinds.GetCellKind(2); // held before: must be freed by the reader
    if (!readsWhole(data, [&](TReader &r) { ReadCellKind(r, kinds); }))
        return;
    const int cols = kinds.Count() > 0 ? kinds.Count() : 1;
    const QByteArray once = written([&](TWriter &w) { WriteCellKind(w, kinds, cols); });
    TCellKindList again;
    if (!readsWhole(once, [&](TReader &r) { ReadCellKind(r, again); }))
        broken("written CellKind does not read");
    if (again.Count() != cols)
        broken("CellKind read back has another number of records");
    if (written([&](TWriter &w) { WriteCellKind(w, again, cols); }) != once)
        broken("CellKind written twice differs");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // Over the fuzzer's own buffer, not a copy with spare capacity after it, so
    // that ASan sees any read past the end.
    const QByteArray list = QByteArray::fromRawData(
        reinterpret_cast<const char *>(data) + 1, static_cast<qsizetype>(size - 1));
    if (data[0] % 2 == 0)
        cellData(list);
    else
        cellKind(list);
    return 0;
}
