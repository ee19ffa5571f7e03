#pragma once
// An online tile service the user added: where its web-mercator tiles are,
// what they hold, and how they are asked for. None is configured unless the
// user adds one (settings file or environment); without one the program
// contacts nobody.
#include <QString>
#include <QStringList>
#include <vector>

namespace tiles {

enum class ServiceKind { Imagery, Elevation };

// How an elevation service packs heights into the colour of a pixel.
enum class HeightEncoding {
    Terrarium,   // R * 256 + G + B / 256 - 32768 metres
    TerrainRgb,  // -10000 + (R * 65536 + G * 256 + B) * 0.1 metres
};

struct TileService {
    QString Name;  // names the service's folder in the disk cache
    ServiceKind Kind = ServiceKind::Imagery;
    QString UrlTemplate;  // with {z}, {x}, {y} and optionally {s}
    QStringList Subdomains;
    bool Tms = false;  // rows counted from the south edge
    int TileSize = 256;
    int MaxZoom = 18;
    HeightEncoding Encoding = HeightEncoding::Terrarium;
};

// Heights of one pixel in either encoding, in metres.
double TerrariumHeight(int r, int g, int b);
double TerrainRgbHeight(int r, int g, int b);
double DecodeHeight(HeightEncoding encoding, int r, int g, int b);

// Where the settings file keeps the services (an array; see the README)
// and the disk cache's cap in MiB.
inline constexpr const char* ServicesSettingsKey = "TileSources";
inline constexpr const char* CacheCapSettingsKey = "TileCache/MaxMiB";
inline constexpr long long DefaultCacheCapMiB = 2048;

// The services in the user's order: those of the settings file that are
// switched on, then one for VELTRANO_IMAGERY_URL and one for
// VELTRANO_ELEVATION_URL (Terrarium) when set. Services whose template
// lacks {x}, {y} or {z} are reported on standard error and left out.
std::vector<TileService> ConfiguredServices();

// The disk cache's cap in bytes, from the settings file.
long long ConfiguredCacheCapBytes();

}  // namespace tiles
