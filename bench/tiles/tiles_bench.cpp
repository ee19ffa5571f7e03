// Costs of the tile work the loader thread does for each tile: generating
// elevation and imagery (also with the water mask and shaded relief),
// inflating stored tiles, and turning an elevation tile into the vertex
// grids of its four cells. Uses the built-in ETOPO5 grid
// and world image when the program's resources are linked, otherwise inputs
// of the same size.
#include <benchmark/benchmark.h>

#include <zlib.h>
#include <QImage>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "engine/tile_world_unit.h"
#include "resources/resource_lookup.h"
#include "tiles/tile_elevation.h"
#include "tiles/tile_elevation_generator.h"
#include "tiles/tile_generated_sources.h"
#include "tiles/tile_imagery.h"
#include "tiles/tile_imagery_generator.h"
#include "tiles/tile_inflate.h"
#include "tiles/water_mask.h"

namespace {

using namespace engine;
using namespace tiles;

const std::shared_ptr<const ElevationGrid>& SharedGrid()
{
    static const std::shared_ptr<const ElevationGrid> grid = [] {
        if (auto real = Etopo5GridFromZlib(resources::FindResource("ETOPO5")))
            return real;
        auto synthetic = std::make_shared<ElevationGrid>();
        synthetic->Heights.resize(static_cast<std::size_t>(synthetic->Rows()) * synthetic->Cols());
        std::uint32_t seed = 1;
        for (auto& h : synthetic->Heights) {
            seed = seed * 1664525u + 1013904223u;
            h = static_cast<std::int16_t>(static_cast<int>(seed >> 20) - 1000);
        }
        return std::shared_ptr<const ElevationGrid>(std::move(synthetic));
    }();
    return grid;
}

const ElevationGrid& Grid()
{
    return *SharedGrid();
}

const QImage& World()
{
    static const std::shared_ptr<const QImage> world = [] {
        if (auto real = WorldImageFromData(resources::FindResource("EARTHJPG")))
            return real;
        QImage synthetic(4096, 2048, QImage::Format_RGB888);
        synthetic.fill(QColor(20, 40, 90));
        return std::make_shared<const QImage>(synthetic);
    }();
    return *world;
}

QByteArray Compress(const QByteArray& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
              static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
    out.resize(static_cast<qsizetype>(size));
    return out;
}

void BM_GenerateElevationTile(benchmark::State& state)
{
    const ElevationGrid& grid = Grid();
    for (auto _ : state)
        benchmark::DoNotOptimize(GenerateElevationTile(grid, 54, 56));  // the Andes near La Paz
}
BENCHMARK(BM_GenerateElevationTile)->Unit(benchmark::kMillisecond);

void BM_GenerateImageryTile(benchmark::State& state)
{
    const QImage& world = World();
    for (auto _ : state)
        benchmark::DoNotOptimize(GenerateImageryTile(world, 36, 37));
}
BENCHMARK(BM_GenerateImageryTile)->Unit(benchmark::kMillisecond);

void BM_InflateStoredElevationTile(benchmark::State& state)
{
    const QByteArray stored = Compress(GenerateElevationTile(Grid(), 54, 56));
    for (auto _ : state)
        benchmark::DoNotOptimize(InflateZlib(stored, DemBytes, DemBytes));
    state.counters["stored_bytes"] = static_cast<double>(stored.size());
}
BENCHMARK(BM_InflateStoredElevationTile)->Unit(benchmark::kMillisecond);

void BM_InflateStoredImageryTile(benchmark::State& state)
{
    const QByteArray stored = Compress(GenerateImageryTile(World(), 36, 37));
    for (auto _ : state)
        benchmark::DoNotOptimize(InflateZlib(stored, SatBytes, SatBytes));
    state.counters["stored_bytes"] = static_cast<double>(stored.size());
}
BENCHMARK(BM_InflateStoredImageryTile)->Unit(benchmark::kMillisecond);

// What the loader does with one elevation tile: decode the words and fill
// the 241 x 241 vertices of each of the four new cells.
void BM_DecodeElevationIntoFourCells(benchmark::State& state)
{
    const QByteArray tile = GenerateElevationTile(Grid(), 54, 56);
    const LandFrame frame = MakeLandFrame(-16.5, -68.15);
    for (auto _ : state) {
        const auto words = DecodeElevationTile(tile);
        for (int l = 0; l < 2; ++l) {
            for (int m = 0; m < 2; ++m) {
                auto cell = std::make_unique<WorldUnit>(106 + l, 110 + m, frame);
                FillCellGrid(*cell, words, l, m, frame);
                benchmark::DoNotOptimize(cell->Grid.data());
            }
        }
    }
}
BENCHMARK(BM_DecodeElevationIntoFourCells)->Unit(benchmark::kMillisecond);

// The once-per-run preparation of the generated world's inputs.
void BM_PrepareEtopo5Grid(benchmark::State& state)
{
    const QByteArray stream = resources::FindResource("ETOPO5");
    if (stream.isEmpty()) {
        state.SkipWithError("no built-in ETOPO5 resource linked");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Etopo5GridFromZlib(stream));
}
BENCHMARK(BM_PrepareEtopo5Grid)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrepareWorldImage(benchmark::State& state)
{
    const QByteArray jpeg = resources::FindResource("EARTHJPG");
    if (jpeg.isEmpty()) {
        state.SkipWithError("no built-in EARTHJPG resource linked");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(WorldImageFromData(jpeg));
}
BENCHMARK(BM_PrepareWorldImage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

const std::shared_ptr<const WaterMask>& Mask()
{
    static const std::shared_ptr<const WaterMask> mask =
        WaterMask::FromZlib(resources::FindResource("WATERMASK"));
    return mask;
}

void BM_PrepareWaterMask(benchmark::State& state)
{
    const QByteArray stream = resources::FindResource("WATERMASK");
    if (stream.isEmpty()) {
        state.SkipWithError("no built-in WATERMASK resource linked");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(WaterMask::FromZlib(stream));
    state.counters["resource_bytes"] = static_cast<double>(stream.size());
}
BENCHMARK(BM_PrepareWaterMask)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrepareImageryInputs(benchmark::State& state)
{
    if (!Mask()) {
        state.SkipWithError("no built-in WATERMASK resource linked");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(PrepareImageryInputs(World(), Mask()));
}
BENCHMARK(BM_PrepareImageryInputs)->Unit(benchmark::kMillisecond)->Iterations(3);

// Elevation tiles with the coast mask: the Andes near La Paz with Lake
// Titicaca (54, 56) and the Oslofjord (16, 96).
void BM_GenerateElevationTileWithMask(benchmark::State& state)
{
    const int row = static_cast<int>(state.range(0));
    const int col = static_cast<int>(state.range(1));
    const WaterMask* mask = Mask().get();
    if (!mask) {
        state.SkipWithError("no built-in WATERMASK resource linked");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(GenerateElevationTile(Grid(), row, col, mask));
}
BENCHMARK(BM_GenerateElevationTileWithMask)->Args({54, 56})->Args({16, 96})->Unit(benchmark::kMillisecond);

// Imagery tiles with water and relief, the elevation under them made afresh
// for each by the generated source (as the generated world does when the
// terrain there is not built yet) or read from tiles ready made (as from
// stored tiles, or the generated source's recent tiles): Lake Titicaca
// (36, 37), Geneva (15, 63), the Oslofjord (11, 64).
void BM_GenerateImageryTileWithWaterAndRelief(benchmark::State& state)
{
    const int row = static_cast<int>(state.range(0));
    const int col = static_cast<int>(state.range(1));
    const bool fresh = state.range(2) != 0;
    if (!Mask()) {
        state.SkipWithError("no built-in WATERMASK resource linked");
        return;
    }
    const auto inputs = PrepareImageryInputs(World(), Mask());
    // Reading only blocks, the source keeps no tile and makes each afresh.
    const GeneratedElevationSource generated(SharedGrid, Mask);
    std::map<std::pair<int, int>, QByteArray> made;
    const ElevationBlockReader freshBlocks = [&](int r, int c, const ElevationBlock& block) {
        std::vector<std::int16_t> words;
        generated.ReadBlock({TileKind::Elevation, r, c}, block, words);
        return words;
    };
    const ElevationBlockReader readyBlocks = BlocksOfTiles([&](int r, int c) {
        auto found = made.find({r, c});
        if (found == made.end())
            found = made.emplace(std::pair{r, c}, GenerateElevationTile(Grid(), r, c, Mask().get())).first;
        return found->second;
    });
    const ElevationBlockReader& read = fresh ? freshBlocks : readyBlocks;
    for (auto _ : state)
        benchmark::DoNotOptimize(GenerateImageryTile(*inputs, row, col, read));
}
BENCHMARK(BM_GenerateImageryTileWithWaterAndRelief)
    ->ArgNames({"row", "col", "fresh_elevation"})
    ->Args({36, 37, 1})
    ->Args({36, 37, 0})
    ->Args({15, 63, 1})
    ->Args({15, 63, 0})
    ->Args({11, 64, 1})
    ->Args({11, 64, 0})
    ->Unit(benchmark::kMillisecond);
