#pragma once
// Place names as points on the terrain: a record of a city or feature tile
// becomes a WayPoint that owns a copy of the record, placed in the cell and
// patch that hold it.
#include <cstdint>
#include <memory>

#include "engine/scene_frame.h"
#include "engine/way_point.h"
#include "tiles/tile_city_data.h"

namespace places {

// Label colours (0x00BBGGRR): ordinary populated places ("PPL") yellow,
// every other populated place (capitals, seats, ...) green, features cyan.
inline constexpr std::uint32_t PopulatedColour = engine::ColourOf(255, 255, 0);
inline constexpr std::uint32_t SpecialPlaceColour = engine::ColourOf(0, 255, 0);
inline constexpr std::uint32_t FeatureColour = engine::ColourOf(0, 255, 255);

// Every place point starts at this size (scene units); labels do not shrink.
inline constexpr std::uint16_t PlaceDisplaySize = 800;

// Index (10 x patch row + patch column) of the patch of cell (row, col) that
// holds a point: tenths of a degree south of the cell's north edge and east
// of its west edge. A point on the north or west edge is in patch row or
// column 0.
std::uint8_t PatchOf(int row, int col, double lat, double lon);

// The place point of a record, with its scene position in `frame`. `kind`
// is engine::PointKind::City or engine::PointKind::Feature. The point is placed but not
// yet clamped: its height is found when its label is first drawn.
std::shared_ptr<engine::WayPoint> MakePlacePoint(const tiles::CityData& record, engine::PointKind kind,
                                                 const engine::LandFrame& frame);

}  // namespace places
