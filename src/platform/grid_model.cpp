// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "grid_model.h"

#include <algorithm>

namespace {
const QString kEmpty;
}

GridModel::GridModel(int colCount, int rowCount)
    : m_colCount(std::max(1, colCount))
    , m_rowCount(std::max(1, rowCount))
    , m_colWidths(static_cast<size_t>(m_colCount), kDefaultColWidth)
{
}

void GridModel::SetColCount(int count)
{
    count = std::max(1, count);
    if (count == m_colCount)
        return;
    if (count < m_colCount) {
        for (auto &row : m_rows) {
            if (row.size() > static_cast<size_t>(count))
                row.resize(static_cast<size_t>(count));
        }
    }
    m_colCount = count;
    m_colWidths.resize(static_cast<size_t>(count), m_defaultColWidth);
    shapeChanged();
}

void GridModel::SetRowCount(int count)
{
    count = std::max(1, count);
    if (count == m_rowCount)
        return;
    if (m_rows.size() > static_cast<size_t>(count))
        m_rows.resize(static_cast<size_t>(count));
    m_rowCount = count;
    shapeChanged();
}

const QString &GridModel::Cell(int col, int row) const
{
    if (row < 0 || col < 0 || static_cast<size_t>(row) >= m_rows.size())
        return kEmpty;
    const auto &r = m_rows[static_cast<size_t>(row)];
    return static_cast<size_t>(col) < r.size() ? r[static_cast<size_t>(col)] : kEmpty;
}

std::span<const QString> GridModel::RowCells(int row) const
{
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return {};
    return m_rows[static_cast<size_t>(row)];
}

bool GridModel::SetCell(int col, int row, const QString &value)
{
    if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount)
        return false;
    // value may be a cell of this grid (moving a text from one cell to
    // another); growing a row would leave that reference dangling, so hold a
    // copy of our own (a reference count, not the characters).
    const QString text = value;
    const auto c = static_cast<size_t>(col);
    const auto r = static_cast<size_t>(row);
    if (r >= m_rows.size()) {
        if (text.isEmpty())
            return true;
        m_rows.resize(r + 1);
    }
    auto &cells = m_rows[r];
    if (c >= cells.size()) {
        if (text.isEmpty())
            return true;
        cells.resize(c + 1);
    }
    cells[c] = text;
    if (OnCellChanged)
        OnCellChanged(col, row);
    return true;
}

void GridModel::SetDefaultColWidth(int width)
{
    m_defaultColWidth = width;
    std::fill(m_colWidths.begin(), m_colWidths.end(), width);
    shapeChanged();
}

int GridModel::ColWidth(int col) const
{
    if (col < 0 || col >= m_colCount)
        return m_defaultColWidth;
    return m_colWidths[static_cast<size_t>(col)];
}

void GridModel::SetColWidth(int col, int width)
{
    if (col < 0 || col >= m_colCount || m_colWidths[static_cast<size_t>(col)] == width)
        return;
    m_colWidths[static_cast<size_t>(col)] = width;
    shapeChanged();
}

void GridModel::InsertColumnCells(int col)
{
    if (col < 0 || col >= m_colCount)
        return;
    const auto c = static_cast<size_t>(col);
    for (auto &row : m_rows) {
        if (c >= row.size())
            continue;
        row.insert(row.begin() + static_cast<std::ptrdiff_t>(c), QString());
        if (row.size() > static_cast<size_t>(m_colCount))
            row.pop_back();
    }
    shapeChanged();
}

std::vector<QString> GridModel::ColumnCells(int col) const
{
    std::vector<QString> texts;
    if (col < 0 || col >= m_colCount)
        return texts;
    const auto c = static_cast<size_t>(col);
    size_t used = 0;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        if (c < m_rows[r].size() && !m_rows[r][c].isEmpty())
            used = r + 1;
    }
    texts.reserve(used);
    for (size_t r = 0; r < used; ++r)
        texts.push_back(c < m_rows[r].size() ? m_rows[r][c] : QString());
    return texts;
}

std::vector<QString> GridModel::TakeColumnCells(int col)
{
    std::vector<QString> texts;
    if (col < 0 || col >= m_colCount)
        return texts;
    const auto c = static_cast<size_t>(col);
    texts.resize(m_rows.size());
    for (size_t r = 0; r < m_rows.size(); ++r) {
        auto &row = m_rows[r];
        if (c < row.size()) {
            texts[r] = std::move(row[c]);
            row.erase(row.begin() + static_cast<std::ptrdiff_t>(c));
        }
    }
    shapeChanged();
    return texts;
}

void GridModel::InsertColumnCells(int col, std::vector<QString> texts)
{
    if (col < 0 || col >= m_colCount)
        return;
    const auto c = static_cast<size_t>(col);
    const size_t used = std::min(texts.size(), static_cast<size_t>(m_rowCount));
    if (m_rows.size() < used)
        m_rows.resize(used);
    for (size_t r = 0; r < m_rows.size(); ++r) {
        auto &row = m_rows[r];
        const bool text = r < used && !texts[r].isEmpty();
        if (c >= row.size() && !text)
            continue;
        if (c > row.size())
            row.resize(c);
        row.insert(
            row.begin() + static_cast<std::ptrdiff_t>(c), text ? std::move(texts[r]) : QString());
        if (row.size() > static_cast<size_t>(m_colCount))
            row.pop_back();
    }
    shapeChanged();
}

void GridModel::RemoveColumnCells(int col)
{
    if (col < 0 || col >= m_colCount)
        return;
    const auto c = static_cast<size_t>(col);
    for (auto &row : m_rows) {
        if (c < row.size())
            row.erase(row.begin() + static_cast<std::ptrdiff_t>(c));
    }
    shapeChanged();
}

void GridModel::InsertRowCells(int row)
{
    if (row < 0 || row >= m_rowCount)
        return;
    const auto r = static_cast<size_t>(row);
    if (r < m_rows.size()) {
        m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(r), std::vector<QString>());
        if (m_rows.size() > static_cast<size_t>(m_rowCount))
            m_rows.pop_back();
    }
    shapeChanged();
}

void GridModel::RemoveRowCells(int row)
{
    if (row < 0 || row >= m_rowCount)
        return;
    const auto r = static_cast<size_t>(row);
    if (r < m_rows.size())
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(r));
    shapeChanged();
}

void GridModel::ClearCells()
{
    m_rows.clear();
    shapeChanged();
}

void GridModel::shapeChanged()
{
    if (OnShapeChanged)
        OnShapeChanged();
}
