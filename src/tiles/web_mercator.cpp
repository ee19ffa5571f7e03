/*
 * Converts longitude and latitude into global pixel positions of the tile pyramid, pixels into
 * tile addresses, a wanted resolution into a zoom, and a tile into its address from a URL
 * template.
 */
#include "tiles/web_mercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tiles {

double MercatorPixelX(double lon, int zoom, int size)
{
    // The world's width in pixels is size * 2^zoom: 1024 for 256-pixel tiles at zoom 2, where
    // longitude 0 lands on 512.
    const double world = std::ldexp(static_cast<double>(size), zoom);
    return (lon + 180.0) / 360.0 * world;
}

double MercatorPixelY(double lat, int zoom, int size)
{
    const double world = std::ldexp(static_cast<double>(size), zoom);
    const double clamped = std::clamp(lat, -MercatorMaxLat, MercatorMaxLat);
    const double phi = clamped * std::numbers::pi / 180.0;
    const double y = std::log(std::tan(std::numbers::pi / 4 + phi / 2));  // pi at the north edge
    // y is pi at the north edge and 0 at the equator, so the equator maps to world / 2.
    return std::clamp((1.0 - y / std::numbers::pi) / 2.0 * world, 0.0, world);
}

WebTile WebTileOfPixel(long long px, long long py, int zoom, int size)
{
    const long long across = 1LL << zoom;
    // Floors toward minus infinity before wrapping: px -1 with size 256 gives -1, then across - 1,
    // the easternmost tile.
    long long x = (px >= 0 ? px / size : -((-px + size - 1) / size)) % across;
    if (x < 0)
        x += across;
    const long long y = std::clamp(py / size, 0LL, across - 1);
    return {zoom, static_cast<int>(x), static_cast<int>(y)};
}

WebTile ParentTile(const WebTile& tile)
{
    if (tile.Z == 0)
        return tile;
    return {tile.Z - 1, tile.X / 2, tile.Y / 2};
}

int ZoomForSamples(int size, int maxZoom, double samplesPerDegree)
{
    // Pixels per degree of longitude at zoom z: size * 2^z / 360.
    int zoom = 0;
    // For 256-pixel tiles and 240 samples, zoom 8 gives 182 pixels per degree and zoom 9 gives
    // 364, so 9 is chosen.
    while (zoom < maxZoom && std::ldexp(static_cast<double>(size), zoom) / 360.0 < samplesPerDegree)
        ++zoom;
    return std::max(0, std::min(zoom, maxZoom));
}

QString ExpandTileUrl(const QString& urlTemplate, const WebTile& tile, bool tms,
                      const QStringList& subdomains)
{
    // TMS rows count from the south: at zoom 3, Y 0 becomes 7.
    const int row = tms ? (1 << tile.Z) - 1 - tile.Y : tile.Y;
    QString url = urlTemplate;
    url.replace(QStringLiteral("{z}"), QString::number(tile.Z));
    url.replace(QStringLiteral("{x}"), QString::number(tile.X));
    url.replace(QStringLiteral("{y}"), QString::number(row));
    if (!subdomains.isEmpty())
        url.replace(QStringLiteral("{s}"), subdomains[(tile.X + tile.Y) % subdomains.size()]);
    return url;
}

}  // namespace tiles
