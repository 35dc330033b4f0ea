// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "grid_geometry.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdlib>

namespace ComboGrid {

namespace {
// Turns column widths, one row height and a scroll position into pixel positions and back, for
// painting, hit testing and scrolling. Positions are summed through farSum, where a column counts
// with its span and a row with its height, each plus the line. The constructor sums the fixed
// columns once, and that cached width is where the body columns start. Columns are found by
// walking the widths the model holds at the time of the call, rows by multiplying or dividing,
// since rows share one height.
constexpr int kLine = GridGeometry::kLine;
constexpr int kFar = GridGeometry::kFar;

// A column's share of a position: its width, never negative, and its line.
int span(int width)
{
    return std::clamp(width, 0, kFar) + kLine;
}

// The sum is made in 64 bits before it is clamped, so two positions already at kFar give kFar
// again and not an overflow.
int farSum(qint64 a, qint64 b)
{
    return static_cast<int>(std::clamp<qint64>(a + b, -kFar, kFar));
}
} // namespace

GridGeometry::GridGeometry(const GridModel &model, const GridLayout &layout)
    : m_model(&model)
    , m_layout(layout)
{
    for (int i = 0; i < m_layout.FixedCols && m_fixedWidth < kFar; ++i)
        m_fixedWidth = farSum(m_fixedWidth, span(width(i)));
}

int GridGeometry::width(int col) const
{
    return m_model->ColWidth(col);
}

int GridGeometry::FixedRowsHeight() const
{
    return farSum(
        static_cast<qint64>(m_layout.FixedRows) * (m_layout.RowHeight + qint64 { kLine }), 0);
}

int GridGeometry::ColLeft(int col) const
{
    int x = 0;
    const int limit = m_layout.ViewWidth;
    if (col < m_layout.FixedCols) {
        for (int i = 0; i < col && x < limit; ++i)
            x = farSum(x, span(width(i)));
        return x;
    }
    if (col < m_layout.LeftCol)
        return -1;
    x = m_fixedWidth;
    // The walk ends once x reaches the view's width, so for a column out at the right the result
    // says only that, not where it lies.
    for (int i = m_layout.LeftCol; i < col && x < limit; ++i)
        x = farSum(x, span(width(i)));
    return x; // at or beyond the view's width when the column is out of view
}

int GridGeometry::RowTop(int row) const
{
    const qint64 h = static_cast<qint64>(m_layout.RowHeight) + kLine;
    if (row < m_layout.FixedRows)
        return farSum(row * h, 0);
    if (row < m_layout.TopRow)
        return -1;
    // With two fixed rows of height 24 and TopRow 5, row 7 starts at 2 * 25 + 2 * 25 = 100.
    return farSum(m_layout.FixedRows * h, (row - m_layout.TopRow) * h);
}

TRect GridGeometry::CellRect(int col, int row) const
{
    if (col < 0 || row < 0 || col >= m_model->ColCount() || row >= m_model->RowCount())
        return TRect {};
    const int x = ColLeft(col);
    const int y = RowTop(row);
    if (x < 0 || y < 0 || x >= m_layout.ViewWidth || y >= m_layout.ViewHeight)
        return TRect {};
    return TRect { x, y, farSum(x, span(width(col)) - kLine), farSum(y, m_layout.RowHeight) };
}

int GridGeometry::ColAt(int x) const
{
    if (x < 0)
        return -1;
    int left = 0;
    for (int i = 0; i < m_layout.FixedCols; ++i) {
        // left is now just past the column's line, so a line belongs to the column before it: at
        // width 50, x 50 is still column 0.
        left = farSum(left, span(width(i)));
        if (x < left)
            return i;
    }
    for (int i = m_layout.LeftCol; i < m_model->ColCount(); ++i) {
        left = farSum(left, span(width(i)));
        if (x < left)
            return i;
        if (left > m_layout.ViewWidth)
            break;
    }
    return -1;
}

int GridGeometry::RowAt(int y) const
{
    if (y < 0)
        return -1;
    const int h = farSum(m_layout.RowHeight, kLine);
    const int slot = y / h;
    if (slot < m_layout.FixedRows)
        return slot;
    // Slots below the fixed rows count from TopRow: with one fixed row and TopRow 10, slot 3 is
    // row 12.
    const qint64 row = static_cast<qint64>(m_layout.TopRow) + (slot - m_layout.FixedRows);
    return row < m_model->RowCount() ? static_cast<int>(row) : -1;
}

int GridGeometry::SizingColAt(int x, int y) const
{
    if (y < 0 || y >= FixedRowsHeight())
        return -1;
    int best = -1;
    // One more than the slack, so that a line exactly kSizingSlack away still counts. Of two lines
    // equally near, the left one wins.
    int bestDist = kSizingSlack + 1;
    auto consider = [&](int c, int left) {
        const int line = farSum(left, span(width(c)) - kLine);
        const int d = std::abs(x - line);
        if (d < bestDist) {
            bestDist = d;
            best = c;
        }
    };
    for (int c = 0; c < m_layout.FixedCols; ++c)
        consider(c, ColLeft(c));
    for (int c = m_layout.LeftCol; c < m_model->ColCount(); ++c) {
        const int left = ColLeft(c);
        if (left < 0 || left > m_layout.ViewWidth)
            break;
        consider(c, left);
    }
    return best;
}

std::vector<GridGeometry::Band> GridGeometry::ColsInView() const
{
    std::vector<Band> cols;
    auto add = [&](int c, int x) {
        cols.push_back(Band { c, x, farSum(x, span(width(c)) - kLine) });
        return farSum(x, span(width(c)));
    };
    int x = 0;
    for (int c = 0; c < m_layout.FixedCols && x < m_layout.ViewWidth; ++c)
        x = add(c, x);
    // Differs from x only when the fixed columns already ran out of the view, and then no body
    // column is added.
    x = m_fixedWidth;
    for (int c = m_layout.LeftCol; c < m_model->ColCount() && x < m_layout.ViewWidth; ++c)
        x = add(c, x);
    return cols;
}

std::vector<GridGeometry::Band> GridGeometry::RowsInView() const
{
    std::vector<Band> rows;
    auto add = [&](int r) {
        const int y = RowTop(r);
        if (y >= m_layout.ViewHeight)
            return false;
        rows.push_back(Band { r, y, farSum(y, m_layout.RowHeight) });
        return true;
    };
    for (int r = 0; r < m_layout.FixedRows && add(r); ++r) { }
    for (int r = m_layout.TopRow; r < m_model->RowCount() && add(r); ++r) { }
    return rows;
}

int GridGeometry::BodyRowsInView() const
{
    const qint64 h = static_cast<qint64>(m_layout.RowHeight) + kLine;
    const qint64 avail = m_layout.ViewHeight - m_layout.FixedRows * h;
    // Only whole rows count: 99 pixels at 25 each hold 3. The minimum of one lets TopRowShowing
    // put a row at the top of a view too low for it.
    return static_cast<int>(std::clamp<qint64>(avail / h, 1, kFar));
}

int GridGeometry::MaxTopRow() const
{
    return std::max(m_layout.FixedRows, m_model->RowCount() - BodyRowsInView());
}

int GridGeometry::MaxLeftCol() const
{
    const qint64 avail = m_layout.ViewWidth - static_cast<qint64>(m_fixedWidth);
    qint64 used = 0;
    int c = m_model->ColCount() - 1;
    while (c >= m_layout.FixedCols && used + span(width(c)) <= avail) {
        used += span(width(c));
        --c;
    }
    // When even the last column does not fit, c + 1 is the column count; the upper bound brings it
    // back to the last column.
    return std::clamp(
        c + 1, m_layout.FixedCols, std::max(m_layout.FixedCols, m_model->ColCount() - 1));
}

int GridGeometry::TopRowShowing(int row) const
{
    int top = m_layout.TopRow;
    // A fixed row needs no scrolling. Scrolling down makes the row the last one in view: with 4 in
    // view, row 12 gives top 9.
    if (row >= m_layout.FixedRows) {
        if (row < top)
            top = row;
        else if (row >= top + BodyRowsInView())
            top = row - BodyRowsInView() + 1;
    }
    return top;
}

int GridGeometry::LeftColShowing(int col) const
{
    int left = m_layout.LeftCol;
    if (col < m_layout.FixedCols)
        return left;
    if (col < left)
        return col;
    auto rightEdge = [&](int l) {
        int x = m_fixedWidth;
        for (int i = l; i <= col && x <= m_layout.ViewWidth; ++i)
            x = farSum(x, span(width(i)));
        return x;
    };
    // Stops at col itself, which then starts at the left even when it is wider than the view.
    while (left < col && rightEdge(left) > m_layout.ViewWidth)
        ++left;
    return left;
}

} // namespace ComboGrid
