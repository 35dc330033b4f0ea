// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The recovery file: its format read back and refused when broken, the
// writer's whole-or-nothing files and its coalescing, and the files of
// several windows in one folder.
#include "grid_text.h"
#include "table_recovery.h"
#include "table_recovery_files.h"
#include "table_recovery_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <atomic>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>

using namespace ComboGrid;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs the event loop until condition holds; false when the deadline passed.
bool waitFor(const std::function<bool()> &condition, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

TableSnapshot snapshotOf(const GridModel &g, QPoint current = QPoint(1, 1),
    const QString &path = QString(), bool saved = false)
{
    std::vector<TCellAlignment> aligns;
    for (int c = 0; c < g.ColCount(); ++c)
        aligns.push_back(TCellAlignment(1u << (c % 3)) | caMiddle);
    return SnapshotTable(g, aligns, current, path, saved);
}

QString tableText(const RecoveredTable &t)
{
    QStringList widths, aligns;
    for (int c = 0; c < t.table.cells.ColCount(); ++c) {
        widths << QString::number(t.table.cells.ColWidth(c));
        aligns << QString::number(t.table.aligns[static_cast<size_t>(c)]);
    }
    return QStringLiteral("%1 w%2 a%3 @%4,%5 %6%7")
        .arg(gridText(t.table.cells), widths.join(QLatin1Char(',')), aligns.join(QLatin1Char(',')))
        .arg(t.currentCell.x())
        .arg(t.currentCell.y())
        .arg(t.filePath, t.saved ? QStringLiteral(" saved") : QString());
}

struct RoundTripCase {
    const char *name;
    std::function<GridModel()> grid;
    QString path;
    bool saved;
};

TEST(TableRecoveryFormat, RoundTripsEveryPartOfTheTable)
{
    const RoundTripCase cases[] = {
        { "the smallest grid", [] { return GridModel(1, 1); }, QString(), false },
        { "names, widths, a saved file",
            [] {
                GridModel g = namedGrid(3, 4);
                g.SetColWidth(0, 0);
                g.SetColWidth(2, 32000);
                return g;
            },
            QStringLiteral("/home/u/表.csv"), true },
        { "Japanese, separators and line breaks, empty cells and columns",
            [] {
                GridModel g(4, 3);
                g.SetCell(0, 0, u"見出し");
                g.SetCell(2, 0, u"a\tb\r\nc\"d\"");
                g.SetCell(3, 2, u"𠮷野家 \\cell {x}");
                return g;
            },
            QStringLiteral("/tmp/a b"), false },
        { "a long cell beside short ones",
            [] {
                GridModel g(2, 2);
                g.SetCell(1, 0, QString(100000, QLatin1Char('x')));
                g.SetCell(0, 1, u"y");
                return g;
            },
            QString(), false },
        { "a smaller table after it", [] { return namedGrid(1, 2); }, QString(), false },
    };
    // One snapshot taken into again and again, as the keeper does, holds
    // nothing of the tables before.
    TableSnapshot reused;
    for (const RoundTripCase &c : cases) {
        SCOPED_TRACE(c.name);
        const GridModel g = c.grid();
        const TableSnapshot s = snapshotOf(g, QPoint(g.ColCount() - 1, 0), c.path, c.saved);
        SnapshotTable(reused, g, s.aligns, s.currentCell, c.path, c.saved);
        EXPECT_EQ(EncodeTableRecovery(reused), EncodeTableRecovery(s));
        const RecoveredTable back = DecodeTableRecovery(EncodeTableRecovery(s));
        EXPECT_EQ(gridText(back.table.cells), gridText(g));
        RecoveredTable expected;
        expected.table.cells = g;
        for (int col = 0; col < g.ColCount(); ++col)
            expected.table.aligns.push_back(TCellAlignment(1u << (col % 3)) | caMiddle);
        expected.currentCell = QPoint(g.ColCount() - 1, 0);
        expected.filePath = c.path;
        expected.saved = c.saved;
        EXPECT_EQ(tableText(back), tableText(expected));
    }
}

// A valid file's bytes with a payload field changed and the checksum made to
// match again, so that the field's own check is what refuses it.
QByteArray withField(QByteArray file, qsizetype payloadOffset, std::uint32_t value)
{
    qToLittleEndian(value, file.data() + 32 + payloadOffset);
    qToLittleEndian(TableRecoveryChecksum(QByteArrayView(file).sliced(32)), file.data() + 24);
    return file;
}

TEST(TableRecoveryFormat, RefusesBrokenFilesWithAReason)
{
    GridModel g = namedGrid(3, 3);
    const QByteArray good = EncodeTableRecovery(snapshotOf(g, QPoint(0, 0), QStringLiteral("f")));
    // Payload offsets: flags 0, columns 4, rows 8, current 12/16, path length
    // 20, path 24 (one unit), widths 26.
    QByteArray flipped = good;
    flipped[good.size() - 3] = char(flipped[good.size() - 3] ^ 0x10);
    QByteArray later = good;
    qToLittleEndian<std::uint32_t>(2, later.data() + 8);
    QByteArray zero = good;
    qToLittleEndian<std::uint32_t>(0, zero.data() + 8);
    QByteArray longer = good + "x";
    QByteArray claimsMore = good;
    qToLittleEndian<std::uint64_t>(1u << 30, claimsMore.data() + 16);
    QByteArray negativeWidth = withField(good, 26, 0xFFFFFFFFu);
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        { "empty", QByteArray(), "not a recovery file" },
        { "another file", QByteArray("\\par\\pard\\trowd"), "not a recovery file" },
        { "a later version", later, "later version" },
        { "version 0", zero, "version is 0" },
        { "a byte flipped", flipped, "checksum" },
        { "a byte more", longer, "where it says" },
        { "a payload longer than the file", claimsMore, "where it says" },
        { "huge column count", withField(good, 4, 0xFFFFFFF0u), "column count" },
        { "huge row count", withField(good, 8, 0x7FFFFFFFu), "row count" },
        { "no columns", withField(good, 4, 0), "0 columns" },
        { "a huge file name", withField(good, 20, 0xFFFFFFFFu), "file name" },
        { "a negative width", negativeWidth, "width of -1" },
        // Row 0's count, after 3 widths and 3 alignments.
        { "more texts than columns", withField(good, 26 + 15, 4), "stores 4 texts" },
        { "a text longer than the file", withField(good, 26 + 15 + 4, 0x10000000u), "code units" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DecodeTableRecovery(c.bytes);
            ADD_FAILURE() << "read";
        } catch (const ETableRecoveryError &e) {
            EXPECT_TRUE(e.Reason.contains(QLatin1String(c.reason))) << e.Reason.toStdString();
        }
    }
}

TEST(TableRecoveryFormat, RefusesTheFileCutAtEveryByte)
{
    GridModel g(2, 2);
    g.SetCell(0, 0, u"表");
    g.SetCell(1, 1, u"ab");
    const QByteArray good = EncodeTableRecovery(snapshotOf(g, QPoint(0, 1), QStringLiteral("p")));
    ASSERT_EQ(gridText(DecodeTableRecovery(good).table.cells), QStringLiteral("表|./.|ab"));
    for (qsizetype n = 0; n < good.size(); ++n)
        EXPECT_THROW(DecodeTableRecovery(QByteArrayView(good).first(n)), ETableRecoveryError) << n;
}

TEST(TableRecoveryDir, FollowsTheStateHomeWhereItIsAbsolute)
{
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    const QString fallback = QDir::homePath() + QStringLiteral("/.local/state/create-table");
    const struct {
        const char *value;
        QString expected;
    } cases[] = {
        { "/srv/state", QStringLiteral("/srv/state/create-table") },
        { "", fallback },
        { "relative/state", fallback },
    };
    for (const auto &c : cases) {
        qputenv("XDG_STATE_HOME", c.value);
        EXPECT_EQ(TableRecoveryDir(), c.expected) << c.value;
    }
    qputenv("XDG_STATE_HOME", saved);
}

// A reader that keeps reading the file while the writer replaces it with
// tables of different sizes only ever sees one whole table.
TEST(TableRecoveryWriter, EveryReadSeesOneWholeTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.recovery"));
    std::vector<GridModel> tables;
    for (int n = 0; n < 4; ++n)
        tables.push_back(namedGrid(3 + n, 2000 * (n + 1)));
    TRecoveryWriter writer(path);
    writer.Submit(snapshotOf(tables[0]));
    writer.Flush();
    std::atomic<bool> done { false };
    std::atomic<int> reads { 0 }, broken { 0 };
    std::thread reader([&] {
        while (!done) {
            try {
                const RecoveredTable t = DecodeTableRecovery(fileBytes(path));
                if (t.table.cells.RowCount() % 2000 != 0)
                    ++broken;
            } catch (const ETableRecoveryError &) {
                ++broken;
            }
            ++reads;
        }
    });
    for (int i = 0; i < 40; ++i) {
        writer.Submit(snapshotOf(tables[static_cast<size_t>(i % 4)]));
        writer.Flush();
    }
    done = true;
    reader.join();
    EXPECT_EQ(broken, 0);
    EXPECT_GT(reads, 0);
    EXPECT_EQ(writer.Writes(), 41);
    EXPECT_EQ(gridText(DecodeTableRecovery(fileBytes(path)).table.cells), gridText(tables[3]));
    // No temporary file left beside it.
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("t.recovery") });
}

// The memory asked for ahead of a snapshot is ready once Flush returns, and
// the spare handed out then holds it: a snapshot taken into it needs no new
// pages, so the input thread is not held by the kernel's page faults.
TEST(TableRecoveryWriter, PreparedMemoryIsTheSpareAfterFlush)
{
    QTemporaryDir dir;
    TRecoveryWriter writer(dir.filePath(QStringLiteral("t.recovery")));
    const GridModel grid = namedGrid(10, 20000);
    const TableSnapshotSize size = SnapshotSize(grid);
    writer.Prepare(size);
    writer.Flush();
    EXPECT_FALSE(writer.Preparing());
    TableSnapshot spare = writer.TakeSpare();
    EXPECT_GE(spare.chars.size(), size.units);
    EXPECT_GE(spare.lengths.size(), size.texts);
    EXPECT_GE(spare.rowCells.size(), size.rows);
    const char16_t *before = spare.chars.data();
    SnapshotTable(spare, grid, std::vector<TCellAlignment>(10, caLeft | caMiddle), QPoint(1, 1),
        QString(), false);
    EXPECT_EQ(spare.chars.data(), before); // filled in place, not reallocated
    EXPECT_EQ(spare.chars.size(), size.units);
}

// A write that fails (here: the file may not grow beyond a limit, as a full
// disk would stop it, and which binds root too) leaves the last whole file.
TEST(TableRecoveryWriter, AFailedWriteLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.recovery"));
    TRecoveryWriter writer(path);
    writer.Submit(snapshotOf(namedGrid(2, 2)));
    writer.Flush();
    const QByteArray before = fileBytes(path);
    ASSERT_FALSE(before.isEmpty());

    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = static_cast<rlim_t>(before.size() + 100);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    writer.Submit(snapshotOf(namedGrid(9, 900)));
    writer.Flush();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(writer.LastError().isEmpty());
    EXPECT_EQ(writer.Writes(), 1);
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("t.recovery") });

    // The next write that fits succeeds again.
    writer.Submit(snapshotOf(namedGrid(3, 3)));
    writer.Flush();
    EXPECT_TRUE(writer.LastError().isEmpty());
    EXPECT_EQ(
        gridText(DecodeTableRecovery(fileBytes(path)).table.cells), gridText(namedGrid(3, 3)));
}

// The fixture's table changes as a window's would, and the keeper is told.
class KeeperTest : public testing::Test {
protected:
    std::unique_ptr<TTableRecoveryKeeper> keeper()
    {
        QString error;
        auto slot = TRecoverySlot::Create(dir.path(), &error);
        EXPECT_TRUE(slot) << error.toStdString();
        return std::make_unique<TTableRecoveryKeeper>(std::move(slot), [this](TableSnapshot &s) {
            ++snapshots;
            s = snapshotOf(grid, QPoint(0, 1), QStringLiteral("/f.csv"), false);
        });
    }
    QString onDisk(const QString &path)
    {
        try {
            return gridText(DecodeTableRecovery(fileBytes(path)).table.cells);
        } catch (const ETableRecoveryError &) {
            return QString();
        }
    }

    QTemporaryDir dir;
    GridModel grid { 2, 2 };
    int snapshots = 0;
};

TEST_F(KeeperTest, ManyChangesMakeOneSnapshotAndTheFileFollows)
{
    auto k = keeper();
    const QString path = k->FilePath();
    for (int i = 0; i < 200; ++i) {
        grid.SetCell(0, 0, QString::number(i));
        k->Changed();
    }
    EXPECT_EQ(snapshots, 0) << "taken on the first change instead of after a pause";
    ASSERT_TRUE(waitFor([&] { return onDisk(path) == QStringLiteral("199|./.|."); }));
    k->Writer().Flush();
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(k->Writer().Writes(), 1);

    grid.SetCell(1, 1, u"z");
    k->Changed();
    ASSERT_TRUE(waitFor([&] { return onDisk(path) == QStringLiteral("199|./.|z"); }));
    EXPECT_EQ(snapshots, 2);
}

TEST_F(KeeperTest, WriteNowForgetAndTheEnd)
{
    auto k = keeper();
    const QString path = k->FilePath();
    grid.SetCell(0, 0, u"a");
    k->Changed();
    k->WriteNow();
    EXPECT_EQ(onDisk(path), QStringLiteral("a|./.|."));

    // Forgotten: the file goes, the lock stays held for the next change.
    k->Forget();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral(".lock")));
    EXPECT_TRUE(ClaimLeftTables(dir.path()).tables.empty());
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral(".lock")));

    // A change still waiting is written as the keeper ends, and stays.
    grid.SetCell(1, 0, u"b");
    k->Changed();
    k.reset();
    EXPECT_EQ(onDisk(path), QStringLiteral("a|b/.|."));

    // An ending with nothing to keep leaves no file at all.
    auto k2 = keeper();
    const QString path2 = k2->FilePath();
    k2.reset();
    EXPECT_FALSE(QFileInfo::exists(path2));
    EXPECT_FALSE(QFileInfo::exists(path2 + QStringLiteral(".lock")));
}

TEST_F(KeeperTest, TwoWindowsKeepTheirOwnFilesAndAStartTakesOnlyTheEndedOnes)
{
    GridModel other(1, 1);
    other.SetCell(0, 0, u"other");
    QString error;
    auto a = std::make_unique<TTableRecoveryKeeper>(
        TRecoverySlot::Create(dir.path(), &error), [&](TableSnapshot &s) { s = snapshotOf(grid); });
    auto b = std::make_unique<TTableRecoveryKeeper>(TRecoverySlot::Create(dir.path(), &error),
        [&](TableSnapshot &s) { s = snapshotOf(other); });
    ASSERT_NE(a->FilePath(), b->FilePath());
    grid.SetCell(0, 0, u"mine");
    a->WriteNow();
    b->WriteNow();
    EXPECT_EQ(onDisk(a->FilePath()), QStringLiteral("mine|./.|."));
    EXPECT_EQ(onDisk(b->FilePath()), QStringLiteral("other"));

    // Both running: a start takes neither.
    EXPECT_TRUE(ClaimLeftTables(dir.path()).tables.empty());

    // a's window ends with its table kept: the next start takes it, and
    // only it, with its file held; a second start at the same time gets none.
    const QString aPath = a->FilePath();
    a.reset();
    TLeftTables first = ClaimLeftTables(dir.path());
    TLeftTables second = ClaimLeftTables(dir.path());
    ASSERT_EQ(first.tables.size(), 1u);
    EXPECT_TRUE(second.tables.empty());
    EXPECT_EQ(first.tables[0].slot->FilePath(), aPath);
    EXPECT_EQ(tableText(first.tables[0].content), QStringLiteral("mine|./.|. w64,64 a17,18 @1,1 "));
    EXPECT_EQ(onDisk(b->FilePath()), QStringLiteral("other"));

    // The window that shows it again keeps writing the same file.
    TTableRecoveryKeeper again(
        std::move(first.tables[0].slot), [&](TableSnapshot &s) { s = snapshotOf(grid); });
    grid.SetCell(1, 1, u"new");
    again.WriteNow();
    EXPECT_EQ(onDisk(aPath), QStringLiteral("mine|./.|new"));
}

TEST(TableRecoveryFiles, AFileThatDoesNotReadIsSetAsideNotDeleted)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("table-1-00000001.recovery"));
    const QString cut = dir.filePath(QStringLiteral("table-2-00000002.recovery"));
    writeFile(bad, "not a table");
    writeFile(bad + QStringLiteral(".lock"), QByteArray());
    const QByteArray good = EncodeTableRecovery(snapshotOf(namedGrid(2, 2)));
    writeFile(cut, good.first(good.size() - 1));
    // An older set-aside file of the same name stays as it is.
    writeFile(bad + QStringLiteral(".unreadable"), "older");

    const TLeftTables left = ClaimLeftTables(dir.path());
    EXPECT_TRUE(left.tables.empty());
    ASSERT_EQ(left.setAside.size(), 2u);
    EXPECT_EQ(left.setAside[0].from, bad);
    EXPECT_EQ(left.setAside[0].to, bad + QStringLiteral(".unreadable-2"));
    EXPECT_TRUE(left.setAside[0].reason.contains(QLatin1String("not a recovery file")));
    EXPECT_EQ(left.setAside[1].to, cut + QStringLiteral(".unreadable"));
    EXPECT_EQ(fileBytes(bad + QStringLiteral(".unreadable-2")), QByteArray("not a table"));
    EXPECT_EQ(fileBytes(bad + QStringLiteral(".unreadable")), QByteArray("older"));
    EXPECT_EQ(fileBytes(cut + QStringLiteral(".unreadable")), good.first(good.size() - 1));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3) << "locks removed";

    // Set aside once: the next start does not report them again.
    const TLeftTables next = ClaimLeftTables(dir.path());
    EXPECT_TRUE(next.setAside.empty());
    EXPECT_TRUE(next.tables.empty());
}

} // namespace
