#pragma once
// The first-level regions around the viewpoint, counted from the cities in
// the patches near the eye; the overlay lists them.
#include <vector>

#include "engine/land.h"
#include "places/country_tables.h"

namespace places {

// Fills `nearest` anew from the city places of `cells` whose patches are
// near the eye. A region is kept when two or more of its cities are near,
// or when it is the only region found. `regions` is the region table; its
// records' counters are used while counting and are 0 again afterwards.
void CountNearestRegions(const std::vector<const engine::WorldUnit*>& cells, RegionList& regions,
                         engine::NearestRegions& nearest);

// Main thread, one of the engine's housekeeping tasks: the count over the
// cells of the block around the eye whose place names are loaded, into the
// readout's NearestRegions.
void UpdateNearestRegions(engine::Land& land, RegionList& regions);

}  // namespace places
