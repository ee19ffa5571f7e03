// What recording a track costs a frame: the main window flies a circle at
// full speed over loaded terrain (every frame is more than 100 m from the
// last, so a recording takes a point each frame), and the median frame
// (tick, drawing and reading the frame back) is measured in alternating blocks with and
// without a recording, ten frames each in turn. Run under xvfb-run -a.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

#include "app/main_form.h"
#include "app/save_dialog.h"
#include "app/track_recorder.h"
#include "camera/camera.h"
#include "engine/land.h"
#include "ui/message_box.h"
#include "ui/program.h"

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * (values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QStandardPaths::setTestModeEnabled(true);
    const int blocks = argc > 1 ? std::atoi(argv[1]) : 40;
    const int framesPerBlock = 10;

    app::MainForm form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form) || !QTest::qWaitFor([&] { return form.Land != nullptr; }, 10000))
        return 1;
    form.GoToPosition(-18.5, -69.5);
    const bool ready = QTest::qWaitFor(
        [&] {
            const engine::Land& land = *form.Land;
            if (land.CurrentCell().Row == engine::NoCell || land.LoaderBusy())
                return false;
            return land.BlockBuilt();
        },
        120000);
    if (!ready)
        return 1;
    form.Loop->RenderTimer->stop();

    // Full speed ahead, turning 1.5 degrees a frame: a circle of about 18 km
    // radius that stays over the loaded block.
    form.Camera->KeyDown(Qt::Key_Up);
    const auto frame = [&] {
        QElapsedTimer timer;
        timer.start();
        form.Camera->Heading = std::fmod(form.Camera->Heading + 1.5, 360.0);
        form.Loop->Tick();
        // Draws the frame and reads it back: the read-back is the same with
        // and without a recording.
        form.OpenGLPanel->grabFramebuffer();
        return timer.nsecsElapsed() / 1e6;
    };
    for (int i = 0; i < 200; ++i)
        frame();

    ui::ScopedMessageBoxHook yes([](QMessageBox& box) { return box.button(QMessageBox::Yes); });
    app::ScopedSaveDialog cancel([](QWidget*, app::SaveDialogState&) { return false; });
    std::vector<double> without, with;
    int points = 0;
    for (int block = 0; block < blocks; ++block) {
        for (int i = 0; i < framesPerBlock; ++i)
            without.push_back(frame());
        form.SaveTrackingBt->trigger();
        for (int i = 0; i < framesPerBlock; ++i)
            with.push_back(frame());
        points += form.TrackRecorder.PointCount();
        form.SaveTrackingBt->trigger();
    }
    std::printf("frames per case: %zu, points recorded: %d\n", with.size(), points);
    std::printf("without recording: median %.3f ms, 90th percentile %.3f ms\n", Median(without),
                Percentile(without, 0.9));
    std::printf("with recording:    median %.3f ms, 90th percentile %.3f ms\n", Median(with),
                Percentile(with, 0.9));

    // The recorder's own share, alone: a point every call.
    app::TrackRecorder recorder(QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
                                QStringLiteral("/bench-track-recovery.kml"));
    recorder.Start(app::TrackMode::Absolute, -18, -69, 4000);
    QElapsedTimer timer;
    timer.start();
    const int calls = 200000;
    for (int i = 1; i <= calls; ++i)
        recorder.RecordTrackPoint(-18 + i * 0.001, -69, 4000 + i);
    std::printf("RecordTrackPoint alone: %.1f ns a call (%d points)\n",
                static_cast<double>(timer.nsecsElapsed()) / calls, recorder.PointCount());
    recorder.Stop();
    recorder.DiscardRecovery();
    return 0;
}
