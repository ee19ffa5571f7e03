#pragma once
// Elevation tiles made from a coarse global grid (ETOPO5 in the program):
// bicubic interpolation to 15 arc seconds, every sample marked filled (not
// accurate), the sea void.
#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <memory>
#include <vector>

#include "tiles/tile_elevation.h"
#include "tiles/water_mask.h"

namespace tiles {

// A global grid of whole-metre heights with SamplesPerDegree samples per
// degree: 180n + 1 rows from the south pole (row 0) to the north pole, 360n
// columns eastwards from longitude 0.
struct ElevationGrid {
    int SamplesPerDegree = 12;
    std::vector<std::int16_t> Heights;  // row-major

    int Rows() const { return 180 * SamplesPerDegree + 1; }
    int Cols() const { return 360 * SamplesPerDegree; }
    bool IsValid() const
    {
        return SamplesPerDegree >= 1 && SamplesPerDegree <= 240 &&
               Heights.size() == static_cast<std::size_t>(Rows()) * static_cast<std::size_t>(Cols());
    }
};

// The ETOPO5 grid (12 samples per degree) from its zlib stream of
// little-endian 16-bit heights; null when the stream is not a whole grid.
std::shared_ptr<const ElevationGrid> Etopo5GridFromZlib(QByteArrayView stream);

// Elevation tile (row, col) (1-based, 2-degree tiles) in the tile layout:
// 481 x 481 little-endian words, rows from the north edge. Samples on a
// tile's edge are computed from the same grid position as the neighbour's
// and so come out identical. Without a water mask, ground at or below 0 m is
// void; with one, the mask decides: samples amid the sea are void, samples
// touching land are land (at least 1 m high), samples amid a lake lie at the
// lake's level. Throws std::invalid_argument for an invalid grid or a tile
// number outside 1..90 x 1..180.
QByteArray GenerateElevationTile(const ElevationGrid& grid, int row, int col,
                                 const WaterMask* mask = nullptr);

// The words of a block of that tile, row by row, the same as those of the
// whole tile; for the cost of the block alone. Throws std::invalid_argument
// also for a block that does not lie in the tile.
std::vector<std::int16_t> GenerateElevationBlock(const ElevationGrid& grid, int row, int col,
                                                 const ElevationBlock& block,
                                                 const WaterMask* mask = nullptr);

}  // namespace tiles
