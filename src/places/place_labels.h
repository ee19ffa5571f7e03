#pragma once
// The place-name labels of one cell: the name in 3D a little above the
// place, with a thin stem down to the ground, chosen by the feature filter
// `filter` and kept only where the frame's label placer finds room.
#include "engine/label_placer.h"

namespace engine {
class Land;
struct WayPoint;
struct WorldUnit;
}  // namespace engine

namespace places {

struct FeatureFilter;

// A place's rank among the frame's labels: capitals, other populated
// places, then features.
engine::LabelRank PlaceRank(const engine::WayPoint& point);

// Main thread, with the camera's view loaded; `cell` is one of the block
// around the eye whose mesh and image are built. Offers nothing until the
// cell's place names are loaded (PlaceState Ready). A place whose height is
// not yet known is set on the ground now and offered from the next frame.
void OfferPlaceLabels(engine::Land& land, const FeatureFilter& filter, engine::WorldUnit& cell);

// After the frame's labels are placed: draws those of the cell's places
// that were chosen.
void DrawPlaceLabels(engine::Land& land, const FeatureFilter& filter, engine::WorldUnit& cell);

}  // namespace places
