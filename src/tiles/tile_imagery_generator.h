#pragma once
// Imagery tiles made from one equirectangular world image (the Blue Marble
// in the program) by bilinear sampling, with the shores of the water mask
// drawn sharp and the relief shaded.
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <memory>

#include "tiles/tile_hillshade.h"
#include "tiles/water_mask.h"

namespace tiles {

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

// What tiles with water and relief are painted from: the colour of land and
// the colour of water at each place (world images, see world_colours.h) and
// the water mask. Without a mask both colours are the world image's.
struct ImageryInputs {
    QImage LandColours;
    QImage WaterColours;
    std::shared_ptr<const WaterMask> Mask;
};

std::shared_ptr<const ImageryInputs> PrepareImageryInputs(const QImage& world,
                                                          std::shared_ptr<const WaterMask> mask);

// Imagery tile (row, col) painted with water where the mask says water (its
// shores smoothed over a pixel) and land elsewhere, the land lit by the
// relief of the elevation `elevation` reads (none when it is empty). Throws
// std::invalid_argument like the plain form.
QByteArray GenerateImageryTile(const ImageryInputs& inputs, int row, int col,
                               const ElevationBlockReader& elevation);
// The same with the relief of whole elevation tiles.
QByteArray GenerateImageryTile(const ImageryInputs& inputs, int row, int col,
                               const ElevationTileReader& elevation);

}  // namespace tiles
