#pragma once
// The grid of 180 x 360 one-degree cells and the flat scene frame in which
// the terrain is drawn: X grows northwards, Z eastwards, Y is height, and a
// degree of latitude or longitude is 2400 units everywhere.
#include <cmath>
#include <cstdint>

namespace engine {

inline constexpr int GridRows = 180;
inline constexpr int GridCols = 360;
inline constexpr int UnitsPerDegree = 2400;
inline constexpr int UnitsPerSample = 10;
// One degree of longitude on the WGS 84 equator, in metres.
inline constexpr double MetresPerDegree = 111319.4907923;
inline constexpr double MetresPerUnit = MetresPerDegree / UnitsPerDegree;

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

// The scene frame; the engine owns one and copies it into each loader.
struct LandFrame {
    double OriginLat = 0;
    double OriginLon = 0;
    double OriginLatInt = 0;  // OriginLat truncated toward zero
    double OriginLonInt = 0;  // OriginLon truncated toward zero
    std::int32_t UnitsPerSample = engine::UnitsPerSample;
    std::int32_t UnitsPerDegree = engine::UnitsPerDegree;
    std::int32_t HalfDegree = engine::UnitsPerDegree / 2;
    std::int32_t UnitsPerPatch = engine::UnitsPerDegree / 10;
    std::int32_t HalfPatch = engine::UnitsPerDegree / 20;
    double MetresPerUnit = engine::MetresPerUnit;
};

// The frame whose origin is the whole-degree part of a move target.
inline LandFrame MakeLandFrame(double lat, double lon)
{
    LandFrame frame;
    frame.OriginLat = lat;
    frame.OriginLon = lon;
    frame.OriginLatInt = std::trunc(lat);
    frame.OriginLonInt = std::trunc(lon);
    return frame;
}

struct ScenePoint {
    double X = 0;  // northwards
    double Z = 0;  // eastwards
};

inline double RoundTo5Places(double value)
{
    return std::round(value * 1e5) / 1e5;
}

inline ScenePoint GeoToScene(const LandFrame& frame, double lat, double lon)
{
    return {RoundTo5Places((lat - frame.OriginLatInt) * frame.UnitsPerDegree),
            RoundTo5Places((lon - frame.OriginLonInt) * frame.UnitsPerDegree)};
}

// Scene X of a cell row's north edge and Z of a cell column's west edge.
inline double CellNorthX(const LandFrame& frame, int row)
{
    return (90.0 - frame.OriginLatInt - row) * frame.UnitsPerDegree;
}

inline double CellWestZ(const LandFrame& frame, int col)
{
    return (col - 180.0 - frame.OriginLonInt) * frame.UnitsPerDegree;
}

}  // namespace engine
