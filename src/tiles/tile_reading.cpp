#include "tiles/tile_reading.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QtGlobal>

#include "resources/resource_lookup.h"
#include "tiles/online_source.h"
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

// Every source uses the one mask, loaded by whichever asks first.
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

// A chain as one link of another: the built-in world beneath the online
// services.
class ChainSource final : public TileSource {
public:
    explicit ChainSource(std::unique_ptr<TileChain> chain) : chain_(std::move(chain)) {}
    bool Exists(const TileId& tile) const override { return chain_->Exists(NameOf(tile)); }
    TileReadStatus Read(const TileId& tile, QByteArray& data) const override
    {
        return chain_->Read(NameOf(tile), data);
    }
    TileReadStatus ReadBlock(const TileId& tile, const ElevationBlock& block,
                             std::vector<std::int16_t>& words) const override
    {
        return chain_->ReadBlock(NameOf(tile), block, words);
    }

private:
    static std::string NameOf(const TileId& tile) { return TileName(tile.Kind, tile.Row, tile.Col); }
    std::unique_ptr<TileChain> chain_;
};

}  // namespace

ChainSettings ConfiguredChainSettings()
{
    ChainSettings settings;
    settings.Services = ConfiguredServices();
    settings.CacheFolder = TileDiskCache::DefaultFolder();
    settings.CacheCapBytes = ConfiguredCacheCapBytes();
    const QString version = QCoreApplication::applicationVersion();
    settings.Fetch.UserAgent = "Veltrano/" + (version.isEmpty() ? QByteArray("1") : version.toUtf8()) +
                               " (Linux desktop terrain viewer)";
    return settings;
}

BuiltChain BuildTileChain(const ChainSettings& settings)
{
    BuiltChain built;
    // The chain the relief shading reads: the whole one, known once built.
    auto whole = std::make_shared<const TileChain*>(nullptr);
    auto builtIn = std::make_unique<TileChain>();
    builtIn->Append(std::make_unique<StoredTileSource>(ResourceTileStore()));
    // Elevation models GDAL reads lie beside the height files; they are the
    // raster files' to read.
    auto folder = std::make_shared<SrtmFolder>(UserElevationFolderPath(), UserElevationCachePath(),
                                               SrtmFolder::ReportOnStandardError, IsElevationRasterFile);
    // Files found at start are told about (or skipped) now, not at the first
    // tile they cover.
    folder->Refresh();
    auto userElevation = std::make_unique<SrtmElevationSource>(
        folder, std::make_unique<GeneratedElevationSource>(LoadEtopo5, BuiltInWaterMask));
    built.UserElevation = userElevation.get();
    built.BuiltIn = builtIn.get();
    builtIn->Append(std::move(userElevation));
    // The relief is shaded from the elevation the whole chain gives, so that
    // elevation from any source shows in the imagery. The shading needs but a
    // strip of most tiles it reads; the generated source makes only that.
    builtIn->Append(std::make_unique<GeneratedImagerySource>(
        LoadImageryInputs, [whole](int row, int col, const ElevationBlock& block) {
            std::vector<std::int16_t> words;
            (*whole)->ReadBlock(TileName(TileKind::Elevation, row, col), block, words);
            return words;
        }));
    // The user's raster files over the built-in world and the height files.
    auto rasters = std::make_shared<RasterFolders>(std::vector<RasterFolder>{
        {UserImageryFolderPath(), RasterKind::Imagery}, {UserElevationFolderPath(), RasterKind::Elevation}});
    rasters->Refresh();
    auto userRasters =
        std::make_unique<RasterFileSource>(rasters, std::make_unique<ChainSource>(std::move(builtIn)));
    built.UserRasters = userRasters.get();
    std::unique_ptr<const TileSource> under = std::move(userRasters);
    if (settings.Services.empty()) {
        built.Chain = std::make_unique<TileChain>();
        built.Chain->Append(std::move(under));
        *whole = built.Chain.get();
        return built;
    }
    // Each service wraps those after it: the first that has data wins.
    built.Cache = std::make_shared<TileDiskCache>(settings.CacheFolder, settings.CacheCapBytes);
    auto fetcher = std::make_shared<HttpFetcher>(settings.Fetch);
    for (auto service = settings.Services.rbegin(); service != settings.Services.rend(); ++service) {
        auto store = std::make_shared<WebTileStore>(*service, fetcher, built.Cache);
        built.Stores.insert(built.Stores.begin(), store);
        under = std::make_unique<OnlineTileSource>(store, std::move(under), BuiltInWaterMask);
    }
    built.Chain = std::make_unique<TileChain>();
    built.Chain->Append(std::move(under));
    *whole = built.Chain.get();
    return built;
}

namespace {

const BuiltChain& Sources()
{
    static const BuiltChain built = BuildTileChain(ConfiguredChainSettings());
    return built;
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

QString UserImageryFolderPath()
{
    const QString named = qEnvironmentVariable("VELTRANO_IMAGERY_DIR");
    if (!named.isEmpty())
        return named;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/imagery");
}

const SrtmElevationSource& UserElevationSource()
{
    return *Sources().UserElevation;
}

const RasterFileSource& UserRasterSource()
{
    return *Sources().UserRasters;
}

const TileChain& DefaultTileChain()
{
    return *Sources().Chain;
}

const std::vector<std::shared_ptr<WebTileStore>>& ConfiguredStores()
{
    return Sources().Stores;
}

QStringList ServiceCredits(const std::vector<std::shared_ptr<WebTileStore>>& stores)
{
    QStringList credits;
    for (const auto& store : stores) {
        const QString credit = store->Service().Attribution.simplified();
        if (!credit.isEmpty() && !credits.contains(credit))
            credits.push_back(credit);
    }
    return credits;
}

QStringList ConfiguredServiceCredits()
{
    return ServiceCredits(ConfiguredStores());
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
    // the generators load their inputs; read from the built-in world alone,
    // so that no service is asked for it.
    QByteArray data;
    const TileChain& builtIn = *Sources().BuiltIn;
    builtIn.Read(TileName(TileKind::Elevation, 1, 1), data);
    builtIn.Read(TileName(TileKind::Imagery, 1, 1), data);
}

}  // namespace tiles
