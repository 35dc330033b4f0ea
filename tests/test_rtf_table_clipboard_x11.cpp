// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// rtf-table --clipboard on a real X server, read back by another program
// (xclip): the markup must stay on the clipboard after rtf-table has ended,
// and the helper serving it must go once another program takes the clipboard.
#include "process_environment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ProgramRun run(const QString &program, const QStringList &args, const QByteArray &input)
{
    QProcess p;
    p.start(program, args);
    ProgramRun r;
    if (!p.waitForStarted(10000))
        return r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QByteArray clipboard()
{
    return run(QStringLiteral("xclip"),
        { QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard") },
        QByteArray())
        .out;
}

// Live helper processes of this build on this test's display: found by their
// program file, so that no other program's processes count.
QStringList helpers()
{
    return liveProcesses(QFileInfo(QStringLiteral(RTF_TABLE_BIN)).absolutePath()
            + QStringLiteral("/rtf-table-clipboard"),
        "DISPLAY");
}

bool waitUntil(const std::function<bool()> &condition, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}

TEST(RtfTableClipboardX11, MarkupStaysOnTheClipboardUntilAnotherProgramTakesIt)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        << "xclip missing";
    // A helper an earlier test left ends once that test's server is gone, in
    // its own time (slowly under the sanitizers); the display may be reused.
    ASSERT_TRUE(waitUntil([] { return helpers().isEmpty(); }, 15000))
        << "a helper of an earlier run still serves";

    const ProgramRun first
        = run(QStringLiteral(RTF_TABLE_BIN), { QStringLiteral("--clipboard") }, "A,B\nx,日本\n");
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, QByteArray());
    EXPECT_EQ(first.err, QByteArray());
    EXPECT_EQ(clipboard().toStdString(),
        "\\par\\pard\\cellx960\\cellx1920\\box\\intbl A\\cell B\\cell\\row\\intbl\\ql x\\cell\\ql "
        "日本\\cell\\row\\pard");
    ASSERT_EQ(helpers().size(), 1);

    // A second copy replaces the first, whose helper then ends.
    const ProgramRun second = run(QStringLiteral(RTF_TABLE_BIN),
        { QStringLiteral("--clipboard"), QStringLiteral("--standard-rows") }, "h\n");
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(
        clipboard().toStdString(), "\\par\\pard\\trowd\\cellx960\\box\\intbl h\\cell\\row\\pard");
    EXPECT_TRUE(waitUntil([] { return helpers().size() == 1; }))
        << helpers().join(QLatin1Char(' ')).toStdString();

    // Another program takes the clipboard (xclip serves it from the
    // background until the X server ends): the last helper ends too.
    const ProgramRun other = run(QStringLiteral("xclip"),
        { QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard") },
        "other");
    ASSERT_EQ(other.exitCode, 0) << other.err.toStdString();
    EXPECT_EQ(clipboard(), QByteArray("other"));
    EXPECT_TRUE(waitUntil([] { return helpers().isEmpty(); }))
        << helpers().join(QLatin1Char(' ')).toStdString();
}

// Runs started together, round after round: whichever hands over last, one
// helper serves its markup, and it ends once another program takes over.
TEST(RtfTableClipboardX11, ConcurrentRunsLeaveOneHelper)
{
    ASSERT_TRUE(waitUntil([] { return helpers().isEmpty(); }, 15000))
        << "a helper of an earlier run still serves";
    constexpr int kRuns = 3;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        QProcess runs[kRuns];
        QStringList markups;
        for (int i = 0; i < kRuns; ++i) {
            runs[i].start(QStringLiteral(RTF_TABLE_BIN), { QStringLiteral("--clipboard") });
            ASSERT_TRUE(runs[i].waitForStarted());
            runs[i].write(QStringLiteral("r%1,%2\n").arg(round).arg(i).toUtf8());
            runs[i].closeWriteChannel();
        }
        for (QProcess &run : runs) {
            ASSERT_TRUE(run.waitForFinished(60000));
            EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        }
        EXPECT_TRUE(waitUntil([] { return helpers().size() == 1; }, 20000))
            << helpers().join(QLatin1Char(' ')).toStdString();
        const QByteArray served = clipboard();
        EXPECT_TRUE(served.contains(QStringLiteral("r%1").arg(round).toUtf8()))
            << served.toStdString();
    }
    const ProgramRun other = run(QStringLiteral("xclip"),
        { QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard") }, "x");
    ASSERT_EQ(other.exitCode, 0);
    EXPECT_TRUE(waitUntil([] { return helpers().isEmpty(); }, 20000))
        << helpers().join(QLatin1Char(' ')).toStdString();
}

// The helper serves long after rtf-table ended: it must hold nothing of its
// caller's. An inherited pipe end kept a reader of the caller's output
// waiting until another program took the clipboard; an inherited directory
// cannot be unmounted while the helper runs.
TEST(RtfTableClipboardX11, HelperKeepsNoDescriptorOrDirectoryOfTheCaller)
{
    // As in the first test: a helper left on a reused display number by an
    // earlier test's server ends in its own time, and is not this one's.
    ASSERT_TRUE(waitUntil([] { return helpers().isEmpty(); }, 15000))
        << helpers().join(QLatin1Char(' ')).toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile csv(dir.filePath(QStringLiteral("t.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("a,b\n");
    csv.close();

    // rtf-table with one more descriptor open onto the pipe that cat reads.
    QProcess pipeline;
    pipeline.setWorkingDirectory(dir.path());
    pipeline.start(QStringLiteral("bash"),
        { QStringLiteral("-c"),
            QStringLiteral("( bash -c '\"$0\" --clipboard t.csv 3>&1' \"$0\" | cat; echo done )"),
            QStringLiteral(RTF_TABLE_BIN) });
    ASSERT_TRUE(pipeline.waitForStarted());
    const bool finished = pipeline.waitForFinished(15000);
    if (!finished) {
        pipeline.kill();
        pipeline.waitForFinished();
    }
    EXPECT_TRUE(finished) << "the pipeline waits on the helper";
    EXPECT_EQ(pipeline.readAllStandardOutput().toStdString(), "done\n")
        << pipeline.readAllStandardError().toStdString();

    // Every helper alive on this display, this one's among them (another
    // may be on its way in or out), holds nothing of the caller's.
    ASSERT_TRUE(waitUntil([] { return !helpers().isEmpty(); }, 15000));
    for (const QString &pid : helpers()) {
        const QString proc = QStringLiteral("/proc/") + pid;
        const QString cwd = QFileInfo(proc + QStringLiteral("/cwd")).symLinkTarget();
        if (cwd.isEmpty())
            continue; // ended since it was listed
        EXPECT_EQ(cwd.toStdString(), "/");
        // Its standard streams go nowhere of the caller's: input was the
        // markup's pipe, output and error /dev/null once it serves.
        for (const QString &fd :
            QDir(proc + QStringLiteral("/fd")).entryList(QDir::Files | QDir::System)) {
            const QString target = QFileInfo(proc + QStringLiteral("/fd/") + fd).symLinkTarget();
            EXPECT_FALSE(target.startsWith(dir.path()))
                << fd.toStdString() << " -> " << target.toStdString();
        }
    }

    // Another program takes the clipboard; the helper ends.
    const ProgramRun other = run(QStringLiteral("xclip"),
        { QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard") }, "x");
    ASSERT_EQ(other.exitCode, 0);
    EXPECT_TRUE(waitUntil([] { return helpers().isEmpty(); }, 20000))
        << helpers().join(QLatin1Char(' ')).toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
