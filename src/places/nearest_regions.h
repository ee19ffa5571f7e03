#pragma once
// The first-level regions around the viewpoint, counted from the cities in
// the patches near the eye; the overlay lists them.
#include <map>
#include <string>
#include <vector>

#include "engine/land.h"
#include "places/country_tables.h"

namespace places {

// The regions around the eye by key (country code "." region code, e.g.
// "BO.04"), with their records of the region table.
using NearestRegions = std::map<std::string, RegionData*, CaseInsensitiveLess>;

// Fills `nearest` anew from the city places of `cells` whose patches are
// near the eye. A region is kept when two or more of its cities are near,
// or when it is the only region found. `regions` is the region table; its
// records' counters are used while counting and are 0 again afterwards.
void CountNearestRegions(const std::vector<const engine::WorldUnit*>& cells, RegionList& regions,
                         NearestRegions& nearest);

// Main thread, one of the engine's housekeeping tasks: the count over the
// cells of the block around the eye whose place names are loaded.
void UpdateNearestRegions(engine::Land& land, RegionList& regions, NearestRegions& nearest);

// The overlay's lines for `nearest` (see engine::PlaceNames::NearestRegionLines).
std::vector<std::string> NearestRegionLines(const NearestRegions& nearest);

}  // namespace places
