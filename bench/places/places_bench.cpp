// Place names in the built-in world, drawn into an offscreen framebuffer:
//  - LabelsAfterTerrain: from the frame in which the cell under the eye has
//    its terrain built to the frame that draws its labels, after a fresh move
//    (the rest of the tile loader run, the place loader run, the frame that
//    sets the names on the ground);
//  - PlaceLoaderRun: one place loader run over the 3 x 3 block of built cells;
//  - DrawPlaceLabels: the labels of the 3 x 3 block in one frame (offered,
//    placed so that none covers another, the chosen drawn), 3,000 m
//    above the ground, GL work finished.
// Sites: La Paz and Paris (one of the densest areas of the gazetteer).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>

#include "places/place_harness.h"
#include "places/place_tables.h"

namespace {

struct Site {
    const char* Name;
    double Lat;
    double Lon;
};

constexpr Site Sites[] = {{"LaPaz", -16.5, -68.15}, {"Paris", 48.8566, 2.3522}};
constexpr double EyeAgl = 3000;

places::PlaceTables& Tables()
{
    static places::PlaceTables tables = [] {
        places::PlaceTables t;
        places::LoadPlaceTables(t);
        return t;
    }();
    return tables;
}

// Made on first use, freed by main while the application object exists.
std::unique_ptr<placetest::PlaceHarness> harness;

placetest::PlaceHarness& Harness()
{
    if (!harness)
        harness = std::make_unique<placetest::PlaceHarness>(tiles::DefaultTileChain(), Tables().Regions);
    return *harness;
}

bool CentreMeshBuilt(placetest::PlaceHarness& h)
{
    engine::Land& land = h.Land();
    if (land.CurrentCell().Row == engine::NoCell)
        return false;
    std::lock_guard lock(land.Cells().Lock());
    const engine::WorldUnit* cell = land.Cells().At(land.CurrentCell().Row, land.CurrentCell().Col);
    return cell && cell->MeshState == engine::CellStage::Ready;
}

// A fresh move to the site; the eye is then put 3,000 m above the ground
// 500 units south of it, looking north, and everything loaded.
void SettleAt(const Site& site, benchmark::State& state)
{
    placetest::PlaceHarness& h = Harness();
    h.Land().MoveTo(site.Lon, site.Lat);
    if (!h.Settle(120000)) {
        state.SkipWithError("the engine did not settle");
        return;
    }
    camera::Camera::Values view = h.Camera().StartValues;
    view[1] = (h.Land().Readout().GroundElevation + EyeAgl) / engine::MetresPerUnit;
    h.Camera().Setup(view);
    for (int i = 0; i < 20; ++i)
        h.Frame();
}

std::vector<engine::WorldUnit*> ReadyBlock(engine::Land& land)
{
    std::vector<engine::WorldUnit*> cells;
    for (int row = land.CurrentCell().Row - 1; row <= land.CurrentCell().Row + 1; ++row) {
        for (int col = land.CurrentCell().Col - 1; col <= land.CurrentCell().Col + 1; ++col) {
            if (!tiles::IsCellInGrid(row, col))
                continue;
            std::lock_guard lock(land.Cells().Lock());
            engine::WorldUnit* cell = land.Cells().At(row, col);
            if (cell && cell->MeshState == engine::CellStage::Ready &&
                cell->TextureState == engine::CellStage::Ready &&
                cell->PlaceState == engine::PlaceStage::Ready)
                cells.push_back(cell);
        }
    }
    return cells;
}

void LabelsAfterTerrain(benchmark::State& state)
{
    const Site& site = Sites[state.range(0)];
    placetest::PlaceHarness& h = Harness();
    std::size_t places = 0;
    for (auto _ : state) {
        h.Land().MoveTo(site.Lon, site.Lat);
        h.Frame();
        if (!h.RunUntil([&h] { return CentreMeshBuilt(h); }, 120000)) {
            state.SkipWithError("no terrain");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        const bool named = h.RunUntil(
            [&h] {
                return h.PlaceStateOf(h.Land().CurrentCell().Row, h.Land().CurrentCell().Col) ==
                       static_cast<int>(engine::PlaceStage::Ready);
            },
            120000);
        if (!named) {
            state.SkipWithError("no place names");
            return;
        }
        // This frame sets the names on the ground, the next draws them.
        h.Frame();
        h.Frame();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
        places = h.Land().Cells().At(h.Land().CurrentCell().Row, h.Land().CurrentCell().Col)->Places.size();
        h.Settle(120000);
    }
    state.counters["places_in_cell"] = static_cast<double>(places);
}

void PlaceLoaderRun(benchmark::State& state)
{
    const Site& site = Sites[state.range(0)];
    placetest::PlaceHarness& h = Harness();
    SettleAt(site, state);
    engine::Land& land = h.Land();
    std::size_t places = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // No loader runs: the cells are the main thread's.
        for (engine::WorldUnit* cell : ReadyBlock(land)) {
            std::lock_guard lock(land.Cells().Lock());
            cell->Places.clear();
            cell->PlaceState = engine::PlaceStage::None;
        }
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        h.Names().StartPlaceLoader();
        h.WaitFor([&h] { return !h.Names().PlaceLoaderBusy(); }, 120000);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
    }
    for (engine::WorldUnit* cell : ReadyBlock(land))
        places += cell->Places.size();
    state.counters["places_in_block"] = static_cast<double>(places);
}

void DrawPlaceLabels(benchmark::State& state)
{
    const Site& site = Sites[state.range(0)];
    placetest::PlaceHarness& h = Harness();
    SettleAt(site, state);
    engine::Land& land = h.Land();
    const std::vector<engine::WorldUnit*> cells = ReadyBlock(land);
    h.MakeCurrent();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    h.Camera().Look();
    // The labels' whole work in a frame: offered, placed, the chosen drawn.
    for (auto _ : state) {
        land.Labels().Begin();
        for (engine::WorldUnit* cell : cells)
            h.Names().OfferPlaceLabels(*cell);
        land.Labels().Place();
        for (engine::WorldUnit* cell : cells)
            h.Names().DrawPlaceLabels(*cell);
        glFinish();
    }
    std::size_t places = 0;
    for (const engine::WorldUnit* cell : cells)
        places += cell->Places.size();
    state.counters["places_in_block"] = static_cast<double>(places);
    state.counters["labels_offered"] = static_cast<double>(land.Labels().Candidates().size());
    state.counters["labels_drawn"] = static_cast<double>(land.Labels().Chosen().size());
    h.SaveShot(site.Name);
}

BENCHMARK(LabelsAfterTerrain)
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlaceLoaderRun)->DenseRange(0, 1)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawPlaceLabels)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    harness.reset();
    return 0;
}
