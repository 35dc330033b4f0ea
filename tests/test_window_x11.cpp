// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The built program on a real X server, driven from other processes as a user
// drives it: a markup variant chosen with its check box reaches the system
// clipboard and is still chosen after the program is started again; the
// window carries its icon for the window manager and task switcher.
#include "table_window_x11.h"

#include <QFile>
#include <QTemporaryDir>

using namespace ComboGrid;

namespace {

using x11::output;

class WindowX11 : public x11::TableWindow {
protected:
    void SetUp() override
    {
        requireTools({ "xdotool", "xclip", "xprop", "xmodmap" });
        ASSERT_TRUE(config.isValid());
    }

    // Starts the program with its settings in this test's own directory.
    void startWithOwnSettings()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        start(env);
        // A desktop has keys (or an input method) for the characters its user
        // types. Without them xdotool maps a spare key for each character just
        // before pressing it, and the program may read that press under the
        // old map and drop it. Giving the characters keys while the program is
        // connected (the server keeps them while it is) makes the typing below
        // what a user's keyboard sends.
        QProcess xmodmap;
        xmodmap.start(QStringLiteral("xmodmap"),
            { QStringLiteral("-e"), QStringLiteral("keycode any = U65E5"), QStringLiteral("-e"),
                QStringLiteral("keycode any = U672C"), QStringLiteral("-e"),
                QStringLiteral("keycode any = UFF71") });
        // The server tells every client of the new map before it takes the
        // keys typed after it, so no pause is needed here.
        ASSERT_TRUE(xmodmap.waitForFinished(10000) && xmodmap.exitCode() == 0)
            << xmodmap.readAllStandardError().toStdString();
    }

    void typeIntoCell(QPoint cell, const QString &text)
    {
        click(cell);
        typeText(text);
    }

    QTemporaryDir config;
};

TEST_F(WindowX11, VariantChosenInTheWindowIsUsedAndRememberedAfterARestart)
{
    startWithOwnSettings();
    const QString icon = output(
        QStringLiteral("xprop"), { QStringLiteral("-id"), window, QStringLiteral("_NET_WM_ICON") });
    EXPECT_TRUE(icon.contains(QStringLiteral("Icon ("))) << icon.toStdString();

    typeIntoCell(cell(0, 1), QStringLiteral("日本."));
    // The box ASCII のみ, the first in Panel1's free part, 4 pixels in.
    click(inPanel(4 + 6, 4 + 10));
    const QString empty
        = QStringLiteral("\\intbl\\ql \\cell\\ql \\cell\\ql \\cell\\ql \\cell\\row");
    EXPECT_EQ(build().toStdString(),
        (QStringLiteral("\\par\\pard\\cellx960\\cellx1920\\cellx2880\\cellx3840\\box\\intbl \\cell "
                        "\\cell \\cell \\cell\\row\\intbl\\ql {\\uc0\\u26085\\u26412}.\\cell\\ql "
                        "\\cell\\ql \\cell\\ql \\cell\\row")
            + empty + empty + QStringLiteral("\\pard"))
            .toStdString());
    quit();

    QFile settings(config.filePath(QStringLiteral("create-table/create-table.conf")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("unicodeEscapes=true"));

    startWithOwnSettings();
    typeIntoCell(cell(0, 1), QStringLiteral("ｱ"));
    EXPECT_TRUE(build().contains(QStringLiteral("\\intbl\\ql {\\uc0\\u-143}\\cell")));
    quit();
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
