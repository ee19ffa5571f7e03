// The program started while a copy already runs: it hands its file to the
// running main window (set up here as the program sets itself up) and ends;
// the running window shows the file's items.
#include "app/file_handover.h"
#include "app/instance_guard.h"
#include "app/main_form.h"
#include "app/message_box_recorder.h"
#include "engine/land.h"
#include "windows/load_form.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One placemark whose name, "Handed over", is what the test later looks for in the load window's
// tree.
const char* const OtherKml = R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2"><Document><name>Other</name>
<Placemark><name>Handed over</name><Point><coordinates>11.5,57.5,0</coordinates></Point></Placemark>
</Document></kml>
)";

// Node ids run from 1 up to and including NodeCount. Nodes without an item are skipped. A null
// window gives false, so a wait built on this only fails by timing out.
bool TreeHasItem(const windows::LoadForm* window, const std::string& name)
{
    if (!window)
        return false;
    const auto& tree = window->Tree();
    for (geodoc::ItemTree::NodeId node = 1; node <= tree.NodeCount(); ++node)
        if (tree.Item(node) && tree.Item(node)->Name.str() == name)
            return true;
    return false;
}

TEST(HandoverProgram, SecondStartOpensItsFileInTheRunningWindow)
{
    // Test mode sends the standard writable folders to test locations, away from the user's real
    // settings and data.
    QStandardPaths::setTestModeEnabled(true);
    MessageBoxRecorder boxes;
    // The user's runtime folder, where the lock and the socket live.
    QTemporaryDir runtime;
    QTemporaryDir files;
    ASSERT_TRUE(runtime.isValid() && files.isValid());
    QFile kml(files.filePath("other.kml"));
    ASSERT_TRUE(kml.open(QIODevice::WriteOnly));
    kml.write(OtherKml);
    kml.close();

    // The lock and the socket sit in the temporary runtime folder. The server listens at the
    // guard's socket path, as a running copy does after taking the lock.
    app::InstanceGuard guard(runtime.filePath("VELTRANOmutex.lock"));
    ASSERT_EQ(guard.Acquire(), app::InstanceGuard::Result::Acquired);
    app::FileHandoverServer handover;
    ASSERT_TRUE(handover.Listen(guard.SocketPath()));

    app::MainForm form;
    // The load window is made on demand, with its sample folder set to the temporary one. Its land
    // getter reads owner->Land each time it is called, so it sees the land once it is built.
    form.Tools.MakeLoadForm = [&files](app::MainForm* owner) {
        auto* window =
            new windows::LoadForm(owner, owner->Tools.Flags, [owner] { return owner->Land.get(); });
        window->SampleFolder = files.path();
        return window;
    };
    // The running copy's wiring: each batch of received paths goes to the main form to be opened.
    QObject::connect(&handover, &app::FileHandoverServer::FilesReceived, &form,
                     [&form](const QStringList& paths) { form.OpenHandedFiles(paths); });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The hand-over waits until the land is ready. No load window exists yet, so the one checked
    // later can only have been made by the hand-over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Land != nullptr; }, 10000));
    EXPECT_FALSE(form.Tools.LoadForm);

    // "veltrano other.kml" from the file's folder, as from a shell.
    QProcess second;
    // XDG_RUNTIME_DIR points the second copy at the same lock and socket. The working folder lets
    // the relative "other.kml" resolve the way it would from a shell. Forwarded channels put the
    // child's output into the test log.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    second.setProcessEnvironment(environment);
    second.setWorkingDirectory(files.path());
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QStringLiteral(VELTRANO_PROGRAM), {QStringLiteral("other.kml")});
    ASSERT_TRUE(second.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    // Exit code 0: handing the file over and ending counts as success for the second copy.
    EXPECT_EQ(second.exitCode(), 0);

    // Read after the second copy has ended, once the load window must already have been made. Then
    // wait for the handed file's item to appear in its tree.
    const auto* window = dynamic_cast<windows::LoadForm*>(form.Tools.LoadForm.data());
    EXPECT_TRUE(QTest::qWaitFor([&] { return TreeHasItem(window, "Handed over"); }, 5000));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
