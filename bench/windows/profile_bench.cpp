// The Profile window of a million-point track: the profile worked out, the
// window made with its series cut down to the plot's width and filled, and
// shown until its first paint (run under Xvfb: xvfb-run -a bench_profile).
// Also the profile alone and the cutting down alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <clocale>
#include <cmath>
#include <memory>

#include "geodoc/column_decimation.h"
#include "geodoc/geo_document.h"
#include "geodoc/line_profile.h"
#include "util/number_text.h"
#include "windows/profile_form.h"

namespace {

constexpr int TrackPoints = 1'000'000;

// A walk of one fix a second with times and noisy elevations, read the way
// a GPX reader leaves it.
struct Track {
    Track()
    {
        geodoc::DocumentBuilder mod(target);
        mod.NewGeoDocument();
        const geodoc::Element tracks = mod.EnsureGroup(geodoc::ElementName::tracks);
        auto [trk, track] = mod.AddItemElement(tracks, geodoc::ElementName::trk, "Track 1");
        auto [seg, segment] = mod.AddItemElement(trk, geodoc::ElementName::trkseg, "Segment 1");
        track.AddChild(segment);
        util::GeneralText buffer;
        for (int i = 0; i < TrackPoints; ++i) {
            auto [pt, point] = mod.AddItemElement(seg, geodoc::ElementName::trkwpt, "");
            point.Coord.Lat = util::FormatGeneral(46.5 + 1e-5 * i * std::cos(i * 1e-4), buffer, 10);
            point.Coord.Lon = util::FormatGeneral(7.5 + 1e-5 * i * std::sin(i * 1e-4 + 1), buffer, 10);
            point.Coord.Alt = util::FormatGeneral(800 + 200 * std::sin(i * 1e-3) + (i * 7 % 5), buffer, 6);
            point.Time = {45292 + i / 86400.0, 0, 1};
            segment.AddChild(point);
        }
        mod.FillItemTree();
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
