// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "grid_stream.h"

#include "form_limits.h"

#include <cstdint>
#include <memory>

namespace ComboGrid {

void WriteCellData(TWriter &Writer, const GridModel &Grid)
{
    Writer.WriteListBegin();
    const int rows = Grid.RowCount();
    for (int ARow = 0; ARow < rows; ++ARow) {
        // The stored texts of a row, in column order; the rest are empty.
        const GridModel::RowView cells = Grid.RowCells(ARow);
        const qsizetype units = cells.Text().size();
        if (units > (1 << 20)) { // not worth room for three bytes a unit
            for (qsizetype ACol = 0; ACol < cells.size(); ++ACol) {
                if (cells[ACol].isEmpty())
                    continue;
                Writer.WriteInteger(static_cast<std::int32_t>(ACol));
                Writer.WriteInteger(ARow);
                Writer.WriteString(cells[ACol]);
            }
            continue;
        }
        // One reservation for the whole row, its entries written in place.
        const TWriter::TEncoded row = TWriter::EncodeInteger(ARow);
        char *at
            = Writer.Reserve(cells.size() * (2 * TWriter::kMaxInteger + TWriter::MaxStringBytes(0))
                + TWriter::MaxStringBytes(units));
        for (qsizetype ACol = 0; ACol < cells.size(); ++ACol) {
            const QStringView text = cells[ACol];
            if (text.isEmpty())
                continue;
            at = TWriter::PutInteger(at, static_cast<std::int32_t>(ACol));
            at = TWriter::PutEncoded(at, row);
            at = TWriter::PutString(at, text);
        }
        Writer.Commit(at);
    }
    Writer.WriteListEnd();
}

namespace {

// The values of one list, each reported to the trace when there is one.
class ListReader {
public:
    ListReader(TReader &reader, const TListTrace &trace)
        : m_reader(reader)
        , m_trace(trace)
    {
    }

    void begin()
    {
        const qsizetype at = m_reader.Position();
        m_reader.ReadListBegin();
        step(TListStep::ListBegin, at, "list", 0);
    }
    // False at the end of the list; else announces entry number index.
    bool entry(int index)
    {
        if (m_reader.EndOfList())
            return false;
        step(TListStep::Entry, m_reader.Position(), "entry", index);
        return true;
    }
    void end(int entries)
    {
        const qsizetype at = m_reader.Position();
        m_reader.ReadListEnd();
        step(TListStep::ListEnd, at, "list", entries);
    }

    std::int32_t integer(const char *field, int index = -1)
    {
        return kept<std::int32_t>(field, index);
    }
    // An integer the descriptor keeps as a T, converted modulo its range
    // without a range test; the trace gives both.
    template <typename T> T kept(const char *field, int index = -1)
    {
        const qsizetype at = m_reader.Position();
        const std::int32_t v = m_reader.ReadInteger();
        const T k = static_cast<T>(v);
        step(TListStep::Integer, at, field, index, v, QString(), k);
        return k;
    }
    QString string(const char *field, int index = -1)
    {
        const qsizetype at = m_reader.Position();
        QString s = m_reader.ReadString();
        step(TListStep::String, at, field, index, 0, s);
        return s;
    }
    // A string decoded into buffer, for lists of many: no string of its own
    // unless there is a trace to give it to.
    QStringView string(QString &buffer, const char *field)
    {
        const qsizetype at = m_reader.Position();
        const QStringView s = m_reader.ReadString(buffer);
        if (m_trace)
            step(TListStep::String, at, field, -1, 0, s.toString());
        return s;
    }
    bool boolean(const char *field)
    {
        const qsizetype at = m_reader.Position();
        const std::uint8_t tag = m_reader.AtEnd() ? 0 : m_reader.NextValue();
        const bool v = m_reader.ReadBoolean();
        step(TListStep::Boolean, at, field, -1, tag);
        return v;
    }

    // An index into the grid, refused when there is no such cell: the cell
    // store has no place for it, and dropping it would lose the text without
    // a word.
    int index(const char *what, int count)
    {
        const qsizetype at = m_reader.Position();
        const std::int32_t index = integer(what);
        if (index < 0)
            m_reader.FailAt(at,
                QStringLiteral("a %1 index of 0 or more was expected at byte offset %2, found %3")
                    .arg(QLatin1String(what))
                    .arg(at)
                    .arg(index));
        if (index >= count)
            m_reader.FailAt(at,
                QStringLiteral("the %1 index %2 at byte offset %3 is outside the grid's %4 %1s")
                    .arg(QLatin1String(what))
                    .arg(index)
                    .arg(at)
                    .arg(count));
        return index;
    }

    // A size in pixels, refused beyond max.
    std::int32_t size(const char *field, std::int32_t max)
    {
        const qsizetype at = m_reader.Position();
        const std::int32_t v = integer(field);
        if (v > max)
            m_reader.FailAt(at,
                QStringLiteral("the %1 %2 at byte offset %3 is more than the %4 pixels a stored "
                               "width may be")
                    .arg(QLatin1String(field))
                    .arg(v)
                    .arg(at)
                    .arg(max));
        return v;
    }

private:
    void step(TListStep::TType type, qsizetype at, const char *field, int index, std::int32_t v = 0,
        const QString &text = QString(), std::int32_t kept = 0)
    {
        if (m_trace)
            m_trace(TListStep { type, at, m_reader.Position(), field, index, v, text, kept });
    }

    TReader &m_reader;
    const TListTrace &m_trace;
};

} // namespace

void ReadCellData(TReader &Reader, GridModel &Grid, const TListTrace &Trace)
{
    ListReader list(Reader, Trace);
    list.begin();
    QString buffer;
    int entries = 0;
    while (list.entry(entries)) {
        const int ACol = list.index("column", Grid.ColCount());
        const int ARow = list.index("row", Grid.RowCount());
        Grid.SetCell(ACol, ARow, list.string(buffer, "text"));
        ++entries;
    }
    list.end(entries);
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

void ReadCellKind(TReader &Reader, TCellKindList &Kinds, const TListTrace &Trace)
{
    Kinds.Clear();
    ListReader list(Reader, Trace);
    list.begin();
    int records = 0;
    while (list.entry(records)) {
        auto K = std::make_unique<TCellKind>();
        // Bytes are stored as read, without a range test: an unknown kind
        // counts as none of the four wherever the kind is tested.
        K->Kind = list.kept<std::uint8_t>("Kind");
        K->SetFixedAlign(list.kept<TCellAlignment>("FixedAlign"));
        K->SetCellAlign(list.kept<TCellAlignment>("CellAlign"));
        // No reservation for the count: it is not trusted, while every entry
        // read is backed by at least two bytes of input.
        const std::int32_t n = list.integer("Items count");
        for (std::int32_t j = 0; j < n; ++j) {
            const int index = K->Items.Add(list.string("Items", j));
            if (K->Kind == ckCheck)
                K->Items.SetObject(index, list.integer("Items object", j));
        }
        K->DropDownWidth = list.size("DropDownWidth", kMaxFormColWidth);
        K->Indent = list.kept<std::int8_t>("Indent");
        K->EditLimit = list.integer("EditLimit");
        K->Editable = list.boolean("Editable");
        Kinds.Append(std::move(K));
        ++records;
    }
    list.end(records);
}

} // namespace ComboGrid
