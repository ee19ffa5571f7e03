#pragma once
// Tile reading for the whole program, as the user configured it: the online
// tile services the user added, in the user's order, then the user's raster
// files (imagery and elevation models read with GDAL), then the stored tiles
// (the built-in resources), then the generated world made from the "ETOPO5"
// grid and the "EARTHJPG" image, with the elevation replaced where the
// user's SRTM height files cover it. With no service added, nothing here
// opens a network connection.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <string_view>
#include <vector>

#include "tiles/http_fetch.h"
#include "tiles/raster_source.h"
#include "tiles/service_settings.h"
#include "tiles/srtm_source.h"
#include "tiles/tile_disk_cache.h"
#include "tiles/tile_service.h"
#include "tiles/tile_source.h"
#include "tiles/web_tile_store.h"

namespace tiles {

// What a chain is built from.
struct ChainSettings {
    std::vector<TileService> Services;  // in the user's order
    QString CacheFolder;                // the disk cache of web tiles
    long long CacheCapBytes = DefaultCacheCapMiB * 1024 * 1024;
    FetchOptions Fetch;
};

// The settings of the user's configuration (settings file and environment).
ChainSettings ConfiguredChainSettings();

struct BuiltChain {
    std::unique_ptr<TileChain> Chain;
    // The online services' stores, in the user's order, for reports.
    std::vector<std::shared_ptr<WebTileStore>> Stores;
    std::shared_ptr<TileDiskCache> Cache;                // null without services
    const SrtmElevationSource* UserElevation = nullptr;  // owned by Chain
    const RasterFileSource* UserRasters = nullptr;       // owned by Chain
    const TileChain* BuiltIn = nullptr;                  // the chain without the services, owned by Chain
};

BuiltChain BuildTileChain(const ChainSettings& settings);

// The program's chain, built from the user's configuration on first use;
// the program hands it to the engine and the place names.
const TileChain& DefaultTileChain();
// The online services of that chain.
const std::vector<std::shared_ptr<WebTileStore>>& ConfiguredStores();
// What the user must credit for the services of that chain: their
// attributions in the user's order, each once, blank ones left out.
QStringList ServiceCredits(const std::vector<std::shared_ptr<WebTileStore>>& stores);
QStringList ConfiguredServiceCredits();

// The user's folder of SRTM height files: the folder VELTRANO_ELEVATION_DIR
// names, else "elevation" in the application's data folder. Packed files
// are unpacked into "elevation" in the application's cache folder.
QString UserElevationFolderPath();
QString UserElevationCachePath();

// The user's folder of raster imagery: the folder VELTRANO_IMAGERY_DIR
// names, else "imagery" in the application's data folder.
QString UserImageryFolderPath();

// The link of the program's chain that reads the user's height files.
const SrtmElevationSource& UserElevationSource();
// The link that reads the user's raster files: the imagery folder's and the
// elevation models in the elevation folder.
const RasterFileSource& UserRasterSource();

// Whether the named tile exists; a tile that does not is not an error.
bool TileExists(std::string_view name);

// Reads the named tile, inflated, into `data` (empty when missing).
TileReadStatus ReadTile(std::string_view name, QByteArray& data);

// Prepares the inputs of the generated world (the elevation grid and the
// decoded world image) by generating one tile of each kind. Meant for a
// background thread while the start screen shows, so that the first move
// does not wait for them; any thread may call it, and more than once.
void PrepareTileSources();

}  // namespace tiles
