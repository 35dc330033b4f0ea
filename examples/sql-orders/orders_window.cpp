// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "orders_window.h"

#include "orders_layout.h"

#include <ComboGrid/combo_grid.h>
#include <QAction>
#include <QMessageBox>
#include <QSqlRecord>
#include <QSqlRelationalTableModel>
#include <QStatusBar>

using namespace ComboGrid;
using namespace OrdersLayout;

// The relational model is kept besides being the source, because the customer lookups need its
// relationModel(), which the proxy interface does not offer.
OrdersEditModel::OrdersEditModel(QSqlRelationalTableModel *orders, QObject *parent)
    : QIdentityProxyModel(parent)
    , m_orders(orders)
{
    setSourceModel(orders);
}

// Checks and converts an edit before it reaches the table; false means nothing was written.
// Columns without a rule of their own, and other roles, pass straight through.
bool OrdersEditModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == Qt::EditRole && index.column() == kCustomer) {
        // The relational model takes the foreign key on a relation column and
        // looks its name up again when it reads the row back.
        const QVariant id = customerId(value.toString());
        // "Ben Carter" becomes 2 in the sample data. An unknown name gives an invalid id, and the
        // && then keeps the write from being tried.
        return id.isValid() && QIdentityProxyModel::setData(index, id, role);
    }
    if (role == Qt::EditRole && index.column() == kQuantity) {
        bool ok = false;
        const int quantity = value.toString().trimmed().toInt(&ok);
        // " 12 " is stored as the number 12; "0", "-3", "1.5" and an empty text are refused.
        return ok && quantity > 0 && QIdentityProxyModel::setData(index, quantity, role);
    }
    return QIdentityProxyModel::setData(index, value, role);
}

QStringList OrdersEditModel::customerNames() const
{
    const QSqlTableModel *customers = m_orders->relationModel(kCustomer);
    const int name = customers->fieldIndex(QStringLiteral("name"));
    QStringList names;
    for (int row = 0; row < customers->rowCount(); ++row)
        names << customers->index(row, name).data().toString();
    // Sorted for display only. Nothing may rely on a name's place in this list, as customerId()
    // searches by the name itself.
    names.sort(Qt::CaseInsensitive);
    return names;
}

// The reverse of the name lookup: the match is exact, case included, and the first row wins if two
// customers share a name. An invalid QVariant means there is no such customer.
QVariant OrdersEditModel::customerId(const QString &name) const
{
    const QSqlTableModel *customers = m_orders->relationModel(kCustomer);
    for (int row = 0; row < customers->rowCount(); ++row) {
        const QSqlRecord customer = customers->record(row);
        if (customer.value(QStringLiteral("name")).toString() == name)
            return customer.value(QStringLiteral("id"));
    }
    return QVariant();
}

OrdersWindow::OrdersWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_orders(new QSqlRelationalTableModel(this))
    , m_edits(new OrdersEditModel(m_orders, this))
    , m_grid(new TComboGrid(this))
{
    setWindowTitle(QStringLiteral("Orders"));

    // The table comes first, then the relation and sort, and select() last, since that is what
    // runs the query with all of them in it.
    m_orders->setTable(QStringLiteral("orders"));
    m_orders->setRelation(kCustomer,
        QSqlRelation(QStringLiteral("customers"), QStringLiteral("id"), QStringLiteral("name")));
    // Each accepted edit goes to the database at once, so there is no save step and nothing is
    // pending when the window closes.
    m_orders->setEditStrategy(QSqlTableModel::OnFieldChange);
    m_orders->setSort(kId, Qt::AscendingOrder);
    const char *headings[kColumnCount] = { "Order", "Customer", "Item", "Quantity", "Paid" };
    for (int c = 0; c < kColumnCount; ++c)
        m_orders->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(headings[c]));
    m_orders->select();

    // One heading row, filled from the model's header; no heading column.
    m_grid->setFixedCols(0);
    m_grid->setFixedRows(1);
    m_grid->setDefaultRowHeight(kRowHeight);
    // The editor always shows on the current cell, so that a customer cell
    // shows its drop-down button at once.
    m_grid->setOptions(m_grid->Options() | goEditing | goAlwaysShowEditor | goTabs);
    m_grid->setFrameShape(QFrame::NoFrame);
    // The grid gets the proxy, not m_orders: edits made straight on the relational model would
    // miss the checks in setData().
    m_grid->setSourceModel(m_edits);
    for (int c = 0; c < kColumnCount; ++c)
        m_grid->SetColWidths(c, kColumnWidths[c]);

    // Each order's button shows its own id and opens the order.
    TCellKind id;
    id.Kind = ckButton;
    id.Items.Add(QString::fromUtf8(kUseCellData));
    id.Editable = false;
    m_grid->SetCellKind(kId, id);

    TCellKind customer;
    customer.Kind = ckCombo;
    // The names are read once, here; a customer added later would not appear in the drop-down
    // while the window is open.
    for (const QString &name : m_edits->customerNames())
        customer.Items.Add(name);
    m_grid->SetCellKind(kCustomer, customer);

    TCellKind quantity;
    quantity.CellAlign = caRight | caMiddle;
    quantity.EditLimit = 6;
    m_grid->SetCellKind(kQuantity, quantity);

    // The column holds 1 or 0: 1 (object 0) draws the cross, 0 (object 1) the
    // empty box, and a click steps from one to the other.
    TCellKind paid;
    paid.Kind = ckCheck;
    paid.CellAlign = caCenter | caMiddle;
    paid.Items.AddObject(QStringLiteral("1"), 0);
    paid.Items.AddObject(QStringLiteral("0"), 1);
    m_grid->SetCellKind(kPaid, paid);

    // Check steps and drop-down picks come here too; only the buttons open.
    connect(m_grid, &TComboGrid::gridButtonClicked, this, [this](GridCell cell) {
        // Grid rows count the heading and model rows do not: the first order is grid row 1 and
        // model row 1 - 1 = 0. Columns need no shift, as there are no fixed ones.
        if (cell.col == kId)
            showOrder(cell.row - m_grid->FixedRows());
    });
    connect(m_grid, &TComboGrid::sourceEditRefused, this,
        [this](GridCell cell, const QString &refused) {
            // The reason is chosen by column alone and words the rules of
            // OrdersEditModel::setData(); a change to those rules needs a change here.
            const QString why = cell.col == kCustomer ? QStringLiteral("there is no such customer")
                : cell.col == kQuantity ? QStringLiteral("a quantity is a whole number above 0")
                                        : QStringLiteral("the database refused it");
            statusBar()->showMessage(QStringLiteral("Not saved: \"%1\": %2").arg(refused, why));
        });

    auto *quit = new QAction(QStringLiteral("Quit"), this);
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);
    // There is no menu to hold the action; adding it to the window is what makes its shortcut
    // work.
    addAction(quit);

    setCentralWidget(m_grid);
    statusBar()->showMessage(QStringLiteral("Changes are saved as you leave a cell."));
    // The columns take 60 + 140 + 150 + 70 + 50 = 470 pixels, and the heading with the five sample
    // orders 6 * 24 = 144.
    resize(475, 200);
}

// Takes a model row, without the heading. Reading through m_edits gives the customer's name rather
// than the id.
void OrdersWindow::showOrder(int row)
{
    const auto field = [&](int col) { return m_edits->index(row, col).data().toString(); };
    // The four values go into one arg() call, which fills all places in a single pass, so a %1
    // inside an item's text stays as it is. Any paid value other than 1 shows as no.
    QMessageBox::information(this, QStringLiteral("Order %1").arg(field(kId)),
        QStringLiteral("Customer: %1\nItem: %2\nQuantity: %3\nPaid: %4")
            .arg(field(kCustomer), field(kItem), field(kQuantity),
                field(kPaid) == QLatin1String("1") ? QStringLiteral("yes") : QStringLiteral("no")));
}
