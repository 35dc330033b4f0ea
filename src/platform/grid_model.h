// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <ComboGrid/combogridcore_export.h>
#include <QAnyStringView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

namespace ComboGrid {

// text, or its first limit units where it is longer, as UTF-16: a view of it
// where it is UTF-16 already, else its units widened into buffer (a view of
// buffer then). For code that needs UTF-16 of a cell (drawing it, an
// editor, a writer) and would rather not allocate a string for every one.
COMBOGRIDCORE_EXPORT QStringView Utf16Of(
    QAnyStringView text, QString &buffer, qsizetype limit = -1);

// A column's texts by row (index i for row i), held as one run of UTF-16 with
// the end of each text: what a column delete hands to its undo step and what
// an insert puts back, without a string per cell.
class COMBOGRIDCORE_EXPORT CellColumn {
public:
    qsizetype size() const { return static_cast<qsizetype>(m_ends.size()); }
    bool empty() const { return m_ends.empty(); }
    // The UTF-16 units of all the texts together.
    qsizetype TextUnits() const { return static_cast<qsizetype>(m_chars.size()); }
    QStringView operator[](qsizetype i) const
    {
        const qsizetype start = i == 0 ? 0 : m_ends[static_cast<size_t>(i - 1)];
        return QStringView(m_chars.data() + start, m_ends[static_cast<size_t>(i)] - start);
    }
    void push_back(QAnyStringView text);
    void reserve(qsizetype texts, qsizetype chars);

    friend bool operator==(const CellColumn &a, const CellColumn &b)
    {
        return a.m_chars == b.m_chars && a.m_ends == b.m_ends;
    }
    friend bool operator!=(const CellColumn &a, const CellColumn &b) { return !(a == b); }

private:
    friend class GridModel;

    std::vector<char16_t> m_chars;
    std::vector<qsizetype> m_ends;
};

// Told of each change to a store as a table model announces it: a change of
// the shape before and after it is made, texts after they changed. Positions
// are the store's (fixed rows and columns included); counts are at least 1.
// A store tells its observers in the order they were added.
class COMBOGRIDCORE_EXPORT GridModelObserver {
public:
    virtual void ColumnsAboutToBeInserted(int first, int last) = 0;
    virtual void ColumnsInserted(int first, int last) = 0;
    virtual void ColumnsAboutToBeRemoved(int first, int last) = 0;
    virtual void ColumnsRemoved(int first, int last) = 0;
    virtual void RowsAboutToBeInserted(int first, int last) = 0;
    virtual void RowsInserted(int first, int last) = 0;
    virtual void RowsAboutToBeRemoved(int first, int last) = 0;
    virtual void RowsRemoved(int first, int last) = 0;
    // The texts of the cells from (left, top) to (right, bottom) may have
    // changed; within a batch (BeginUpdate), the bounds of all changes since
    // the last announcement, told once.
    virtual void CellsChanged(int left, int top, int right, int bottom) = 0;
    // Every text and both counts may be different: the whole table was traded.
    virtual void AboutToReset() = 0;
    virtual void Reset() = 0;

    virtual ~GridModelObserver() = default;
};

// The content of a string grid, without any window: the column and row counts,
// the cell texts and the column widths.
//
// The texts are held row by row, each row's texts one after another in one
// buffer with the end of each text in a second array: a grid of a million
// short texts is a hundred thousand pairs of allocations, not a million
// strings, and walking a row (the export, the stream writer) reads memory in
// order. A row holds its texts in 8 bits (Latin-1) while every one of them
// fits, which most tables' texts do, and in UTF-16 from the first text that
// does not: a view of a cell is a QAnyStringView, of either width, and its
// size counts UTF-16 units in both. A row only holds as many texts as its last written cell
// needs, so a large grid of short or empty rows stays small, and a row nobody
// wrote holds no buffer at all.
//
// What each operation costs follows from that: a read is a view into the
// row's buffer (no copy); a write moves the rest of its row's text and its
// ends, never another row's; a column insert or delete does so in every row
// that holds the column; a row insert or delete moves the rows' handles, not
// their texts. While cells are written one row after another (a paste, a
// stream being read), the row written last keeps spare room to grow into;
// when writing moves on to another row, that room is given back, so a filled
// grid holds little more than its texts.
//
// Reading any position, also a negative one or one beyond the counts, gives
// the empty string. Writing outside the counts is refused (SetCell returns
// false): the store never grows beyond the grid's shape, whatever position it
// is given.
class COMBOGRIDCORE_EXPORT GridModel {
public:
    static constexpr int kDefaultColWidth = 64;

    // The stored texts of one row, for walking a whole row at once: it may be
    // shorter than ColCount (the rest is empty) but never longer. Like any
    // view of a cell, it is valid until that row is next changed.
    class RowView {
    public:
        qsizetype size() const { return m_count; }
        QAnyStringView operator[](qsizetype i) const { return units(Start(i), End(i)); }
        // The row's texts one after another, as stored.
        QAnyStringView Text() const { return units(0, m_units & ~kWide); }
        // Where text i starts and ends within Text(), in units.
        qsizetype Start(qsizetype i) const { return i == 0 ? 0 : m_ends[i - 1]; }
        qsizetype End(qsizetype i) const { return m_ends[i]; }
        // Whether the row is held in 8 bits: then Latin1() is Text()'s
        // bytes, else Utf16() its units. Code that walks many rows reads them
        // so rather than through a view of each text.
        bool IsLatin1() const { return (m_units & kWide) == 0; }
        const char *Latin1() const { return static_cast<const char *>(m_chars); }
        const char16_t *Utf16() const { return static_cast<const char16_t *>(m_chars); }

    private:
        friend class GridModel;
        static constexpr std::uint32_t kWide = 0x80000000;
        QAnyStringView units(qsizetype from, qsizetype to) const
        {
            if (!IsLatin1())
                return QStringView(Utf16() + from, to - from);
            return QLatin1StringView(Latin1() + from, to - from);
        }
        const void *m_chars = nullptr;
        const std::uint32_t *m_ends = nullptr;
        std::uint32_t m_count = 0;
        // The length of Text(), and kWide: three words, read from the row's
        // handle alone (the length is not looked up at its last end).
        std::uint32_t m_units = 0;
    };

    GridModel(int colCount = 5, int rowCount = 5);

    int ColCount() const { return m_colCount; }
    int RowCount() const { return m_rowCount; }
    // Counts below 1 are raised to 1. Shrinking drops the cells that fall
    // outside; growing adds empty cells and, for columns, the default width.
    void SetColCount(int count);
    void SetRowCount(int count);

    // A view of the cell's text, valid until its row is next changed: copy it
    // (toString()) to keep it past that, or see it as UTF-16 with Utf16Of.
    QAnyStringView Cell(int col, int row) const;
    RowView RowCells(int row) const
    {
        if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
            return RowView();
        return viewOf(m_rows[static_cast<size_t>(row)]);
    }
    // The text may be a view of any cell of this grid, its own row too. A row's
    // texts are limited to 2 Gi UTF-16 units in all; a write beyond that
    // throws std::bad_alloc, as running out of memory would.
    bool SetCell(int col, int row, QAnyStringView text);
    // SetCell(col + i, row, texts[i]) for each text, left to right, with the
    // same result and the same OnCellChanged calls, but the row rebuilt once:
    // a paste writes a row of many cells at the cost of one. False, writing
    // nothing, when a cell would fall outside the counts.
    bool SetRowCells(int col, int row, const std::vector<QStringView> &texts);

    // Writes a whole row at once, as the store holds it: text is the row's
    // texts one after another and ends[c] is one past text c's last unit, for
    // the first ends.size() columns (the rest of the row is emptied). The row
    // is allocated to fit, with no room to spare: a table read row by row
    // from a file costs two allocations a row. Refused (false, nothing
    // written) outside the counts, with more ends than columns, or with ends
    // that go back or do not end at text's end. Raises OnShapeChanged, as a
    // bulk move does. Meant for filling a table row by row: the first row
    // written beyond those held makes room for the handles of all rows.
    bool SetRowAsStored(int row, QStringView text, const std::vector<std::uint32_t> &ends);
    // Whole rows of texts held outside any store, as a store holds them (see
    // below): built row by row, then exchanged with a store's rows.
    class RowBlock;
    // Exchanges rows first to first + rows.size() - 1 with the block's rows:
    // the store then holds the block's texts and the block the store's, and
    // exchanging them again puts both back. Nothing is copied, so a paste of
    // many rows writes them and keeps those it replaced at the cost of their
    // handles. A block row's cells beyond the column count are dropped, and
    // so are its trailing empty texts. Refused (false, nothing exchanged)
    // when the rows do not lie within the row count. Raises OnShapeChanged,
    // as a bulk move does, and tells the observers the rows' cells changed.
    bool SwapRows(int first, RowBlock &rows);
    // Column widths in pixels; a column beyond the count reads the default.
    int DefaultColWidth() const { return m_defaultColWidth; }
    // Gives every column the new default, as the grid's DefaultColWidth does.
    void SetDefaultColWidth(int width);
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);

    // Bulk moves of whole columns and rows of cells within the current shape.
    // InsertColumnCells(c) moves the cells of columns c.. one place right and
    // leaves column c empty; the cells pushed beyond the last column are lost.
    // RemoveColumnCells(c) moves the cells of columns c+1.. one place left and
    // leaves the last column empty. The row forms do the same for rows.
    void InsertColumnCells(int col);
    void RemoveColumnCells(int col);
    void InsertRowCells(int row);
    void RemoveRowCells(int row);
    // A column's texts, to take a column out and put it back as it was:
    // ColumnCells copies them (up to the last row with a text);
    // TakeColumnCells is RemoveColumnCells handing them out;
    // InsertColumnCells(c, texts) is InsertColumnCells(c) leaving texts[i] in
    // row i instead of an empty cell.
    CellColumn ColumnCells(int col) const;
    // Appends the texts of cells first..last of row to texts, in order, an
    // empty one for each cell not stored: a range of a row in one copy.
    void AppendRowCells(int row, int first, int last, CellColumn &texts) const;
    CellColumn TakeColumnCells(int col);
    void InsertColumnCells(int col, const CellColumn &texts);
    // Whole columns and rows in and out, the shape growing or shrinking with
    // them, announced to observers as inserted and removed where they are.
    // InsertColumn is SetColCount(ColCount() + 1) and then
    // InsertColumnCells(col, *texts) (or InsertColumnCells(col)), col may be
    // ColCount() (a new last column); RemoveColumn is TakeColumnCells(col)
    // into *taken (or RemoveColumnCells(col)) and then one column less. The
    // widths stay with their indexes, as SetColCount leaves them. The row
    // forms take count rows at once. The last column or row is never
    // removed; outside the counts nothing happens (false).
    bool InsertColumn(int col, const CellColumn *texts = nullptr);
    bool RemoveColumn(int col, CellColumn *taken = nullptr);
    bool InsertRows(int row, int count);
    bool RemoveRows(int row, int count);
    // Empties every cell, keeping the shape.
    void ClearCells();
    // Exchanges the counts, the texts and the column widths with another
    // store, without copying a text: a whole table put in and taken out again
    // (opening a file, and undoing that). Each store keeps its own default
    // width and its own handlers, and raises OnShapeChanged once.
    void SwapCells(GridModel &other);
    // The bytes the texts and widths take, as allocated (spare room included).
    qint64 HeldBytes() const;

    // Observers are not owned; one must be removed before it goes.
    void AddObserver(GridModelObserver *observer);
    void RemoveObserver(GridModelObserver *observer);
    // Between BeginUpdate and the matching EndUpdate, the observers are told
    // of changed texts once, with the bounds of them all, when the batch ends
    // or before the shape next changes: a paste of thousands of cells is one
    // announcement, not one for each cell.
    void BeginUpdate();
    void EndUpdate();
    // A batch for the length of a scope, ended also when a write throws.
    class UpdateScope {
    public:
        explicit UpdateScope(GridModel &model)
            : m_model(model)
        {
            m_model.BeginUpdate();
        }
        ~UpdateScope() { m_model.EndUpdate(); }
        UpdateScope(const UpdateScope &) = delete;
        UpdateScope &operator=(const UpdateScope &) = delete;

    private:
        GridModel &m_model;
    };

    // Raised after a change of the shape or of the widths, and after a bulk move
    // (col/row are then -1), or after one cell changed.
    std::function<void()> OnShapeChanged;
    std::function<void(int col, int row)> OnCellChanged;

    // SetCell(cols[i], row, text i) for each i in order, text i being units
    // ends[i - 1] (0 for the first) up to ends[i] of text: the same texts, the
    // same OnCellChanged calls and announcements, given once the whole row is
    // written, which is rebuilt once and allocated to fit. The other cells of
    // the row keep their texts. For a stream read entry by entry, whose
    // entries of one row are gathered first. Refused (false, nothing written)
    // outside the counts, with columns that do not go strictly up, or with
    // ends that go back or do not end at text's end.
    bool SetRowTexts(int row, const std::vector<int> &cols, QStringView text,
        const std::vector<std::uint32_t> &ends);

private:
    // A row's texts one after another, in Latin-1 bytes while every unit fits
    // in 8 bits and in UTF-16 from the first that does not. Sizes count
    // units; the top bit of the room tells the width, so that the handle of
    // each of a hundred thousand rows stays at two words.
    class Units {
    public:
        static constexpr std::uint32_t kMax = 0x7FFFFFFF;

        Units() = default;
        Units(const Units &other)
            : m_size(other.m_size)
            , m_room(other.m_room & kWide)
        {
            if (m_size == 0)
                return;
            const size_t bytes = size_t { m_size } * unitBytes();
            m_data = std::malloc(bytes);
            if (!m_data)
                throw std::bad_alloc();
            std::memcpy(m_data, other.m_data, bytes);
            m_room |= m_size;
        }
        Units(Units &&other) noexcept
            : m_data(other.m_data)
            , m_size(other.m_size)
            , m_room(other.m_room)
        {
            other.m_data = nullptr;
            other.m_size = other.m_room = 0;
        }
        Units &operator=(const Units &other)
        {
            if (this != &other) {
                Units copy(other);
                swap(copy);
            }
            return *this;
        }
        Units &operator=(Units &&other) noexcept
        {
            Units taken(std::move(other));
            swap(taken);
            return *this;
        }
        ~Units() { std::free(m_data); }
        void swap(Units &other) noexcept
        {
            std::swap(m_data, other.m_data);
            std::swap(m_size, other.m_size);
            std::swap(m_room, other.m_room);
        }

        bool wide() const { return (m_room & kWide) != 0; }
        size_t unitBytes() const { return wide() ? 2 : 1; }
        std::uint32_t size() const { return m_size; }
        std::uint32_t capacity() const { return m_room & kMax; }
        const void *data() const { return m_data; }
        const char *latin1() const { return static_cast<const char *>(m_data); }
        const char16_t *utf16() const { return static_cast<const char16_t *>(m_data); }
        QAnyStringView view(std::uint32_t from, std::uint32_t to) const
        {
            if (wide())
                return QStringView(utf16() + from, qsizetype { to } - from);
            return QLatin1StringView(latin1() + from, qsizetype { to } - from);
        }

        // Room for units units in all, at the present width.
        void reserve(size_t units);
        void truncate(std::uint32_t units) { m_size = units; }
        // Units from..to replaced by text, the row widened first where the
        // text does not fit in 8 bits. text must not lie in this buffer.
        void replace(std::uint32_t from, std::uint32_t to, QAnyStringView text);
        void append(QAnyStringView text) { replace(m_size, m_size, text); }
        // Units from..to of another buffer, of either width.
        void append(const Units &other, std::uint32_t from, std::uint32_t to);
        // Exactly text, allocated to fit, in 8 bits where it fits.
        void assign(QStringView text);
        // Units from..to as UTF-16 at out.
        void copyUtf16(std::uint32_t from, std::uint32_t to, char16_t *out) const;
        // Gives back the spare room; an emptied buffer is narrow again.
        void shrink();

    private:
        static constexpr std::uint32_t kWide = 0x80000000;
        void reallocate(std::uint32_t room, bool wide);
        void replaceUnits(
            std::uint32_t from, std::uint32_t to, const void *text, qsizetype n, bool textWide);

        void *m_data = nullptr;
        std::uint32_t m_size = 0;
        std::uint32_t m_room = 0; // capacity in units, and kWide
    };

    struct Row {
        Units chars;
        std::vector<std::uint32_t> ends; // ends[c]: one past cell c's last unit

        std::uint32_t start(size_t c) const { return c == 0 ? 0 : ends[c - 1]; }
        QAnyStringView text(size_t c) const { return chars.view(start(c), ends[c]); }
        void replace(size_t c, QAnyStringView text);
        void insertEmpty(size_t c);
        void erase(size_t c, CellColumn *taken);
        void truncate(size_t cells);
        void shrink();
    };

    // Inline, as RowCells: a walk over every row keeps the view in registers
    // rather than handing it back through memory a row at a time.
    static RowView viewOf(const Row &r)
    {
        RowView view;
        view.m_chars = r.chars.data();
        view.m_ends = r.ends.data();
        view.m_count = static_cast<std::uint32_t>(r.ends.size());
        view.m_units = r.chars.size() | (r.chars.wide() ? RowView::kWide : 0);
        return view;
    }
    void shapeChanged();
    // Tell the observers; notify skips the call when there are none.
    template <typename F> void notify(F &&call)
    {
        if (m_observers.empty() || m_quiet > 0)
            return;
        flushChanged();
        tellAll(call);
    }
    // An observer may remove itself (or another) while it is told: its place
    // is emptied then, and closed up once the telling is over.
    template <typename F> void tellAll(F &&call)
    {
        ++m_telling;
        for (size_t i = 0; i < m_observers.size(); ++i)
            if (GridModelObserver *o = m_observers[i])
                call(*o);
        if (--m_telling == 0)
            dropRemovedObservers();
    }
    void dropRemovedObservers();
    void cellsChanged(int left, int top, int right, int bottom);
    void flushChanged();
    // Gives back the spare room of the row written last when a write goes to
    // another one.
    void movedTo(size_t row);

    int m_colCount;
    int m_rowCount;
    int m_defaultColWidth = kDefaultColWidth;
    std::vector<int> m_colWidths;
    std::vector<Row> m_rows;
    size_t m_lastWritten = SIZE_MAX;
    std::vector<GridModelObserver *> m_observers;
    int m_updateDepth = 0;
    int m_quiet = 0; // inside a combined change, announced as a whole
    int m_telling = 0;
    int m_changed[4] = { -1, -1, -1, -1 }; // left, top, right, bottom; left -1: none
    // No row holds more cells than the column count being set. (Last, in the
    // room the members above leave: the layout of the others is unchanged.)
    bool m_rowsFit = false;
};

// Each row one UTF-16 buffer and its ends, as in the store: a block of a
// hundred thousand rows is that many pairs of allocations, whatever its
// cells. Rows are added at the end and filled left to right.
class COMBOGRIDCORE_EXPORT GridModel::RowBlock {
public:
    qsizetype size() const { return static_cast<qsizetype>(m_rows.size()); }
    bool empty() const { return m_rows.empty(); }
    // Room for the handles of rows rows, and the heap made ready for about
    // bytes more of their texts and ends: a block built row by row from
    // memory already in place (WarmHeap), not page by page. Ask for no more
    // than the rows will take.
    void reserve(qsizetype rows, qint64 bytes = 0);
    // Adds an empty row, with room for cells texts of chars units in all.
    void AppendRow(qsizetype chars = 0, qsizetype cells = 0);
    // Appends a text to row's cells. A row's texts are limited to 2 Gi UTF-16
    // units in all, as in the store: beyond, std::bad_alloc is thrown.
    void AppendCell(qsizetype row, QAnyStringView text);
    // Row's texts, as the store's RowCells gives them; valid until the row
    // next changes.
    RowView RowCells(qsizetype row) const;
    // The bytes the rows take, as allocated, the allocator's share included.
    qint64 HeldBytes() const;

private:
    friend class GridModel;
    std::vector<Row> m_rows;
};

} // namespace ComboGrid
