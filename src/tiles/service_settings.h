#pragma once
// The user's online tile services as the settings file keeps them under
// ServicesSettingsKey (see the README): every service, switched on or not,
// in the user's order. The one place that reads and writes that list.
#include <QSettings>
#include <QString>
#include <vector>

#include "tiles/tile_service.h"

namespace tiles {

// One service of the list and whether the user switched it on.
struct ServiceSetting {
    TileService Service;
    bool Enabled = false;
};

// What a service holds, as the user picks it: imagery, or elevation in one
// of its two encodings.
enum class ServiceContent { Imagery, Terrarium, TerrainRgb };

ServiceContent ContentOf(const TileService& service);
void SetContent(TileService& service, ServiceContent content);
// "Imagery", "Elevation (Terrarium)" or "Elevation (Terrain-RGB)".
QString ContentName(ServiceContent content);

// The list as the settings hold it. The name is kept as written (the cache
// folder's name is made from it later). Values a person wrote without
// quotes that hold commas come back whole: QSettings reads them as lists.
std::vector<ServiceSetting> ReadServiceSettings(QSettings& settings);
// Replaces the whole list.
void WriteServiceSettings(QSettings& settings, const std::vector<ServiceSetting>& services);

// Where the settings file keeps the services (an array; see the README)
// and the disk cache's cap in MiB.
inline constexpr const char* ServicesSettingsKey = "TileSources";
inline constexpr const char* CacheCapSettingsKey = "TileCache/MaxMiB";
inline constexpr long long DefaultCacheCapMiB = 2048;

// Why an address template cannot be used, empty when it can: it must be an
// http or https address of a server, with {z}, {x} and {y}.
QString TemplateProblem(const QString& urlTemplate);
// Why a service cannot be used, empty when it can: a name, a usable
// template, sub-domains when the template has {s}, tiles of 256 or 512
// pixels.
QString ServiceProblem(const TileService& service);

// The services in the user's order: those of the settings file that are
// switched on, then one for VELTRANO_IMAGERY_URL and one for
// VELTRANO_ELEVATION_URL (Terrarium) when set. Services that cannot be used
// are reported on standard error and left out. Names are made safe for
// folder names.
std::vector<TileService> ConfiguredServices();

// The disk cache's cap in bytes, from the settings file.
long long ConfiguredCacheCapBytes();

}  // namespace tiles
