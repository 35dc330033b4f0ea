// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "table_undo.h"

#include "grid_commands.h"
#include "grid_model.h"
#include "rtf_table_reader.h"

#include <QUndoCommand>
#include <algorithm>
#include <utility>
#include <vector>

using namespace ComboGrid;

namespace {

// What a text costs beside its characters: the string and its block's header.
constexpr qint64 kTextOverhead = sizeof(QString) + 32;

qint64 textBytes(const QString &text)
{
    return kTextOverhead + text.capacity() * qint64 { sizeof(QChar) };
}

qint64 textBytes(const std::vector<QString> &texts)
{
    qint64 n = 0;
    for (const QString &t : texts)
        n += textBytes(t);
    return n + static_cast<qint64>((texts.capacity() - texts.size()) * sizeof(QString));
}

// Asked of every step after each command: it must not walk the texts.
qint64 textBytes(const CellColumn &texts)
{
    return texts.TextUnits() * qint64 { sizeof(char16_t) }
    + texts.size() * qint64 { sizeof(qsizetype) };
}

// One step: the current cell it started from, and the change itself. The
// first redo is the command being done, where the table already shows the
// current cell; a later redo goes back to that cell first, as the user did.
class TableStep : public QUndoCommand {
public:
    explicit TableStep(const TTableUndoTarget &target)
        : m_target(target)
        , m_cursor(target.currentCell())
    {
    }

    // Doing the command is left to its caller's ways, repaint included.
    void redo() final
    {
        const bool again = m_done;
        if (again)
            m_target.setCurrentCell(m_cursor.x(), m_cursor.y());
        apply();
        m_done = true;
        if (again)
            m_target.repaint();
    }

    void undo() final
    {
        revert();
        m_target.setCurrentCell(m_cursor.x(), m_cursor.y());
        m_target.repaint();
    }

    // The bytes of the texts the step holds in its present state (done or
    // undone), roughly as the allocator counts them.
    virtual qint64 heldBytes() const { return 0; }
    // Forgets the step: what it holds is freed, and the history deletes it
    // unseen when an undo reaches it. Only the oldest steps are dropped.
    void drop()
    {
        release();
        setObsolete(true);
    }

protected:
    virtual void apply() = 0;
    virtual void revert() = 0;
    virtual void release() { }

    GridModel &cells() const { return *m_target.cells; }
    TCellKindList &kinds() const { return *m_target.kinds; }
    bool done() const { return m_done; }

    const TTableUndoTarget &m_target;
    QPoint m_cursor;

private:
    bool m_done = false;
};

// The alignments a column command moves, by index from first on.
class Alignments {
public:
    Alignments(const TCellKindList &kinds, int first, int last)
        : m_first(first)
    {
        for (int i = first; i <= last; ++i)
            m_aligns.push_back(kinds.CellAlignOf(i));
    }

    void restore(TCellKindList &kinds) const
    {
        for (size_t i = 0; i < m_aligns.size(); ++i) {
            const int col = m_first + static_cast<int>(i);
            // An index that never had a descriptor keeps having none.
            if (kinds.CellAlignOf(col) != m_aligns[i])
                kinds.GetCellKind(col)->SetCellAlign(m_aligns[i]);
        }
    }

private:
    int m_first;
    std::vector<TCellAlignment> m_aligns;
};

class InsertColumnStep : public TableStep {
public:
    InsertColumnStep(const TTableUndoTarget &target, int col)
        : TableStep(target)
        , m_col(col)
        , m_count(cells().ColCount())
        , m_aligns(kinds(), col, m_count)
    {
        setText(QStringLiteral("列の挿入"));
    }

protected:
    void apply() override { ::InsertColumn(cells(), kinds(), m_col); }
    void revert() override
    {
        cells().RemoveColumn(m_col);
        m_aligns.restore(kinds());
    }

private:
    int m_col;
    int m_count;
    Alignments m_aligns;
};

class DeleteColumnStep : public TableStep {
public:
    DeleteColumnStep(const TTableUndoTarget &target, int col)
        : TableStep(target)
        , m_col(cells().ColCount() < 2 ? 0 : col) // the only column is emptied, whichever is named
        , m_count(cells().ColCount())
        , m_lastWidth(cells().ColWidth(m_count - 1))
        , m_aligns(kinds(), m_col, m_count < 2 ? m_col - 1 : m_count)
    {
        setText(QStringLiteral("列の削除"));
    }

protected:
    // The texts are the step's only while the column is out of the grid.
    void apply() override { ::DeleteColumn(cells(), kinds(), m_col, &m_texts); }
    void revert() override
    {
        if (m_count < 2) {
            cells().RemoveColumnCells(0);
            cells().InsertColumnCells(m_col, m_texts);
        } else {
            // The widths stay with their indexes; only the last one went.
            cells().InsertColumn(m_col, &m_texts);
            cells().SetColWidth(m_count - 1, m_lastWidth);
        }
        m_texts = {};
        m_aligns.restore(kinds());
    }
    void release() override { m_texts = {}; }

public:
    qint64 heldBytes() const override { return textBytes(m_texts); }

private:
    int m_col;
    int m_count;
    int m_lastWidth;
    Alignments m_aligns;
    CellColumn m_texts;
};

std::vector<QString> rowTexts(const GridModel &cells, int row)
{
    const GridModel::RowView view = cells.RowCells(row);
    std::vector<QString> texts;
    texts.reserve(static_cast<size_t>(view.size()));
    for (qsizetype c = 0; c < view.size(); ++c)
        texts.push_back(view[c].toString());
    return texts;
}

void writeRow(GridModel &cells, int row, const std::vector<QString> &texts)
{
    for (int c = 0; c < cells.ColCount(); ++c)
        cells.SetCell(c, row,
            static_cast<size_t>(c) < texts.size() ? texts[static_cast<size_t>(c)] : QString());
}

class InsertRowStep : public TableStep {
public:
    InsertRowStep(const TTableUndoTarget &target, int row)
        : TableStep(target)
        , m_row(row)
        , m_count(cells().RowCount())
    {
        if (row < 1)
            m_firstRow = rowTexts(cells(), 0);
        setText(QStringLiteral("行の挿入"));
    }

protected:
    void apply() override { ::InsertRow(cells(), m_row); }
    void revert() override
    {
        if (m_row >= 1) {
            cells().RemoveRows(m_row, 1);
            return;
        }
        // Inserting at row 0 (a grid without a heading row) leaves row 1 in
        // place and copies it down into row 2.
        cells().RemoveRowCells(2);
        cells().SetRowCount(m_count);
        writeRow(cells(), 0, m_firstRow);
    }
    void release() override { m_firstRow = {}; }

public:
    qint64 heldBytes() const override { return textBytes(m_firstRow); }

private:
    int m_row;
    int m_count;
    std::vector<QString> m_firstRow;
};

class DeleteRowStep : public TableStep {
public:
    DeleteRowStep(const TTableUndoTarget &target, int row)
        : TableStep(target)
        , m_row(cells().RowCount() < 3 ? 1 : row) // the only body row is emptied
        , m_count(cells().RowCount())
    {
        setText(QStringLiteral("行の削除"));
    }

protected:
    void apply() override
    {
        m_texts = rowTexts(cells(), m_row);
        ::DeleteRow(cells(), m_row);
    }
    void revert() override
    {
        if (m_count >= 3)
            cells().InsertRows(m_row, 1);
        writeRow(cells(), m_row, m_texts);
        m_texts = {};
    }
    void release() override { m_texts = {}; }

public:
    qint64 heldBytes() const override { return textBytes(m_texts); }

private:
    int m_row;
    int m_count;
    std::vector<QString> m_texts;
};

class HeadingStep : public TableStep {
public:
    HeadingStep(const TTableUndoTarget &target, int col, const QString &heading)
        : TableStep(target)
        , m_col(col)
        , m_before(cells().Cell(col, 0).toString())
        , m_after(heading)
    {
        setText(QStringLiteral("列見出"));
    }

protected:
    void apply() override { ::SetColumnHeading(cells(), m_col, m_after); }
    void revert() override { cells().SetCell(m_col, 0, m_before); }
    void release() override { m_before = m_after = QString(); }

public:
    qint64 heldBytes() const override { return textBytes(m_before) + textBytes(m_after); }

private:
    int m_col;
    QString m_before;
    QString m_after;
};

class AlignStep : public TableStep {
public:
    AlignStep(const TTableUndoTarget &target, int col, TCellAlignment align)
        : TableStep(target)
        , m_col(col)
        , m_before(kinds().CellAlignOf(col))
        , m_after(align)
    {
        setText(QStringLiteral("配置"));
    }

protected:
    void apply() override { ::AlignColumn(kinds(), m_col, m_after); }
    void revert() override { kinds().GetCellKind(m_col)->SetCellAlign(m_before); }

private:
    int m_col;
    TCellAlignment m_before;
    TCellAlignment m_after;
};

// Both the pasted fields and the cells they cover are kept as one run of
// text each, not a string per cell: a paste of a million cells costs its
// step about the characters it holds.
class PasteStep : public TableStep {
public:
    PasteStep(
        const TTableUndoTarget &target, int col, int row, DelimitedCells rows, PastedRange range)
        : TableStep(target)
        , m_col(col)
        , m_row(row)
        , m_rows(std::move(rows))
        , m_range(range)
        , m_colCount(cells().ColCount())
        , m_rowCount(cells().RowCount())
    {
        // Only the part inside the present shape holds anything to keep.
        const int right = std::min(range.right, m_colCount - 1);
        const int bottom = std::min(range.bottom, m_rowCount - 1);
        m_coveredWidth = std::max(right - range.left + 1, 0);
        // Walked by rows, whose cells lie one after another.
        qsizetype chars = 0;
        for (int r = range.top; r <= bottom && m_coveredWidth > 0; ++r) {
            const GridModel::RowView row = cells().RowCells(r);
            for (int c = range.left; c <= right && c < row.size(); ++c)
                chars += row[c].size();
        }
        m_covered.reserve(
            qsizetype { m_coveredWidth } * std::max(bottom - range.top + 1, 0), chars);
        for (int r = range.top; r <= bottom && m_coveredWidth > 0; ++r)
            cells().AppendRowCells(r, range.left, right, m_covered);
        setText(QStringLiteral("貼り付け"));
    }

protected:
    void apply() override { PasteTsvCells(cells(), m_col, m_row, m_rows); }
    void revert() override
    {
        const GridModel::UpdateScope batch(cells());
        for (qsizetype i = 0; i < m_covered.size(); ++i)
            cells().SetCell(m_range.left + static_cast<int>(i % m_coveredWidth),
                m_range.top + static_cast<int>(i / m_coveredWidth), m_covered[i]);
        cells().SetColCount(m_colCount);
        cells().SetRowCount(m_rowCount);
    }
    void release() override
    {
        m_rows = {};
        m_covered = {};
    }

public:
    qint64 heldBytes() const override { return m_rows.HeldBytes() + textBytes(m_covered); }

private:
    int m_col;
    int m_row;
    DelimitedCells m_rows;
    PastedRange m_range;
    int m_colCount;
    int m_rowCount;
    int m_coveredWidth = 0;
    // Row by row, m_coveredWidth cells each.
    CellColumn m_covered;
};

// The rows a paste covers exchanged whole with rows built beside the grid (the
// cells outside the pasted range kept in them): the step then holds the rows
// it replaced, and each undo and redo exchanges them again. Neither the pasted
// texts nor the covered ones are copied again, nor kept as a string per cell;
// what the step holds beyond the covered cells is the rows' cells outside the
// range, which is why it is taken only where those are few.
class PasteRowsStep : public TableStep {
public:
    PasteRowsStep(const TTableUndoTarget &target, TsvPasteRows paste)
        : TableStep(target)
        , m_range(paste.range)
        , m_rows(std::move(paste.rows))
        , m_colCount(cells().ColCount())
        , m_rowCount(cells().RowCount())
    {
        setText(QStringLiteral("貼り付け"));
    }

protected:
    void apply() override
    {
        if (m_range.right >= cells().ColCount())
            cells().SetColCount(m_range.right + 1);
        if (m_range.bottom >= cells().RowCount())
            cells().SetRowCount(m_range.bottom + 1);
        cells().SwapRows(m_range.top, m_rows);
    }
    void revert() override
    {
        cells().SwapRows(m_range.top, m_rows);
        cells().SetColCount(m_colCount);
        cells().SetRowCount(m_rowCount);
    }
    void release() override { m_rows = {}; }

public:
    qint64 heldBytes() const override { return m_rows.HeldBytes(); }

private:
    PastedRange m_range;
    GridModel::RowBlock m_rows;
    int m_colCount;
    int m_rowCount;
};

// A typed change is in the cell before it becomes a step: the first redo
// has nothing left to do.
class CellEditStep : public TableStep {
public:
    static constexpr int kId = 1;

    CellEditStep(const TTableUndoTarget &target, int col, int row, const QString &before,
        const QString &after, int edit)
        : TableStep(target)
        , m_col(col)
        , m_row(row)
        , m_before(before)
        , m_after(after)
        , m_edit(edit)
    {
        m_cursor = QPoint(col, row);
        setText(QStringLiteral("入力"));
    }

    int id() const override { return kId; }

    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const CellEditStep *>(other);
        if (isObsolete() || next->m_edit != m_edit || next->m_col != m_col || next->m_row != m_row)
            return false;
        m_after = next->m_after;
        // Typed back to what the cell held: the edit changed nothing.
        setObsolete(m_after == m_before);
        return true;
    }

protected:
    void apply() override
    {
        if (done())
            cells().SetCell(m_col, m_row, m_after);
    }
    void revert() override { cells().SetCell(m_col, m_row, m_before); }
    void release() override { m_before = m_after = QString(); }

public:
    qint64 heldBytes() const override { return textBytes(m_before) + textBytes(m_after); }

private:
    int m_col;
    int m_row;
    QString m_before;
    QString m_after;
    int m_edit;
};

// A table read from RTF, placed from a column on: the step keeps the cells it
// covers, their columns' widths and alignments, and the counts before.
class PasteTableStep : public TableStep {
public:
    PasteTableStep(const TTableUndoTarget &target, int col, RtfTable table)
        : TableStep(target)
        , m_col(col)
        , m_table(std::move(table))
        , m_colCount(cells().ColCount())
        , m_rowCount(cells().RowCount())
        , m_aligns(kinds(), col, col + m_table.cells.ColCount() - 1)
    {
        const int right = std::min(col + m_table.cells.ColCount(), m_colCount);
        const int bottom = std::min(m_table.cells.RowCount(), m_rowCount);
        for (int c = col; c < right; ++c) {
            m_widths.push_back(cells().ColWidth(c));
            CellColumn &kept = m_covered.emplace_back();
            for (int r = 0; r < bottom; ++r)
                kept.push_back(cells().Cell(c, r));
        }
        setText(QStringLiteral("表の貼り付け"));
    }

protected:
    void apply() override { PlaceRtfTable(cells(), kinds(), m_col, m_table); }
    void revert() override
    {
        const GridModel::UpdateScope batch(cells());
        for (size_t i = 0; i < m_covered.size(); ++i) {
            const int c = m_col + static_cast<int>(i);
            for (qsizetype r = 0; r < m_covered[i].size(); ++r)
                cells().SetCell(c, static_cast<int>(r), m_covered[i][r]);
            cells().SetColWidth(c, m_widths[i]);
        }
        cells().SetColCount(m_colCount);
        cells().SetRowCount(m_rowCount);
        m_aligns.restore(kinds());
    }

private:
    int m_col;
    RtfTable m_table;
    int m_colCount;
    int m_rowCount;
    Alignments m_aligns;
    std::vector<int> m_widths;
    std::vector<CellColumn> m_covered;
};

// A whole new table in place of the grid's (a file opened, a new table): the
// step keeps the grid as it was, texts, widths and alignments.
class ReplaceTableStep : public TableStep {
public:
    ReplaceTableStep(const TTableUndoTarget &target, RtfTable table, const QString &text)
        : TableStep(target)
        , m_table(std::move(table))
        , m_aligns(kinds(), 0, std::max(cells().ColCount(), m_table.cells.ColCount()) - 1)
    {
        // Only keeps texts: nothing may hear of its changes.
        m_table.cells.OnShapeChanged = nullptr;
        m_table.cells.OnCellChanged = nullptr;
        setText(text);
    }

    // The table not shown: the opened one before the step is done, the one it
    // replaced after.
    qint64 heldBytes() const override { return m_held; }

protected:
    void apply() override
    {
        const int cols = m_table.cells.ColCount();
        // Columns the table says nothing of take the grid's default alignment.
        for (int c = 0; c < cols; ++c) {
            const TCellAlignment old = kinds().CellAlignOf(c);
            const TCellAlignment horizontal = static_cast<size_t>(c) < m_table.aligns.size()
                ? m_table.aligns[static_cast<size_t>(c)]
                : TCellAlignment(caLeft);
            const auto align
                = static_cast<TCellAlignment>((old & ~(caLeft | caCenter | caRight)) | horizontal);
            if (align != old)
                kinds().GetCellKind(c)->SetCellAlign(align);
        }
        // The tables trade places: a large file opens, and is undone, without
        // a text being copied, and the step holds one table, not two.
        cells().SwapCells(m_table.cells);
        m_held = m_table.cells.HeldBytes();
    }
    void revert() override
    {
        cells().SwapCells(m_table.cells);
        m_held = m_table.cells.HeldBytes();
        m_aligns.restore(kinds());
    }
    void release() override
    {
        m_table.cells = GridModel(1, 1);
        m_held = 0;
    }

private:
    RtfTable m_table;
    Alignments m_aligns;
    qint64 m_held = 0;
};

} // namespace

TTableUndo::TTableUndo(TTableUndoTarget target, QObject *parent)
    : QObject(parent)
    , m_target(std::move(target))
{
    m_stack.setUndoLimit(kUndoLimit);
}

TTableUndo::~TTableUndo()
{
    // The steps refer to the target; they go first.
    m_stack.clear();
}

void TTableUndo::push(QUndoCommand *command)
{
    m_stack.push(command);
    trim();
    if (OnStep)
        OnStep();
}

qint64 TTableUndo::HeldBytes() const
{
    qint64 n = 0;
    for (int i = 0; i < m_stack.count(); ++i)
        n += static_cast<const TableStep *>(m_stack.command(i))->heldBytes();
    return n;
}

void TTableUndo::SetMemoryLimit(qint64 bytes)
{
    m_memoryLimit = bytes;
    trim();
}

void TTableUndo::trim()
{
    qint64 held = HeldBytes();
    for (int i = 0; held > m_memoryLimit && i < m_stack.count(); ++i) {
        auto *step = static_cast<TableStep *>(const_cast<QUndoCommand *>(m_stack.command(i)));
        if (step->isObsolete())
            continue;
        held -= step->heldBytes();
        step->drop();
    }
}

void TTableUndo::InsertColumn(int col)
{
    push(new InsertColumnStep(m_target, col));
}

void TTableUndo::DeleteColumn(int col)
{
    push(new DeleteColumnStep(m_target, col));
}

void TTableUndo::InsertRow(int row)
{
    push(new InsertRowStep(m_target, row));
}

void TTableUndo::DeleteRow(int row)
{
    push(new DeleteRowStep(m_target, row));
}

bool TTableUndo::SetColumnHeading(int col, const QString &heading)
{
    if (heading == m_target.cells->Cell(col, 0) || col < 0 || col >= m_target.cells->ColCount())
        return false;
    push(new HeadingStep(m_target, col, heading));
    return true;
}

void TTableUndo::AlignColumn(int col, TCellAlignment align)
{
    push(new AlignStep(m_target, col, align));
}

PastedRange TTableUndo::PasteTsv(int col, int row, const QString &tsv)
{
    TsvPasteRows paste = BuildTsvPasteRows(*m_target.cells, col, row, tsv);
    const PastedRange range = paste.range;
    if (range.isEmpty())
        return range;
    if (paste.OutsideUnits <= (paste.PastedUnits + paste.CoveredUnits) / 2) {
        push(new PasteRowsStep(m_target, std::move(paste)));
        return range;
    }
    // Long texts beside the range (a few cells pasted into rows of many):
    // kept whole, they would cost the step more than the cells it changes.
    paste = {};
    DelimitedCells rows = ParseTsvCells(tsv);
    push(new PasteStep(m_target, col, row, std::move(rows), range));
    return range;
}

bool TTableUndo::PasteTable(int col, RtfTable table)
{
    col = std::max(col, 0);
    if (qint64(col) + table.cells.ColCount() > RtfReadLimits::kMaxColumns)
        return false;
    push(new PasteTableStep(m_target, col, std::move(table)));
    return true;
}

void TTableUndo::ReplaceTable(RtfTable table, const QString &text)
{
    push(new ReplaceTableStep(m_target, std::move(table), text));
}

void TTableUndo::CellEdited(int col, int row, const QString &before, const QString &after, int edit)
{
    if (before == after)
        return;
    m_stack.push(new CellEditStep(m_target, col, row, before, after, edit));
    trim();
}

void TTableUndo::Undo()
{
    if (!m_stack.canUndo())
        return;
    // Dropped steps lie below all others; the history deletes each as it
    // reaches it, undoing nothing, so one key press goes through all of them.
    bool dropped;
    do {
        dropped = m_stack.command(m_stack.index() - 1)->isObsolete();
        m_stack.undo();
    } while (dropped && m_stack.canUndo());
    if (OnStep)
        OnStep();
}

void TTableUndo::Redo()
{
    if (!m_stack.canRedo())
        return;
    m_stack.redo();
    if (OnStep)
        OnStep();
}
