#include "tiles/tile_reading.h"

#include <QStandardPaths>
#include <QtGlobal>

#include "resources/resource_lookup.h"
#include "tiles/tile_elevation_generator.h"
#include "tiles/tile_generated_sources.h"
#include "tiles/tile_imagery_generator.h"
#include "tiles/tile_names.h"
#include "tiles/tile_stored_source.h"

namespace tiles {
namespace {

std::shared_ptr<const ElevationGrid> LoadEtopo5()
{
    const QByteArray stream = resources::FindResource("ETOPO5");
    if (stream.isEmpty())
        return nullptr;
    auto grid = Etopo5GridFromZlib(stream);
    if (!grid)
        qWarning("The built-in ETOPO5 elevation grid is damaged; the ground is drawn flat.");
    return grid;
}

std::shared_ptr<const QImage> LoadWorldImage()
{
    const QByteArray encoded = resources::FindResource("EARTHJPG");
    if (encoded.isEmpty())
        return nullptr;
    auto image = WorldImageFromData(encoded);
    if (!image)
        qWarning("The built-in world image cannot be decoded; the ground is drawn untextured.");
    return image;
}

std::shared_ptr<const WaterMask> LoadWaterMask()
{
    const QByteArray stream = resources::FindResource("WATERMASK");
    if (stream.isEmpty())
        return nullptr;
    auto mask = WaterMask::FromZlib(stream);
    if (!mask)
        qWarning("The built-in water mask is damaged; shores follow the elevation grid.");
    return mask;
}

// Both generators use the one mask, loaded by whichever asks first.
std::shared_ptr<const WaterMask> BuiltInWaterMask()
{
    static const LazyInput<WaterMask> mask(LoadWaterMask);
    return mask.Get();
}

std::shared_ptr<const ImageryInputs> LoadImageryInputs()
{
    const auto world = LoadWorldImage();
    if (!world)
        return nullptr;
    return PrepareImageryInputs(*world, BuiltInWaterMask());
}

// The relief is shaded from the elevation the whole chain gives, so that
// elevation from any source shows in the imagery. The shading needs but a
// strip of most tiles it reads; the generated source makes only that.
std::vector<std::int16_t> ReadElevationBlock(int row, int col, const ElevationBlock& block)
{
    std::vector<std::int16_t> words;
    DefaultTileChain().ReadBlock(TileName(TileKind::Elevation, row, col), block, words);
    return words;
}

struct DefaultSources {
    TileChain Chain;
    const SrtmElevationSource* UserElevation = nullptr;  // owned by Chain
};

DefaultSources MakeDefaultSources()
{
    DefaultSources sources;
    sources.Chain.Append(std::make_unique<StoredTileSource>(ResourceTileStore()));
    auto folder = std::make_shared<SrtmFolder>(UserElevationFolderPath(), UserElevationCachePath());
    // Files found at start are told about (or skipped) now, not at the first
    // tile they cover.
    folder->Refresh();
    auto userElevation = std::make_unique<SrtmElevationSource>(
        folder, std::make_unique<GeneratedElevationSource>(LoadEtopo5, BuiltInWaterMask));
    sources.UserElevation = userElevation.get();
    sources.Chain.Append(std::move(userElevation));
    sources.Chain.Append(std::make_unique<GeneratedImagerySource>(LoadImageryInputs, ReadElevationBlock));
    return sources;
}

const DefaultSources& Sources()
{
    static const DefaultSources sources = MakeDefaultSources();
    return sources;
}

}  // namespace

QString UserElevationFolderPath()
{
    const QString named = qEnvironmentVariable("VELTRANO_ELEVATION_DIR");
    if (!named.isEmpty())
        return named;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/elevation");
}

QString UserElevationCachePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/elevation");
}

const SrtmElevationSource& UserElevationSource()
{
    return *Sources().UserElevation;
}

const TileChain& DefaultTileChain()
{
    return Sources().Chain;
}

bool TileExists(std::string_view name)
{
    return DefaultTileChain().Exists(name);
}

TileReadStatus ReadTile(std::string_view name, QByteArray& data)
{
    return DefaultTileChain().Read(name, data);
}

void PrepareTileSources()
{
    // Tile 1, 1 (the Arctic Ocean at 180 W) is generated, so both reads make
    // the generators load their inputs.
    QByteArray data;
    ReadTile(TileName(TileKind::Elevation, 1, 1), data);
    ReadTile(TileName(TileKind::Imagery, 1, 1), data);
}

}  // namespace tiles
