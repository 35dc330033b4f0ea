// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The table window's files: open, save and save as, 新規, the title, a file
// dropped on the window, and saves that fail leaving the old file and the
// unsaved table as they were.
#include "table_file.h"
#include "table_window_fixture.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace ComboGrid;

namespace {

class TableFileWindow : public TableWindowTest {
protected:
    void SetUp() override
    {
        TableWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }

    // Another cell first: a click on the current cell puts the caret in its
    // text instead of selecting it.
    void typeInto(int col, int row, const QString &text)
    {
        const int other = col == 0 ? 1 : 0;
        clickCell(other, row);
        clickCell(col, row);
        type(text);
        clickCell(other, row); // ends the edit
    }

    QTemporaryDir dir;
};

TEST_F(TableFileWindow, SaveAndOpenEachFormatWithTheTitleFollowing)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("テーブル作成[*]"));
    EXPECT_FALSE(window->isWindowModified());
    typeInto(0, 1, QStringLiteral("東京"));
    triggerMenuItem("N7"); // column 1 right
    grid->SetColWidths(2, 99);
    EXPECT_TRUE(window->isWindowModified());
    const QString markup = pressBuild();
    const QString table = contents();
    for (const char *name : { "t.rtf", "t.csv", "t.tsv" }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(window->saveFileAs(path(name)));
        EXPECT_FALSE(window->isWindowModified());
        EXPECT_EQ(window->windowFilePath(), path(name));
        EXPECT_EQ(
            window->windowTitle(), QLatin1String(name) + QStringLiteral("[*] - テーブル作成"));
    }
    // Each file brings the table back: the RTF document with its widths and
    // alignments, the delimited ones with their texts.
    window->newTable();
    EXPECT_EQ(contents(), QStringLiteral(".|.|.|./.|.|.|./.|.|.|./.|.|.|."));
    ASSERT_TRUE(window->openFile(path("t.rtf")));
    EXPECT_EQ(contents(), table);
    EXPECT_EQ(pressBuild(), markup);
    EXPECT_FALSE(window->isWindowModified());
    ASSERT_TRUE(window->openFile(path("t.csv")));
    EXPECT_EQ(contents(), table);
    EXPECT_EQ(grid->ColWidths(2), 64);
    ASSERT_TRUE(window->openFile(path("t.tsv")));
    EXPECT_EQ(contents(), table);
    // Opening is one step: undone, the table before it is back.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(contents(), table);
    EXPECT_EQ(grid->ColWidths(2), 64);
    EXPECT_TRUE(window->isWindowModified());
}

TEST_F(TableFileWindow, SaveGoesToTheOpenedFileAndNewCanBeUndone)
{
    write(path("in.csv"), "a,b\nc,d\n");
    ASSERT_TRUE(window->openFile(path("in.csv")));
    typeInto(1, 1, QStringLiteral("X"));
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(read(path("in.csv")), QByteArray("a,b\nc,X\n"));
    EXPECT_FALSE(window->isWindowModified());
    key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(window->filePath(), QString());
    EXPECT_EQ(grid->ColCount(), 4);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(contents(), QStringLiteral("a|b/c|X"));
}

TEST_F(TableFileWindow, AFileDroppedOnTheWindowOpens)
{
    write(path("dropped.tsv"), "h\tk\nv\tw\n");
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(path("dropped.tsv")) });
    const QPoint at = grid->mapTo(window.get(), QPoint(20, 20));
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    QTRY_COMPARE(contents(), QStringLiteral("h|k/v|w"));
    EXPECT_EQ(window->filePath(), path("dropped.tsv"));
}

// A save that fails leaves the file as it was, the table as it is and its
// unsaved state.
class FailedSave : public TableFileWindow {
protected:
    void expectNothingChanged(const QString &file, const QByteArray &old)
    {
        EXPECT_EQ(read(file), old);
        EXPECT_EQ(grid->Cells(0, 1), QStringLiteral("new"));
        EXPECT_TRUE(window->isWindowModified());
    }
};

TEST_F(FailedSave, WhenAnotherProgramChangedTheFile)
{
    write(path("t.csv"), "a,k\nb,x\n");
    ASSERT_TRUE(window->openFile(path("t.csv")));
    typeInto(0, 1, QStringLiteral("new"));
    // Another program writes the file (and its time moves on).
    write(path("t.csv"), "theirs\n");
    QFile f(path("t.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_FALSE(window->saveFile());
    expectNothingChanged(path("t.csv"), "theirs\n");
    // Saved elsewhere, the table is kept.
    EXPECT_TRUE(window->saveFileAs(path("mine.csv")));
    EXPECT_EQ(read(path("mine.csv")), QByteArray("a,k\nnew,x\n"));
}

// A file removed by another program since it was opened holds nothing of
// theirs to overwrite: 保存 writes it again.
TEST_F(TableFileWindow, SaveWritesAFileRemovedSinceItWasOpened)
{
    write(path("t.csv"), "a,k\nb,x\n");
    ASSERT_TRUE(window->openFile(path("t.csv")));
    typeInto(0, 1, QStringLiteral("new"));
    ASSERT_TRUE(QFile::remove(path("t.csv")));
    EXPECT_TRUE(window->saveFile());
    EXPECT_EQ(read(path("t.csv")), QByteArray("a,k\nnew,x\n"));
    EXPECT_FALSE(window->isWindowModified());
}

TEST_F(FailedSave, WhenADirectoryIsInTheWay)
{
    typeInto(0, 1, QStringLiteral("new"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("t.rtf")));
    EXPECT_FALSE(window->saveFileAs(path("t.rtf")));
    EXPECT_TRUE(QFileInfo(path("t.rtf")).isDir());
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(window->filePath(), QString());
}

TEST_F(FailedSave, WhenTheFolderMayNotBeWritten)
{
    write(path("t.csv"), "h,k\nold,x\n");
    ASSERT_TRUE(window->openFile(path("t.csv")));
    typeInto(0, 1, QStringLiteral("new"));
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (geteuid() == 0) {
        // Permission bits do not stop root; an immutable folder does.
        QFile::setPermissions(
            dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (std::system(("chattr +i " + dir.path().toStdString() + " 2>/dev/null").c_str()) != 0)
            GTEST_SKIP() << "running as root where chattr +i is not possible";
    }
    EXPECT_FALSE(window->saveFile());
    if (geteuid() == 0)
        static_cast<void>(std::system(("chattr -i " + dir.path().toStdString()).c_str()));
    QFile::setPermissions(
        dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    expectNothingChanged(path("t.csv"), "h,k\nold,x\n");
}

// No space left: the file size limit makes the writing fail as a full disk does.
TEST_F(FailedSave, WhenTheDiskIsFull)
{
    write(path("t.csv"), "h,k\nold,x\n");
    ASSERT_TRUE(window->openFile(path("t.csv")));
    typeInto(0, 1, QStringLiteral("new"));
    grid->SetCells(1, 1, QString(100000, QLatin1Char('x')));
    struct rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = window->saveFile();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    expectNothingChanged(path("t.csv"), "h,k\nold,x\n");
}

} // namespace
