// veltrano-databuild: turns the pinned public data sources into the
// resources compiled into Veltrano. One sub-command per resource, so the
// build reruns only the step whose inputs changed.
#include "etopo5_grid.h"
#include "file_io.h"
#include "gazetteer_rows.h"
#include "gazetteer_tables.h"
#include "globe_logo.h"
#include "kml_sample.h"
#include "place_tiles.h"
#include "resource_list.h"
#include "water_mask.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// Counts exclude the command name; any other count throws the usage line, which main prints as the
// error.
void RequireArgs(const Args& args, std::size_t count, const char* usage)
{
    if (args.size() != count)
        throw std::runtime_error(std::string("usage: veltrano-databuild ") + usage);
}

// Reads the whole file and lets Qt detect the format from the bytes, so the file extension does
// not matter.
QImage LoadImage(const std::string& path)
{
    const std::string bytes = databuild::ReadFileBytes(path);
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())))
        throw std::runtime_error("cannot decode the image " + path);
    return image;
}

// Encodes into memory so the file is written through WriteFileBytes like every other output; Qt's
// quality runs from 0 to 100.
std::string EncodeJpeg(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        throw std::runtime_error("cannot encode JPEG: " + writer.errorString().toStdString());
    return bytes.toStdString();
}

void MakeLogo(const Args& args)
{
    // The default GlobeView gives the 400 px opaque logo, saved at JPEG quality 92.
    RequireArgs(args, 2, "logo WORLD_IMAGE OUT_JPEG");
    const QImage logo = databuild::DrawGlobe(LoadImage(args[0]), databuild::GlobeView{});
    databuild::WriteFileBytes(args[1], EncodeJpeg(logo, 92));
}

// The icon in the sizes given, laid out as an icon theme's folders:
// OUT_DIR/<size>x<size>/apps/NAME.png.
void MakeIcons(const Args& args)
{
    // At least the world image, the folder, the name and one size.
    if (args.size() < 4)
        throw std::runtime_error("usage: veltrano-databuild icons WORLD_IMAGE OUT_DIR NAME SIZE...");
    const QImage world = LoadImage(args[0]);
    for (std::size_t i = 3; i < args.size(); ++i) {
        // stoi throws on text that is not a number, and main reports that like any other error;
        // trailing text after the digits is ignored ("32px" reads as 32).
        const int size = std::stoi(args[i]);
        if (size < 8 || size > 1024)
            throw std::runtime_error("icon size out of range: " + args[i]);
        const QImage icon = databuild::DrawGlobeIcon(world, size);
        const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = std::filesystem::path(args[1]) / sizeName / "apps";
        // Does nothing when the folder already exists, so reruns and repeated sizes are fine.
        std::filesystem::create_directories(folder);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!icon.save(&buffer, "png"))
            throw std::runtime_error("cannot encode PNG");
        // For example, size 48 with OUT_DIR "icons" and NAME "app" writes
        // icons/48x48/apps/app.png.
        databuild::WriteFileBytes(folder / (args[2] + ".png"), bytes.toStdString());
    }
}

void MakeElevation(const Args& args)
{
    RequireArgs(args, 2, "etopo5 ETOPO5_CDF OUT");
    const std::string grid = databuild::EtopoGridBytes(databuild::ReadFileBytes(args[0]));
    // The raw grid bytes are zlib-compressed whole before they are written.
    databuild::WriteFileBytes(args[1], databuild::ZlibCompress(grid));
}

void MakeWaterMask(const Args& args)
{
    RequireArgs(args, 4, "water SEAS_GEOJSON LAKES_GEOJSON ETOPO5_CDF OUT");
    const auto seas = databuild::ReadWaterPolygons(databuild::ReadFileBytes(args[0]));
    const auto lakes = databuild::ReadWaterPolygons(databuild::ReadFileBytes(args[1]));
    databuild::WaterRuns runs = databuild::RasteriseWater(seas, lakes);
    // Lake levels come from the elevation grid, so this step also reads the ETOPO5 file.
    runs.LakeLevels =
        databuild::LakeLevels(lakes, databuild::EtopoGridBytes(databuild::ReadFileBytes(args[2])));
    // The size printed below is this compressed size.
    const std::string packed = databuild::ZlibCompress(databuild::WaterMaskBytes(runs));
    databuild::WriteFileBytes(args[3], packed);
    std::printf("%zu sea and %zu lake polygons, mask of %zu bytes\n", seas.size(), lakes.size(),
                packed.size());
}

void MakeTables(const Args& args)
{
    RequireArgs(args, 6, "tables COUNTRY_INFO CITIES ADMIN1_JSON ADMIN1_CODES OUT_COUNTRIES OUT_ADMIN1CODES");
    const auto countries = databuild::ReadCountryInfo(args[0]);
    const auto places = databuild::ReadGazetteer(args[1]);
    const auto regions = databuild::ReadRegionNames(args[2], args[3]);
    const std::string countriesText = databuild::CountriesText(countries, places);
    const std::string regionsText = databuild::RegionsText(regions, countries);
    databuild::WriteFileBytes(args[4], databuild::ZlibCompress(countriesText));
    databuild::WriteFileBytes(args[5], databuild::ZlibCompress(regionsText));
    // One newline per record, so the counts are the numbers of rows written.
    auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    std::printf("%ld countries, %ld regions\n", lines(countriesText), lines(regionsText));
}

// Writes each tile as one zlib stream into the folder, after removing what
// an earlier run left there.
void WriteTiles(const std::filesystem::path& folder, const std::vector<const databuild::PlaceTileSet*>& sets)
{
    // Only regular files are removed; subfolders stay. Clearing first keeps tiles that this run no
    // longer produces from lingering.
    std::filesystem::create_directories(folder);
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        if (item.is_regular_file())
            std::filesystem::remove(item.path());
    }
    for (const auto* set : sets) {
        for (const auto& [name, records] : set->Tiles())
            databuild::WriteFileBytes(folder / name, databuild::ZlibCompress(records));
    }
}

void MakePlaceTiles(const Args& args)
{
    if (args.size() < 4)
        throw std::runtime_error(
            "usage: veltrano-databuild places CITIES COUNTRY_INFO VOLCANOES OUT_FOLDER [FEATURES...]");
    const auto cities = databuild::ReadGazetteer(args[0]);
    const auto countries = databuild::ReadCountryInfo(args[1]);
    // Built once over the cities and used both for offshore features and for volcanoes.
    const databuild::NearestPlaces nearest(cities);
    // Shared by every record, so each unknown zone name is gathered once and reported after the
    // summary.
    databuild::TimeZoneOffsets zones;
    int outside = 0;

    databuild::PlaceTileSet cityTiles(tiles::TileKind::Cities);
    for (const auto& row : cities)
        outside += !cityTiles.Add(databuild::RecordOfRow(row, zones));

    databuild::PlaceTileSet featureTiles(tiles::TileKind::Features);
    // Every argument after OUT_FOLDER is a features file; the cities file is read separately
    // above.
    for (std::size_t i = 4; i < args.size(); ++i) {
        // Taken by copy so the time zone can be filled in below.
        for (auto row : databuild::ReadGazetteer(args[i])) {
            if (!databuild::IsFeatureClass(row.FeatureClass))
                continue;
            // Offshore features carry no zone: take the nearest place's.
            if (row.TimeZone.empty()) {
                // The zone stays empty when Nearest finds no place.
                if (const auto* place = nearest.Nearest(row.Lat, row.Lon, row.Country))
                    row.TimeZone = place->TimeZone;
            }
            outside += !featureTiles.Add(databuild::RecordOfRow(row, zones));
        }
    }
    // Volcanoes go into the feature tiles along with the gazetteer features.
    for (const auto& volcano : databuild::ReadVolcanoes(args[2]))
        outside += !featureTiles.Add(databuild::RecordOfVolcano(volcano, countries, nearest, zones));

    // Runs only after every input has been read, so a failure in reading leaves the old tiles in
    // place.
    WriteTiles(args[3], {&cityTiles, &featureTiles});
    std::printf("%d city records in %zu tiles, %d feature records in %zu tiles, %d outside the grid\n",
                cityTiles.Records(), cityTiles.Tiles().size(), featureTiles.Records(),
                featureTiles.Tiles().size(), outside);
    for (const auto& zone : zones.Unknown())
        std::printf("warning: unknown time zone %s, offset 0 used\n", zone.c_str());
}

void MakeKmlSample(const Args& args)
{
    RequireArgs(args, 1, "kmlsample OUT_KMZ");
    databuild::WriteFileBytes(args[0], databuild::SampleKmz());
}

// qrc OUT_QRC ITEM...: an item NAME=FILE names one resource, any other item
// is a folder whose every file becomes a resource.
void MakeResourceList(const Args& args)
{
    // OUT_QRC, then at least one item.
    if (args.size() < 2)
        throw std::runtime_error("usage: veltrano-databuild qrc OUT_QRC NAME=FILE|FOLDER...");
    std::vector<databuild::ResourceEntry> entries;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& item = args[i];
        // Splits at the first '=', so a file path may contain '=' but a resource name may not.
        const auto equals = item.find('=');
        if (equals == std::string::npos) {
            const auto folder = databuild::EntriesOfFolder(item);
            entries.insert(entries.end(), folder.begin(), folder.end());
        } else {
            const std::filesystem::path file = item.substr(equals + 1);
            // Only explicit files are checked here; folder items are left to EntriesOfFolder.
            if (!std::filesystem::is_regular_file(file))
                throw std::runtime_error("no file " + file.string());
            // Stored as an absolute path, so a relative FILE is resolved against the current
            // directory now.
            entries.push_back({item.substr(0, equals), std::filesystem::absolute(file)});
        }
    }
    databuild::WriteFileBytes(args[0], databuild::ResourceCollectionText(entries));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);  // image plugins are found through it
    // std::map keeps the names sorted, so the usage line lists them alphabetically.
    const std::map<std::string, std::function<void(const Args&)>> commands{
        {"etopo5", MakeElevation}, {"icons", MakeIcons},       {"kmlsample", MakeKmlSample},
        {"logo", MakeLogo},        {"places", MakePlaceTiles}, {"qrc", MakeResourceList},
        {"tables", MakeTables},    {"water", MakeWaterMask},
    };
    // Exit codes: 2 for a missing or unknown command, 1 for a command that threw, 0 on success.
    if (argc < 2 || !commands.count(argv[1])) {
        std::fprintf(stderr, "usage: veltrano-databuild COMMAND ARGS...; commands:");
        for (const auto& [name, run] : commands)
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // Everything after the command name, so each command's argument indexes start at 0.
    const Args args(argv + 2, argv + argc);
    const auto start = std::chrono::steady_clock::now();
    try {
        // at() cannot throw here, since the command was checked above.
        commands.at(argv[1])(args);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "veltrano-databuild %s: %s\n", argv[1], error.what());
        return 1;
    }
    // Steady-clock wall time, printed only on success.
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("veltrano-databuild %s: done in %.2f s\n", argv[1], took.count());
    return 0;
}
