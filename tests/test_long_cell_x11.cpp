// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Long texts through the real clipboard: another program (xclip) offers them,
// Ctrl+V brings them into the window, and the window still answers: moving
// onto such a cell, typing there and pressing テーブル作成 bring its markup, with
// the long text whole, to the clipboard in time.
#include "table_recovery.h"
#include "table_window_x11.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace ComboGrid;

namespace {

using namespace x11;

class LongCellX11 : public TableWindow {
protected:
    void SetUp() override
    {
        requireTools({ "xdotool", "xclip" });
        ASSERT_TRUE(dir.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), dir.filePath(QStringLiteral("state")));
        start(env);
    }

    // Puts the text on the clipboard as xclip's (which serves it in the
    // background until another program takes the clipboard) and waits until
    // it is offered.
    void offer(const QByteArray &text)
    {
        QFile file(dir.filePath(QStringLiteral("offer.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text), text.size());
        file.close();
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"),
            { QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i"),
                file.fileName() });
        ASSERT_TRUE(xclip.waitForFinished(10000));
        ASSERT_EQ(xclip.exitCode(), 0);
        ASSERT_TRUE(waitUntil([] {
            return output(QStringLiteral("xclip"),
                { QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                    QStringLiteral("-t"), QStringLiteral("TARGETS") })
                .contains(QStringLiteral("UTF8_STRING"));
        }));
    }

    void keys(const char *keys)
    {
        ASSERT_TRUE(xdotool({ QStringLiteral("key"), QLatin1String(keys) }));
    }

    // Waits until the window's recovery record holds text in the cell: the
    // window has done with the keys sent before, which a slow build (the
    // sanitizers) may still be working through.
    bool cellKept(int col, int row, const QString &text)
    {
        const QDir state(dir.filePath(QStringLiteral("state/create-table")));
        return waitUntil(
            [&] {
                for (const QString &name :
                    state.entryList({ QStringLiteral("*.recovery") }, QDir::Files)) {
                    QFile f(state.filePath(name));
                    try {
                        if (f.open(QIODevice::ReadOnly)
                            && DecodeTableRecovery(f.readAll()).table.cells.Cell(col, row) == text)
                            return true;
                    } catch (const ETableRecoveryError &) {
                    }
                }
                return false;
            },
            60000);
    }

    // How many times the markup holds the text as one cell's whole text.
    static qsizetype cellsHolding(const QString &markup, const QString &text)
    {
        return markup.count(QStringLiteral("\\ql ") + text + QStringLiteral("\\cell"));
    }

    QTemporaryDir dir;
};

// A 300,000-character cell pasted as TSV, then made current by Down from the
// cell above, and typed on: the editor stays closed there, and the markup
// (with the cell whole) comes as soon as the button is pressed.
TEST_F(LongCellX11, PastedLongCellBecomesCurrentAndIsExportedWhole)
{
    const QString empty = build();
    ASSERT_TRUE(empty.startsWith(QStringLiteral("\\par"))) << empty.left(200).toStdString();
    const QByteArray text(300'000, 'x');
    offer(text);
    click(cell(1, 2));
    keys("ctrl+v");
    click(cell(1, 1));
    keys("Down");
    typeText(QStringLiteral("z"));
    const QString clip = build(empty);
    EXPECT_EQ(cellsHolding(clip, QString::fromLatin1(text)), 1) << clip.left(300).toStdString();
    EXPECT_FALSE(clip.contains(QLatin1Char('z'))) << "the key typed on the long cell changed it";
}

// Typing into a cell, then Ctrl+V of a text of megabytes into its editor,
// twice (the second was once a crash): the first goes into the cell whole
// after what was typed and closes the editor, the second is the grid's paste
// and replaces the cell; Ctrl+Z brings the first one's text back.
TEST_F(LongCellX11, MegabytesPastedIntoTheEditorTwice)
{
    const QByteArray text(3'000'000, 'y');
    const QString pasted = QString::fromLatin1(text);
    click(cell(1, 1));
    typeText(QStringLiteral("a"));
    offer(text);
    keys("ctrl+v");
    ASSERT_TRUE(cellKept(1, 1, QStringLiteral("a") + pasted));
    keys("ctrl+v");
    ASSERT_TRUE(cellKept(1, 1, pasted));
    const QString twice = build();
    EXPECT_EQ(cellsHolding(twice, pasted), 1) << twice.left(300).toStdString();
    EXPECT_EQ(twice.count(QLatin1Char('y')), text.size());

    click(cell(1, 1)); // the keyboard back to the grid, from the button
    keys("ctrl+z");
    const QString once = build(twice);
    EXPECT_EQ(cellsHolding(once, QStringLiteral("a") + pasted), 1) << once.left(300).toStdString();
    EXPECT_EQ(app.state(), QProcess::Running);
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
