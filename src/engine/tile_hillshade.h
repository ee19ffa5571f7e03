#pragma once
// Shaded relief for imagery tiles: how much light each pixel's ground gets
// from a sun in the north-west, 45 degrees high, computed from the elevation
// tiles the terrain mesh is built from.
#include <QByteArray>
#include <functional>
#include <vector>

namespace engine {

// The inflated elevation tile (row, col) (2-degree tiles), or an empty array
// when there is none; missing samples count as sea level.
using ElevationTileReader = std::function<QByteArray(int row, int col)>;

// Light factors of imagery tile (row, col) (3-degree tiles), one per pixel
// in the tile's layout (rows from the south edge): 1 on flat ground, more on
// slopes facing the light, less on slopes facing away. Each pixel's slope
// and aspect come from the 3 x 3 pixels around it (Horn's method), each
// pixel's height being the mean of the four elevation samples at its corners.
std::vector<float> ShadeImageryTile(int row, int col, const ElevationTileReader& read);

}  // namespace engine
