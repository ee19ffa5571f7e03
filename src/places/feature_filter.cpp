/*
 * Decides from the feature filter whether a place point gets a label and at what alpha, and how
 * far from the eye ordinary labels stay opaque.
 */
#include "places/feature_filter.h"

#include <algorithm>

#include "util/coord_text.h"

namespace places {
namespace {

constexpr std::int32_t LeastNearDistance = 500;
constexpr double NearDistancePerLift = 16;

// Whether features of a class are shown: the class must be exactly one of
// the seven letters.
bool ClassShown(const FeatureFilter& filter, const std::string& featureClass)
{
    if (featureClass == "H")
        return filter.ShowClassH;
    if (featureClass == "L")
        return filter.ShowClassL;
    if (featureClass == "R")
        return filter.ShowClassR;
    if (featureClass == "S")
        return filter.ShowClassS;
    if (featureClass == "T")
        return filter.ShowClassT;
    if (featureClass == "U")
        return filter.ShowClassU;
    if (featureClass == "V")
        return filter.ShowClassV;
    return false;
}

}  // namespace

std::int32_t LabelNearDistance(double labelLift)
{
    // A lift of 40 gives 640; a lift of 20 gives 320, which is raised to the floor of 500.
    return std::max(util::TruncToInt(labelLift * NearDistancePerLift), LeastNearDistance);
}

std::optional<float> LabelAlpha(const FeatureFilter& filter, const engine::WayPoint& point,
                                const engine::PatchState& patch, std::int32_t nearDistance)
{
    // A point that is neither Important nor in a near patch gets no label, whatever its kind.
    if (!point.Important && !patch.Near)
        return std::nullopt;
    const float nearAlpha = patch.EyeDist < nearDistance ? 1.0f : FaintAlpha;
    if (point.PointKind == engine::PointKind::City) {
        if (point.Important)
            return filter.ShowCapitals ? std::optional<float>(1.0f) : std::nullopt;
        // A city without a record counts as population 0, so it is labelled only while
        // MinPopulation is at most 0.
        const std::int32_t population = point.City ? point.City->Population : 0;
        if (filter.ShowPopulated && population >= filter.MinPopulation)
            return nearAlpha;
        return std::nullopt;
    }
    // A feature point needs a record whose class passes ClassShown; any other point kind gets no
    // label.
    if (point.PointKind == engine::PointKind::Feature && point.City &&
        ClassShown(filter, point.City->FeatureClass))
        return nearAlpha;
    return std::nullopt;
}

}  // namespace places
