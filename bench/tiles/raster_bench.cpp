// Cost of making the engine's tiles from the user's raster files with GDAL:
// an elevation tile from a 3 arc-second model in latitude and longitude and
// from the same heights in UTM (90 m), and an imagery tile from a 7.2 arc-
// second image in latitude and longitude and in UTM, each covering the
// whole tile. The files are made up here (rolling hills, coloured noise)
// and turned into GeoTIFFs with gdal-bin.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <memory>

#include "tiles/raster_source.h"
#include "tiles/tile_elevation.h"

namespace {

using namespace tiles;

// Elevation tile 23, 94: 44..46 N, 6..8 E; imagery tile 15, 63: 45..48 N, 6..9 E.
constexpr TileId DemTile{TileKind::Elevation, 23, 94};
// The elevation and imagery tiles sit near each other, so one GeoTIFF of each kind can be made to
// cover its tile with a small margin.
constexpr TileId SatTile{TileKind::Imagery, 15, 63};

// Starts the program and waits up to 300000 ms (five minutes). The result is true only when the
// program finished in that time, exited normally and returned 0. A program that cannot start,
// hangs or fails therefore gives false.
bool Run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    return process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// 2.1 x 2.1 degrees of hills at 3 arc seconds around the elevation tile, as
// raw little-endian words with an ESRI header, then as a GeoTIFF.
bool MakeHeights(const QString& folder, const QString& tif)
{
    // 2520 samples at 1/1200 degree span 2.1 degrees. Rows run south from 46.05 and columns east
    // from 5.95, so the grid covers 43.95..46.05 N and 5.95..8.05 E, which is the tile's 44..46 N,
    // 6..8 E with a 0.05-degree margin.
    constexpr int side = 2520;
    constexpr double step = 1.0 / 1200;
    QByteArray words(static_cast<qsizetype>(side) * side * 2, Qt::Uninitialized);
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            const double y = r * step;
            const double x = c * step;
            // Heights stay between 1500 - 900 - 60 = 540 and 1500 + 900 + 60 = 2460 m, well inside
            // int16. Here x and y are degrees from the grid's corner, not geographic coordinates.
            const auto h = static_cast<std::int16_t>(1500 + 900 * std::sin(7 * x + 1) * std::cos(5 * y) +
                                                     60 * std::sin(90 * x * y));
            qToLittleEndian<std::int16_t>(h, words.data() + 2 * (static_cast<std::size_t>(r) * side + c));
        }
    }
    QFile raw(folder + QStringLiteral("/hills.bil"));
    QFile header(folder + QStringLiteral("/hills.hdr"));
    if (!raw.open(QIODevice::WriteOnly) || raw.write(words) != words.size() ||
        !header.open(QIODevice::WriteOnly))
        return false;
    // In this header ULXMAP and ULYMAP give the centre of the upper-left cell, hence the half step
    // added to the west edge and taken from the north edge. XDIM and YDIM give the cell size in
    // degrees.
    header.write(QStringLiteral("BYTEORDER I\nLAYOUT BIL\nNROWS %1\nNCOLS %1\nNBANDS 1\nNBITS 16\n"
                                "PIXELTYPE SIGNEDINT\nULXMAP %2\nULYMAP %3\nXDIM %4\nYDIM %4\n")
                     .arg(side)
                     .arg(5.95 + step / 2, 0, 'f', 9)
                     .arg(46.05 - step / 2, 0, 'f', 9)
                     .arg(step, 0, 'f', 12)
                     .toLatin1());
    // Both files are closed, which flushes them, before gdal_translate reads them.
    raw.close();
    header.close();
    // -a_srs EPSG:4326 marks the result as latitude and longitude on WGS 84. Its extent comes from
    // the header's corner and cell size.
    return Run(QStringLiteral("gdal_translate"), {QStringLiteral("-q"), QStringLiteral("-a_srs"),
                                                  QStringLiteral("EPSG:4326"), raw.fileName(), tif});
}

// 3.1 x 3.1 degrees of coloured noise at 7.2 arc seconds around the imagery
// tile.
bool MakeImage(const QString& folder, const QString& tif)
{
    // 1550 pixels of 0.002 degrees (7.2 arc seconds) make 3.1 degrees, covering 5.95..9.05 E and
    // 44.95..48.05 N. That is the tile's 45..48 N, 6..9 E with a 0.05-degree margin.
    constexpr int side = 1550;
    constexpr double step = 0.002;
    QImage image(side, side, QImage::Format_RGB888);
    std::uint32_t seed = 12345;
    for (int y = 0; y < side; ++y) {
        uchar* line = image.scanLine(y);
        // Format_RGB888 has three bytes a pixel, so 3 * side bytes fill a scan line. Each byte is
        // the top byte of a linear congruential step, and the fixed seed gives the same image on
        // every run.
        for (int x = 0; x < 3 * side; ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = static_cast<uchar>(seed >> 24);
        }
    }
    const QString png = folder + QStringLiteral("/noise.png");
    // A PNG carries no georeference, so -a_ullr supplies the outer upper-left and lower-right
    // corners, 48.05 - 3.1 = 44.95 for the south edge.
    return image.save(png, "PNG") &&
           Run(QStringLiteral("gdal_translate"),
               {QStringLiteral("-q"), QStringLiteral("-a_srs"), QStringLiteral("EPSG:4326"),
                QStringLiteral("-a_ullr"), QStringLiteral("5.95"), QStringLiteral("48.05"),
                QString::number(5.95 + side * step, 'f', 4), QString::number(48.05 - side * step, 'f', 4),
                png, tif});
}

// Reprojects into EPSG:32632 (UTM zone 32 north) with square cells of the given size in metres,
// using bilinear resampling.
bool ToUtm(const QString& from, const QString& to, const char* metres)
{
    return Run(QStringLiteral("gdalwarp"),
               {QStringLiteral("-q"), QStringLiteral("-t_srs"), QStringLiteral("EPSG:32632"),
                QStringLiteral("-tr"), QLatin1String(metres), QLatin1String(metres), QStringLiteral("-r"),
                QStringLiteral("bilinear"), from, to});
}

// The files, made once for all the benchmarks.
struct Files {
    QTemporaryDir root;
    // These paths are built from root in declaration order, so root must stay the first member.
    QString work = root.path() + QStringLiteral("/work");
    QString latLon = root.path() + QStringLiteral("/latlon");
    QString utm = root.path() + QStringLiteral("/utm");
    // Stays false unless every step of the constructor succeeded.
    bool ok = false;

    Files()
    {
        for (const QString& folder : {work, latLon, utm})
            QDir().mkpath(folder);
        // Each layout gets one imagery and one elevation folder, matching the two RasterFolder
        // entries that ReadTile builds.
        QDir().mkpath(latLon + QStringLiteral("/imagery"));
        QDir().mkpath(latLon + QStringLiteral("/elevation"));
        QDir().mkpath(utm + QStringLiteral("/imagery"));
        QDir().mkpath(utm + QStringLiteral("/elevation"));
        // The && chain stops at the first failure. The UTM files are warped from the
        // latitude-longitude GeoTIFFs, so those must exist first.
        ok = MakeHeights(work, latLon + QStringLiteral("/elevation/hills.tif")) &&
             MakeImage(work, latLon + QStringLiteral("/imagery/noise.tif")) &&
             ToUtm(latLon + QStringLiteral("/elevation/hills.tif"),
                   utm + QStringLiteral("/elevation/hills.tif"), "90") &&
             ToUtm(latLon + QStringLiteral("/imagery/noise.tif"), utm + QStringLiteral("/imagery/noise.tif"),
                   "200");
    }
};

const Files& Made()
{
    // The static is built on the first call, so the files are made once, by whichever benchmark
    // runs first, and always before any timed loop.
    static const Files files;
    return files;
}

void ReadTile(benchmark::State& state, bool utm, const TileId& tile)
{
    const Files& files = Made();
    if (!files.ok) {
        state.SkipWithError("cannot make the raster files (gdal-bin)");
        return;
    }
    const QString folder = utm ? files.utm : files.latLon;
    auto folders = std::make_shared<RasterFolders>(
        std::vector<RasterFolder>{{folder + QStringLiteral("/imagery"), RasterKind::Imagery},
                                  {folder + QStringLiteral("/elevation"), RasterKind::Elevation}});
    folders->Refresh();
    const RasterFileSource source(folders, nullptr);
    QByteArray data;
    // The untimed first read must give a Complete tile, or the benchmark is skipped rather than
    // timing a failing read. It also keeps any cost paid only on a first read out of the loop.
    if (source.Read(tile, data) != TileReadStatus::Complete) {
        state.SkipWithError("the file gives no tile");
        return;
    }
    for (auto _ : state) {
        source.Read(tile, data);
        // Marking the data as used keeps the read from being optimised away.
        benchmark::DoNotOptimize(data.data());
    }
}

void BM_ElevationTileFromLatLonModel(benchmark::State& state)
{
    ReadTile(state, false, DemTile);
}
BENCHMARK(BM_ElevationTileFromLatLonModel)->Unit(benchmark::kMillisecond);

void BM_ElevationTileFromUtmModel(benchmark::State& state)
{
    // The same heights warped to 90 m UTM cells, so this differs from the benchmark above only in
    // the file's projection.
    ReadTile(state, true, DemTile);
}
BENCHMARK(BM_ElevationTileFromUtmModel)->Unit(benchmark::kMillisecond);

void BM_ImageryTileFromLatLonImage(benchmark::State& state)
{
    ReadTile(state, false, SatTile);
}
BENCHMARK(BM_ImageryTileFromLatLonImage)->Unit(benchmark::kMillisecond);

void BM_ImageryTileFromUtmImage(benchmark::State& state)
{
    // The same noise warped to 200 m UTM cells.
    ReadTile(state, true, SatTile);
}
BENCHMARK(BM_ImageryTileFromUtmImage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
