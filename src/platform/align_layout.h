// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QLayout>
#include <vector>

namespace ComboGrid {

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Places child widgets by edge: top and bottom ones take the full width, then
// left and right ones the remaining height, and a client one what is left.
// Widgets with alNone keep the geometry they were given.
class TAlignLayout : public QLayout {
public:
    explicit TAlignLayout(QWidget *parent)
        : QLayout(parent)
    {
        setContentsMargins(0, 0, 0, 0);
    }
    ~TAlignLayout() override;

    void AddWidget(QWidget *w, TAlign align);

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Entry {
        QLayoutItem *item;
        TAlign align;
    };
    std::vector<Entry> m_items;
};

} // namespace ComboGrid
