// World map window:
//  - RenderMap: one composition of the back buffer (block copy of the image,
//    area square and text, the dot, the pointer square and text) at a window
//    size, the whole image in view or a part of it;
//  - MainFrame: frames of the main window over La Paz (camera step, engine
//    update, drawing, events) with the map window closed and open; reports
//    the median frame of each and the difference.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <memory>
#include <thread>
#include <vector>

#include "app/main_form.h"
#include "app/program_windows.h"
#include "engine/land.h"
#include "ui/program.h"
#include "windows/map_form.h"

namespace {

void RenderMap(benchmark::State& state)
{
    windows::MapHost host;
    ui::ProgramFlags flags;
    auto* form = new windows::MapForm(nullptr, flags, std::move(host));
    form->Timer->stop();
    form->resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    form->show();
    if (!QTest::qWaitFor([&] { return form->OptionPanel->isVisible(); }, 20000) ||
        form->WorldBitmap.isNull()) {
        state.SkipWithError("world image not loaded");
        delete form;
        return;
    }
    // Every mark drawn: the area, the dot and the pointer with its text.
    form->SetCurrentCell(-68.5, -16.5);
    form->PointerInside = true;
    form->PointerX = 100;
    form->PointerY = 100;
    form->PointerText = QStringLiteral("16° 30.0' S, 68° 30.0' W");
    int step = 0;
    for (auto _ : state) {
        // Alternate the scroll so every composition copies a new block.
        form->ScrollX = 500 + (step & 1) * 40;
        form->ScrollY = 300;
        form->RenderMap();
        benchmark::DoNotOptimize(form->BackBuffer.constBits());
        ++step;
    }
    state.counters["pixels"] = static_cast<double>(form->BackBuffer.width()) * form->BackBuffer.height();
    delete form;
}
BENCHMARK(RenderMap)
    ->Args({500, 350})
    ->Args({1280, 1024})
    ->Args({1920, 1080})
    ->Args({4300, 2300})
    ->Unit(benchmark::kMillisecond);

bool BlockReady(engine::Land& land)
{
    if (land.CurrentCell().Row == engine::NoCell || land.LoaderBusy() || !land.Cells().Requests().empty())
        return false;
    return land.BlockBuilt();
}

// Frames run at the program's own pace (one per 25 ms), each timed from the
// tick to the end of its drawing and the events it caused. Rounds of frames
// with the map window closed and open alternate, so that the engine's
// background loading and the machine's other work weigh on both sides alike;
// the map's 250 ms tick falls on one frame in ten.
double RunFrame(app::MainForm& form)
{
    QElapsedTimer clock;
    clock.start();
    form.Loop->Tick();
    form.OpenGLPanel->repaint();
    QCoreApplication::processEvents();
    const double ms = clock.nsecsElapsed() / 1e6;
    std::this_thread::sleep_for(std::chrono::microseconds(std::max(0, static_cast<int>((25 - ms) * 1000))));
    return ms;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void MainFrame(benchmark::State& state)
{
    constexpr int Rounds = 16;
    constexpr int FramesPerRound = 40;
    app::MainForm form;
    form.Tools.MakeMapForm = app::MakeMapForm;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form) ||
        !QTest::qWaitFor([&] { return form.Land != nullptr; }, 5000)) {
        state.SkipWithError("no main window");
        return;
    }
    form.Loop->RenderTimer->stop();
    form.GoToPosition(-16.5, -68.15);
    QElapsedTimer wait;
    wait.start();
    while (!BlockReady(*form.Land) && wait.elapsed() < 60000) {
        form.Loop->Tick();
        QCoreApplication::processEvents();
    }
    std::vector<double> closed;
    std::vector<double> open;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            const bool withMap = round % 2 == 1;
            if (withMap) {
                form.Tools.ShowMapForm();
                auto* map = dynamic_cast<windows::MapForm*>(form.Tools.MapForm.data());
                if (!map || !QTest::qWaitFor([&] { return map->OptionPanel->isVisible(); }, 20000)) {
                    state.SkipWithError("map not loaded");
                    return;
                }
            } else if (form.Tools.MapForm) {
                form.Tools.MapForm->close();
                if (!QTest::qWaitFor([&] { return form.Tools.MapForm.isNull(); }, 5000)) {
                    state.SkipWithError("map window did not close");
                    return;
                }
            }
            // A few frames settle the window change before timing.
            for (int frame = 0; frame < 4; ++frame)
                RunFrame(form);
            for (int frame = 0; frame < FramesPerRound; ++frame)
                (withMap ? open : closed).push_back(RunFrame(form));
        }
    }
    const double withoutMs = Median(closed);
    const double withMs = Median(open);
    state.counters["closed_median_ms"] = withoutMs;
    state.counters["open_median_ms"] = withMs;
    state.counters["added_ms"] = withMs - withoutMs;
    form.close();
}
BENCHMARK(MainFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
