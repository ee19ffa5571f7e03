#pragma once
// Imagery tiles made from one equirectangular world image (the Blue Marble
// in the program) by bilinear sampling.
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <memory>

namespace engine {

// The world image prepared for sampling: decoded from JPEG (or any format Qt
// reads) and held as 8-bit RGB; x = 0 at 180 W, y = 0 at 90 N. Null when the
// data is no image.
std::shared_ptr<const QImage> WorldImageFromData(QByteArrayView encoded);

// Imagery tile (row, col) (1-based, 3-degree tiles) in the tile layout:
// 720 x 720 RGB pixels, rows stored from the south edge. Each pixel is the
// world image sampled bilinearly at the pixel's centre, wrapping across the
// 180th meridian. Throws std::invalid_argument for an empty image or a tile
// number outside 1..60 x 1..120.
QByteArray GenerateImageryTile(const QImage& world, int row, int col);

}  // namespace engine
