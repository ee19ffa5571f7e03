// The Profile window of a million-point track: the profile worked out, the
// window made with its series cut down to the plot's width and filled, and
// shown until its first paint (run under Xvfb: xvfb-run -a bench_profile).
// Also the profile alone and the cutting down alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <clocale>
#include <memory>

#include "geodoc/column_decimation.h"
#include "geodoc/geo_document.h"
#include "geodoc/line_profile.h"
#include "geodoc/walk_track.h"
#include "windows/profile_form.h"

namespace {

constexpr int TrackPoints = 1'000'000;

// The walk of walk_track.h, a million points long.
struct Track {
    Track()
    {
        geodoc::DocumentBuilder mod(target);
        geodoc::GeoItem& track = benchdata::AddWalkTrack(mod, TrackPoints);
        // The read lives as long as this: a reference that owns nothing.
        line = geodoc::ItemRef(geodoc::ItemRef(), &track);
    }
    geodoc::ReadTarget target;
    geodoc::ItemRef line;
};

Track& Shared()
{
    static Track track;
    return track;
}

void BM_ProfileOf(benchmark::State& state)
{
    const Track& t = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(geodoc::ProfileOf(*t.line));
    state.SetItemsProcessed(state.iterations() * TrackPoints);
}
BENCHMARK(BM_ProfileOf)->Unit(benchmark::kMillisecond);

void BM_DecimateColumns(benchmark::State& state)
{
    const geodoc::LineProfile profile = *geodoc::ProfileOf(*Shared().line);
    for (auto _ : state)
        benchmark::DoNotOptimize(geodoc::DecimateColumns(profile.DistanceM, profile.ElevationM, 700));
    state.SetItemsProcessed(state.iterations() * TrackPoints);
}
BENCHMARK(BM_DecimateColumns)->Unit(benchmark::kMillisecond);

// What the user waits for after choosing "Profile": the window made (the
// profile, the axis values, the cut-down series), shown and painted.
void BM_OpenProfileWindow(benchmark::State& state)
{
    const Track& t = Shared();
    for (auto _ : state) {
        auto form = std::make_unique<windows::ProfileForm>(nullptr, t.line);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            state.SkipWithError("the window was not shown");
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form->ElevationPointCount());
        state.PauseTiming();
        form.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * TrackPoints);
}
BENCHMARK(BM_OpenProfileWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    Shared();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
