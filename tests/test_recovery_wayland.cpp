// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The built program on a real Wayland compositor (weston, started by
// scripts/with-weston.sh), ended by SIGTERM as a session ends it: a table
// opened from a file and left unchanged keeps its record, and the next start
// opens the file again, as it now is. No client may inject input on Wayland,
// so the test reads what the program keeps in its state folder, and runs the
// program with folders of its own.
#include "grid_text.h"
#include "table_recovery.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace ComboGrid;

namespace {

bool waitUntil(const std::function<bool()> &condition, int ms = 20000)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

class RecoveryWayland : public testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            GTEST_SKIP() << "no Wayland compositor (run through scripts/with-weston.sh)";
        ASSERT_TRUE(home.isValid());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
        env.remove(QStringLiteral("DISPLAY"));
    }

    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished();
        }
    }

    // The one recovery file in the state folder, once it reads.
    std::optional<RecoveredTable> recovered() const
    {
        const QDir dir(home.filePath(QStringLiteral("state/create-table")));
        const QStringList names = dir.entryList({ QStringLiteral("*.recovery") }, QDir::Files);
        if (names.size() != 1)
            return std::nullopt;
        QFile f(dir.filePath(names.first()));
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        try {
            return DecodeTableRecovery(f.readAll());
        } catch (const ETableRecoveryError &) {
            return std::nullopt;
        }
    }

    // Waits until the program keeps a saved table of the file with these
    // texts: its event loop runs, and so does its signal handling.
    bool keeps(const QString &file, const QString &texts)
    {
        return waitUntil([&] {
            const std::optional<RecoveredTable> t = recovered();
            return t && t->saved && t->filePath == file && gridText(t->table.cells) == texts;
        });
    }

    void start(const QStringList &args)
    {
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(CREATE_TABLE_BIN), args);
        ASSERT_TRUE(app.waitForStarted(10000));
    }

    void terminate()
    {
        app.terminate();
        ASSERT_TRUE(app.waitForFinished(20000));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0);
    }

    QTemporaryDir home;
    QProcessEnvironment env;
    QProcess app;
};

TEST_F(RecoveryWayland, ASavedTableOpensItsFileAgainAfterSigterm)
{
    const QString file = home.filePath(QStringLiteral("kept.csv"));
    auto write = [&file](const QByteArray &bytes) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write("名前,値\nりんご,1\n"));
    start({ file });
    ASSERT_TRUE(keeps(file, QStringLiteral("名前|値/りんご|1")))
        << (recovered() ? gridText(recovered()->table.cells).toStdString() : "no record");
    terminate();
    // The record stays for the next start.
    ASSERT_TRUE(recovered());
    EXPECT_TRUE(recovered()->saved);

    // Another program changes the file; the next start opens it as it is now.
    ASSERT_TRUE(write("名前,値\nみかん,3\n"));
    start({});
    ASSERT_TRUE(keeps(file, QStringLiteral("名前|値/みかん|3")))
        << (recovered() ? gridText(recovered()->table.cells).toStdString() : "no record");
    terminate();
    ASSERT_TRUE(recovered());
    EXPECT_EQ(gridText(recovered()->table.cells), QStringLiteral("名前|値/みかん|3"));
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
