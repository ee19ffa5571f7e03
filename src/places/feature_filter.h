#pragma once
// The feature filter: which place names get labels, and how opaque. The
// place names hold the filter (PlaceNames::Filter); the feature panel sets it
// and the labels read it on every frame, so a change shows on the next frame
// without reloading anything.
#include <cstdint>
#include <optional>

#include "engine/land.h"

namespace places {

// Which place names get labels; the feature panel sets it.
struct FeatureFilter {
    bool ShowCapitals = true;
    bool ShowPopulated = true;
    std::int32_t MinPopulation = 0;
    bool ShowClassH = false;
    bool ShowClassL = false;
    bool ShowClassR = false;
    bool ShowClassS = false;
    bool ShowClassT = false;
    bool ShowClassU = false;
    bool ShowClassV = false;
};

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
std::optional<float> LabelAlpha(const FeatureFilter& filter, const engine::WayPoint& point,
                                const engine::PatchState& patch, std::int32_t nearDistance);

}  // namespace places
