// veltrano-tiles: prints what a tile holds, read through the program's own
// chain of tile sources (the online services the user added, the user's
// raster files, built-in tiles, the user's SRTM height files, then the
// generated world).
//
//   veltrano-tiles info NAME          size, heights and sample kinds, or record count
//   veltrano-tiles places NAME        one line per place record, every field
//   veltrano-tiles png NAME OUT.png   an imagery tile as an image, north up
//   veltrano-tiles elevation          the user's SRTM height files, used and skipped
//   veltrano-tiles sources            the sources in the order asked, their coverage, the cache's use
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tiles/srtm_source.h"
#include "tiles/tile_elevation.h"
#include "tiles/tile_imagery.h"
#include "tiles/tile_names.h"
#include "tiles/tile_places.h"
#include "tiles/tile_reading.h"
#include "tiles/web_mercator.h"
#include "ui/program.h"
#include "util/number_text.h"

namespace {

using tiles::TileKind;

int Usage()
{
    std::fputs(
        "usage: veltrano-tiles info NAME\n"
        "       veltrano-tiles places NAME\n"
        "       veltrano-tiles png NAME OUT.png\n"
        "       veltrano-tiles elevation\n"
        "       veltrano-tiles sources\n"
        "NAME is a tile name such as DEM054056, SAT036037, CIT054056 or POI054056.\n",
        stderr);
    return 2;
}

// Reads a tile; reports a missing or damaged one on stderr.
bool Read(const std::string& name, QByteArray& data)
{
    const tiles::TileReadStatus status = tiles::ReadTile(name, data);
    if (status == tiles::TileReadStatus::Missing) {
        std::fprintf(stderr, "no tile %s\n", name.c_str());
        return false;
    }
    if (status == tiles::TileReadStatus::Pending)
        std::fprintf(
            stderr,
            "warning: part of tile %s has not arrived from an online source; shown is what the cache "
            "and the sources beneath it have\n",
            name.c_str());
    if (status == tiles::TileReadStatus::Damaged)
        std::fprintf(stderr, "warning: tile %s is damaged; only %lld bytes could be read\n", name.c_str(),
                     static_cast<long long>(data.size()));
    return true;
}

void PrintElevationInfo(const QByteArray& data)
{
    const auto words = tiles::DecodeElevationTile(data);
    long counts[3] = {0, 0, 0};
    int lowest = 0;
    int highest = 0;
    bool any = false;
    for (const std::int16_t word : words) {
        const tiles::SampleKind kind = tiles::KindOfWord(word);
        ++counts[static_cast<int>(kind)];
        if (kind == tiles::SampleKind::Void)
            continue;
        const int height = tiles::DecodeElevationWord(word).Height;
        lowest = any ? std::min(lowest, height) : height;
        highest = any ? std::max(highest, height) : height;
        any = true;
    }
    std::printf("samples: %d x %d\n", tiles::DemSide, tiles::DemSide);
    if (any)
        std::printf("heights: %d .. %d m\n", lowest, highest);
    else
        std::printf("heights: none (every sample void)\n");
    std::printf("void: %ld\nfilled: %ld\naccurate: %ld\n", counts[0], counts[1], counts[2]);
}

// How many samples of an elevation tile the user's height files gave, read
// again through the chain's link for them (the program reads it alike).
void PrintSrtmShare(const tiles::TileId& tile)
{
    QByteArray data;
    tiles::SrtmTileStats stats;
    tiles::UserElevationSource().Read(tile, data, stats);
    std::printf("from SRTM: %d\n", stats.FromSrtm);
}

int Info(const std::string& name, const tiles::TileId& tile)
{
    QByteArray data;
    if (!Read(name, data))
        return 1;
    std::printf("tile: %s\nbytes: %lld\n", tiles::TileName(tile.Kind, tile.Row, tile.Col).c_str(),
                static_cast<long long>(data.size()));
    switch (tile.Kind) {
        case TileKind::Elevation:
            PrintElevationInfo(data);
            PrintSrtmShare(tile);
            break;
        case TileKind::Imagery:
            std::printf("pixels: %d x %d\n", tiles::SatSide, tiles::SatSide);
            break;
        case TileKind::Cities:
        case TileKind::Features:
            std::printf("records: %zu\n", tiles::DecodePlaceTile(data).size());
            break;
    }
    return 0;
}

int Places(const std::string& name, const tiles::TileId& tile)
{
    if (tile.Kind != TileKind::Cities && tile.Kind != TileKind::Features) {
        std::fprintf(stderr, "%s is no city or feature tile\n", name.c_str());
        return 2;
    }
    QByteArray data;
    if (!Read(name, data))
        return 1;
    std::puts("country\tregion\tname\tlatitude\tlongitude\tclass\tcode\tpopulation\televation\ttimezone");
    // Latitude, longitude and time zone are single floats in the tile: seven
    // significant digits show them exactly as stored.
    for (const tiles::CityData& place : tiles::DecodePlaceTile(data)) {
        std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\t%d\t%d\t%s\n", place.Country.c_str(), place.Region.c_str(),
                    place.Name.c_str(), util::FormatGeneral(place.Lat, 7).c_str(),
                    util::FormatGeneral(place.Lon, 7).c_str(), place.FeatureClass.c_str(),
                    place.FeatureCode.c_str(), place.Population, place.Elevation,
                    util::FormatGeneral(place.TimeZone, 7).c_str());
    }
    return 0;
}

int Png(const std::string& name, const tiles::TileId& tile, const char* outPath)
{
    if (tile.Kind != TileKind::Imagery) {
        std::fprintf(stderr, "%s is no imagery tile\n", name.c_str());
        return 2;
    }
    QByteArray data;
    if (!Read(name, data))
        return 1;
    const auto pixels = tiles::DecodeImageryTile(data);
    QImage image(tiles::SatSide, tiles::SatSide, QImage::Format_RGB888);
    // Stored rows run from the south; the image's first line is the north.
    for (int y = 0; y < tiles::SatSide; ++y)
        std::copy_n(&pixels[static_cast<std::size_t>(tiles::SatSide - 1 - y) * tiles::SatRowBytes],
                    tiles::SatRowBytes, image.scanLine(y));
    if (!image.save(QString::fromLocal8Bit(outPath), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", outPath);
        return 1;
    }
    return 0;
}

// "57..58 N, 11..12 E" for the square whose south-west corner is 57 N, 11 E.
std::string SquareText(tiles::SrtmSquare square)
{
    auto span = [](int from, char positive, char negative) {
        const int to = from + 1;
        const bool south = to <= 0;
        return std::to_string(south ? -from : from) + ".." + std::to_string(south ? -to : to) + ' ' +
               (south ? negative : positive);
    };
    return span(square.Lat, 'N', 'S') + ", " + span(square.Lon, 'E', 'W');
}

const char* PackingText(tiles::SrtmPacking packing)
{
    switch (packing) {
        case tiles::SrtmPacking::Zip:
            return " zip";
        case tiles::SrtmPacking::Gzip:
            return " gzip";
        case tiles::SrtmPacking::Plain:
            break;
    }
    return "";
}

// Lists the user's height files: one line per file, tab-separated: name,
// kind (and packing) and square, or name and the reason it is skipped.
// Packed files are unpacked first, so that what only unpacking shows is
// listed too.
int Elevation()
{
    tiles::SrtmFolder& folder = tiles::UserElevationSource().Folder();
    folder.Refresh();
    folder.UnpackAll();
    std::printf("folder: %s\n", QDir::toNativeSeparators(folder.Folder()).toLocal8Bit().constData());
    if (!QFileInfo(folder.Folder()).isDir())
        std::printf("(the folder does not exist)\n");
    const auto files = folder.Files();
    for (const tiles::SrtmFile& file : files)
        std::printf("%s\t%s%s\t%s\n", QFileInfo(file.Path).fileName().toLocal8Bit().constData(),
                    tiles::SrtmKindName(file.Side).toLatin1().constData(), PackingText(file.Packing),
                    SquareText(file.Square).c_str());
    const auto skipped = folder.Skipped();
    for (const tiles::SkippedSrtmFile& file : skipped)
        std::printf("%s\tskipped: %s\n", QFileInfo(file.Path).fileName().toLocal8Bit().constData(),
                    file.Reason.toLocal8Bit().constData());
    std::printf("files: %zu used, %zu skipped\n", files.size(), skipped.size());
    return 0;
}

QString MiB(long long bytes)
{
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MiB");
}

// "45.7000 N .. 45.8000 N, 7.2000 E .. 7.4000 E".
std::string BoundsText(const tiles::GeoBounds& bounds)
{
    auto degrees = [](double value, char positive, char negative) {
        return QString::number(std::fabs(value), 'f', 4).toStdString() + ' ' +
               (value < 0 ? negative : positive);
    };
    return degrees(bounds.South, 'N', 'S') + " .. " + degrees(bounds.North, 'N', 'S') + ", " +
           degrees(bounds.West, 'E', 'W') + " .. " + degrees(bounds.East, 'E', 'W');
}

// The raster files block of the sources: the folders, then one line per
// usable file (name, kind, bounds, format, size, pixel size) and one per
// skipped file with the reason.
void PrintRasterFiles(int n)
{
    tiles::RasterFolders& folders = tiles::UserRasterSource().Folders();
    folders.Refresh();
    const auto usable = folders.Usable();
    std::printf("%d. raster files (%zu used)\n", n, usable->size());
    for (const tiles::RasterFolder& folder : folders.Folders())
        std::printf("   %s folder: %s%s\n",
                    folder.Kind == tiles::RasterKind::Imagery ? "imagery" : "elevation",
                    QDir::toNativeSeparators(folder.Path).toLocal8Bit().constData(),
                    QFileInfo(folder.Path).isDir() ? "" : " (does not exist)");
    for (const auto& file : *usable) {
        const tiles::RasterInfo& info = file->Info();
        std::printf("   %s\t%s\t%s\t%s %dx%d, %s, %.2f\" pixels\n",
                    QFileInfo(info.Path).fileName().toLocal8Bit().constData(),
                    info.Kind == tiles::RasterKind::Imagery ? "imagery" : "elevation",
                    BoundsText(info.Bounds).c_str(), qPrintable(info.Driver), info.Width, info.Height,
                    info.CoordinateSystem.toLocal8Bit().constData(), info.DegreesPerPixel * 3600.0);
    }
    for (const tiles::SkippedRasterFile& file : folders.Skipped())
        std::printf("   %s\tskipped: %s\n", QFileInfo(file.Path).fileName().toLocal8Bit().constData(),
                    file.Reason.toLocal8Bit().constData());
}

// Lists the sources in the order the program asks them, one block each:
// what it serves, where it is and what it covers, and what the disk cache
// holds of it.
int Sources()
{
    const auto& stores = tiles::ConfiguredStores();
    int n = 0;
    for (const auto& store : stores) {
        const tiles::TileService& service = store->Service();
        const char* kind = "imagery";
        if (service.Kind == tiles::ServiceKind::Elevation)
            kind = service.Encoding == tiles::HeightEncoding::Terrarium ? "elevation (Terrarium)"
                                                                        : "elevation (Terrain-RGB)";
        const int zoom = tiles::ZoomForSamples(service.TileSize, service.MaxZoom);
        std::printf("%d. %s: online %s\n", ++n, qPrintable(service.Name), kind);
        std::printf("   address: %s%s\n", qPrintable(service.UrlTemplate), service.Tms ? " (TMS rows)" : "");
        std::printf(
            "   covers: %.4f S .. %.4f N where it has tiles; %d-pixel tiles, zoom %d used (highest %d)\n",
            tiles::MercatorMaxLat, tiles::MercatorMaxLat, service.TileSize, zoom, service.MaxZoom);
        const auto [entries, bytes] = store->Cache()->ServiceUse(service.Name);
        std::printf("   cached: %zu tiles, %s\n", entries, qPrintable(MiB(bytes)));
    }
    PrintRasterFiles(++n);
    tiles::SrtmFolder& folder = tiles::UserElevationSource().Folder();
    folder.Refresh();
    std::printf("%d. SRTM height files: %s (%zu files)\n", ++n,
                QDir::toNativeSeparators(folder.Folder()).toLocal8Bit().constData(), folder.Files().size());
    std::printf("%d. built-in world: stored tiles, ETOPO5 relief, world image, everywhere\n", ++n);
    if (stores.empty()) {
        std::printf("no online source is configured: nothing is asked of the network\n");
        return 0;
    }
    tiles::TileDiskCache& cache = *stores.front()->Cache();
    std::printf("cache: %s, %s of %s used\n",
                QDir::toNativeSeparators(cache.Folder()).toLocal8Bit().constData(),
                qPrintable(MiB(cache.UsedBytes())), qPrintable(MiB(cache.CapBytes())));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Online sources fetch in event loops of their own, which need the
    // application object.
    QCoreApplication app(argc, argv);
    // The same data and cache folders and settings as the program's.
    QCoreApplication::setApplicationName(QString::fromUtf8(ui::ApplicationTitle));
    QCoreApplication::setOrganizationName(QString::fromUtf8(ui::ApplicationTitle));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTRANO_VERSION));
    if (argc == 2 && std::string(argv[1]) == "elevation")
        return Elevation();
    if (argc == 2 && std::string(argv[1]) == "sources")
        return Sources();
    if (argc < 3)
        return Usage();
    const std::string command = argv[1];
    const std::string name = argv[2];
    const auto tile = tiles::ParseTileName(name);
    if (!tile) {
        std::fprintf(stderr, "%s is no tile name\n", name.c_str());
        return Usage();
    }
    if (command == "info" && argc == 3)
        return Info(name, *tile);
    if (command == "places" && argc == 3)
        return Places(name, *tile);
    if (command == "png" && argc == 4)
        return Png(name, *tile, argv[3]);
    return Usage();
}
