#pragma once
// The grid of 180 x 360 one-degree cells the tiles are cut into, and what
// one cell holds: 241 x 241 elevation samples (edges shared) and 240 x 240
// image pixels.
#include <cmath>
#include <cstdint>

namespace tiles {

inline constexpr int GridRows = 180;
inline constexpr int GridCols = 360;
// One degree of longitude on the WGS 84 equator, in metres.
inline constexpr double MetresPerDegree = 111319.4907923;
inline constexpr int CellSamples = 241;  // samples per cell side, edges shared
inline constexpr int CellPixels = 240;   // image pixels per cell side
inline constexpr int CellPixelBytes = CellPixels * CellPixels * 3;

// Keeps absurd or non-finite coordinates from overflowing int: anything this
// far out lands outside the grid anyway.
inline double ClampForCell(double degrees)
{
    if (std::isnan(degrees))
        return 1e6;
    return std::fmax(-1e6, std::fmin(1e6, degrees));
}

// Row of the cell holding a latitude: row 0 is the northernmost, and a point
// on a whole-degree parallel belongs to the cell south of it (90 - ceil(lat)).
// Latitude -90 gives row 180, outside the grid.
inline int CellRowOf(double lat)
{
    return 90 - static_cast<int>(std::ceil(ClampForCell(lat)));
}

// Column of the cell holding a longitude: column 0 starts at 180 W, and a
// point on a whole-degree meridian belongs to the cell east of it
// (floor(lon) + 180). Longitude 180 gives column 360, outside the grid.
inline int CellColOf(double lon)
{
    return static_cast<int>(std::floor(ClampForCell(lon))) + 180;
}

// The grid does not wrap at the 180th meridian or at the poles.
constexpr bool IsCellInGrid(int row, int col)
{
    return row >= 0 && row < GridRows && col >= 0 && col < GridCols;
}

// One integer naming a cell, as used by the engine's request list.
constexpr std::int32_t CellKey(int row, int col)
{
    return row * 65536 + col;
}
constexpr int CellKeyRow(std::int32_t key)
{
    return key >> 16;
}
constexpr int CellKeyCol(std::int32_t key)
{
    return key & 0xFFFF;
}

}  // namespace tiles
