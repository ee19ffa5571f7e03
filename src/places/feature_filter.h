#pragma once
// The feature filter: which place names get labels, and how opaque. The
// engine holds the filter (cLand::Filter); the feature panel sets it and the
// labels read it on every frame, so a change shows on the next frame without
// reloading anything.
#include <cstdint>
#include <optional>

#include "engine/land.h"

namespace places {

// The least population of an ordinary populated place labelled at each
// position 0..4 of the population track bar: 0, 100, 1000, 5000, 10000.
// Positions outside the bar are held at its ends.
std::int32_t MinPopulationOf(int trackPosition);

// The state of the feature panel's nine controls.
struct FeatureChoices {
    bool Capital = true;             // CapitalCheck
    bool Populated = true;           // PopulationCheck
    int PopulationPosition = 0;      // PopulationTrack, 0..4
    bool WaterRelated = false;       // HydroCheck
    bool Locality = false;           // LocalityCheck
    bool Road = false;               // RoadCheck
    bool Structure = false;          // StructureCheck
    bool TerrainPrimary = false;     // TerrFeat1Check
    bool TerrainSecondary = false;   // TerrFeat2Check
    bool Vegetation = false;         // VegetationCheck
};

// Copies all nine controls into the engine's filter.
void ApplyFeatureFilter(engine::TFeatureFilter& filter, const FeatureChoices& choices);

// Labels of ordinary places are opaque within this distance of the eye
// (scene units): 16 times the label lift, at least 500.
std::int32_t LabelNearDistance(double labelLift);

// Faint labels are drawn at this alpha; their stems always are.
inline constexpr float FaintAlpha = 0.3f;

// The alpha of a place point's label, or none when the point gets no label:
// `patch` is the state of the patch holding it, `nearDistance` the value of
// LabelNearDistance. Special populated places (Important) are labelled
// opaque wherever they are while ShowCapitals is set; ordinary ones and
// features only in near patches, faint beyond the near distance.
std::optional<float> LabelAlpha(const engine::TFeatureFilter& filter, const engine::TWayPoint& point,
                                 const engine::TPatchState& patch, std::int32_t nearDistance);

}  // namespace places
