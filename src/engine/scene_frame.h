#pragma once
// The flat scene frame in which the terrain is drawn: X grows northwards, Z
// eastwards, Y is height, and a degree of latitude or longitude is 2400
// units everywhere.
#include <cmath>
#include <cstdint>

#include "tiles/tile_grid.h"

namespace engine {

inline constexpr int UnitsPerDegree = 2400;
inline constexpr int UnitsPerSample = 10;
inline constexpr double MetresPerUnit = tiles::MetresPerDegree / UnitsPerDegree;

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
