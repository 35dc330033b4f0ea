// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The SQLite orders example on a real X server: started as a program of its
// own on a database file of the test's, driven by xdotool from another
// process, and the file read back over a connection of the test's own. What
// the program writes in its own time is waited for in the file, with a
// deadline. Cells are found by the example's own column widths and row
// height: its grid has no frame and starts at the window's top-left corner,
// each cell followed by a one-pixel line.
#include "orders_layout.h"
#include "wait_until.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace OrdersLayout;

namespace {

bool xdotool(const QStringList &args, QString *out = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// An order as the file holds it.
struct Order {
    qlonglong customerId = 0;
    QString item;
    qlonglong quantity = 0;
    qlonglong paid = 0;
    friend bool operator==(const Order &a, const Order &b)
    {
        return a.customerId == b.customerId && a.item == b.item && a.quantity == b.quantity
            && a.paid == b.paid;
    }
};

void PrintTo(const Order &o, std::ostream *os)
{
    *os << "{customer " << o.customerId << ", " << o.item.toStdString() << ", quantity "
        << o.quantity << ", paid " << o.paid << "}";
}

// Reads the file afresh each time, over a connection that is closed before
// the next read: what another program committed shows, and this one keeps
// no lock on the file.
class DatabaseFile {
public:
    explicit DatabaseFile(QString path)
        : m_path(std::move(path))
    {
    }

    std::map<qlonglong, Order> orders() const
    {
        std::map<qlonglong, Order> found;
        query(QStringLiteral("SELECT id, customer_id, item, quantity, paid FROM orders"),
            [&](QSqlQuery &q) {
                found[q.value(0).toLongLong()] = Order { q.value(1).toLongLong(),
                    q.value(2).toString(), q.value(3).toLongLong(), q.value(4).toLongLong() };
            });
        return found;
    }

    // Customer ids by name.
    std::map<QString, qlonglong> customers() const
    {
        std::map<QString, qlonglong> found;
        query(QStringLiteral("SELECT id, name FROM customers"),
            [&](QSqlQuery &q) { found[q.value(1).toString()] = q.value(0).toLongLong(); });
        return found;
    }

    bool exec(const QString &statement) const
    {
        bool ok = false;
        withConnection([&](QSqlDatabase &db) {
            QSqlQuery q(db);
            ok = q.exec(statement);
        });
        return ok;
    }

private:
    void query(const QString &statement, const std::function<void(QSqlQuery &)> &row) const
    {
        withConnection([&](QSqlDatabase &db) {
            QSqlQuery q(db);
            if (!q.exec(statement))
                return;
            while (q.next())
                row(q);
        });
    }

    void withConnection(const std::function<void(QSqlDatabase &)> &use) const
    {
        const QString name = QStringLiteral("test-reader");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_path);
            // Only a file that is there: opening makes one, and the test
            // must not make what the program is to make.
            if (QFile::exists(m_path) && db.open())
                use(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    QString m_path;
};

class SqlOrdersX11 : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            << "xdotool missing";
        ASSERT_TRUE(QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
            << "the Qt SQLite driver is missing (libqt6sql6-sqlite)";
        ASSERT_TRUE(m_home.isValid());
    }

    void TearDown() override
    {
        if (m_app.state() != QProcess::NotRunning) {
            m_app.kill();
            m_app.waitForFinished();
        }
    }

    // Each start gets XDG folders of its own under the test's, the same ones
    // for every start of one test.
    void start(const QStringList &args = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *variable : { "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME" })
            env.insert(QLatin1String(variable), m_home.filePath(QLatin1String(variable)));
        m_app.setProcessEnvironment(env);
        m_app.start(QStringLiteral(SQL_ORDERS_BIN), args);
        ASSERT_TRUE(m_app.waitForStarted());
        // Looked for until shown or the program ends (waitForFinished also
        // notices an end without an event loop), so that an end is told as
        // such, with what the program said.
        const QStringList find { QStringLiteral("search"), QStringLiteral("--all"),
            QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
            QString::number(m_app.processId()), QStringLiteral("--name"),
            QStringLiteral("^Orders$") };
        QString ids;
        bool ended = false;
        ASSERT_TRUE(waitUntil([&] {
            ended = m_app.waitForFinished(0);
            return ended || xdotool(find, &ids);
        }));
        ASSERT_FALSE(ended) << "the program ended: " << m_app.readAllStandardError().toStdString();
        m_window = ids.split(QLatin1Char('\n')).first();
        ASSERT_FALSE(m_window.isEmpty());
    }

    // The middle of a cell of the grid (row 0 the heading row).
    static QPoint cell(int col, int row)
    {
        int x = 0;
        for (int c = 0; c < col; ++c)
            x += kColumnWidths[c] + 1;
        return QPoint(x + kColumnWidths[col] / 2, row * (kRowHeight + 1) + kRowHeight / 2);
    }

    // Without a window manager, keys go to the window under the pointer,
    // where each click first puts it.
    void click(QPoint p)
    {
        ASSERT_TRUE(xdotool({ QStringLiteral("mousemove"), QStringLiteral("--window"), m_window,
            QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
            QStringLiteral("1") }));
    }

    static QString focusWindow()
    {
        QString id;
        xdotool({ QStringLiteral("getwindowfocus") }, &id);
        return id;
    }

    void key(const QString &keys) { ASSERT_TRUE(xdotool({ QStringLiteral("key"), keys })); }

    void typeText(const QString &text)
    {
        ASSERT_TRUE(xdotool(
            { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text }));
    }

    // Ctrl+Q, and a clean end. A click on a heading first gives the window
    // the keyboard, which it does not have before its first click.
    void quit()
    {
        click(cell(kItem, 0));
        key(QStringLiteral("ctrl+q"));
        ASSERT_TRUE(m_app.waitForFinished(20000));
        EXPECT_EQ(m_app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_app.exitCode(), 0) << m_app.readAllStandardError().toStdString();
    }

    QTemporaryDir m_home;
    QProcess m_app;
    QString m_window;
};

// A pick in the drop-down list, a check step and a typed quantity, each on
// the first order, reach the file: the customer as the id of the name picked.
// Nothing else changes.
TEST_F(SqlOrdersX11, PickCheckAndTypedQuantityAreStoredInTheFile)
{
    const QString path = m_home.filePath(QStringLiteral("orders.sqlite"));
    const DatabaseFile file(path);
    start({ QStringLiteral("--database"), path });

    std::map<qlonglong, Order> expected = file.orders();
    ASSERT_FALSE(expected.empty());
    const std::map<QString, qlonglong> customers = file.customers();
    ASSERT_GE(customers.size(), 2u);
    // The grid shows the orders by id, the list the names alphabetically,
    // opened on the cell's own: Down picks the name after it.
    const qlonglong first = expected.begin()->first;
    Order &order = expected.begin()->second;
    auto current = customers.begin();
    while (current != customers.end() && current->second != order.customerId)
        ++current;
    ASSERT_NE(current, customers.end());
    const auto next = std::next(current);
    ASSERT_NE(next, customers.end()) << "the first order's customer has the last name";

    click(cell(kCustomer, 1));
    key(QStringLiteral("F4"));
    key(QStringLiteral("Down"));
    key(QStringLiteral("Return"));
    // Leaving the cell writes the pick; the click steps the check cell.
    click(cell(kPaid, 1));
    order.customerId = next->second;
    order.paid = order.paid == 1 ? 0 : 1;
    EXPECT_TRUE(waitUntil([&] {
        const auto now = file.orders();
        return now.count(first) && now.at(first).customerId == order.customerId
            && now.at(first).paid == order.paid;
    })) << testing::PrintToString(file.orders().at(first));

    const qlonglong quantity = order.quantity + 5;
    click(cell(kQuantity, 1));
    typeText(QString::number(quantity));
    key(QStringLiteral("Return"));
    click(cell(kItem, 2));
    order.quantity = quantity;
    EXPECT_TRUE(waitUntil([&] {
        const auto now = file.orders();
        return now.count(first) && now.at(first).quantity == quantity;
    })) << testing::PrintToString(file.orders().at(first));

    quit();
    EXPECT_EQ(file.orders(), expected);
}

// An order's button shows its id and opens that order; Return closes it.
TEST_F(SqlOrdersX11, ButtonOpensItsOrder)
{
    const QString path = m_home.filePath(QStringLiteral("orders.sqlite"));
    const DatabaseFile file(path);
    start({ QStringLiteral("--database"), path });
    const std::map<qlonglong, Order> orders = file.orders();
    ASSERT_GE(orders.size(), 2u);
    const QString title = QStringLiteral("^Order %1$").arg(std::next(orders.begin())->first);
    const QStringList find { QStringLiteral("search"), QStringLiteral("--all"),
        QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
        QString::number(m_app.processId()), QStringLiteral("--name"), title };

    click(cell(kId, 2));
    QString dialog;
    ASSERT_TRUE(xdotool(QStringList { find[0], QStringLiteral("--sync") } + find.mid(1), &dialog))
        << title.toStdString();
    // The program gives the dialog the keyboard once it has it on screen;
    // keys sent before that would go to the blocked window.
    dialog = dialog.split(QLatin1Char('\n')).first();
    EXPECT_TRUE(waitUntil([&] { return focusWindow() == dialog; }))
        << focusWindow().toStdString() << " not " << dialog.toStdString() << " (window "
        << m_window.toStdString() << ")";
    key(QStringLiteral("Return"));
    EXPECT_TRUE(waitUntil([&] { return !xdotool(find); }));
    quit();
    EXPECT_EQ(file.orders(), orders);
}

struct RefusedCase {
    const char *name;
    Column col;
    const char *typed;
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.typed << " in column " << c.col;
}

class RefusedEdit : public SqlOrdersX11, public testing::WithParamInterface<RefusedCase> { };

// A text the database must not take is refused and the file keeps the order
// as it was. Edits reach the file in the order they are made, so once a
// later check step is there, the refused text has had its turn.
TEST_P(RefusedEdit, LeavesTheFileAsItWas)
{
    const QString path = m_home.filePath(QStringLiteral("orders.sqlite"));
    const DatabaseFile file(path);
    start({ QStringLiteral("--database"), path });
    std::map<qlonglong, Order> expected = file.orders();
    ASSERT_GE(expected.size(), 3u);

    click(cell(GetParam().col, 2));
    typeText(QString::fromUtf8(GetParam().typed));
    key(QStringLiteral("Return"));
    click(cell(kPaid, 3));
    Order &third = std::next(expected.begin(), 2)->second;
    third.paid = third.paid == 1 ? 0 : 1;
    EXPECT_TRUE(waitUntil([&] { return file.orders() == expected; }))
        << testing::PrintToString(file.orders());
    quit();
    EXPECT_EQ(file.orders(), expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, RefusedEdit,
    testing::Values(RefusedCase { "NoSuchCustomer", kCustomer, "Nobody" },
        RefusedCase { "ZeroQuantity", kQuantity, "0" },
        RefusedCase { "WordForQuantity", kQuantity, "many" }),
    [](const auto &info) { return std::string(info.param.name); });

// Without --database the file is made in the user's data folder with a few
// orders, and opened again as it is at the next start.
TEST_F(SqlOrdersX11, DataFolderFileIsMadeOnceAndKept)
{
    const QString path = m_home.filePath(QStringLiteral("XDG_DATA_HOME/sql-orders/orders.sqlite"));
    const DatabaseFile file(path);
    ASSERT_FALSE(QFile::exists(path));
    start();
    quit();
    ASSERT_TRUE(QFile::exists(path));
    std::map<qlonglong, Order> orders = file.orders();
    ASSERT_GE(orders.size(), 2u);
    EXPECT_GE(file.customers().size(), 2u);

    // Changed and removed behind the program's back: neither comes back.
    ASSERT_TRUE(file.exec(QStringLiteral("UPDATE orders SET item = 'changed' WHERE id = %1")
                              .arg(orders.begin()->first)));
    ASSERT_TRUE(
        file.exec(QStringLiteral("DELETE FROM orders WHERE id = %1").arg(orders.rbegin()->first)));
    orders.begin()->second.item = QStringLiteral("changed");
    orders.erase(std::prev(orders.end()));
    start();
    quit();
    EXPECT_EQ(file.orders(), orders);
}

} // namespace

int main(int argc, char **argv)
{
    // The SQL driver is a plugin, which takes an application object to load.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
