#pragma once
// The water mask resource ("WATERMASK"): which 15-arc-second pixel of the
// world is sea, which is a lake and which is land, made from the seas and
// lakes polygons of OpenStreetMap. Each pixel row is stored as runs of one
// class; lakes carry a number, which indexes a table of lake surface heights.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace databuild {

using LonLat = std::array<double, 2>;
using Ring = std::vector<LonLat>;

// One polygon: its outer ring first, then its holes.
struct WaterPolygon {
    std::vector<Ring> Rings;
};

// The polygons of a GeoJSON text: a GeometryCollection, FeatureCollection,
// Feature, MultiPolygon or Polygon; other geometries are skipped. Throws
// std::runtime_error when the text is not JSON.
std::vector<WaterPolygon> ReadWaterPolygons(std::string_view json);

// Pixel classes: land, sea, and lake n as FirstLake + n.
inline constexpr std::uint32_t LandClass = 0;
inline constexpr std::uint32_t SeaClass = 1;
inline constexpr std::uint32_t FirstLake = 2;

inline constexpr int MaskPixelsPerDegree = 240;
inline constexpr int MaskRows = 180 * MaskPixelsPerDegree;
inline constexpr int MaskCols = 360 * MaskPixelsPerDegree;

// One run of a pixel row: Length pixels of one class.
struct ClassRun {
    std::uint32_t Length = 0;
    std::uint32_t Class = LandClass;
};

// The mask as runs per row, row 0 the northernmost (centre 90 - 0.5/240
// degrees), column 0 starting at 180 W. A pixel takes the class of the
// polygon holding its centre; where a lake overlaps the sea, sea wins.
struct WaterRuns {
    std::vector<std::vector<ClassRun>> Rows;  // MaskRows rows, each summing to MaskCols
    std::vector<std::int16_t> LakeLevels;     // metres, one per lake
};

WaterRuns RasteriseWater(const std::vector<WaterPolygon>& seas, const std::vector<WaterPolygon>& lakes);

// The surface height of each lake: the median of the relief grid (ETOPO5
// layout, see etopo5_grid.h) at the vertices of its outer ring, at least 1 m
// so that a lake never lies below the sea.
std::vector<std::int16_t> LakeLevels(const std::vector<WaterPolygon>& lakes, std::string_view etopoGrid);

// The resource bytes before compression: "VWM1", rows, columns and lake
// count as little-endian 32-bit words, the lake heights as 16-bit words, the
// byte offset of each row's data (rows + 1 words) and then each row as
// LEB128 pairs of run length and class.
std::string WaterMaskBytes(const WaterRuns& runs);

}  // namespace databuild
