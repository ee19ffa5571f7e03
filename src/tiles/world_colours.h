#pragma once
// The world image split into the colour of its land and the colour of its
// water. The world image is coarse (a pixel spans many kilometres), so near
// shores its pixels mix both; with the water mask drawing the shores sharp,
// each side takes its colour from the nearest pixels that are wholly its own.
#include <QImage>

#include "tiles/water_mask.h"

namespace tiles {

struct WorldColours {
    QImage Land;   // RGB888, the size of the world image
    QImage Water;  // RGB888, the size of the world image
};

// Land: each pixel that the mask says is (nearly) all land, with mostly land
// around it, keeps its colour; the others take the mean of such pixels near
// them. Water likewise, or a deep-sea blue where there is no such water;
// lakes the image draws nearly black are lightened towards a lake blue.
WorldColours SplitWorldColours(const QImage& world, const WaterMask& mask);

// The share of water in each pixel of a world image of the given size (x = 0
// at 180 W, y = 0 at 90 N), row-major.
std::vector<float> WaterShares(const WaterMask& mask, int width, int height);

}  // namespace tiles
