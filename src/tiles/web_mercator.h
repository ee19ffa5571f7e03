#pragma once
// Arithmetic of the web-mercator tile pyramid that online tile services
// serve: at zoom z the world from 180 W eastwards and from 85.0511 N
// southwards is 2^z x 2^z square tiles, each `size` pixels wide.
#include <QString>
#include <QStringList>

namespace tiles {

// The latitude where the square web-mercator world ends (atan(sinh(pi))).
inline constexpr double MercatorMaxLat = 85.05112877980659;

// Global pixel positions at a zoom, x from 180 W, y from the north edge.
// Latitudes beyond MercatorMaxLat land on the edge.
double MercatorPixelX(double lon, int zoom, int size);
double MercatorPixelY(double lat, int zoom, int size);

struct WebTile {
    int Z = 0;
    int X = 0;  // from 180 W, wrapped into 0 .. 2^Z - 1
    int Y = 0;  // from the north edge

    bool operator==(const WebTile&) const = default;
};

// The tile holding global pixel column `px` (any integer: the world wraps
// across the 180th meridian) and row `py` (0 .. 2^zoom * size - 1).
WebTile WebTileOfPixel(long long px, long long py, int zoom, int size);

// The tile one zoom coarser that holds `tile`; itself at zoom 0.
WebTile ParentTile(const WebTile& tile);

// The zoom whose pixels are just finer than `samplesPerDegree` samples per
// degree of longitude (the engine's 15 arc seconds are 240), but no finer
// than `maxZoom`.
int ZoomForSamples(int size, int maxZoom, double samplesPerDegree = 240);

// A tile's address from a URL template: {z}, {x}, {y} and {s} (one of
// `subdomains`, chosen by the tile so that the same tile always gets the
// same host). With `tms` the rows count from the south edge.
QString ExpandTileUrl(const QString& urlTemplate, const WebTile& tile, bool tms,
                      const QStringList& subdomains);

}  // namespace tiles
