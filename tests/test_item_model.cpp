// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
//
// The grid in Qt's model/view, both ways: the grid's cells as a table model
// (GridItemModel) and a model's table shown and edited in the grid
// (TComboGrid::setSourceModel), each under Qt's own model checker.
#include "combo_grid.h"
#include "grid_commands.h"
#include "grid_item_model.h"
#include "grid_tsv.h"
#include "inplace_edit.h"
#include "qt_printers.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>

using namespace ComboGrid;

namespace {

// Qt's warnings while a scope lasts, to check that a fault is named.
class WarningLog {
public:
    // A Qt message handler is a plain function pointer, so the lambda can't capture this object
    // and reaches it through the static s_current. Messages of other types are dropped, and
    // nothing is passed on to the previous handler while the log lives. Because there is a single
    // s_current, use one log at a time.
    WarningLog()
    {
        // Set before the handler goes in, so that a warning arriving straight after the
        // installation finds its log.
        s_current = this;
        m_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &text) {
                if (type == QtWarningMsg && s_current)
                    s_current->lines << text;
            });
    }
    ~WarningLog()
    {
        // The old handler goes back first; only then is the pointer cleared, so the lambda doesn't
        // run on a log that is half gone.
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    // Matches a part of a line, so a test can name the words that matter and leave the rest of the
    // warning free to change.
    bool contains(const QString &part) const
    {
        return std::any_of(
            lines.begin(), lines.end(), [&](const QString &l) { return l.contains(part); });
    }
    QStringList lines;

private:
    static inline WarningLog *s_current = nullptr;
    QtMessageHandler m_previous;
};

// The model's announcements as lines, in order.
QStringList *recordSignals(QAbstractItemModel &model, QObject *owner)
{
    // The list belongs to the owner: it is deleted when the owner is destroyed, and the owner is
    // also the context of the connections below, so they end with it. The returned pointer is good
    // only while the owner lives.
    auto *log = new QStringList;
    QObject::connect(owner, &QObject::destroyed, [log] { delete log; });
    // Builds one slot for each announcement. The pointer to the name is captured, not its
    // characters, which is enough because string literals are passed. A trailing "?" marks the
    // "about to" half, so a test sees both halves of a change and their order.
    const auto range = [log](const char *what) {
        return [log, what](const QModelIndex &, int first, int last) {
            *log << QStringLiteral("%1 %2-%3").arg(QLatin1String(what)).arg(first).arg(last);
        };
    };
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, owner, range("+rows?"));
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, owner, range("+rows"));
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, owner, range("-rows?"));
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, owner, range("-rows"));
    QObject::connect(&model, &QAbstractItemModel::columnsAboutToBeInserted, owner, range("+cols?"));
    QObject::connect(&model, &QAbstractItemModel::columnsInserted, owner, range("+cols"));
    QObject::connect(&model, &QAbstractItemModel::columnsAboutToBeRemoved, owner, range("-cols?"));
    QObject::connect(&model, &QAbstractItemModel::columnsRemoved, owner, range("-cols"));
    // Columns are written before rows, as the grid orders its coordinates and unlike QModelIndex:
    // "data 0,0-1,2" covers two columns and three rows of the body.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, owner,
        [log](const QModelIndex &tl, const QModelIndex &br) {
            *log << QStringLiteral("data %1,%2-%3,%4")
                        .arg(tl.column())
                        .arg(tl.row())
                        .arg(br.column())
                        .arg(br.row());
        });
    QObject::connect(&model, &QAbstractItemModel::headerDataChanged, owner,
        [log](Qt::Orientation o, int first, int last) {
            *log << QStringLiteral("header %1 %2-%3")
                        .arg(o == Qt::Horizontal ? "h" : "v")
                        .arg(first)
                        .arg(last);
        });
    QObject::connect(
        &model, &QAbstractItemModel::modelReset, owner, [log] { *log << QStringLiteral("reset"); });
    return log;
}

// A grid with a heading row and column: body 3 columns by 4 rows.
//   row 0:   ""   H1  H2  H3
//   rows 1+: Rn   cells
struct GridAsModel : testing::Test {
    // Each body text names its own place as column.row, so a cell that ends up in the wrong place
    // shows where it came from: "2.4" is grid column 2, row 4, which is model column 1, row 3.
    GridAsModel()
    {
        grid.SetColCount(4);
        grid.SetRowCount(5);
        grid.SetFixedCols(1);
        grid.SetFixedRows(1);
        grid.SetOptions(grid.Options() | goEditing);
        for (int c = 1; c < 4; ++c)
            grid.SetCells(c, 0, QStringLiteral("H%1").arg(c));
        for (int r = 1; r < 5; ++r) {
            grid.SetCells(0, r, QStringLiteral("R%1").arg(r));
            for (int c = 1; c < 4; ++c)
                grid.SetCells(c, r, QStringLiteral("%1.%2").arg(c).arg(r));
        }
        // The object beside each item says which state it draws: 0 for checked, 1 for unchecked.
        // Grid column 3 is model column 2, since the one fixed column is not part of the body.
        TCellKind check;
        check.Kind = ckCheck;
        check.Items.AddObject(QStringLiteral("Yes"), 0);
        check.Items.AddObject(QStringLiteral("No"), 1);
        grid.SetCellKind(3, check);
        grid.GetCellKind(2)->SetCellAlign(caRight | caBottom);
        model = std::make_unique<GridItemModel>(&grid);
        // In Fatal mode a broken model rule ends the whole test program at once instead of failing
        // one test, so the last change made before the abort is the one to look at.
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // Every body cell and heading of the model equals the grid's.
    void expectModelIsGrid(const char *when)
    {
        // The model starts counting after the fixed cells, so model (r, c) is grid column fc + c
        // and row fr + r. An ASSERT here returns only from this helper; a caller that loops has to
        // look at HasFatalFailure itself.
        const int fc = grid.FixedCols(), fr = grid.FixedRows();
        ASSERT_EQ(model->columnCount(), grid.ColCount() - fc) << when;
        ASSERT_EQ(model->rowCount(), grid.RowCount() - fr) << when;
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                ASSERT_EQ(model->index(r, c).data().toString(), grid.Cells(fc + c, fr + r))
                    << when << " at " << c << "," << r;
        // With no fixed rows the grid has no heading text to compare, and the model numbers its
        // sections instead.
        if (fr > 0) {
            for (int c = 0; c < model->columnCount(); ++c)
                ASSERT_EQ(model->headerData(c, Qt::Horizontal).toString(), grid.Cells(fc + c, 0))
                    << when;
        }
    }

    TComboGrid grid;
    std::unique_ptr<GridItemModel> model;
    // Members are destroyed in reverse order: first the checker, then the model it watches, then
    // the grid that the model reads. Keep this order of declaration.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(GridAsModel, BodyCellsHeadingsAndRoles)
{
    // The fixed row and column are left out: 4 columns and 5 rows give a body of 3 by 4.
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->index(0, 0).data().toString(), "1.1");
    EXPECT_EQ(model->index(3, 1).data(Qt::EditRole).toString(), "2.4");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "H2");
    EXPECT_EQ(model->headerData(2, Qt::Vertical).toString(), "R3");
    EXPECT_EQ(model->index(0, 1).data(Qt::TextAlignmentRole).toInt(),
        int(Qt::AlignRight | Qt::AlignBottom));
    EXPECT_EQ(model->index(0, 0).data(Qt::TextAlignmentRole).toInt(),
        int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_FALSE(model->index(0, 0).data(Qt::CheckStateRole).isValid());
    EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(model->index(0, 2)) & Qt::ItemIsUserCheckable);

    // A check cell's state is the face it draws.
    const struct {
        const char *text;
        Qt::CheckState state;
    } faces[] = { { "Yes", Qt::Checked }, { "no", Qt::Unchecked },
        { "Maybe", Qt::PartiallyChecked }, { "", Qt::PartiallyChecked } };
    // The item is found regardless of case, as "no" shows. A text that is none of the items,
    // including an empty one, is partially checked rather than unchecked.
    for (const auto &f : faces) {
        grid.SetCells(3, 1, QString::fromUtf8(f.text));
        EXPECT_EQ(model->index(0, 2).data(Qt::CheckStateRole).toInt(), int(f.state)) << f.text;
    }

    // Without fixed rows and columns, sections are numbered as Qt numbers them.
    grid.SetFixedRows(0);
    // With both fixed counts at zero the former headings become body cells: there are 5 rows, "H1"
    // is at model row 0, column 1, and section 0 is titled 1.
    grid.SetFixedCols(0);
    EXPECT_EQ(model->rowCount(), 5);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toInt(), 1);
    EXPECT_EQ(model->index(0, 1).data().toString(), "H1");
}

TEST_F(GridAsModel, SetDataIsOneEditOfTheCell)
{
    // The three signals go into one list because their order is part of what is checked: a start,
    // the edit with the text before and after, then an end.
    QStringList events;
    QObject::connect(&grid, &TStringGrid::cellEditStarted,
        [&](GridCell c) { events << QStringLiteral("start %1,%2").arg(c.col).arg(c.row); });
    QObject::connect(&grid, &TStringGrid::cellEdited,
        [&](GridCell c, const QString &before, const QString &after) {
            events << QStringLiteral("edit %1,%2 %3>%4").arg(c.col).arg(c.row).arg(before, after);
        });
    QObject::connect(&grid, &TStringGrid::cellEditFinished,
        [&](GridCell c) { events << QStringLiteral("end %1,%2").arg(c.col).arg(c.row); });
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);

    // Model row 1, column 0 is grid column 1, row 2, which held "1.2". The grid's coordinates put
    // the column first, hence "start 1,2".
    EXPECT_TRUE(model->setData(model->index(1, 0), QStringLiteral("new")));
    EXPECT_EQ(grid.Cells(1, 2), "new");
    EXPECT_EQ(events, (QStringList { "start 1,2", "edit 1,2 1.2>new", "end 1,2" }));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), model->index(1, 0));

    // A number is a text; a list is not, and changes nothing.
    EXPECT_TRUE(model->setData(model->index(1, 0), 42));
    EXPECT_EQ(grid.Cells(1, 2), "42");
    {
        // The block ends the log's life here, so it holds only the warning of this one call and
        // later messages go to the normal handler again.
        WarningLog warnings;
        EXPECT_FALSE(model->setData(model->index(1, 0), QVariantList { 1, 2 }));
        EXPECT_TRUE(warnings.contains("no cell text"));
    }
    EXPECT_EQ(grid.Cells(1, 2), "42");

    // Check states become the items that draw them; a text column has none.
    const struct {
        Qt::CheckState state;
        const char *text;
    } states[] = { { Qt::Checked, "Yes" }, { Qt::Unchecked, "No" }, { Qt::PartiallyChecked, "" } };
    // Partially checked has no item of its own, so setting it empties the cell. That is the
    // reverse of reading, where an empty cell counts as partially checked.
    for (const auto &s : states) {
        EXPECT_TRUE(model->setData(model->index(2, 2), int(s.state), Qt::CheckStateRole));
        EXPECT_EQ(grid.Cells(3, 3), QString::fromUtf8(s.text));
    }
    EXPECT_FALSE(model->setData(model->index(2, 0), int(Qt::Checked), Qt::CheckStateRole));
    // 7 is no Qt::CheckState, so the column's being a check column is not enough. The line above
    // tries the other half, a valid state in a column of plain text.
    EXPECT_FALSE(model->setData(model->index(2, 2), 7, Qt::CheckStateRole));

    EXPECT_TRUE(model->setHeaderData(0, Qt::Horizontal, QStringLiteral("Name")));
    EXPECT_EQ(grid.Cells(1, 0), "Name");
    // The model has only 4 rows, so index(9, 0) is an invalid index and the write must be refused.
    EXPECT_FALSE(model->setData(model->index(9, 0), QStringLiteral("x")));
}

TEST_F(GridAsModel, ChangesOnTheGridSideAreAnnounced)
{
    struct Case {
        const char *name;
        std::function<void(TComboGrid &)> change;
        QStringList expected;
    };
    // The changes are made in grid coordinates and the expected lines are in body coordinates, one
    // less each way because of the fixed row and column: inserting at grid column 2 is "+cols
    // 1-1". In the growing paste, a 2 by 2 block at (3, 4) needs one more column and one more row;
    // both are announced, columns first, before the data line for 2,3-3,4.
    const std::vector<Case> cases = {
        { "a cell", [](TComboGrid &g) { g.SetCells(2, 3, QStringLiteral("x")); },
            { "data 1,2-1,2" } },
        { "a heading", [](TComboGrid &g) { g.SetCells(2, 0, QStringLiteral("x")); },
            { "header h 1-1" } },
        { "a row heading", [](TComboGrid &g) { g.SetCells(0, 2, QStringLiteral("x")); },
            { "header v 1-1" } },
        { "the window's column insert",
            [](TComboGrid &g) { InsertColumn(g.Model(), g.CellKinds(), 2); },
            { "+cols? 1-1", "+cols 1-1" } },
        { "the window's column delete",
            [](TComboGrid &g) { DeleteColumn(g.Model(), g.CellKinds(), 3); },
            { "-cols? 2-2", "-cols 2-2" } },
        { "the window's row insert", [](TComboGrid &g) { InsertRow(g.Model(), 2); },
            { "+rows? 1-1", "+rows 1-1" } },
        { "the window's row delete", [](TComboGrid &g) { DeleteRow(g.Model(), 4); },
            { "-rows? 3-3", "-rows 3-3" } },
        { "more rows", [](TComboGrid &g) { g.SetRowCount(7); }, { "+rows? 4-5", "+rows 4-5" } },
        { "fewer columns", [](TComboGrid &g) { g.SetColCount(2); }, { "-cols? 1-2", "-cols 1-2" } },
        { "a paste is one change over its bounds",
            [](TComboGrid &g) { PasteTsv(g.Model(), 1, 1, QStringLiteral("a\tb\nc\td\ne\tf\n")); },
            { "data 0,0-1,2" } },
        { "a paste growing the grid",
            [](TComboGrid &g) { PasteTsv(g.Model(), 3, 4, QStringLiteral("a\tb\nc\td\n")); },
            { "+cols? 3-3", "+cols 3-3", "+rows? 4-4", "+rows 4-4", "data 2,3-3,4" } },
        { "a column into the fixed ones resets", [](TComboGrid &g) { g.Model().InsertColumn(0); },
            { "reset" } },
        { "the fixed rows", [](TComboGrid &g) { g.SetFixedRows(2); }, { "reset" } },
        { "a traded table",
            [](TComboGrid &g) {
                // The other table is local to this call, so after the swap the old cells die with
                // it while the grid keeps the 2 by 2 one. Nothing of the old layout holds for the
                // model any more, hence a reset.
                GridModel other(2, 2);
                g.Model().SwapCells(other);
            },
            { "reset" } },
    };
    for (const Case &c : cases) {
        // A new grid for each case keeps the expected numbers independent of the cases before it.
        TComboGrid g;
        g.SetColCount(4);
        g.SetRowCount(5);
        g.SetFixedCols(1);
        g.SetFixedRows(1);
        GridItemModel m(&g);
        QAbstractItemModelTester t(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Declared after the model so that it is destroyed first: the recording connections and
        // the list are gone before the checker, the model and the grid are taken down.
        QObject owner;
        QStringList *log = recordSignals(m, &owner);
        c.change(g);
        EXPECT_EQ(*log, c.expected) << c.name;
        // The announcements could be right while the counts are not, so the model's size is also
        // held against the grid's after the change.
        EXPECT_EQ(m.rowCount(), g.RowCount() - g.FixedRows()) << c.name;
        EXPECT_EQ(m.columnCount(), g.ColCount() - g.FixedCols())
            << c.name << " cols " << g.ColCount() << " fixed " << g.FixedCols();
    }
}

TEST_F(GridAsModel, ModelSideInsertsAndRemovesReachTheGrid)
{
    // Two rows go in above the body's first one, so "1.1" moves from grid row 1 to row 3, and
    // removing them brings it back.
    EXPECT_TRUE(model->insertRows(0, 2));
    EXPECT_EQ(grid.RowCount(), 7);
    EXPECT_EQ(grid.Cells(1, 3), "1.1");
    EXPECT_TRUE(model->removeRows(0, 2));
    EXPECT_EQ(grid.Cells(1, 1), "1.1");
    // Position 3 equals the column count, so this appends: the grid grows from 4 columns to 6.
    // Removing model column 0 then takes away grid column 1, and "2.1" moves into its place.
    EXPECT_TRUE(model->insertColumns(3, 2));
    EXPECT_EQ(grid.ColCount(), 6);
    EXPECT_TRUE(model->removeColumns(0, 1));
    EXPECT_EQ(grid.Cells(1, 1), "2.1");
    // The body keeps a row and a column.
    EXPECT_FALSE(model->removeRows(0, model->rowCount()));
    EXPECT_FALSE(model->removeColumns(0, model->columnCount()));
    EXPECT_FALSE(model->insertRows(-1, 1));
    // The model is a flat table, so a valid parent index is refused even when the row and the
    // count would be fine.
    EXPECT_FALSE(model->insertRows(0, 1, model->index(0, 0)));
    expectModelIsGrid("after the model's own inserts");
}

TEST_F(GridAsModel, RandomEditsCommandsAndPastesUnderTheChecker)
{
    // The fixed seed makes a failing walk repeatable in the same build.
    std::mt19937 random(20261217);
    // Plain modulo is used because the standard fixes what mt19937 yields but not what its
    // distributions make of it. A count of zero or less gives 0, which avoids a division by zero.
    const auto pick = [&](int n) { return n <= 0 ? 0 : static_cast<int>(random() % unsigned(n)); };
    for (int step = 0; step < 600; ++step) {
        const int cols = grid.ColCount(), rows = grid.RowCount();
        // Read again on each step, since a step may have changed the size or the number of fixed
        // rows.
        const int fc = grid.FixedCols(), fr = grid.FixedRows();
        switch (pick(12)) {
        case 0:
            grid.EditCell({ pick(cols), pick(rows) }, QString::number(step));
            break;
        case 1:
            grid.SetCells(pick(cols), pick(rows), QStringLiteral("s%1").arg(step));
            break;
        case 2:
            // The inserts stop at a size limit so that the grid stays small: each step ends with a
            // comparison of all its cells, which would grow slow.
            if (cols < 12)
                InsertColumn(grid.Model(), grid.CellKinds(), fc + pick(cols - fc));
            break;
        case 3:
            DeleteColumn(grid.Model(), grid.CellKinds(), fc + pick(cols - fc));
            break;
        case 4:
            // At least 1, so grid row 0 is left alone even while there are no fixed rows.
            if (rows < 30)
                InsertRow(grid.Model(), std::max(1, fr + pick(rows - fr)));
            break;
        case 5:
            DeleteRow(grid.Model(), std::max(1, fr + pick(rows - fr)));
            break;
        case 6:
            // Two rows of three cells, the middle one of the second row being empty. Pasted near
            // the right or lower edge, the block can reach past the grid and make it grow.
            PasteTsv(grid.Model(), pick(cols), pick(rows),
                QStringLiteral("p\tq\tr\n%1\t\tz\n").arg(step));
            break;
        case 7:
            model->setData(model->index(pick(model->rowCount()), pick(model->columnCount())),
                QStringLiteral("m%1").arg(step));
            break;
        case 8:
            // The position may equal the row count, which is an append; removals must stay below
            // it, so they pick from the count itself.
            if (model->rowCount() < 30)
                model->insertRows(pick(model->rowCount() + 1), 1 + pick(3));
            break;
        case 9:
            model->removeRows(pick(model->rowCount()), 1);
            break;
        case 10:
            // Pastes can push the size past the limits that the insert steps keep, so a grid grown
            // too large is cut back here to its first size.
            if (grid.ColCount() > 20 || grid.RowCount() > 40) {
                grid.SetColCount(4);
                grid.SetRowCount(5);
            } else {
                grid.SetFixedRows(pick(2) + (grid.RowCount() > 2 ? 0 : 0));
            }
            break;
        default:
            if (model->columnCount() < 12)
                model->insertColumns(pick(model->columnCount() + 1), 1);
            break;
        }
        expectModelIsGrid("random step");
        // The ASSERT in the helper left only the helper. Without this check the walk would go on
        // from a state already known to be wrong and bury the first failure.
        if (testing::Test::HasFatalFailure())
            return;
    }
}

TEST_F(GridAsModel, SortedByAProxyAndGoneWithItsGrid)
{
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(model.get());
    const QString texts[] = { "pear", "apple", "fig", "date" };
    for (int r = 0; r < 4; ++r)
        grid.SetCells(1, r + 1, texts[r]);
    // The proxy keeps sorting after this call, because its dynamic sorting is on by default; a
    // dataChanged from the grid's model is enough to make it move a row.
    proxy.sort(0);
    QStringList sorted;
    for (int r = 0; r < proxy.rowCount(); ++r)
        sorted << proxy.index(r, 0).data().toString();
    EXPECT_EQ(sorted, (QStringList { "apple", "date", "fig", "pear" }));
    // A change on the grid side moves the row in the proxy.
    grid.SetCells(1, 2, QStringLiteral("zucchini"));
    // Grid row 2 held "apple", the first in sorted order. As "zucchini" it must be last, at proxy
    // row 3.
    EXPECT_EQ(proxy.index(3, 0).data().toString(), "zucchini");

    // On the heap, so that the grid can be destroyed while its model is still in use. The model
    // must then turn into an empty table that refuses writes, with the checker still attached.
    auto *other = new TComboGrid;
    GridItemModel orphan(other);
    QAbstractItemModelTester t(&orphan, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(orphan.rowCount(), 4);
    delete other;
    EXPECT_EQ(orphan.rowCount(), 0);
    EXPECT_EQ(orphan.grid(), nullptr);
    EXPECT_FALSE(orphan.setData(orphan.index(0, 0), QStringLiteral("x")));
}

// ---------------------------------------------------------------------------
// A model shown in the grid.

QStandardItemModel *fruitModel(QObject *parent)
{
    // The parent owns the model, and the model owns the items added to it, so a caller has nothing
    // to delete.
    auto *m = new QStandardItemModel(0, 3, parent);
    m->setHorizontalHeaderLabels({ "Name", "Count", "Ripe" });
    const char *names[] = { "pear", "apple", "fig", "date" };
    for (int r = 0; r < 4; ++r) {
        auto *ripe = new QStandardItem;
        ripe->setCheckable(true);
        // Odd rows are checked: "apple" and "date" are, "pear" and "fig" are not. The counts run
        // 0, 10, 20, 30.
        ripe->setCheckState(r % 2 ? Qt::Checked : Qt::Unchecked);
        m->appendRow({ new QStandardItem(QString::fromUtf8(names[r])),
            new QStandardItem(QString::number(r * 10)), ripe });
    }
    return m;
}

struct ModelInGrid : testing::Test {
    // No fixed columns, so a model column has the same number in the grid, while a model row r is
    // grid row r + 1 below the headings. The first item, "ripe", stands for checked and the
    // second, "green", for unchecked.
    ModelInGrid()
    {
        grid.SetFixedCols(0);
        grid.SetFixedRows(1);
        grid.SetOptions(grid.Options() | goEditing);
        grid.resize(300, 200);
        TCellKind check;
        check.Kind = ckCheck;
        check.Items.AddObject(QStringLiteral("ripe"), 0);
        check.Items.AddObject(QStringLiteral("green"), 1);
        grid.SetCellKind(2, check);
    }

    // Every cell of the grid's body is the model's, as the grid shows it.
    void expectGridIsModel(QAbstractItemModel &m, const char *when)
    {
        const int fc = grid.FixedCols(), fr = grid.FixedRows();
        // A grid body keeps at least one row and one column, so an empty model is shown as one
        // blank row, not as none.
        ASSERT_EQ(grid.RowCount() - fr, std::max(1, m.rowCount())) << when;
        ASSERT_EQ(grid.ColCount() - fc, std::max(1, m.columnCount())) << when;
        for (int c = 0; c < m.columnCount(); ++c)
            ASSERT_EQ(grid.Cells(fc + c, 0), m.headerData(c, Qt::Horizontal).toString()) << when;
        for (int r = 0; r < m.rowCount(); ++r)
            for (int c = 0; c < m.columnCount(); ++c) {
                const QModelIndex i = m.index(r, c);
                QString expected = i.data(Qt::EditRole).toString();
                // In the check column the grid shows the item for the check state, not the model's
                // text. A cell there without a check state, as in a row inserted with only a name,
                // falls back to its text.
                if (c == 2 && i.data(Qt::CheckStateRole).isValid())
                    expected = i.data(Qt::CheckStateRole).toInt() == Qt::Checked ? "ripe" : "green";
                ASSERT_EQ(grid.Cells(fc + c, fr + r), expected) << when << " at " << c << "," << r;
            }
    }

    TComboGrid grid;
};

TEST_F(ModelInGrid, ShowsTheModelAndFollowsItsChanges)
{
    QStandardItemModel *m = fruitModel(&grid);
    grid.setSourceModel(m);
    EXPECT_EQ(grid.sourceModel(), m);
    expectGridIsModel(*m, "shown");
    EXPECT_EQ(grid.Cells(0, 1), "pear");
    EXPECT_EQ(grid.Cells(2, 2), "ripe");
    EXPECT_EQ(grid.Cells(1, 0), "Count");

    // The current cell stays on its row while rows come and go around it.
    grid.FocusCell(1, 3, true); // fig
    struct Step {
        const char *name;
        std::function<void()> change;
        const char *currentName; // the name in the current row after it
    };
    // The steps build on one another. "kiwi" at the top pushes "fig" from grid row 3 to row 4, and
    // removing the row of "quince" brings it back to 3. The name in the current row is compared
    // rather than its number, because the number is meant to change.
    const std::vector<Step> steps = {
        { "a text", [&] { m->item(0, 0)->setText("quince"); }, "fig" },
        { "a check", [&] { m->item(0, 2)->setCheckState(Qt::Checked); }, "fig" },
        { "a row before", [&] { m->insertRow(0, new QStandardItem("kiwi")); }, "fig" },
        { "a row after", [&] { m->appendRow(new QStandardItem("lime")); }, "fig" },
        { "a row removed before", [&] { m->removeRow(1); }, "fig" },
        { "a column", [&] { m->insertColumn(1); }, "fig" },
        { "a column removed", [&] { m->removeColumn(1); }, "fig" },
        { "sorted", [&] { m->sort(0); }, "fig" },
        { "moved", [&] { m->moveRow(QModelIndex(), 0, QModelIndex(), m->rowCount()); }, "fig" },
        { "a heading", [&] { m->setHeaderData(1, Qt::Horizontal, "Number"); }, "fig" },
    };
    for (const Step &s : steps) {
        s.change();
        expectGridIsModel(*m, s.name);
        EXPECT_EQ(grid.Cells(0, grid.Row()), QString::fromUtf8(s.currentName)) << s.name;
    }
    EXPECT_EQ(grid.Cells(1, 0), "Number");

    // A model with no rows leaves one empty row, which takes no edits.
    QSignalSpy refused(&grid, &TComboGrid::sourceEditRefused);
    m->setRowCount(0);
    expectGridIsModel(*m, "empty");
    grid.SetCells(0, 1, QStringLiteral("x"));
    EXPECT_EQ(grid.Cells(0, 1), "");
    EXPECT_EQ(refused.count(), 1);
    m->appendRow(new QStandardItem("back"));
    expectGridIsModel(*m, "a row again");

    // The grid lets go of a model that goes, keeping what it shows.
    delete m;
    EXPECT_EQ(grid.sourceModel(), nullptr);
    EXPECT_EQ(grid.Cells(0, 1), "back");
    // With no model behind it the grid is a plain one again, and a write stays in its own cells.
    grid.SetCells(0, 1, QStringLiteral("still editable"));
    EXPECT_EQ(grid.Cells(0, 1), "still editable");
}

TEST_F(ModelInGrid, RowHeadingsFollowTheModel)
{
    // The fixed column takes the model's vertical headings and adds to the count: 1 + 2 model
    // columns make 3.
    grid.SetFixedCols(1);
    QStandardItemModel m(3, 2);
    grid.setSourceModel(&m);
    EXPECT_EQ(grid.ColCount(), 3);
    // Starts at row 1 to skip the corner cell, which belongs to no model row.
    const auto headings = [&] {
        QStringList h;
        for (int r = 1; r < grid.RowCount(); ++r)
            h << grid.Cells(0, r);
        return h;
    };
    // Qt numbers the sections of a model without labels by position: a row
    // inserted above renumbers those below without telling.
    EXPECT_EQ(headings(), (QStringList { "1", "2", "3" }));
    // The model sends no headerDataChanged for this, so the grid has to read the headings below
    // the new row again by itself; otherwise they would read "1", "1", "2", "3".
    m.insertRow(0);
    EXPECT_EQ(headings(), (QStringList { "1", "2", "3", "4" }));
    m.removeRows(0, 2);
    EXPECT_EQ(headings(), (QStringList { "1", "2" }));
    m.setVerticalHeaderLabels({ "first", "second" });
    EXPECT_EQ(headings(), (QStringList { "first", "second" }));
    // Fixed columns changed while shown: the model is read into the new layout.
    grid.SetFixedCols(0);
    EXPECT_EQ(grid.ColCount(), 2);
    EXPECT_EQ(grid.Cells(0, 0), "1");
}

// Refuses any text with a digit, as a validating model would.
class PickyModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    // The override works on the model's setData alone: texts given to an item directly, such as
    // the names "n0" to "n2" in the test below, skip the digit check. Roles other than EditRole,
    // check states among them, pass unchanged.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role == Qt::EditRole && value.toString().contains(QRegularExpression("[0-9]")))
            return false;
        // Kept as the model keeps names: trimmed.
        return QStandardItemModel::setData(
            index, role == Qt::EditRole ? QVariant(value.toString().trimmed()) : value, role);
    }
};

TEST_F(ModelInGrid, EditsGoToTheModelAndARefusalRestoresTheCell)
{
    PickyModel m(3, 3);
    m.setHorizontalHeaderLabels({ "Name", "Note", "Ripe" });
    for (int r = 0; r < 3; ++r) {
        m.setItem(r, 0, new QStandardItem(QStringLiteral("n%1").arg(r)));
        auto *ripe = new QStandardItem;
        ripe->setCheckable(true);
        ripe->setCheckState(Qt::Unchecked);
        m.setItem(r, 2, ripe);
    }
    grid.setSourceModel(&m);
    QSignalSpy refused(&grid, &TComboGrid::sourceEditRefused);

    // A program's write goes at once, in the model's own form.
    grid.SetCells(1, 1, QStringLiteral("  sweet  "));
    EXPECT_EQ(m.item(0, 1)->text(), "sweet");
    EXPECT_EQ(grid.Cells(1, 1), "sweet");

    // A check step is the check state.
    grid.SetCells(2, 2, QStringLiteral("ripe"));
    EXPECT_EQ(m.item(1, 2)->checkState(), Qt::Checked);

    // Typed in the editor: the model hears of it when the editor leaves.
    grid.show();
    // The editor and the key events need a window that is really on screen; going on without one
    // would only make the later checks fail for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.FocusCell(1, 3, true);
    grid.ShowEditor();
    ASSERT_TRUE(grid.EditorShowing());
    QTest::keyClicks(grid.InplaceEditor(), QStringLiteral("tart"));
    EXPECT_EQ(grid.Cells(1, 3), "tart");
    // No item was ever set at row 2, column 1, so a null pointer proves that nothing has been
    // written there. The grid's own cell already shows the typed text.
    EXPECT_EQ(m.item(2, 1), nullptr) << "not before the edit ends";
    // Moving up leaves the cell, and that ends the edit and sends the whole word to the model as
    // one write.
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Up);
    EXPECT_EQ(m.item(2, 1)->text(), "tart");

    // Refused: the cell shows the model's value again, and a signal tells.
    grid.FocusCell(0, 1, true);
    grid.ShowEditor();
    // Selected so that the typing replaces "n0" rather than adding to it. The result "n2" contains
    // a digit, which the model refuses.
    grid.InplaceEditor()->selectAll();
    QTest::keyClicks(grid.InplaceEditor(), QStringLiteral("n2"));
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Down);
    EXPECT_EQ(m.item(0, 0)->text(), "n0");
    EXPECT_EQ(grid.Cells(0, 1), "n0");
    ASSERT_EQ(refused.count(), 1);
    // The signal carries the cell and the text that was turned down, which can no longer be read
    // from the grid once the cell has been restored.
    EXPECT_EQ(refused.at(0).at(0).value<GridCell>(), (GridCell { 0, 1 }));
    EXPECT_EQ(refused.at(0).at(1).toString(), "n2");
}

TEST_F(ModelInGrid, RandomModelChangesUnderTheChecker)
{
    QStandardItemModel *m = fruitModel(&grid);
    QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.setSourceModel(m);
    std::mt19937 random(42);
    const auto pick = [&](int n) { return n <= 0 ? 0 : static_cast<int>(random() % unsigned(n)); };
    for (int step = 0; step < 400; ++step) {
        const int rows = m->rowCount();
        switch (pick(9)) {
        case 0:
            // With no rows, or in a row inserted without items, there is no item to change, so the
            // pointer is checked.
            if (QStandardItem *item = m->item(pick(rows), 0))
                item->setText(QString::number(step));
            break;
        case 1:
            m->setData(m->index(pick(rows), pick(2)), QStringLiteral("v%1").arg(step));
            break;
        case 2:
            if (rows < 40)
                m->insertRows(pick(rows + 1), 1 + pick(4));
            break;
        case 3:
            if (rows > 0)
                m->removeRows(pick(rows), 1);
            break;
        case 4:
            m->sort(pick(2), pick(2) ? Qt::AscendingOrder : Qt::DescendingOrder);
            break;
        case 5:
            if (rows > 1)
                m->moveRow(QModelIndex(), pick(rows), QModelIndex(), pick(rows + 1));
            break;
        case 6:
            // New columns go in at 3 or beyond and removals start there too, so columns 0 to 2
            // keep their places and the check column stays at 2. With 5 columns the insert picks 3
            // to 5; with 6 the removal does the same.
            if (m->columnCount() < 6)
                m->insertColumn(3 + pick(m->columnCount() - 2));
            else
                m->removeColumn(3 + pick(m->columnCount() - 3));
            break;
        case 7:
            // Only the two text columns are written. While the model is empty, the row picked is
            // 1, the blank row, so refused writes are part of the walk as well.
            grid.SetCells(pick(2), 1 + pick(std::max(1, rows)), QStringLiteral("g%1").arg(step));
            break;
        default:
            // Rare on purpose within this case, as it throws away everything built so far. clear()
            // also drops the columns, so the three that the other steps count on are put back.
            if (pick(10) == 0) {
                m->clear();
                m->setColumnCount(3);
            } else if (rows > 0) {
                m->setData(m->index(pick(rows), 2), pick(2) ? Qt::Checked : Qt::Unchecked,
                    Qt::CheckStateRole);
            }
            break;
        }
        expectGridIsModel(*m, "random step");
        if (HasFatalFailure())
            return;
    }
}

// Hands out its rows a batch at a time, as a database query does.
class LazyModel : public QAbstractTableModel {
public:
    // total is what exists and fetched is what has been handed out. rowCount reports fetched, so a
    // view learns of further rows only through canFetchMore and fetchMore.
    int total = 1000;
    int batch = 40;
    int fetched = 40;
    int fetches = 0;
    int rowCount(const QModelIndex &p = QModelIndex()) const override
    {
        return p.isValid() ? 0 : fetched;
    }
    int columnCount(const QModelIndex &p = QModelIndex()) const override
    {
        return p.isValid() ? 0 : 2;
    }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return QStringLiteral("%1:%2").arg(i.row()).arg(i.column());
    }
    bool canFetchMore(const QModelIndex &p) const override
    {
        return !p.isValid() && fetched < total;
    }
    void fetchMore(const QModelIndex &p) override
    {
        if (p.isValid())
            return;
        // The last batch may be shorter. Ask canFetchMore first: with nothing left the count would
        // be 0, and the inserted range would end before it starts.
        const int n = std::min(batch, total - fetched);
        ++fetches;
        // The range is inclusive, 40 to 79 for the first fetch, and is announced before fetched
        // grows, since Qt wants the begin call made while the old row count still holds.
        beginInsertRows(QModelIndex(), fetched, fetched + n - 1);
        fetched += n;
        endInsertRows();
    }
};

TEST_F(ModelInGrid, ALazyModelIsFetchedAsTheViewNearsItsEnd)
{
    LazyModel m;
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setSourceModel(&m);
    // Lets the fetches that wait for the event loop run, so that the count below is what showing
    // the model costs before the user moves.
    QCoreApplication::processEvents();
    EXPECT_LT(m.fetched, 200) << "not all at once";
    EXPECT_EQ(grid.RowCount(), 1 + m.fetched);
    // Grid row 40 is model row 39, the last of the first batch.
    EXPECT_EQ(grid.Cells(1, 40), "39:1");
    const int before = m.fetched;
    // The user goes to the last row, again and again, as Ctrl+End does.
    for (int i = 0; i < 200 && m.fetched < m.total; ++i) {
        grid.FocusCell(0, grid.RowCount() - 1, true);
        QCoreApplication::processEvents(); // the fetch waits for the model's signals to end
    }
    EXPECT_GT(m.fetched, before);
    EXPECT_EQ(m.fetched, m.total);
    EXPECT_EQ(grid.RowCount(), 1 + m.total);
    EXPECT_EQ(grid.Cells(1, 1000), "999:1");
}

// Reports what it is told to, right or wrong.
class FaultyModel : public QAbstractTableModel {
public:
    // Public and changed without any signal, so a test decides on its own when, and whether, the
    // grid hears of it.
    int rows = 3;
    int cols = 2;
    QVariant value = QStringLiteral("ok");
    int rowCount(const QModelIndex &p = QModelIndex()) const override
    {
        return p.isValid() ? 0 : rows;
    }
    int columnCount(const QModelIndex &p = QModelIndex()) const override
    {
        return p.isValid() ? 0 : cols;
    }
    QVariant data(const QModelIndex &, int role) const override
    {
        return role == Qt::DisplayRole || role == Qt::EditRole ? value : QVariant();
    }
    void announce(int top, int bottom)
    {
        // createIndex doesn't check its row, so an index past the end can be sent; index() would
        // give an invalid one instead.
        Q_EMIT dataChanged(createIndex(top, 0), createIndex(bottom, 1));
    }
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endResetModel;
    void tellRowsInsertedWithoutAny()
    {
        // Three rows are announced but the count is left as it was, so the model's signals and its
        // rowCount contradict each other.
        beginInsertRows(QModelIndex(), rows, rows + 2);
        endInsertRows();
    }
};

TEST_F(ModelInGrid, FaultyModelsAreNamedNotFollowedIntoACrash)
{
    FaultyModel m;
    grid.setSourceModel(&m);
    EXPECT_EQ(grid.Cells(0, 1), "ok");
    struct Fault {
        const char *name;
        std::function<void()> act;
        const char *warning; // part of it; null: none expected
    };
    // The faults run in order on one model and keep its state: the second sets 2 rows, and with
    // that count the change up to row 50 lies beyond the end and the announced insert names rows
    // that don't exist.
    const std::vector<Fault> faults = {
        { "negative rows",
            [&] {
                m.rows = -5;
                m.beginResetModel();
                m.endResetModel();
            },
            "reports -5 rows" },
        { "a list for a text",
            [&] {
                m.rows = 2;
                m.value = QVariantList { 1, 2 };
                m.beginResetModel();
                m.endResetModel();
            },
            nullptr },
        { "changes beyond its rows", [&] { m.announce(0, 50); }, "outside" },
        { "rows it does not have", [&] { m.tellRowsInsertedWithoutAny(); }, "does not match" },
        { "a change during its reset",
            [&] {
                m.beginResetModel();
                m.announce(0, 1);
                m.endResetModel();
            },
            "during a reset" },
    };
    for (const Fault &f : faults) {
        // A log for each fault, so a warning from an earlier one can't satisfy a later check.
        WarningLog warnings;
        f.act();
        if (f.warning) {
            EXPECT_TRUE(warnings.contains(QString::fromUtf8(f.warning)))
                << f.name << ": " << warnings.lines.join('\n').toStdString();
        }
        // A negative count is taken as 0, and the body still keeps one row: -5 gives 1 + 1 = 2
        // grid rows, while 2 gives 3. An ASSERT, because the next fault starts from this state.
        ASSERT_EQ(grid.RowCount(), 1 + std::max(1, std::max(0, m.rows))) << f.name;
    }
    EXPECT_EQ(grid.Cells(0, 1), "") << "a list is no text";
}

} // namespace
