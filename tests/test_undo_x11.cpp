// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Runs the built program on a real X server: deletes a column through the
// real popup menu, presses Ctrl+Z, and reads the markup from the system
// clipboard with xclip, from another process, before and after.
#include "table_window_x11.h"

using namespace ComboGrid;

namespace {

class UndoX11 : public x11::TableWindow {
protected:
    void SetUp() override
    {
        requireTools({ "xdotool", "xclip" });
        start();
    }

    void keys(const QStringList &names)
    {
        for (const QString &k : names)
            ASSERT_TRUE(x11::xdotool({ QStringLiteral("key"), k }));
    }
};

TEST_F(UndoX11, CtrlZBringsBackAColumnDeletedThroughTheMenu)
{
    click(cell(0, 1));
    typeText(QStringLiteral("left"));
    click(cell(1, 1));
    typeText(QStringLiteral("gone"));
    const QString before = build(QString());
    ASSERT_TRUE(before.contains(QStringLiteral("gone"))) << before.toStdString();
    ASSERT_EQ(before.count(QStringLiteral("\\cellx")), 4);

    // The popup menu on column 1; its fourth item (after the separator) is 列の削除.
    const int shown = shownWindows();
    click(cell(1, 1), 3);
    // The menu takes the keys once it is shown.
    ASSERT_TRUE(x11::waitUntil([&] { return shownWindows() > shown; })) << "no menu";
    keys({ QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
        QStringLiteral("Return") });
    const QString deleted = build(before);
    EXPECT_EQ(deleted.count(QStringLiteral("\\cellx")), 3) << deleted.toStdString();
    EXPECT_FALSE(deleted.contains(QStringLiteral("gone")));

    keys({ QStringLiteral("ctrl+z") });
    const QString undone = build(deleted);
    EXPECT_EQ(undone.toStdString(), before.toStdString());

    keys({ QStringLiteral("ctrl+y") });
    EXPECT_EQ(build(undone).toStdString(), deleted.toStdString());
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
