// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "cell_kinds_dialog.h"

#include "form_limits.h"

#include <ComboGrid/cell_kind.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>

namespace ComboGrid {

namespace {

// Edits a list of column descriptors held as maps, one column at a time. The constructor copies
// the maps, pads them to the column count and wires the editors; selecting a list row runs
// showColumn, which fills the editors from that column's map. From then on each edit is written
// straight into the map at m_current, and kinds() returns the maps. The handlers stay idle while
// m_loading is set or m_current is negative, because filling the editors fires the same signals as
// a user's edit.
constexpr int kHorizontal = caLeft | caCenter | caRight;
constexpr int kVertical = caTop | caMiddle | caBottom;
// The data of a combo box entry that keeps what is stored.
constexpr int kAsStored = -1;

// Takes the values from a default-constructed TCellKind, so a padded column and a missing key both
// agree with that type's own defaults. The key set also decides what sameColumn compares: a field
// left out here would never make a column count as changed.
QVariantMap defaultColumn()
{
    const TCellKind d;
    return QVariantMap {
        { QStringLiteral("kind"), int(d.Kind) },
        { QStringLiteral("cellAlign"), int(d.CellAlign) },
        { QStringLiteral("fixedAlign"), int(d.FixedAlign) },
        { QStringLiteral("items"), QStringList() },
        { QStringLiteral("itemObjects"), QVariantList() },
        { QStringLiteral("editable"), d.Editable },
        { QStringLiteral("dropDownWidth"), int(d.DropDownWidth) },
        { QStringLiteral("indent"), int(d.Indent) },
        { QStringLiteral("editLimit"), int(d.EditLimit) },
    };
}

// The same descriptor, whether its map came from the grid or from here.
bool sameColumn(const QVariantMap &a, const QVariantMap &b)
{
    const QVariantMap d = defaultColumn();
    for (auto it = d.begin(); it != d.end(); ++it) {
        // A key missing on either side counts as its default, so a sparse map equals a full one
        // that spells the defaults out.
        const QVariant x = a.value(it.key(), it.value()), y = b.value(it.key(), it.value());
        // Each field is converted to its own type before comparing, so the same value held in
        // different variant types is no difference. Whatever is neither a list nor the flag is
        // compared as an integer.
        if (it.key() == QLatin1String("items")             ? x.toStringList() != y.toStringList()
                : it.key() == QLatin1String("itemObjects") ? x.toList() != y.toList()
                : it.key() == QLatin1String("editable")    ? x.toBool() != y.toBool()
                                                           : x.toInt() != y.toInt())
            return false;
    }
    return true;
}

QString kindName(int kind)
{
    switch (kind) {
    case ckNormal:
        return TCellKindsDialog::tr("Text");
    case ckCombo:
        return TCellKindsDialog::tr("Drop-down list");
    case ckButton:
        return TCellKindsDialog::tr("Button");
    case ckCheck:
        return TCellKindsDialog::tr("Check");
    }
    // A number without a case is shown as itself, so a stored 77 that is no known kind reads
    // "Other (77)".
    return TCellKindsDialog::tr("Other (%1)").arg(kind);
}

// Fills an alignment box with its three choices, selecting the stored one; a
// stored value that is not exactly one of them gets an entry of its own.
void fillAlignment(QComboBox *box, int bits, const char *const names[3], const int values[3])
{
    box->clear();
    for (int i = 0; i < 3; ++i)
        box->addItem(TCellKindsDialog::tr(names[i]), values[i]);
    // The match is on the whole masked value: caLeft alone finds its entry, while caLeft | caRight
    // finds none and takes the branch below.
    const int index = box->findData(bits);
    if (index >= 0) {
        box->setCurrentIndex(index);
    } else {
        // The extra entry carries kAsStored rather than the bits, which setAlignment recognises
        // and does not write.
        box->insertItem(0, TCellKindsDialog::tr("As stored"), kAsStored);
        box->setCurrentIndex(0);
    }
}

// The box is made without a parent; the layout it is added to hands it to the dialog.
QSpinBox *spinBox(const char *name, int min, int max)
{
    auto *box = new QSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setRange(min, max);
    return box;
}

} // namespace

TCellKindsDialog::TCellKindsDialog(const QVariantList &kinds, int colCount, QWidget *parent)
    : QDialog(parent)
    , m_stored(int(kinds.size()))
{
    setWindowTitle(tr("Edit Column Kinds"));
    for (const QVariant &k : kinds)
        m_columns.append(k.toMap());
    // Only pads, never cuts: with 5 kinds and a count of 3, all 5 maps stay, the list below shows
    // 3 rows, and kinds() still returns 5. With 2 kinds and a count of 5, three default maps are
    // appended.
    while (m_columns.size() < colCount)
        m_columns.append(defaultColumn());

    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("columns"));
    for (int c = 0; c < qMin<int>(colCount, int(m_columns.size())); ++c) {
        // The row must exist before it is labelled, as updateColumnLabel looks the item up by its
        // row and does nothing when there is none.
        m_list->addItem(QString());
        updateColumnLabel(c);
    }

    m_kind = new QComboBox;
    m_kind->setObjectName(QStringLiteral("kind"));
    const auto alignBox = [](const char *name) {
        auto *box = new QComboBox;
        box->setObjectName(QLatin1String(name));
        return box;
    };
    m_cellAlignH = alignBox("cellAlignH");
    m_cellAlignV = alignBox("cellAlignV");
    m_fixedAlignH = alignBox("fixedAlignH");
    m_fixedAlignV = alignBox("fixedAlignV");
    const auto pair = [](QWidget *a, QWidget *b) {
        auto *row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(b);
        return row;
    };

    m_items = new QTableWidget(0, 2);
    m_items->setObjectName(QStringLiteral("items"));
    m_items->setHorizontalHeaderLabels({ tr("Item"), tr("Object") });
    m_items->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_itemsHint = new QLabel;
    m_itemsHint->setWordWrap(true);
    auto *addItem = new QPushButton(tr("&Add Item"));
    addItem->setObjectName(QStringLiteral("addItem"));
    auto *removeItem = new QPushButton(tr("&Remove Item"));
    removeItem->setObjectName(QStringLiteral("removeItem"));
    auto *itemButtons = new QHBoxLayout;
    itemButtons->addWidget(addItem);
    itemButtons->addWidget(removeItem);
    itemButtons->addStretch();

    m_editable = new QCheckBox(tr("The cells' text can be typed"));
    m_editable->setObjectName(QStringLiteral("editable"));
    m_dropDownWidth = spinBox("dropDownWidth", 0, kMaxFormColWidth);
    // A spin box shows its special text at its minimum, so a width of 0 reads "Column width". The
    // edit limit below uses its 0 in the same way.
    m_dropDownWidth->setSpecialValueText(tr("Column width"));
    // The range is that of a signed byte, -128 to 127.
    m_indent = spinBox(
        "indent", std::numeric_limits<std::int8_t>::min(), std::numeric_limits<std::int8_t>::max());
    m_editLimit = spinBox("editLimit", 0, std::numeric_limits<std::int32_t>::max());
    m_editLimit->setSpecialValueText(tr("No limit"));

    auto *form = new QFormLayout;
    form->addRow(tr("&Kind:"), m_kind);
    form->addRow(tr("&Cell alignment:"), pair(m_cellAlignH, m_cellAlignV));
    form->addRow(tr("&Heading alignment:"), pair(m_fixedAlignH, m_fixedAlignV));
    form->addRow(tr("&Items:"), m_items);
    form->addRow(QString(), itemButtons);
    form->addRow(QString(), m_itemsHint);
    form->addRow(QString(), m_editable);
    form->addRow(tr("&Drop-down width:"), m_dropDownWidth);
    form->addRow(tr("I&ndent:"), m_indent);
    form->addRow(tr("Edit &limit:"), m_editLimit);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *columns = new QHBoxLayout;
    columns->addWidget(m_list, 1);
    columns->addLayout(form, 3);
    // Installing the top layout on the dialog gives the widgets in the nested layouts their
    // parent, and with it their owner.
    auto *top = new QVBoxLayout(this);
    top->addLayout(columns);
    top->addWidget(buttons);

    // Every edit goes into the selected column's map at once, and only the
    // field edited: what the editor cannot show stays as it was stored.
    connect(m_list, &QListWidget::currentRowChanged, this, &TCellKindsDialog::showColumn);
    // The label and the hint are both derived from the stored kind, so they are refreshed after
    // the map has been written.
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loading || m_current < 0 || m_kind->currentData().toInt() == kAsStored)
            return;
        current().insert(QStringLiteral("kind"), m_kind->currentData().toInt());
        updateColumnLabel(m_current);
        updateItemsHint();
    });
    // The connection keeps the bare name pointer for the dialog's life, so callers must pass
    // string literals. The same holds for numberChanged.
    const auto alignChanged = [this](QComboBox *box, const char *name, int mask) {
        connect(box, &QComboBox::currentIndexChanged, this,
            [this, box, name, mask] { setAlignment(name, mask, box->currentData().toInt()); });
    };
    alignChanged(m_cellAlignH, "cellAlign", kHorizontal);
    alignChanged(m_cellAlignV, "cellAlign", kVertical);
    alignChanged(m_fixedAlignH, "fixedAlign", kHorizontal);
    alignChanged(m_fixedAlignV, "fixedAlign", kVertical);
    connect(m_items, &QTableWidget::itemChanged, this, &TCellKindsDialog::readItems);
    connect(addItem, &QPushButton::clicked, this, [this] {
        const int row = m_items->rowCount();
        // Each setItem emits itemChanged, which would run readItems on a half-built row. The flag
        // holds that back, and one call afterwards stores the finished row.
        m_loading = true;
        m_items->insertRow(row);
        m_items->setItem(row, 0, new QTableWidgetItem(QString()));
        auto *object = new QTableWidgetItem;
        // An integer in the edit role gives the new cell the same number editor as the cells
        // showColumn makes.
        object->setData(Qt::EditRole, 0);
        m_items->setItem(row, 1, object);
        m_loading = false;
        readItems();
        m_items->setCurrentCell(row, 0);
        m_items->editItem(m_items->item(row, 0));
    });
    connect(removeItem, &QPushButton::clicked, this, [this] {
        const int row = m_items->currentRow();
        if (row < 0)
            return;
        m_items->removeRow(row);
        // Removing a row emits no itemChanged, so the map has to be updated by hand.
        readItems();
    });
    connect(m_editable, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading && m_current >= 0)
            current().insert(QStringLiteral("editable"), on);
    });
    const auto numberChanged = [this](QSpinBox *box, const char *name) {
        connect(box, &QSpinBox::valueChanged, this, [this, name](int value) {
            if (!m_loading && m_current >= 0)
                current().insert(QLatin1String(name), value);
        });
    };
    numberChanged(m_dropDownWidth, "dropDownWidth");
    numberChanged(m_indent, "indent");
    numberChanged(m_editLimit, "editLimit");

    // Comes after the connections on purpose: selecting the first row is what makes showColumn
    // fill the editors. With no columns there is no map to edit, so they are disabled.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    else
        setEnabledEditors(false);
    resize(640, 420);
}

// Goes through the list, whose signal then runs showColumn, so the highlighted row and the edited
// map stay the same column.
void TCellKindsDialog::setCurrentColumn(int col)
{
    m_list->setCurrentRow(col);
}

QVariantList TCellKindsDialog::kinds() const
{
    int count = m_stored;
    // Scans all the padded columns instead of stopping at the first unchanged one. With 2 stored
    // kinds, a count of 5 and only column 3 edited, count becomes 4, and the untouched column 2 is
    // returned too, so that positions still match column numbers.
    for (int c = m_stored; c < m_columns.size(); ++c) {
        if (!sameColumn(m_columns[c], defaultColumn()))
            count = c + 1;
    }
    QVariantList out;
    for (int c = 0; c < count; ++c)
        out.append(m_columns[c]);
    return out;
}

void TCellKindsDialog::setEnabledEditors(bool on)
{
    for (QWidget *w :
        std::initializer_list<QWidget *> { m_kind, m_cellAlignH, m_cellAlignV, m_fixedAlignH,
            m_fixedAlignV, m_items, m_editable, m_dropDownWidth, m_indent, m_editLimit })
        w->setEnabled(on);
}

void TCellKindsDialog::showColumn(int col)
{
    // Set even when the index is out of range: the -1 of an empty selection is what makes the edit
    // handlers return before they index m_columns.
    m_current = col;
    if (col < 0 || col >= m_columns.size())
        return;
    static const char *const horizontal[] = { "Left", "Center", "Right" };
    static const char *const vertical[] = { "Top", "Middle", "Bottom" };
    static const int horizontalBits[] = { caLeft, caCenter, caRight };
    static const int verticalBits[] = { caTop, caMiddle, caBottom };
    const QVariantMap d = defaultColumn();
    const QVariantMap &m = current();
    const auto value = [&](const char *name) {
        return m.value(QLatin1String(name), d.value(QLatin1String(name)));
    };

    // Clearing and refilling the boxes fires their change signals. Without the flag those would
    // write half-loaded values into the map that is being read here.
    m_loading = true;
    m_kind->clear();
    for (int k : { ckNormal, ckCombo, ckButton, ckCheck })
        m_kind->addItem(kindName(k), k);
    const int kind = value("kind").toInt();
    int kindIndex = m_kind->findData(kind);
    if (kindIndex < 0) {
        // A kind without an entry is shown by its number but carries kAsStored, so the kind
        // handler leaves the map alone when this entry is current.
        m_kind->addItem(kindName(kind), kAsStored);
        kindIndex = m_kind->count() - 1;
    }
    m_kind->setCurrentIndex(kindIndex);
    const int cellAlign = value("cellAlign").toInt(), fixedAlign = value("fixedAlign").toInt();
    fillAlignment(m_cellAlignH, cellAlign & kHorizontal, horizontal, horizontalBits);
    fillAlignment(m_cellAlignV, cellAlign & kVertical, vertical, verticalBits);
    fillAlignment(m_fixedAlignH, fixedAlign & kHorizontal, horizontal, horizontalBits);
    fillAlignment(m_fixedAlignV, fixedAlign & kVertical, vertical, verticalBits);

    const QStringList items = value("items").toStringList();
    const QVariantList objects = value("itemObjects").toList();
    m_items->setRowCount(0);
    m_items->setRowCount(int(items.size()));
    for (int i = 0; i < items.size(); ++i) {
        m_items->setItem(i, 0, new QTableWidgetItem(items[i]));
        // Items without a matching object get 0: three items with one object show that object and
        // two zeros.
        auto *object = new QTableWidgetItem;
        // An integer in the edit role: the table edits it with a spin box.
        object->setData(Qt::EditRole, i < objects.size() ? objects[i].toInt() : 0);
        m_items->setItem(i, 1, object);
    }
    m_editable->setChecked(value("editable").toBool());
    m_dropDownWidth->setValue(value("dropDownWidth").toInt());
    // A spin box clamps what it is given. A stored indent of 200 would show as 127, yet the map
    // keeps 200, since m_loading stops the handler from storing the clamped value.
    m_indent->setValue(value("indent").toInt());
    m_editLimit->setValue(value("editLimit").toInt());
    m_loading = false;
    updateItemsHint();
}

void TCellKindsDialog::updateColumnLabel(int col)
{
    if (QListWidgetItem *item = m_list->item(col))
        item->setText(tr("Column %1: %2")
                          .arg(col)
                          .arg(kindName(m_columns[col].value(QStringLiteral("kind")).toInt())));
}

void TCellKindsDialog::updateItemsHint()
{
    // The check on m_current comes first because current() indexes without one; -1 falls to the
    // default case and clears the hint.
    switch (m_current >= 0 ? current().value(QStringLiteral("kind")).toInt() : -1) {
    case ckNormal:
        m_itemsHint->setText(
            tr("Text cells: the first item is the edit mask, the second the number format."));
        break;
    case ckCombo:
        m_itemsHint->setText(tr("The choices of the drop-down list."));
        break;
    case ckButton:
        m_itemsHint->setText(tr("The first item is the caption of every button; "
                                "%%USECELLDATA%% shows each cell's own text."));
        break;
    case ckCheck:
        m_itemsHint->setText(tr("The states a click steps through: from any state to the first "
                                "item whose object is 1, and from that one back to the first "
                                "item."));
        break;
    default:
        m_itemsHint->clear();
    }
}

// Rebuilds both lists from the whole table, so items and itemObjects come out equally long, one
// entry per row, whichever cell was changed. A cell without an item gives an empty text or 0.
void TCellKindsDialog::readItems()
{
    if (m_loading || m_current < 0)
        return;
    QStringList items;
    QVariantList objects;
    for (int row = 0; row < m_items->rowCount(); ++row) {
        const QTableWidgetItem *text = m_items->item(row, 0);
        const QTableWidgetItem *object = m_items->item(row, 1);
        items.append(text ? text->text() : QString());
        objects.append(object ? object->data(Qt::EditRole).toInt() : 0);
    }
    current().insert(QStringLiteral("items"), items);
    current().insert(QStringLiteral("itemObjects"), objects);
}

void TCellKindsDialog::setAlignment(const char *name, int mask, int bits)
{
    if (m_loading || m_current < 0 || bits == kAsStored)
        return;
    // With the key missing, the default supplies the other axis, so setting only the horizontal
    // alignment does not lose the default vertical one.
    const int old
        = current().value(QLatin1String(name), defaultColumn().value(QLatin1String(name))).toInt();
    // Clears only this box's axis, then sets the choice: caLeft | caTop with kHorizontal and
    // caRight becomes caRight | caTop.
    current().insert(QLatin1String(name), (old & ~mask) | bits);
}

} // namespace ComboGrid
