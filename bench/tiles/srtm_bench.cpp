// Cost of elevation tiles made from SRTM files: a tile whose four squares
// are SRTM3 files and one whose four squares are SRTM1 files, read through
// the tile source over the generated relief (as the loader reads them), the
// SRTM step alone, and unpacking a zipped file into the cache. The files are
// made up here: rolling hills with a few no-data holes.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <memory>

#include "formats/zip_builder.h"
#include "resources/resource_lookup.h"
#include "tiles/srtm_files.h"
#include "tiles/srtm_source.h"
#include "tiles/srtm_tile.h"
#include "tiles/tile_elevation.h"
#include "tiles/tile_elevation_generator.h"
#include "tiles/tile_generated_sources.h"

namespace {

using namespace tiles;

// Elevation tile 17, 96: 56..58 N, 10..12 E.
constexpr TileId Tile{TileKind::Elevation, 17, 96};

// Makes one SRTM square of side x side 16-bit heights in row order. The seed shifts the hills'
// phase so the four squares differ.
QByteArray Hills(int side, int seed)
{
    QByteArray data(static_cast<qsizetype>(SrtmBytesOfSide(side)), Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(data.data());
    // With a step of 1/(side - 1), x and y run from 0 to 1 inclusive across the square, whatever
    // its side.
    const double step = 1.0 / (side - 1);
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            const double y = r * step;
            const double x = c * step;
            // Heights stay between 300 - 200 - 40 = 60 and 300 + 200 + 40 = 540 m.
            int h = static_cast<int>(300 + 200 * std::sin(17 * x + seed) * std::cos(11 * y) +
                                     40 * std::sin(90 * x * y));
            // A hole is a 37-row by 41-column block. It is made where the row block index is 7
            // modulo 50 and the column block index is 3 modulo 60, for example rows 259..295 by
            // columns 123..163.
            if ((r / 37) % 50 == 7 && (c / 41) % 60 == 3)
                h = SrtmNoData;
            // The words are written big-endian, unlike the little-endian words of the raster
            // benchmark.
            qToBigEndian<std::int16_t>(static_cast<std::int16_t>(h),
                                       out + 2 * (static_cast<std::size_t>(r) * side + c));
        }
    }
    return data;
}

std::shared_ptr<const ElevationGrid> Relief()
{
    // Uses the built-in ETOPO5 grid when the resource is found and parses. Otherwise it returns a
    // grid of the default size with every height 150.
    if (auto real = Etopo5GridFromZlib(resources::FindResource("ETOPO5")))
        return real;
    auto synthetic = std::make_shared<ElevationGrid>();
    synthetic->Heights.assign(static_cast<std::size_t>(synthetic->Rows()) * synthetic->Cols(), 150);
    return synthetic;
}

// A folder with the tile's four squares at one resolution.
struct FourFiles {
    QTemporaryDir root;
    std::unique_ptr<SrtmElevationSource> source;

    explicit FourFiles(int side)
    {
        const QString dir = root.path() + QStringLiteral("/elevation");
        QDir().mkpath(dir);
        // Each name is its square's south-west corner: N57E010 covers 57..58 N, 10..11 E. The four
        // together cover the tile's 56..58 N, 10..12 E.
        const char* names[] = {"N57E010.hgt", "N57E011.hgt", "N56E010.hgt", "N56E011.hgt"};
        for (int n = 0; n < 4; ++n) {
            QFile file(dir + QLatin1Char('/') + QLatin1String(names[n]));
            // A failed write is reported on stderr, and construction goes on.
            if (!file.open(QIODevice::WriteOnly) || file.write(Hills(side, n)) != SrtmBytesOfSide(side))
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        }
        // The cache folder lies under the same root, so it is removed with the files.
        auto folder = std::make_shared<SrtmFolder>(dir, root.path() + QStringLiteral("/cache"));
        source =
            std::make_unique<SrtmElevationSource>(folder, std::make_unique<GeneratedElevationSource>(Relief));
    }
};

void ReadTiles(benchmark::State& state, int side)
{
    FourFiles files(side);
    QByteArray data;
    // The same stats object goes to every read, the untimed one included, and FromSrtm is reported
    // from it after the loop.
    SrtmTileStats stats;
    files.source->Read(Tile, data, stats);  // maps the files, loads the relief
    for (auto _ : state) {
        files.source->Read(Tile, data, stats);
        benchmark::DoNotOptimize(data.data());
    }
    state.counters["from_srtm"] = stats.FromSrtm;
}

void BM_TileFromFourSrtm3Files(benchmark::State& state)
{
    ReadTiles(state, Srtm3Side);
}
BENCHMARK(BM_TileFromFourSrtm3Files)->Unit(benchmark::kMillisecond);

void BM_TileFromFourSrtm1Files(benchmark::State& state)
{
    ReadTiles(state, Srtm1Side);
}
BENCHMARK(BM_TileFromFourSrtm1Files)->Unit(benchmark::kMillisecond);

void BM_GeneratedTileAlone(benchmark::State& state)
{
    // The relief alone, with no SRTM files, to set against the two benchmarks above.
    GeneratedElevationSource relief(Relief);
    QByteArray data;
    relief.Read(Tile, data);  // loads the relief
    for (auto _ : state) {
        relief.Read(Tile, data);
        benchmark::DoNotOptimize(data.data());
    }
}
BENCHMARK(BM_GeneratedTileAlone)->Unit(benchmark::kMillisecond);

void BM_UnpackZippedSrtm3(benchmark::State& state)
{
    QTemporaryDir root;
    const QByteArray hgt = Hills(Srtm3Side, 0);
    testzip::Builder builder;
    // The zip holds one member, named as the file it unpacks to.
    builder.Add({"N57E011.hgt", hgt.toStdString()});
    const std::string built = builder.Build();
    const QByteArray zip(built.data(), static_cast<qsizetype>(built.size()));

    const QString path = root.path() + QStringLiteral("/N57E011.hgt.zip");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(zip) != zip.size())
        state.SkipWithError("cannot write the zip");
    file.close();
    // Only the SrtmFile alternative of the result means the zip was accepted.
    const auto examined = ExamineSrtmFile(QFileInfo(path));
    if (!std::holds_alternative<SrtmFile>(examined)) {
        state.SkipWithError("the zip is not taken");
        return;
    }
    const SrtmFile srtm = std::get<SrtmFile>(examined);
    const QString target = root.path() + QStringLiteral("/unpacked.hgt");
    // Examination is done once, outside the loop, so only UnpackSrtmFile is timed. Every iteration
    // unpacks to the same target path.
    for (auto _ : state)
        benchmark::DoNotOptimize(UnpackSrtmFile(srtm, target));
}
BENCHMARK(BM_UnpackZippedSrtm3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
