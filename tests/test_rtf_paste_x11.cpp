// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// A table copied in a word processor reaches the window as another program's
// text/rtf clipboard offer (xclip here, with no plain text beside it): Ctrl+V
// brings it in with its widths and alignments, Ctrl+Z takes it out again.
#include "table_window_x11.h"

#include <QFile>
#include <QTemporaryDir>

using namespace ComboGrid;

namespace {

using namespace x11;

class RtfPasteX11 : public TableWindow { };

TEST_F(RtfPasteX11, ATextRtfOfferPastesAsATableAndUndoes)
{
    requireTools({ "xdotool", "xclip" });
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), dir.filePath(QStringLiteral("state")));
    start(env);
    const QString empty = build();
    ASSERT_TRUE(empty.startsWith(QStringLiteral("\\par\\pard\\cellx960"))) << empty.toStdString();

    QFile rtf(dir.filePath(QStringLiteral("table.rtf")));
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    rtf.write("{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 G;}}\\trowd\\cellx1500"
              "\\cellx4500\\pard\\intbl\\'8c\\'a9\\'8f\\'6f\\cell B\\cell\\row\\trowd\\cellx1500"
              "\\cellx4500\\pard\\intbl\\qc x\\cell\\qr y\\cell\\row\\pard\\par}");
    rtf.close();
    // xclip keeps serving in the background until another program (the
    // window, at its next テーブル作成) takes the clipboard.
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
        { QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
            QStringLiteral("text/rtf"), QStringLiteral("-i"), rtf.fileName() });
    ASSERT_TRUE(xclip.waitForFinished(10000));
    ASSERT_EQ(xclip.exitCode(), 0);
    QString targets;
    for (int i = 0; i < 100 && !targets.contains(QStringLiteral("text/rtf")); ++i) {
        targets = output(QStringLiteral("xclip"),
            { QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                QStringLiteral("-t"), QStringLiteral("TARGETS") });
        if (!targets.contains(QStringLiteral("text/rtf")))
            QThread::msleep(50);
    }
    ASSERT_TRUE(targets.contains(QStringLiteral("text/rtf"))) << targets.toStdString();

    click(cell(0, 1)); // the table goes in from column 0
    ASSERT_TRUE(xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+v") }));
    const QString pasted = build(empty);
    EXPECT_TRUE(pasted.startsWith(QStringLiteral(
        "\\par\\pard\\cellx1500\\cellx4500\\cellx5460\\cellx6420\\box\\intbl 見出\\cell B\\cell")))
        << pasted.toStdString();
    EXPECT_TRUE(pasted.contains(
        QStringLiteral("\\intbl\\qc x\\cell\\qr y\\cell\\ql \\cell\\ql \\cell\\row")))
        << pasted.toStdString();

    ASSERT_TRUE(xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+z") }));
    EXPECT_EQ(build(pasted), empty);
    quit();
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
