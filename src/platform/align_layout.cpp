// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "align_layout.h"

#include <QWidget>

namespace ComboGrid {

// Keeps widgets in the order they were added, each with its edge, and on every setGeometry deals
// out a shrinking rectangle among them. The entries own their layout items, not the widgets in
// them. An item is deleted with the layout unless takeAt has handed it, and its ownership, to the
// caller.
TAlignLayout::~TAlignLayout()
{
    for (Entry &e : m_items)
        delete e.item;
}

void TAlignLayout::AddWidget(QWidget *w, TAlign align)
{
    addChildWidget(w);
    m_items.push_back(Entry { new QWidgetItem(w), align });
    invalidate();
}

void TAlignLayout::addItem(QLayoutItem *item)
{
    // Items that come through QLayout's own interface carry no edge, so setGeometry leaves them
    // where they are.
    m_items.push_back(Entry { item, alNone });
}

QLayoutItem *TAlignLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_items[static_cast<size_t>(index)].item : nullptr;
}

QLayoutItem *TAlignLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem *item = m_items[static_cast<size_t>(index)].item;
    m_items.erase(m_items.begin() + index);
    return item;
}

QSize TAlignLayout::sizeHint() const
{
    return parentWidget() ? parentWidget()->size() : QSize();
}

void TAlignLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    QRect free = rect;
    // Widgets on one edge stack inwards in the order added. In a free area 100 high from 0, a top
    // widget of height 20 takes rows 0 to 19 and free then starts at 20.
    auto place = [&](TAlign which) {
        for (Entry &e : m_items) {
            if (e.align != which)
                continue;
            QWidget *w = e.item->widget();
            if (!w)
                continue;
            switch (which) {
            case alTop:
                w->setGeometry(free.left(), free.top(), free.width(), w->height());
                free.setTop(free.top() + w->height());
                break;
            case alBottom:
                // QRect::bottom() is the last row inside, hence the + 1: with bottom 99 and height
                // 10 the widget starts at row 90 and free ends at 89.
                w->setGeometry(
                    free.left(), free.bottom() + 1 - w->height(), free.width(), w->height());
                free.setBottom(free.bottom() - w->height());
                break;
            case alLeft:
                w->setGeometry(free.left(), free.top(), w->width(), free.height());
                free.setLeft(free.left() + w->width());
                break;
            case alRight:
                w->setGeometry(
                    free.right() + 1 - w->width(), free.top(), w->width(), free.height());
                free.setRight(free.right() - w->width());
                break;
            case alClient:
                // A client takes nothing off free, so several would get the same rectangle.
                w->setGeometry(free);
                break;
            case alNone:
                break;
            }
        }
    };
    place(alTop);
    place(alBottom);
    place(alLeft);
    place(alRight);
    place(alClient);
}

} // namespace ComboGrid
