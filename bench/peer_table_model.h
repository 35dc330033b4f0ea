// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringView>
#include <vector>

// The table program as an experienced Qt developer writes it without our
// grid: a model of rows of column texts shown by a QTableView, the headings
// as the horizontal header's data, one alignment per column, and the markup
// made by walking the model's strings. The window benchmarks measure our
// window against it; a test holds its markup to ours, so that both do the
// same work.
class PeerTableModel : public QAbstractTableModel {
public:
    // cols columns of rows empty body rows, each column left aligned.
    PeerTableModel(int cols, int rows, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
        int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool insertColumns(int column, int count, const QModelIndex &parent = {}) override;
    bool removeColumns(int column, int count, const QModelIndex &parent = {}) override;
    bool insertRows(int row, int count, const QModelIndex &parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

    // Fills the store directly, before any view shows it.
    void setText(int row, int col, QString text)
    {
        m_rows[size_t(row)][size_t(col)] = std::move(text);
    }
    const QString &text(int row, int col) const { return m_rows[size_t(row)][size_t(col)]; }
    const QString &heading(int col) const { return m_headings[size_t(col)]; }

    // A column's horizontal alignment, given by the model for every cell of
    // the column.
    Qt::Alignment columnAlignment(int col) const { return m_aligns[size_t(col)]; }
    void setColumnAlignment(int col, Qt::Alignment align);

    // Tab-separated text from a spreadsheet, its first field at (row, col),
    // growing the table as far as it reaches; a short line empties the rest
    // of its row in the pasted rectangle. Quoted fields are read as
    // spreadsheets write them.
    void pasteTsv(int row, int col, const QString &tsv);

private:
    std::vector<std::vector<QString>> m_rows;
    std::vector<QString> m_headings;
    std::vector<Qt::Alignment> m_aligns;
};

// The window's markup of the peer's table: the boundaries from the widths
// (pixels, one per column), the heading row from the header data, then every
// row with its column's alignment words; with the two variants the window
// offers.
QString PeerTableMarkup(const PeerTableModel &model, const std::vector<int> &widths,
    bool unicodeEscapes = false, bool standardRows = false);
