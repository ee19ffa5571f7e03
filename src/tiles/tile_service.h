#pragma once
// An online tile service the user added: where its web-mercator tiles are,
// what they hold, and how they are asked for. None is configured unless the
// user adds one (settings file or environment, see service_settings.h);
// without one the program contacts nobody.
#include <QString>
#include <QStringList>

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
    // Whom the user must credit for the service's data; shown with the
    // built-in data's credits.
    QString Attribution;
};

// Heights of one pixel in either encoding, in metres.
double TerrariumHeight(int r, int g, int b);
double TerrainRgbHeight(int r, int g, int b);
double DecodeHeight(HeightEncoding encoding, int r, int g, int b);

}  // namespace tiles
