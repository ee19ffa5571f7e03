// One copy per user: a second copy is told and stops, the first keeps its
// lock, and a lock left by a crashed copy is taken over.
#include "app/instance_guard.h"
#include "message_box_recorder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs the probe once without holding; returns its exit code.
int ProbeOnce(const QString& lockPath)
{
    QProcess probe;
    probe.start(QStringLiteral(INSTANCE_PROBE), {lockPath});
    EXPECT_TRUE(probe.waitForFinished(10000));
    return probe.exitCode();
}

TEST(InstanceGuard, SecondCopyIsToldAndFirstKeepsTheLock)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VELTRANOmutex.lock");
    MessageBoxRecorder recorder;

    app::InstanceGuard first(path);
    ASSERT_TRUE(app::TakeInstanceLock(first));
    EXPECT_TRUE(recorder.boxes.empty());

    {
        app::InstanceGuard second(path);
        EXPECT_FALSE(app::TakeInstanceLock(second));
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(recorder.boxes[0].title, "Veltrano");
        EXPECT_EQ(recorder.boxes[0].text, "Veltrano is already running. Cannot continue...");
        EXPECT_EQ(recorder.boxes[0].icon, QMessageBox::NoIcon);
    }
    // The refused copy took nothing away from the first.
    EXPECT_EQ(ProbeOnce(path), 2);
    EXPECT_TRUE(QFile::exists(path));
}

TEST(InstanceGuard, LockThatCannotBeMadeIsTold)
{
    QTemporaryDir dir;
    MessageBoxRecorder recorder;
    app::InstanceGuard guard(dir.filePath("no such folder/VELTRANOmutex.lock"));
    EXPECT_FALSE(app::TakeInstanceLock(guard));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, "Error, cannot create MUTEX.");
}

TEST(InstanceGuard, RunningCopyBlocksAndCrashedCopyIsTakenOver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VELTRANOmutex.lock");

    QProcess holder;
    holder.start(QStringLiteral(INSTANCE_PROBE), {path, QStringLiteral("hold")});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), "held");

    EXPECT_EQ(ProbeOnce(path), 2);
    {
        MessageBoxRecorder recorder;
        app::InstanceGuard here(path);
        EXPECT_FALSE(app::TakeInstanceLock(here));
        EXPECT_EQ(recorder.boxes.size(), 1u);
    }

    // A crash leaves the lock file behind; the next start takes it over.
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(ProbeOnce(path), 0);
}

}  // namespace
