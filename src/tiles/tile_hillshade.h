#pragma once
// Shaded relief for imagery tiles: how much light each pixel's ground gets
// from a sun in the north-west, 45 degrees high, computed from the elevation
// tiles the terrain mesh is built from.
#include <QByteArray>
#include <cstdint>
#include <functional>
#include <vector>

#include "tiles/tile_elevation.h"

namespace tiles {

// The inflated elevation tile (row, col) (2-degree tiles), or an empty array
// when there is none; missing samples count as sea level.
using ElevationTileReader = std::function<QByteArray(int row, int col)>;

// The words of a block of elevation tile (row, col), row by row, void where
// there is no elevation. The shading needs the samples under an imagery tile
// and a ring of one sample around it: a strip of some neighbouring tiles.
using ElevationBlockReader =
    std::function<std::vector<std::int16_t>(int row, int col, const ElevationBlock& block)>;

// Blocks cut from the whole tiles `read` gives.
ElevationBlockReader BlocksOfTiles(ElevationTileReader read);

// Light factors of imagery tile (row, col) (3-degree tiles), one per pixel
// in the tile's layout (rows from the south edge): 1 on flat ground, more on
// slopes facing the light, less on slopes facing away. Each pixel's slope
// and aspect come from the 3 x 3 pixels around it (Horn's method), each
// pixel's height being the mean of the four elevation samples at its corners.
std::vector<float> ShadeImageryTile(int row, int col, const ElevationBlockReader& read);
std::vector<float> ShadeImageryTile(int row, int col, const ElevationTileReader& read);

}  // namespace tiles
