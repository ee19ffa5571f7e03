// Cost of the engine's tiles made from web tiles already in the disk cache
// (as when flying over ground seen before): an imagery tile from 256-pixel
// PNG tiles at zoom 9, and an elevation tile from Terrarium tiles. The web
// tiles are made up and served once by a server on 127.0.0.1 to fill the
// cache; the timed reads touch no network.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "support/tile_server.h"
#include "tiles/online_source.h"
#include "tiles/tile_disk_cache.h"
#include "tiles/web_tile_store.h"

namespace {

using namespace tiles;

testsupport::HttpAnswer Tile(const QString& path, ServiceKind kind)
{
    const int x = path.section(QLatin1Char('/'), 2, 2).toInt();
    return {200, testsupport::PngTile(256, [x, kind](int px, int py) {
                if (kind == ServiceKind::Elevation)  // rolling hills around 1000 m
                    return 0x830000u | static_cast<unsigned>(((px * 7 + py * 3 + x) % 200) << 8);
                return static_cast<unsigned>(((px + x) % 256) << 16 | (py % 256) << 8 | ((px ^ py) % 256));
            })};
}

void ReadFromCache(benchmark::State& state, ServiceKind kind, TileId tile)
{
    QTemporaryDir dir;
    testsupport::TileServer server(
        [kind](const QString& path, const QByteArray&) { return Tile(path, kind); });
    TileService service;
    service.Name = QStringLiteral("bench");
    service.Kind = kind;
    service.UrlTemplate = server.Base() + QStringLiteral("/{z}/{x}/{y}.png");
    FetchOptions options;
    options.UserAgent = "Veltrano bench";
    auto cache = std::make_shared<TileDiskCache>(dir.path(), 1LL << 30);
    auto store = std::make_shared<WebTileStore>(service, std::make_shared<HttpFetcher>(options), cache);
    const OnlineTileSource source(store, nullptr);
    QByteArray data;
    if (source.Read(tile, data) != TileReadStatus::Complete) {
        state.SkipWithError("the web tiles were not served");
        return;
    }
    const int served = server.Requests();
    for (auto _ : state) {
        source.Read(tile, data);
        benchmark::DoNotOptimize(data.data());
    }
    if (server.Requests() != served)
        state.SkipWithError("a timed read went to the server");
    state.counters["web_tiles"] = served;
}

// SAT017064: 39..42 N, 9..12 E (Corsica and Sardinia's latitude).
void BM_ImageryTileFromCachedWebTiles(benchmark::State& state)
{
    ReadFromCache(state, ServiceKind::Imagery, {TileKind::Imagery, 17, 64});
}
BENCHMARK(BM_ImageryTileFromCachedWebTiles)->Unit(benchmark::kMillisecond);

// DEM017096: 56..58 N, 10..12 E.
void BM_ElevationTileFromCachedWebTiles(benchmark::State& state)
{
    ReadFromCache(state, ServiceKind::Elevation, {TileKind::Elevation, 17, 96});
}
BENCHMARK(BM_ElevationTileFromCachedWebTiles)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
