/*
 * Turns cell texts and column descriptors into stored lists and back. Each reader takes its values
 * in exactly the order its writer puts them, with nothing in the stream to name a field, so a
 * change to one side needs the same change to the other. ReadCellData checks positions against the
 * grid's size at that moment, so the column and row counts must be set before it runs;
 * ReadCellKind needs no grid.
 */
#include "grid_stream.h"

#include <memory>

void WriteCellData(TWriter &Writer, const GridModel &Grid)
{
    Writer.WriteListBegin();
    const int cols = Grid.ColCount();
    const int rows = Grid.RowCount();
    for (int ARow = 0; ARow < rows; ++ARow) {
        for (int ACol = 0; ACol < cols; ++ACol) {
            const QString &text = Grid.Cell(ACol, ARow);
            // Reading the list back therefore empties nothing: a cell that already holds text
            // keeps it if it was empty when the list was written.
            if (text.isEmpty())
                continue;
            Writer.WriteInteger(ACol);
            Writer.WriteInteger(ARow);
            Writer.WriteString(text);
        }
    }
    Writer.WriteListEnd();
}

namespace {

int readIndex(TReader &Reader, const char *what, int count)
{
    // Taken before the read moves the position on, so that both messages point at the start of the
    // index and not past it.
    const qsizetype at = Reader.Position();
    const std::int32_t index = Reader.ReadInteger();
    if (index < 0)
        Reader.FailAt(at, QStringLiteral("a %1 index of 0 or more was expected at byte offset %2, found %3")
                              .arg(QLatin1String(what))
                              .arg(at)
                              .arg(index));
    // With a count of 4, indexes 0 to 3 pass and 4 is reported.
    if (index >= count)
        Reader.FailAt(at, QStringLiteral("the %1 index %2 at byte offset %3 is outside the grid's %4 %1s")
                              .arg(QLatin1String(what))
                              .arg(index)
                              .arg(at)
                              .arg(count));
    return index;
}

} // namespace

void ReadCellData(TReader &Reader, GridModel &Grid)
{
    Reader.ReadListBegin();
    while (!Reader.EndOfList()) {
        // The indexes are read in statements of their own because C++ leaves the order in which
        // call arguments are evaluated open, and the stream has the column first.
        const int ACol = readIndex(Reader, "column", Grid.ColCount());
        const int ARow = readIndex(Reader, "row", Grid.RowCount());
        Grid.SetCell(ACol, ARow, Reader.ReadString());
    }
    Reader.ReadListEnd();
}

void WriteCellKind(TWriter &Writer, TCellKindList &Kinds, int ColCount)
{
    Writer.WriteListBegin();
    for (int ACol = 0; ACol < ColCount; ++ACol) {
        const TCellKind &K = *Kinds.GetCellKind(ACol);
        Writer.WriteInteger(K.Kind);
        Writer.WriteInteger(K.FixedAlign);
        Writer.WriteInteger(K.CellAlign);
        Writer.WriteInteger(K.Items.Count());
        for (int j = 0; j < K.Items.Count(); ++j) {
            Writer.WriteString(K.Items[j]);
            // The reader makes the same test on the kind it has just read, which is why Kind has
            // to come before the items.
            if (K.Kind == ckCheck)
                Writer.WriteInteger(K.Items.Objects(j));
        }
        Writer.WriteInteger(K.DropDownWidth);
        Writer.WriteInteger(K.Indent);
        Writer.WriteInteger(K.EditLimit);
        Writer.WriteBoolean(K.Editable);
    }
    Writer.WriteListEnd();
}

void ReadCellKind(TReader &Reader, TCellKindList &Kinds)
{
    Kinds.Clear();
    Reader.ReadListBegin();
    while (!Reader.EndOfList()) {
        auto K = std::make_unique<TCellKind>();
        // Bytes are stored as read, without a range test: an unknown kind
        // counts as none of the four wherever the kind is tested.
        K->Kind = static_cast<std::uint8_t>(Reader.ReadInteger());
        K->SetFixedAlign(static_cast<TCellAlignment>(Reader.ReadInteger()));
        K->SetCellAlign(static_cast<TCellAlignment>(Reader.ReadInteger()));
        // No reservation for the count: it is not trusted, while every entry
        // read is backed by at least two bytes of input.
        const std::int32_t n = Reader.ReadInteger();
        // A count of zero or below reads no items, and the next value is taken as DropDownWidth.
        for (std::int32_t j = 0; j < n; ++j) {
            const int index = K->Items.Add(Reader.ReadString());
            if (K->Kind == ckCheck)
                K->Items.SetObject(index, Reader.ReadInteger());
        }
        K->DropDownWidth = Reader.ReadInteger();
        // Going through the unsigned byte makes both spellings of a negative indent agree: 252 and
        // -4 each become 252 and then -4.
        K->Indent = static_cast<std::int8_t>(static_cast<std::uint8_t>(Reader.ReadInteger()));
        K->EditLimit = Reader.ReadInteger();
        K->Editable = Reader.ReadBoolean();
        Kinds.Append(K.get());
        K.release(); // the list owns it now that Append has not thrown
    }
    Reader.ReadListEnd();
}
