// The user's waypoint window with 1,000 waypoints of the user's own: the
// window made, shown and filled; the list refilled; the store saved (each
// save written beside the store, flushed to disk and renamed over it).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableWidget>
#include <QTemporaryDir>
#include <clocale>
#include <memory>

#include "engine/fake_tiles.h"
#include "engine/land_harness.h"
#include "ui/program.h"
#include "windows/user_waypoints.h"
#include "windows/user_wp_form.h"

namespace {

// The number of points the fixture adds; BM_RefillList passes half of it, 500, to RefillList.
constexpr int WaypointCount = 1000;

// Built once and shared by every benchmark. The members are made in declaration order, so dataHome
// exists before the body sets the environment, and tiles exists before chain is made from it.
struct Setup {
    Setup()
    {
        // Set before the harness is made, so anything that locates user data from here on resolves
        // into the temporary directory, which goes with Setup.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
        harness = std::make_unique<enginetest::LandHarness>(*chain);
        // Each point differs: for i = 3 the name is "Waypoint 3", the two modulo fields are 1 and
        // 3, the fifth number is 10.5 and the last two are -69.4997 and -18.2503.
        for (int i = 0; i < WaypointCount; ++i)
            harness->Land().Shown().AddPoint("Waypoint " + std::to_string(i), i % 2,
                                             engine::PointKind::UserWaypoint, 1, i % 5, 0x00FF00, i * 3.5,
                                             -69.5 + i * 1e-4, -18.25 - i * 1e-4);
    }
    QTemporaryDir dataHome;
    ui::ProgramFlags flags;
    enginetest::FakeTiles tiles;
    std::unique_ptr<tiles::TileChain> chain = enginetest::MakeChain(tiles);
    std::unique_ptr<enginetest::LandHarness> harness;
};

// A function-local static: made on the first call, then the same 1,000 points for every benchmark.
Setup& Shared()
{
    static Setup setup;
    return setup;
}

void BM_OpenWindow(benchmark::State& state)
{
    Setup& s = Shared();
    for (auto _ : state) {
        // The form is made and, when the unique_ptr goes at the end of each iteration, destroyed
        // inside the timed loop. The lambda captures the static Setup by reference, which outlives
        // every form.
        auto form =
            std::make_unique<windows::UserWpForm>(nullptr, s.flags, [&s] { return &s.harness->Land(); });
        form->show();
        form->RefillList(-1);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form->ListView->rowCount());
    }
}
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond);

// One form is made and shown outside the loop, so only the refill and the events it causes are
// timed.
void BM_RefillList(benchmark::State& state)
{
    Setup& s = Shared();
    windows::UserWpForm form(nullptr, s.flags, [&s] { return &s.harness->Land(); });
    form.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        form.RefillList(WaypointCount / 2);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_RefillList)->Unit(benchmark::kMillisecond);

void BM_SaveStore(benchmark::State& state)
{
    Setup& s = Shared();
    for (auto _ : state) {
        // Each iteration writes the whole store; a failed write skips the benchmark with the
        // store's own error text.
        const windows::StoreWriteResult result = windows::SaveUserWaypoints(s.harness->Land().Shown());
        if (!result.Ok)
            state.SkipWithError(result.Error.toStdString().c_str());
    }
}
BENCHMARK(BM_SaveStore)->Unit(benchmark::kMillisecond);

// The store's text alone, without the disk.
void BM_StoreText(benchmark::State& state)
{
    // The list is built once, outside the loop, from the shown points, with the last field true
    // for each, so only the text is timed.
    std::vector<windows::StoredWaypoint> waypoints;
    for (const auto& p : Shared().harness->Land().Shown().Points())
        waypoints.push_back({p->Name, p->Lat, p->Lon, p->Colour, p->Alt, p->AltKind, p->Icon, true});
    for (auto _ : state)
        benchmark::DoNotOptimize(windows::UserWpStoreText(waypoints));
}
BENCHMARK(BM_StoreText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Set after QApplication is made, so numbers are formatted with a '.' whatever locale the
    // application took up.
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The harness is destroyed here while the application still exists, not later with the static
    // Setup after main returns.
    Shared().harness.reset();
    benchmark::Shutdown();
    return 0;
}
