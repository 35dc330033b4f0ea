// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
//
// A database table in the grid through Qt SQL on SQLite: edits land in the
// file, the file's changes show after a select, a refusal restores the cell.
#include "combo_grid.h"
#include "grid_item_model.h"
#include "qt_printers.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace ComboGrid;

namespace {

// One statement on a connection of its own, as another program would run it.
QVariant onFreshConnection(const QString &path, const QString &sql)
{
    QVariant value;
    const QString name = QStringLiteral("fresh");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        if (q.next())
            value = q.value(0);
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

struct SqlInGrid : testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("fruit.sqlite"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec("CREATE TABLE fruit (id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                               "count INTEGER CHECK (count >= 0))"));
            db.transaction();
            q.prepare("INSERT INTO fruit (id, name, count) VALUES (?, ?, ?)");
            for (int i = 1; i <= kRows; ++i) {
                q.addBindValue(i);
                q.addBindValue(QStringLiteral("fruit %1").arg(i));
                q.addBindValue(i % 7);
                ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            }
            db.commit();
        }
        model = std::make_unique<QSqlTableModel>(nullptr, QSqlDatabase::database(kName));
        model->setTable(QStringLiteral("fruit"));
        model->setEditStrategy(QSqlTableModel::OnFieldChange);
        model->setSort(0, Qt::AscendingOrder);
        ASSERT_TRUE(model->select());
        grid.SetFixedCols(0);
        grid.SetFixedRows(1);
        grid.resize(400, 300);
        grid.setSourceModel(model.get());
    }
    void TearDown() override
    {
        grid.setSourceModel(nullptr);
        model.reset();
        QSqlDatabase::removeDatabase(kName);
    }

    static constexpr int kRows = 600;
    static inline const QString kName = QStringLiteral("grid-under-test");
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<QSqlTableModel> model;
    TComboGrid grid;
};

TEST_F(SqlInGrid, EditsLandInTheFileAndItsChangesShowAfterASelect)
{
    // (Qt 6.4's model checker cannot watch a QSqlTableModel itself: its own
    // check after a reset fetches more rows while it still counts the reset
    // as going on, and fails. It watches the grid's model below instead.)
    EXPECT_EQ(grid.Cells(1, 0), "name");
    EXPECT_EQ(grid.Cells(1, 1), "fruit 1");
    EXPECT_EQ(grid.Cells(2, 3), "3");

    grid.SetCells(1, 2, QStringLiteral("plum"));
    EXPECT_EQ(onFreshConnection(path, "SELECT name FROM fruit WHERE id = 2").toString(), "plum");
    grid.SetCells(2, 2, QStringLiteral("12"));
    EXPECT_EQ(onFreshConnection(path, "SELECT count FROM fruit WHERE id = 2").toInt(), 12);

    onFreshConnection(path, "UPDATE fruit SET name = 'cherry' WHERE id = 3");
    EXPECT_EQ(grid.Cells(1, 3), "fruit 3") << "not before the model reads again";
    grid.FocusCell(1, 5, true);
    ASSERT_TRUE(model->select());
    EXPECT_EQ(grid.Cells(1, 3), "cherry");
    EXPECT_EQ(grid.Cells(1, 2), "plum");
    EXPECT_EQ(grid.Row(), 5) << "the current cell stays where its row still is";
}

TEST_F(SqlInGrid, ARefusedEditShowsTheStoredValueAgain)
{
    QSignalSpy refused(&grid, &TComboGrid::sourceEditRefused);
    grid.SetCells(2, 4, QStringLiteral("-5")); // against the table's CHECK
    EXPECT_EQ(onFreshConnection(path, "SELECT count FROM fruit WHERE id = 4").toInt(), 4);
    EXPECT_EQ(grid.Cells(2, 4), "4");
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).value<GridCell>(), (GridCell { 2, 4 }));
    EXPECT_EQ(refused.at(0).at(1).toString(), "-5");
    // The next edit of the row still lands.
    grid.SetCells(1, 4, QStringLiteral("lemon"));
    EXPECT_EQ(onFreshConnection(path, "SELECT name FROM fruit WHERE id = 4").toString(), "lemon");
}

TEST_F(SqlInGrid, RowsAreFetchedAsTheUserNearsTheEnd)
{
    QCoreApplication::processEvents();
    const int first = grid.RowCount() - 1;
    EXPECT_LT(first, kRows) << "the query's rows come a batch at a time";
    EXPECT_EQ(first, model->rowCount());
    for (int i = 0; i < 100 && model->canFetchMore(); ++i) {
        grid.FocusCell(1, grid.RowCount() - 1, true);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(grid.RowCount() - 1, kRows);
    EXPECT_EQ(grid.Cells(1, kRows), QStringLiteral("fruit %1").arg(kRows));
}

TEST_F(SqlInGrid, TheGridAsAModelUnderAProxyOfTheDatabase)
{
    // The other way round on the same data: the grid, filled from the
    // database, serves its cells to a second view's model.
    GridItemModel cells(&grid);
    QAbstractItemModelTester tester(&cells, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(cells.rowCount(), model->rowCount());
    EXPECT_EQ(cells.headerData(1, Qt::Horizontal).toString(), "name");
    // An edit through the grid's model reaches the database through the grid.
    EXPECT_TRUE(cells.setData(cells.index(0, 1), QStringLiteral("apricot")));
    EXPECT_EQ(onFreshConnection(path, "SELECT name FROM fruit WHERE id = 1").toString(), "apricot");
    // A select reads the table again: the grid's model is reset with it.
    QSignalSpy reset(&cells, &QAbstractItemModel::modelReset);
    ASSERT_TRUE(model->select());
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(cells.index(0, 1).data().toString(), "apricot");
}

} // namespace
