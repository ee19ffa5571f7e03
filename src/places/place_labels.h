#pragma once
// The place-name labels of one cell: the name in 3D a little above the
// place, with a thin stem down to the ground, chosen by the feature filter `filter`.
namespace engine {
class Land;
struct WorldUnit;
}  // namespace engine

namespace places {

struct FeatureFilter;

// Main thread, with the camera's view loaded; `cell` is one of the block
// around the eye whose mesh and image are built. Draws nothing until the
// cell's place names are loaded (PlaceState Ready). A place whose height is not
// yet known is set on the ground now and labelled from the next frame.
void DrawPlaceLabels(engine::Land& land, const FeatureFilter& filter, engine::WorldUnit& cell);

}  // namespace places
