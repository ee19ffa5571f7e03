#pragma once
// Imagery tiles ("SAT"): 720 x 720 RGB pixels covering 3 x 3 degrees, rows
// stored from the south edge northwards, columns west to east. Each cell owns
// a block of 240 x 240 pixels; no pixel is shared between cells.
#include <QByteArrayView>
#include <cstdint>
#include <vector>

#include "tiles/tile_grid.h"

namespace tiles {

inline constexpr int SatSide = 720;
inline constexpr int SatRowBytes = SatSide * 3;                        // 2160
inline constexpr int SatBytes = SatSide * SatRowBytes;                 // 1,555,200
inline constexpr int SatCellRowBlockBytes = CellPixels * SatRowBytes;  // 518,400

// The 1,555,200 bytes of an inflated tile. Pixels missing from a short tile
// are black; bytes beyond the tile's size are ignored.
std::vector<std::uint8_t> DecodeImageryTile(QByteArrayView bytes);

// The image of sub-cell (k, l) of a tile (k = 0 the northernmost cell row,
// l = 0 the westernmost), CellPixelBytes with rows from the south edge.
std::vector<std::uint8_t> SubCellPixels(const std::vector<std::uint8_t>& tile, int k, int l);

}  // namespace tiles
