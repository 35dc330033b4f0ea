// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QSpinBox;
class QTableWidget;

namespace ComboGrid {

// Edits a grid's cell kinds, in the map form of TComboGrid::cellKindValues():
// a list of the columns (one per column up to the column count) and, for the
// one selected, its kind, cell and heading alignment, items (with the integer
// object of each, which check cells step by), editable, drop-down width, indent
// and edit limit. A field keeps its stored value, even one the editor cannot
// show (an alignment of several bits, a kind byte of no kind), until it is
// changed here; descriptors of columns beyond the count are kept as they are.
class TCellKindsDialog : public QDialog {
    Q_OBJECT
public:
    TCellKindsDialog(const QVariantList &kinds, int colCount, QWidget *parent = nullptr);

    // The edited kinds: as many as were given, or up to the last column that
    // now differs from a new one.
    QVariantList kinds() const;

    // Selects the column whose descriptor the editor shows.
    void setCurrentColumn(int col);

private:
    void showColumn(int col);
    void setEnabledEditors(bool on);
    void updateColumnLabel(int col);
    void updateItemsHint();
    void readItems();
    void setAlignment(const char *name, int mask, int bits);
    QVariantMap &current() { return m_columns[m_current]; }

    QVector<QVariantMap> m_columns;
    int m_stored = 0;
    int m_current = -1;
    bool m_loading = false;

    QListWidget *m_list;
    QComboBox *m_kind;
    QComboBox *m_cellAlignH, *m_cellAlignV, *m_fixedAlignH, *m_fixedAlignV;
    QTableWidget *m_items;
    QLabel *m_itemsHint;
    QCheckBox *m_editable;
    QSpinBox *m_dropDownWidth, *m_indent, *m_editLimit;
};

} // namespace ComboGrid
