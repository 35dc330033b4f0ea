// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Files on a real X server: create-table FILE opens the file, and a file that
// another program drags onto the window (an XDND drag of text/uri-list, as a
// file manager makes) opens too.
#include "table_window_x11.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace ComboGrid;

namespace {

using namespace x11;

class FileX11 : public TableWindow {
protected:
    void SetUp() override
    {
        requireTools({ "xdotool", "xclip" });
        ASSERT_TRUE(dir.isValid());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), dir.filePath(QStringLiteral("state")));
    }

    QString writeFile(const char *name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    // Waits until a window whose title holds text is shown.
    bool titleShown(const QString &text)
    {
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (!output(QStringLiteral("xdotool"),
                    { QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--name"), text })
                     .trimmed()
                     .isEmpty())
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
};

const char kCsv[] = "名前,値\nりんご,1\n";
const QString kMarkup = QStringLiteral(
    "\\par\\pard\\cellx960\\cellx1920\\box\\intbl 名前\\cell 値\\cell\\row\\intbl\\ql "
    "りんご\\cell\\ql 1\\cell\\row\\pard");

TEST_F(FileX11, TheFileOnTheCommandLineOpens)
{
    const QString file = writeFile("fruit.csv", kCsv);
    start(env, { file });
    ASSERT_TRUE(titleShown(QStringLiteral("fruit.csv")));
    EXPECT_EQ(build(), kMarkup);
    quit();
}

TEST_F(FileX11, AFileDraggedFromAnotherProgramOpens)
{
    const QString file = writeFile("dragged.csv", kCsv);
    start(env);
    const QString empty = build();
    QProcess source;
    source.start(QStringLiteral(DRAG_SOURCE_BIN), { file });
    ASSERT_TRUE(source.waitForStarted());
    const QString id = output(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
            QStringLiteral("--name"), QStringLiteral("drag-source") })
                           .trimmed();
    ASSERT_FALSE(id.isEmpty());
    // Press on the source, then move in steps to the table window's grid
    // until it says it would take the file, and let go there, as a hand does.
    ASSERT_TRUE(xdotool({ QStringLiteral("mousemove"), QStringLiteral("--sync"),
        QStringLiteral("--window"), id.split(QLatin1Char('\n')).first(), QStringLiteral("40"),
        QStringLiteral("40"), QStringLiteral("mousedown"), QStringLiteral("1") }));
    QByteArray said;
    auto waitFor = [&](const char *line) {
        const QDeadlineTimer deadline(20000);
        while (!said.contains(line) && !deadline.hasExpired()) {
            source.waitForReadyRead(100);
            said += source.readAllStandardOutput();
        }
        return said.contains(line);
    };
    ASSERT_TRUE(waitFor("dragging"));
    const QPoint target = cell(1, 2);
    const QDeadlineTimer deadline(20000);
    for (int step = 0; !said.contains("action 1") && !deadline.hasExpired(); ++step) {
        ASSERT_TRUE(xdotool({ QStringLiteral("mousemove"), QStringLiteral("--window"), window,
            QString::number(target.x() + step % 7), QString::number(target.y()) }));
        source.waitForReadyRead(100);
        said += source.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("action 1")) << said.toStdString();
    ASSERT_TRUE(xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") }));
    EXPECT_TRUE(waitFor("dropped 1")) << said.toStdString();
    ASSERT_TRUE(titleShown(QStringLiteral("dragged.csv")))
        << app.readAllStandardError().toStdString();
    // The file is open: its data fetched, the source may go (its window
    // would otherwise lie where the window's buttons may be).
    source.kill();
    source.waitForFinished();
    EXPECT_EQ(build(empty).toStdString(), kMarkup.toStdString());
    quit();
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
